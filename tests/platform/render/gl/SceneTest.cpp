#include "GlFixture.h"
#include "SceneObjects.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcessProfile.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Primitives.h"

namespace gltest {
namespace {

/// A grey floor, a white unit cube standing on it, a camera in front and above, and a directional light
/// shining down and to the right (+X), so the cube's shadow falls on the floor to its right.
class SceneTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        rk::GameObject* cameraObject = rk::GameObject::Create("Camera");
        mCamera = cameraObject->AddComponent<rk::Camera>();
        mCamera->clearFlags = rk::CameraClearFlags::SolidColor;
        mCamera->backgroundColor = {0.f, 0.f, 0.5f, 1.f};
        cameraObject->transform()->SetPosition({0.f, 4.f, -6.f});
        cameraObject->transform()->LookAt(glm::vec3(0.f, 0.5f, 0.f));

        rk::GameObject* lightObject = rk::GameObject::Create("Sun");
        mLight = lightObject->AddComponent<rk::Light>();
        mLight->shadows = true;
        lightObject->transform()->LookAt(glm::vec3(1.f, -1.f, 0.f));

        mFloor = rk::Primitives::CreateObject(rk::PrimitiveType::Plane, "Floor");
        SetSurfaceColor(mFloor, {0.8f, 0.8f, 0.8f, 1.f});
        mCube = rk::Primitives::CreateObject(rk::PrimitiveType::Cube, "Cube");
        mCube->transform()->SetPosition({0.f, 0.5f, 0.f});
    }

    /// The rendered pixel where a world point appears.
    glm::ivec4 WorldPixel(glm::vec3 pWorld) const {
        const glm::vec3 screen = mCamera->WorldToScreenPoint(pWorld);
        return PixelAt(glm::vec2(screen));
    }

    rk::Camera* mCamera = nullptr;
    rk::Light* mLight = nullptr;
    rk::GameObject* mFloor = nullptr;
    rk::GameObject* mCube = nullptr;
};

TEST_F(SceneTest, ALitCubeOnAFloorCastsItsShadow) {
    RenderFrame();
    const glm::ivec4 top = WorldPixel({0.f, 1.f, 0.f});
    const glm::ivec4 front = WorldPixel({0.f, 0.5f, -0.5f});
    const glm::ivec4 litFloor = WorldPixel({-2.f, 0.f, 0.f});
    const glm::ivec4 shadowed = WorldPixel({1.f, 0.f, 0.f});
    const glm::ivec4 sky = PixelAt(2, SCREEN.y - 3);
    // The top faces the light at 45 degrees; the front is lit by the ambient colour alone.
    EXPECT_GT(top.x, 160) << "top " << top.x;
    EXPECT_LT(front.x, 90) << "front " << front.x;
    EXPECT_GT(top.x, front.x + 60);
    // Where the cube blocks the light, the floor gets only the ambient colour.
    EXPECT_GT(litFloor.x, shadowed.x + 50) << "lit " << litFloor.x << ", shadowed " << shadowed.x;
    EXPECT_TRUE(Near(sky, {0, 0, 128}, 2)) << "the camera clears to its background";
    const int draws = sRenderer->scene().DrawCalls();

    // Without the shadow map the same spot is lit like the rest of the floor.
    sRenderer->scene().ShadowsEnabled = false;
    RenderFrame();
    sRenderer->scene().ShadowsEnabled = true;
    EXPECT_NEAR(WorldPixel({1.f, 0.f, 0.f}).x, WorldPixel({-2.f, 0.f, 0.f}).x, 12);
    EXPECT_EQ(sRenderer->scene().DrawCalls(), 2) << "floor and cube, no shadow pass";
    EXPECT_EQ(draws, 4) << "two shadow casters and two surfaces";
}

TEST_F(SceneTest, RepeatedMeshAndMaterialPairsDrawInstanced) {
    // Twenty more cubes with the cube's mesh and material: still one draw for all of them.
    for (int i = 0; i < 20; ++i) {
        rk::GameObject* copy = CopyRenderer(mCube);
        copy->transform()->SetPosition({-3.f + 0.3f * static_cast<float>(i), 0.2f, 2.f});
        copy->transform()->SetLocalScale(glm::vec3(0.2f));
    }
    sRenderer->scene().ShadowsEnabled = false;
    RenderFrame();
    sRenderer->scene().ShadowsEnabled = true;
    EXPECT_EQ(sRenderer->scene().DrawCalls(), 2);
    EXPECT_GT(WorldPixel({-3.f + 0.3f * 19.f, 0.3f, 2.f}).x, 40) << "the last copy is drawn";
}

} // namespace
} // namespace gltest

