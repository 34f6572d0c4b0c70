/*
 * Draws particle effects offscreen and checks them through single pixels and the scene's draw
 * count. A test sets up its emitters, calls Emit for an exact number of particles, may age them
 * with Simulate, and then calls RenderFrame before it probes world points through the camera.
 * Probes read the last rendered picture, so a change to the scene shows only after another
 * RenderFrame.
 */
#include "GlFixture.h"
#include "SceneObjects.h"

#include "platform/fx/ParticleSystem.h"
#include "platform/render/Camera.h"

namespace gltest {
namespace {

/// A camera five metres in front of the origin over a dark blue background, no lights (particles are
/// unlit), and a silent emitter at the origin whose particles stand still where they are born.
class ParticleTest : public GlFixture {
protected:
    // The skip in the base SetUp returns only from the base, so it is checked again before scene
    // objects are made.
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        rk::GameObject* cameraObject = rk::GameObject::Create("Camera");
        mCamera = cameraObject->AddComponent<rk::Camera>();
        mCamera->clearFlags = rk::CameraClearFlags::SolidColor;
        mCamera->backgroundColor = {0.f, 0.f, 0.5f, 1.f};
        cameraObject->transform()->SetPosition({0.f, 0.f, -5.f});
        cameraObject->transform()->LookAt(glm::vec3(0.f));
        mSystem = MakeSystem("Sparks", {0.f, 0.f, 0.f});
    }

    rk::ParticleSystem* MakeSystem(const std::string& pName, glm::vec3 pAt) const {
        rk::GameObject* go = rk::GameObject::Create(pName);
        go->transform()->SetPosition(pAt);
        rk::ParticleSystem* system = go->AddComponent<rk::ParticleSystem>();
        // Added to an active object it has started playing already: only Emit makes particles here.
        system->Stop(true, rk::ParticleStopBehavior::StopEmittingAndClear);
        // A point shape and zero speed keep a whole burst on the emitter's position, so the pixels
        // it covers can be worked out.
        system->Shape = rk::ParticleShape::Point;
        system->StartSpeed = {0.f, 0.f};
        system->StartSize = {1.f, 1.f};
        // Long enough that a rendered frame hardly ages a particle, while Simulate(50) lands half
        // way through its life and Simulate(150) past its end.
        system->StartLifetime = {100.f, 100.f};
        system->StartColor = {1.f, 0.f, 0.f, 1.f};
        system->SimulationSpace = rk::ParticleSpace::World;
        return system;
    }

    static std::shared_ptr<rk::Material> MakeMaterial(rk::BlendMode pBlend, const char* pShader) {
        auto material = std::make_shared<rk::Material>();
        material->shader = pShader;
        material->blendMode = pBlend;
        material->zWrite = false;
        return material;
    }

    // The point is projected with the camera's present pose but read from the last picture, so the
    // camera must not move in between. Points off the screen read as -1 and fail their comparison.
    glm::ivec4 WorldPixel(glm::vec3 pWorld) const {
        return PixelAt(glm::vec2(mCamera->WorldToScreenPoint(pWorld)));
    }
    int SceneDraws() const { return sRenderer->scene().DrawCalls(); }

    rk::Camera* mCamera = nullptr;
    rk::ParticleSystem* mSystem = nullptr;
};

TEST_F(ParticleTest, ABurstIsDrawnWhereItIsAndNothingAfterItDies) {
    const glm::ivec3 background{0, 0, 128};
    mSystem->transform()->SetPosition({1.f, 0.5f, 0.f});
    mSystem->Emit(20);
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel({1.f, 0.5f, 0.f}), {255, 0, 0}, 3)) << "a red dot where the burst is";
    EXPECT_TRUE(Near(WorldPixel({-1.f, -0.5f, 0.f}), background, 2)) << "nothing elsewhere";
    // Off by 0.45 on both axes, the probe is inside the particle's square but 0.64 from its
    // centre, beyond the dot's radius of 0.5.
    EXPECT_TRUE(Near(WorldPixel({1.45f, 0.95f, 0.f}), background, 2))
        << "the dot is round: its corners stay clear";
    EXPECT_EQ(SceneDraws(), 1) << "twenty particles, one draw";

    mSystem->Simulate(150.f);
    ASSERT_EQ(mSystem->particleCount(), 0);
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel({1.f, 0.5f, 0.f}), background, 2)) << "dead particles are not drawn";
    EXPECT_EQ(SceneDraws(), 0);
}

