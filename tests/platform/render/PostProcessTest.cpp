#include "RenderFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace rk::test {
namespace {

class PostProcessTest : public RenderTest {
protected:
    PostProcessTest() {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->AddComponent<Camera>();
        mLayer = go->AddComponent<PostProcessLayer>();
    }

    static std::shared_ptr<PostProcessProfile> Aberration(float pIntensity) {
        auto profile = std::make_shared<PostProcessProfile>();
        profile->hasChromaticAberration = true;
        profile->chromaticAberration.intensity = pIntensity;
        return profile;
    }

    static PostProcessVolume* Volume(const char* pName, std::shared_ptr<PostProcessProfile> pProfile,
                                     bool pGlobal, float pPriority = 0.f) {
        GameObject* go = GameObject::Create(pName);
        auto* volume = go->AddComponent<PostProcessVolume>();
        volume->isGlobal = pGlobal;
        volume->priority = pPriority;
        volume->SetSharedProfile(std::move(pProfile));
        return volume;
    }

    float Intensity() {
        mEngine->StepFrame();
        return mLayer->settings().chromaticAberration.intensity;
    }

    PostProcessLayer* mLayer = nullptr;
};

// A box volume applies while the camera is inside it and fades over its blend distance outside.
TEST_F(PostProcessTest, EnteringABoxVolumeBlendsItIn) {
    PostProcessVolume* box = Volume("Box", Aberration(0.8f), false);
    box->transform()->SetPosition({0, 0, 10});
    box->size = {4, 4, 4};
    box->blendDistance = 2.f;
    EXPECT_FLOAT_EQ(Intensity(), 0.f);
    EXPECT_FALSE(mLayer->settings().hasChromaticAberration);
    mLayer->transform()->SetPosition({0, 0, 7});
    EXPECT_NEAR(Intensity(), 0.4f, 1e-5f);
    mLayer->transform()->SetPosition({0, 0, 9});
    EXPECT_NEAR(Intensity(), 0.8f, 1e-5f);
    EXPECT_TRUE(mLayer->settings().hasChromaticAberration);
    // The render list carries the camera's blended values to the backend.
    EXPECT_NEAR(RenderSystem::Find()->renderList().views()[0].postProcess.chromaticAberration.intensity, 0.8f,
                1e-5f);
    box->SetEnabled(false);
    EXPECT_FLOAT_EQ(Intensity(), 0.f);
}

// The higher priority blends last, so at full weight it wins; at half weight it meets the other halfway.
TEST_F(PostProcessTest, TwoVolumesBlendByPriority) {
    PostProcessVolume* high = Volume("High", Aberration(1.f), true, 10.f);
    PostProcessVolume* low = Volume("Low", Aberration(0.2f), true, 1.f);
    EXPECT_NEAR(Intensity(), 1.f, 1e-5f);
    high->weight = 0.5f;
    EXPECT_NEAR(Intensity(), 0.6f, 1e-5f);
    high->priority = 0.f;
    EXPECT_NEAR(Intensity(), 0.2f, 1e-5f);
    // A volume on a layer the camera's layer does not sample is ignored.
    low->gameObject()->SetLayer(4);
    mLayer->volumeLayer = ~(1 << 4);
    EXPECT_NEAR(Intensity(), 0.5f, 1e-5f);
}

// A tween on the volume's own profile copy moves the camera's value frame by frame, and leaves the
// shared profile (other volumes using it) alone.
TEST_F(PostProcessTest, TweenedIntensityFollowsEachFrame) {
    auto shared = Aberration(0.f);
    PostProcessVolume* volume = Volume("Hit", shared, true);
    PostProcessVolume* other = Volume("Other", shared, true, -1.f);
    other->weight = 0.f;
    ChromaticAberration* own = volume->profile()->TryGetSettings<ChromaticAberration>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(volume->profile()->TryGetSettings<Vignette>(), nullptr);
    Tweens::To([own] { return own->intensity; }, [own](float pValue) { own->intensity = pValue; }, 1.f, 1.f)
        .SetEase(Ease::Linear);
    float previous = Intensity();
    for (int frame = 0; frame < 30; ++frame) {
        const float now = Intensity();
        EXPECT_GT(now, previous);
        previous = now;
    }
    EXPECT_NEAR(previous, 0.5f, 0.05f);
    mEngine->StepFrames(40);
    EXPECT_NEAR(Intensity(), 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(shared->chromaticAberration.intensity, 0.f);

    // Swapping the profile keeps the settings game code holds alive; they now read the new values.
    volume->SetSharedProfile(Aberration(0.25f));
    EXPECT_FLOAT_EQ(own->intensity, 0.25f);
    EXPECT_NEAR(Intensity(), 0.25f, 1e-5f);
}

// Effects a profile does not list keep their neutral values, and lens distortion's parameters blend.
TEST_F(PostProcessTest, UnlistedEffectsStayNeutral) {
    auto profile = std::make_shared<PostProcessProfile>();
    profile->hasLensDistortion = true;
    profile->lensDistortion.intensity = -40.f;
    profile->lensDistortion.center = {0.5f, -0.5f};
    profile->lensDistortion.scale = 1.5f;
    Volume("Lens", profile, true)->weight = 0.5f;
    mEngine->StepFrame();
    const PostProcessSettings& s = mLayer->settings();
    EXPECT_NEAR(s.lensDistortion.intensity, -20.f, 1e-4f);
    EXPECT_NEAR(s.lensDistortion.center.y, -0.25f, 1e-5f);
    EXPECT_NEAR(s.lensDistortion.scale, 1.25f, 1e-5f);
    EXPECT_FALSE(s.hasVignette);
    EXPECT_FLOAT_EQ(s.vignette.intensity, 0.f);
    EXPECT_FLOAT_EQ(s.chromaticAberration.intensity, 0.f);
}

} // namespace
} // namespace rk::test
