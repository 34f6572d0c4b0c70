/*
 * Binds the names used in content to the effect enums, structs and components, so that data can
 * fill their members. RegisterFxTypes makes all the bindings in the shared TypeRegistry, with
 * enums and structs placed ahead of the components that follow them. The Codec specialisation
 * supplies the parsing for FloatRange values, and it has to be declared before any code that would
 * instantiate Codec for that type. The quoted strings are the content format: changing one breaks
 * the data that uses it, while a renamed C++ member only needs its pointer updated here.
 */
#include "platform/fx/FxTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/fx/MeshExploder.h"
#include "platform/fx/MeshShatter.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/RigidDemolition.h"

namespace rk {

/// A range is written as one number (both bounds) or as [min, max].
template <>
struct Codec<FloatRange> {
    // Turns the JSON value into a finished range once, and returns an applier that carries it. 6
    // gives {6, 6} and [4, 8] gives {4, 8}, while [8, 4] fails. Every failure returns an empty
    // applier, so no half-read range gets out.
    static Applier<FloatRange> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        float f[2] = {};
        size_t count = 0;
        if (pValue.is_number()) {
            double v = 0;
            if (!detail::ReadNumber(pValue, v, pCtx)) return {};
            f[0] = f[1] = static_cast<float>(v);
        } else if (!detail::ReadFloats(pValue, f, 2, 2, count, pCtx)) {
            return {};
        }
        // Equal bounds are valid and mean a fixed value. The test runs after narrowing to float,
        // so [1, 0.99999999999] passes, both bounds having become 1.
        if (f[1] < f[0]) {
            pCtx.Fail("a range's maximum is below its minimum");
            return {};
        }
        return detail::Constant(FloatRange{f[0], f[1]});
    }
};

void RegisterFxTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // Content can name only the enumerators paired with a string here, so a new enumerator needs
    // its own pair before data can use it.
    registry.Enum<ParticleShape>("ParticleShape", {{"Point", ParticleShape::Point},
                                                   {"Sphere", ParticleShape::Sphere},
                                                   {"Cone", ParticleShape::Cone},
                                                   {"Box", ParticleShape::Box}});
    registry.Enum<ParticleSpace>("ParticleSpace",
                                 {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
    registry.Enum<ParticleStopAction>("ParticleStopAction", {{"None", ParticleStopAction::None},
                                                             {"Disable", ParticleStopAction::Disable},
                                                             {"Destroy", ParticleStopAction::Destroy}});
    // Member pointers tie each name to a member, so removing or renaming a member stops the build
    // here instead of failing when content loads.
    registry.Struct<ParticleBurst>("ParticleBurst")
        .Field("Time", &ParticleBurst::Time)
        .Field("Count", &ParticleBurst::Count)
        .Field("Cycles", &ParticleBurst::Cycles)
        .Field("Interval", &ParticleBurst::Interval);
    // Float keys and colour keys share the field names Time and Value, so both kinds are written
    // alike in content.
    registry.Struct<ParticleFloatKey>("ParticleFloatKey")
        .Field("Time", &ParticleFloatKey::Time)
        .Field("Value", &ParticleFloatKey::Value);
    registry.Struct<ParticleColorKey>("ParticleColorKey")
        .Field("Time", &ParticleColorKey::Time)
        .Field("Value", &ParticleColorKey::Value);
    // Two names differ from plain member binding: "Material" fills the member RenderMaterial, and
    // "MaxParticles" goes through SetMaxParticles, so the setter's own work is not bypassed.
    registry.Component<ParticleSystem>("ParticleSystem")
        .Field("Duration", &ParticleSystem::Duration)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("GravityModifier", &ParticleSystem::GravityModifier)
        .Field("Drag", &ParticleSystem::Drag)
        .Field("SimulationSpace", &ParticleSystem::SimulationSpace)
        .Field("UseUnscaledTime", &ParticleSystem::UseUnscaledTime)
        .Field("StopAction", &ParticleSystem::StopAction)
        .Field("Seed", &ParticleSystem::Seed)
        .Field("RateOverTime", &ParticleSystem::RateOverTime)
        .Field("Bursts", &ParticleSystem::Bursts)
        .Field("Shape", &ParticleSystem::Shape)
        .Field("ShapeRadius", &ParticleSystem::ShapeRadius)
        .Field("ShapeAngle", &ParticleSystem::ShapeAngle)
        .Field("ShapeBoxSize", &ParticleSystem::ShapeBoxSize)
        .Field("SizeOverLifetime", &ParticleSystem::SizeOverLifetime)
        .Field("ColorOverLifetime", &ParticleSystem::ColorOverLifetime)
        .Field("Material", &ParticleSystem::RenderMaterial)
        .Property("MaxParticles", &ParticleSystem::SetMaxParticles);

    registry.Enum<RigidInitialization>("RigidInitialization", {{"ByMethod", RigidInitialization::ByMethod},
                                                               {"AtStart", RigidInitialization::AtStart}});
    registry.Enum<RigidSimulationType>("RigidSimulationType",
                                       {{"Dynamic", RigidSimulationType::Dynamic},
                                        {"Sleeping", RigidSimulationType::Sleeping},
                                        {"Kinematic", RigidSimulationType::Kinematic}});
    // "None" is the one demolition type that content can name.
    registry.Enum<RigidDemolitionType>("RigidDemolitionType", {{"None", RigidDemolitionType::None}});
    registry.Enum<RigidObjectType>(
        "RigidObjectType", {{"Mesh", RigidObjectType::Mesh}, {"MeshRoot", RigidObjectType::MeshRoot}});
    // Values are not range-checked at this point: a FragmentCount outside the allowed range is
    // reported when Fragment runs. A Seed of 0 makes each Fragment call take its seed from the
    // run.
    registry.Component<MeshShatter>("MeshShatter")
        .Field("FragmentCount", &MeshShatter::FragmentCount)
        .Field("InteriorMaterial", &MeshShatter::InteriorMaterial)
        .Field("Seed", &MeshShatter::Seed)
        .Field("FitColliderMargins", &MeshShatter::FitColliderMargins);
    registry.Component<RigidDemolition>("RigidDemolition")
        .Field("Initialization", &RigidDemolition::Initialization)
        .Field("SimulationType", &RigidDemolition::SimulationType)
        .Field("DemolitionType", &RigidDemolition::DemolitionType)
        .Field("ObjectType", &RigidDemolition::ObjectType)
        .Field("Density", &RigidDemolition::Density)
        .Field("Material", &RigidDemolition::Material)
        .Field("RestSpeed", &RigidDemolition::RestSpeed)
        .Field("RestAngularSpeed", &RigidDemolition::RestAngularSpeed)
        .Field("RestSeconds", &RigidDemolition::RestSeconds);
    // Speed and Spin are FloatRange members, read by the codec above. A Spin of 360 becomes {360,
    // 360}, so Explode draws no random amount and turns each piece at 360 degrees, about 6.28
    // radians, per second; the axis is still random. GravityModifier acts only on pieces flown
    // without UsePhysics, and a negative Lifetime is raised to 0 in Explode, not here.
    registry.Component<MeshExploder>("MeshExploder")
        .Field("FragmentCount", &MeshExploder::FragmentCount)
        .Field("InteriorMaterial", &MeshExploder::InteriorMaterial)
        .Field("Speed", &MeshExploder::Speed)
        .Field("Spin", &MeshExploder::Spin)
        .Field("Lifetime", &MeshExploder::Lifetime)
        .Field("GravityModifier", &MeshExploder::GravityModifier)
        .Field("UsePhysics", &MeshExploder::UsePhysics)
        .Field("Seed", &MeshExploder::Seed);
}

} // namespace rk
