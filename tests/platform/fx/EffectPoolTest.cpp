#include "FxFixture.h"

#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/fx/EffectPool.h"
#include "platform/fx/ParticleSystem.h"
#include "support/AllocationCounter.h"

#include <glm/glm.hpp>

namespace rk::test {
namespace {

class EffectPoolTest : public FxTest {
protected:
    /// A spark burst that switches its object off once its last particle died (0.3 s), with a child.
    static std::shared_ptr<const Template> Sparks() {
        const nlohmann::json json = {{"name", "Sparks"},
                                     {"components",
                                      {{{"type", "ParticleSystem"},
                                        {"MaxParticles", 8},
                                        {"Duration", 0.1},
                                        {"Looping", false},
                                        {"StartLifetime", 0.3},
                                        {"RateOverTime", 0},
                                        {"Bursts", {{{"Time", 0}, {"Count", 8}}}},
                                        {"StopAction", "Disable"}}}},
                                     {"children", {{{"name", "Glow"}, {"position", {0, 1, 0}}}}}};
        std::vector<std::string> errors;
        auto recipe = Template::Compile(json, "sparks.json", errors);
        EXPECT_NE(recipe, nullptr) << (errors.empty() ? std::string() : errors.front());
        return recipe;
    }
    static ParticleSystem* SystemOf(GameObject* pInstance) {
        return pInstance->GetComponent<ParticleSystem>();
    }
};

// A finished instance is played again where asked, and its particles fly: no new tree, and no
// allocation for the play or its frames. Played under another parent, it moves there.
TEST_F(EffectPoolTest, FinishedInstanceIsPlayedAgainWithoutAllocating) {
    const auto sparks = Sparks();
    GameObject* first = EffectPool::Play(sparks, {1.f, 2.f, 3.f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    Frames(2);
    EXPECT_EQ(SystemOf(first)->particleCount(), 8);
    EXPECT_EQ(first->transform()->position(), glm::vec3(1.f, 2.f, 3.f));
    Frames(30);
    ASSERT_FALSE(first->activeSelf()) << "the burst ended and switched its object off";

    {
        const AllocationScope scope;
        EXPECT_EQ(EffectPool::Play(sparks, {-4.f, 0.f, 2.f}, glm::quat(1, 0, 0, 0)), first);
        Frames(2);
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(SystemOf(first)->particleCount(), 8);
    EXPECT_EQ(first->transform()->GetChild(0)->position(), glm::vec3(-4.f, 1.f, 2.f));

    Frames(30);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({5.f, 0.f, 0.f});
    const glm::quat turned = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    EXPECT_EQ(EffectPool::Play(sparks, {6.f, 1.f, 0.f}, turned, holder->transform()), first);
    EXPECT_EQ(first->transform()->parent(), holder->transform());
    EXPECT_LT(glm::length(first->transform()->position() - glm::vec3(6.f, 1.f, 0.f)), 1e-5f);
    EXPECT_GT(glm::dot(first->transform()->rotation(), turned), 0.9999f);
    EXPECT_EQ(EffectPool::CountOf(sparks), 1);
}

// Prewarmed instances wait inactive and have run nothing: the run's random numbers are untouched,
// and playing them (the first time, and again) draws from the run exactly as new instances do.
TEST_F(EffectPoolTest, PooledInstancesUseTheRunsRandomNumbersAsNewOnesDo) {
    const auto sparks = Sparks();
    auto run = [&](bool pPooled) {
        Restart(21);
        if (pPooled) EffectPool::Prewarm(sparks, 2);
        const float before = Random::Range(0.f, 1.f);
        for (int i = 0; i < 3; ++i) {
            if (pPooled)
                EffectPool::Play(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
            else
                Object::Instantiate(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
            Frames(30);
        }
        return std::pair{before, Random::Range(0.f, 1.f)};
    };
    const auto fresh = run(false);
    const auto pooled = run(true);
    EXPECT_EQ(pooled.first, fresh.first) << "prewarming drew from the run";
    EXPECT_EQ(pooled.second, fresh.second) << "playing drew otherwise than new instances";
    EXPECT_EQ(EffectPool::CountOf(sparks), 2) << "three plays in a row reuse the two waiting";
}

// Playing instances are never taken; one waiting under the parent asked for is taken first; Prewarm
// tops up to the count asked for under its parent.
TEST_F(EffectPoolTest, PlayTakesOnlyIdleInstancesTheOneUnderTheParentFirst) {
    const auto sparks = Sparks();
    GameObject* body = GameObject::Create("Body");
    EffectPool::Prewarm(sparks, 1);
    EffectPool::Prewarm(sparks, 1, body->transform());
    EffectPool::Prewarm(sparks, 1, body->transform());
    EXPECT_EQ(EffectPool::CountOf(sparks), 2);

    GameObject* onBody = EffectPool::Play(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0), body->transform());
    ASSERT_NE(onBody, nullptr);
    EXPECT_EQ(onBody->transform()->parent(), body->transform()) << "it was waiting there";
    GameObject* atRoot = EffectPool::Play(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
    GameObject* built = EffectPool::Play(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
    EXPECT_NE(atRoot, onBody);
    EXPECT_NE(built, atRoot);
    EXPECT_NE(built, onBody);
    EXPECT_EQ(EffectPool::CountOf(sparks), 3) << "none idle: a new one";

    // Instances die with what carries them and leave the pool.
    Object::Destroy(body);
    Frames(1);
    EXPECT_EQ(EffectPool::CountOf(sparks), 2);
}

// Release ends a pooled instance after its delay of game time (it goes idle and plays again); any
// other object is destroyed after the delay.
TEST_F(EffectPoolTest, ReleaseIdlesPooledInstancesAndDestroysOthers) {
    const auto sparks = Sparks();
    GameObject* instance = EffectPool::Play(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
    SystemOf(instance)->StopAction = ParticleStopAction::None;
    Ref<GameObject> plain = GameObject::Create("Plain");
    EXPECT_TRUE(EffectPool::IsPooled(instance));
    EXPECT_FALSE(EffectPool::IsPooled(plain.Get()));
    EffectPool::Release(instance, 0.5f);
    EffectPool::Release(plain.Get(), 0.5f);
    EXPECT_EQ(EffectPool::Play(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0)) == instance, false)
        << "an instance waiting for its release still plays";
    Frames(27);
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_TRUE(plain);
    Frames(5);
    EXPECT_FALSE(instance->activeSelf());
    EXPECT_FALSE(plain);
    EXPECT_EQ(EffectPool::Play(sparks, glm::vec3(0.f), glm::quat(1, 0, 0, 0)), instance);
}

TEST_F(EffectPoolTest, NoTemplateLogsAndPlaysNothing) {
    EXPECT_EQ(EffectPool::Play(nullptr, glm::vec3(0.f), glm::quat(1, 0, 0, 0)), nullptr);
    EffectPool::Prewarm(nullptr, 3);
    EffectPool::Release(nullptr, 1.f);
    EXPECT_EQ(EffectPool::CountOf(nullptr), 0);
}

} // namespace
} // namespace rk::test
