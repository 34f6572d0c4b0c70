/*
 * Implements the event log, the lifecycle hooks that write to it, and the registration that lets
 * content files name the test types. Probes append one text entry per hook to a single list shared
 * by the whole process, and Everything::Awake records what was already set when it ran.
 * RegisterTestTypes has to run before content using these types is loaded; repeated calls do
 * nothing.
 */
#include "TestTypes.h"

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/TypeRegistry.h"

namespace rk::test {

std::vector<std::string>& Events() {
    // Created on first use and kept for the life of the process, so entries carry over from one
    // test to the next unless someone clears them.
    static std::vector<std::string> sEvents;
    return sEvents;
}

void Probe::Awake() {
    // With Id "hub" and a Peer named Post this gives "Awake:hub peer=Post"; an unset or destroyed
    // Peer gives "peer=none".
    Events().push_back("Awake:" + Label() + " peer=" + (Peer ? Peer->name() : std::string("none")));
}
void Probe::Start() {
    Events().push_back("Start:" + Label());
}
void Probe::Update() {
    Events().push_back("Update:" + Label());
}
void Probe::OnDestroy() {
    Events().push_back("OnDestroy:" + Label());
}

void Everything::Awake() {
    // A single unresolved reference makes the result false. The empty test must stay ahead of
    // Route[0], which would otherwise read past an empty list.
    AwakeSawReferences = TargetObject && TargetTransform && NamedBehaviour && Follow() != nullptr &&
                         !Route.empty() && Route[0].Target;
    AwakeSawPower = mPower;
}

void RegisterTestTypes() {
    // The flag outlives the call, so the types are added to the shared registry once however many
    // tests ask for it.
    static bool sDone = false;
    if (sDone) return;
    sDone = true;
    TypeRegistry& r = TypeRegistry::Instance();
    r.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    r.Struct<Waypoint>("Waypoint")
        .Field("Label", &Waypoint::Label)
        .Field("Point", &Waypoint::Point)
        .Field("Wait", &Waypoint::Wait)
        .Field("Target", &Waypoint::Target);
    r.Struct<Stats>("Stats").Field("Hp", &Stats::Hp).Field("Speed", &Stats::Speed);
    r.Component<Probe>("Probe").Field("Id", &Probe::Id).Field("Peer", &Probe::Peer);
    r.Component<Marker>("Marker").Field("Id", &Marker::Id);
    // Comes ahead of Unit and Everything, which both take over BaseValue through Base<BaseUnit>().
    r.Component<BaseUnit>("BaseUnit").Field("BaseValue", &BaseUnit::BaseValue);
    r.Component<Unit>("Unit")
        .Base<BaseUnit>()
        .Field("Hp", &Unit::Hp)
        .Field("Speed", &Unit::Speed)
        .Field("Label", &Unit::Label)
        .Field("Head", &Unit::Head)
        .Field("Goal", &Unit::Goal);
    // Area is pure virtual, so a Shape cannot be created by itself; an Outline reference finds a
    // component derived from it, such as Square.
    r.Component<Shape>("Shape");
    r.Component<Square>("Square").Field("Side", &Square::Side);
    r.Component<Linker>("Linker").Field("Links", &Linker::Links);
    // Power and Follow go in as properties because their members are private and SetPower also
    // changes the value it stores.
    r.Component<Everything>("Everything")
        .Base<BaseUnit>()
        .Field("Count", &Everything::Count)
        .Field("Ratio", &Everything::Ratio)
        .Field("Flag", &Everything::Flag)
        .Field("Label", &Everything::Label)
        .Field("Size2", &Everything::Size2)
        .Field("Offset", &Everything::Offset)
        .Field("Extents", &Everything::Extents)
        .Field("Turn", &Everything::Turn)
        .Field("Tint", &Everything::Tint)
        .Field("Shade", &Everything::Shade)
        .Field("MoodValue", &Everything::MoodValue)
        .Field("Numbers", &Everything::Numbers)
        .Field("Route", &Everything::Route)
        .Field("StatsValue", &Everything::StatsValue)
        .Field("TargetObject", &Everything::TargetObject)
        .Field("TargetTransform", &Everything::TargetTransform)
        .Field("AnyBehaviour", &Everything::AnyBehaviour)
        .Field("NamedBehaviour", &Everything::NamedBehaviour)
        .Field("MarkerRef", &Everything::MarkerRef)
        .Field("Outline", &Everything::Outline)
        .Field("Spawn", &Everything::Spawn)
        .Field("Notes", &Everything::Notes)
        .Property("Power", &Everything::SetPower)
        .Property("Follow", &Everything::SetFollow);
    RegisterConfigAsset<TuningConfig>("Tuning")
        .Field("Lives", &TuningConfig::Lives)
        .Field("Gravity", &TuningConfig::Gravity)
        .Field("Title", &TuningConfig::Title)
        .Field("Levels", &TuningConfig::Levels)
        .Field("StartMood", &TuningConfig::StartMood);
}

} // namespace rk::test