TEST_F(ParticleTest, MaterialsChooseAlphaOrAdditiveBlending) {
    struct Case {
        const char* Name;
        std::shared_ptr<rk::Material> Material;
        rk::Color Start;
        glm::ivec3 Expected;
    };
    // Alpha blending at 0.5 halves the blue, 128 * 0.5 = 64, while additive blending leaves it at
    // 128. Both give 128 red, so the blue channel tells them apart.
    const Case cases[] = {
        {"no material: opaque red stays red", nullptr, {1.f, 0.f, 0.f, 1.f}, {255, 0, 0}},
        {"alpha: half red over the blue",
         MakeMaterial(rk::BlendMode::Transparent, "Particles/Alpha"),
         {1.f, 0.f, 0.f, 0.5f},
         {128, 0, 64}},
        {"additive: half red added to the blue",
         MakeMaterial(rk::BlendMode::Additive, "Particles/Alpha"),
         {1.f, 0.f, 0.f, 0.5f},
         {128, 0, 128}},
        {"the additive shader adds whatever the blend mode",
         MakeMaterial(rk::BlendMode::Opaque, "Particles/Additive"),
         {1.f, 0.f, 0.f, 0.5f},
         {128, 0, 128}},
    };
    for (const Case& c : cases) {
        // Particles live 100 seconds, so without Clear the previous case's dot would still be
        // under the probe.
        mSystem->Clear();
        mSystem->RenderMaterial = c.Material;
        mSystem->StartColor = c.Start;
        mSystem->Emit(1);
        RenderFrame();
        EXPECT_TRUE(Near(WorldPixel({0.f, 0.f, 0.f}), c.Expected, 3)) << c.Name;
    }
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirCurvesOverLife) {
    mSystem->StartColor = rk::Color::White();
    // Keys pair a fraction of life with a value. After 50 of 100 seconds the colour is (0.5, 1,
    // 0.5), read as (128, 255, 128), and the size is 2.
    mSystem->ColorOverLifetime = {{0.f, {1.f, 1.f, 1.f, 1.f}}, {1.f, {0.f, 1.f, 0.f, 1.f}}};
    mSystem->SizeOverLifetime = {{0.f, 1.f}, {1.f, 3.f}};
    mSystem->Emit(1);
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel({0.f, 0.f, 0.f}), {255, 255, 255}, 3)) << "white at birth";
    // The same probe at 0.6 is outside the newborn radius of 0.5 and inside the half-way radius of
    // 1.
    EXPECT_TRUE(Near(WorldPixel({0.6f, 0.f, 0.f}), {0, 0, 128}, 2)) << "one metre wide at birth";
    mSystem->Simulate(50.f);
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel({0.f, 0.f, 0.f}), {128, 255, 128}, 4)) << "half way to green";
    EXPECT_TRUE(Near(WorldPixel({0.6f, 0.f, 0.f}), {128, 255, 128}, 4)) << "two metres wide half way";
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheirEmitter) {
    mSystem->SimulationSpace = rk::ParticleSpace::Local;
    mSystem->Emit(1);
    // The move comes after Emit: a world-space particle would have stayed at the origin, which the
    // second probe expects to be empty.
    mSystem->transform()->SetPosition({-1.f, 0.f, 0.f});
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel({-1.f, 0.f, 0.f}), {255, 0, 0}, 3));
    EXPECT_TRUE(Near(WorldPixel({0.f, 0.f, 0.f}), {0, 0, 128}, 2));
}

TEST_F(ParticleTest, NearerEffectsCoverFarOnesAndShareDrawsByMaterial) {
    // Two effects with the default material, one behind the other: one draw, the near one on top.
    rk::ParticleSystem* behind = MakeSystem("Behind", {0.f, 0.f, 2.f});
    behind->StartColor = {0.f, 1.f, 0.f, 1.f};
    behind->StartSize = {3.f, 3.f};
    behind->Emit(1);
    mSystem->Emit(1);
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel({0.f, 0.f, 0.f}), {255, 0, 0}, 3)) << "the near dot drawn last";
    // Seen from z = -5, the near dot ends at 0.5 / 5 = 0.1 and the far one at 1.5 / 7 = 0.21. This
    // probe, at 0.8 / 7 = 0.11, falls between them.
    EXPECT_TRUE(Near(WorldPixel({0.f, 0.8f, 2.f}), {0, 255, 0}, 3)) << "the far one around it";
    EXPECT_EQ(SceneDraws(), 1) << "same material, adjacent in the queue: one draw";

    // A material of its own splits them; an inactive effect is not drawn at all.
    behind->RenderMaterial = MakeMaterial(rk::BlendMode::Transparent, "Particles/Alpha");
    rk::ParticleSystem* hidden = MakeSystem("Hidden", {1.2f, -1.5f, 0.f});
    hidden->Emit(1);
    hidden->gameObject()->SetActive(false);
    RenderFrame();
    EXPECT_EQ(SceneDraws(), 2);
    // The hidden effect has the default material, like mSystem, and could share its draw, so the
    // count alone would not prove it absent.
    EXPECT_TRUE(Near(WorldPixel({1.2f, -1.5f, 0.f}), {0, 0, 128}, 2));
}

TEST_F(ParticleTest, EffectsSortBackToFrontWithTransparentSurfaces) {
    // A green dot behind a pane of glass and another in front of one: the far one shows through the
    // glass, the near one covers it.
    MakeGlassCube({-0.6f, 0.f, -0.5f}, {1.f, 0.f, 0.f, 0.5f});
    // The cubes are one unit deep. The first spans z from -1 to 0 with its dot behind at 1, the
    // second spans 1 to 2 with its dot in front at 0.
    MakeGlassCube({0.6f, 0.f, 1.5f}, {1.f, 0.f, 0.f, 0.5f});
    mSystem->StartColor = {0.f, 1.f, 0.f, 1.f};
    mSystem->StartSize = {0.6f, 0.6f};
    mSystem->transform()->SetPosition({-0.6f, 0.f, 1.f});
    mSystem->Emit(1);
    rk::ParticleSystem* front = MakeSystem("Front", {0.6f, 0.f, 0.f});
    front->StartColor = {0.f, 1.f, 0.f, 1.f};
    front->StartSize = {0.6f, 0.6f};
    front->Emit(1);
    RenderFrame();
    // One layer at alpha 0.5 lets about 255 * 0.5 = 128 of the green through; a dot drawn after
    // the glass would read near 255.
    const glm::ivec4 behindGlass = WorldPixel({-0.6f, 0.f, 1.f});
    EXPECT_GT(behindGlass.y, 60) << "the dot shows through the glass";
    EXPECT_LT(behindGlass.y, 180) << "the glass, drawn after it, dims it";
    EXPECT_TRUE(Near(WorldPixel({0.6f, 0.f, 0.f}), {0, 255, 0}, 3)) << "the near dot drawn over the glass";
}

} // namespace
} // namespace gltest