namespace gltest {
namespace {

TEST_F(SceneTest, PostProcessingAtFullIntensityChangesThePictureAndAtZeroLeavesItAlone) {
    RenderFrame();
    const std::vector<uint8_t> plain = mPixels;

    mCamera->gameObject()->AddComponent<rk::PostProcessLayer>();
    rk::PostProcessVolume* volume = rk::GameObject::Create("Volume")->AddComponent<rk::PostProcessVolume>();
    volume->isGlobal = true;
    auto profile = std::make_shared<rk::PostProcessProfile>();
    profile->hasChromaticAberration = profile->hasLensDistortion = profile->hasVignette = true;
    profile->hasColorGrading = true;
    volume->SetSharedProfile(profile);
    RenderFrame();
    EXPECT_EQ(mPixels, plain) << "every effect at intensity 0 is the pass switched off";

    profile->chromaticAberration.intensity = 1.f;
    profile->lensDistortion.intensity = 50.f;
    profile->vignette.intensity = 1.f;
    profile->colorGrading.saturation = -100.f;
    RenderFrame();
    EXPECT_NE(mPixels, plain);
    const glm::ivec4 centre = PixelAt(SCREEN.x / 2, SCREEN.y / 2);
    EXPECT_EQ(centre.x, centre.z) << "no saturation leaves grey";
    EXPECT_EQ(centre.y, centre.z);
    const glm::ivec4 corner = PixelAt(2, SCREEN.y - 3);
    EXPECT_LT(corner.z, 20) << "the vignette darkens the corners";
    EXPECT_EQ(sRenderer->DrawCalls(), 5) << "shadows, two surfaces, one post-processing pass";
}

} // namespace
} // namespace gltest

namespace gltest {
namespace {

TEST_F(SceneTest, ABentTwoBoneArmIsSkinnedOnTheGpu) {
    mCube->SetActive(false);
    mFloor->SetActive(false);
    mCamera->transform()->SetPosition({0.f, 1.f, -5.f});
    mCamera->transform()->LookAt(glm::vec3(0.f, 1.f, 0.f));
    rk::Transform* elbow = MakeArm();
    sRenderer->scene().ShadowsEnabled = false;
    RenderFrame();
    const glm::ivec4 background = WorldPixel({-0.8f, 1.f, -0.2f});
    ASSERT_TRUE(Near(background, {0, 0, 128}, 2)) << "straight, nothing is beside the elbow";
    EXPECT_NE(WorldPixel({0.f, 1.8f, -0.2f}), background) << "straight, the upper arm stands up";

    // A quarter turn about Z at the elbow lays the upper half along -X.
    elbow->SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 0.f, 1.f)));
    RenderFrame();
    sRenderer->scene().ShadowsEnabled = true;
    EXPECT_EQ(WorldPixel({0.f, 1.8f, -0.2f}), background) << "bent, nothing is left above the elbow";
    EXPECT_NE(WorldPixel({-0.8f, 1.f, -0.2f}), background) << "the upper arm reaches out sideways";
    EXPECT_NE(WorldPixel({0.f, 0.5f, -0.2f}), background) << "the lower arm stays";
    EXPECT_EQ(WorldPixel({0.6f, 1.f, -0.2f}), background) << "and bends one way only";
}

} // namespace
} // namespace gltest

namespace gltest {
namespace {

TEST_F(SceneTest, TexturesEmissionAndTheTransparentQueue) {
    mFloor->SetActive(false);
    mCube->SetActive(false);
    mLight->intensity = 0.f;
    mCamera->transform()->SetPosition({0.f, 0.f, -3.f});
    mCamera->transform()->LookAt(glm::vec3(0.f));
    // Unlit but glowing white: the texture's texels show as they are, the right way up.
    MakeTexturedQuad({0.f, 0.f, 0.f}, rk::Color::White());
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel({-0.25f, 0.25f, 0.f}), {255, 255, 255}, 3)) << "emission adds to the surface";
    MakeTexturedQuad({0.f, 0.f, -0.01f}, rk::Color::Black());
    MakeGlassCube({0.f, 1.f, -0.5f}, {1.f, 0.f, 0.f, 0.5f});
    RenderFrame();
    // Texels are lit by the ambient colour only (about a fifth), in their places.
    const glm::ivec4 topLeft = WorldPixel({-0.25f, 0.25f, -0.01f});
    const glm::ivec4 topRight = WorldPixel({0.25f, 0.25f, -0.01f});
    const glm::ivec4 bottomLeft = WorldPixel({-0.25f, -0.25f, -0.01f});
    EXPECT_GT(topLeft.x, 30);
    EXPECT_LT(topLeft.y + topLeft.z, 10) << "red at the top left";
    EXPECT_GT(topRight.y, 30);
    EXPECT_LT(topRight.x + topRight.z, 10) << "green at the top right";
    EXPECT_GT(bottomLeft.z, 30);
    EXPECT_LT(bottomLeft.x + bottomLeft.y, 10) << "blue at the bottom left";
    // Half-transparent red over the blue background blends both.
    const glm::ivec4 through = WorldPixel({0.f, 0.8f, -1.f});
    EXPECT_GT(through.x, 10) << "the glass tints";
    EXPECT_GT(through.z, 40) << "the background shows through";
}

} // namespace
} // namespace gltest
