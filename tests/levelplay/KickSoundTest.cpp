/*
 * Checks which sound a kicked enemy, an exploding bomb, a crumbling pot and a prop falling into
 * water each play. The fixture gives every sound kind its own silent clip, and the test translates
 * the audio system's play records back into kinds through the clip's address.
 */
#include "EnemyFixture.h"

#include "foundation/AudioManager.h"
#include "levelplay/Bomb.h"
#include "levelplay/BreakableUnit.h"
#include "levelplay/NormalKickable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

#include <map>

namespace lptest {
namespace {

// An audio manager with one distinct clip per sound kind, so a play record names its kind.
class KickSoundTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        rk::GameObject* host = rk::GameObject::Create("AudioManager");
        // The host stays inactive until the packs are filled, so activation does not meet a
        // partial list.
        host->SetActive(false);
        auto* audio = host->AddComponent<AudioManager>();
        // Relies on the kinds running from 0 without gaps up to Bomb_Explode; a kind added after
        // it would get no clip here.
        for (int kind = 0; kind <= static_cast<int>(SoundType::Bomb_Explode); ++kind) {
            auto clip = std::make_shared<rk::AudioClip>();
            clip->channels = 1;
            clip->frequency = 8000;
            clip->samples.assign(800, 0);
            // The map keeps a bare address and does not own the clip; the sound pack below holds
            // it.
            mKinds[clip.get()] = static_cast<SoundType>(kind);
            audio->soundPacks.push_back({static_cast<SoundType>(kind), {clip}});
        }
        host->SetActive(true);
    }
    // Keeps the order of the records and skips clips that the fixture did not register.
    std::vector<SoundType> Played() const {
        std::vector<SoundType> out;
        for (const rk::PlayRecord& record : rk::AudioSystem::Get()->Played()) {
            auto it = mKinds.find(record.Clip.get());
            if (it != mKinds.end()) out.push_back(it->second);
        }
        return out;
    }
    std::map<const rk::AudioClip*, SoundType> mKinds;
};

TEST_F(KickSoundTest, EachReactionPlaysItsSound) {
    rk::GameObject* kicker = rk::GameObject::Create("Kicker");
    kicker->transform()->SetPosition({0, 0, -1});
    Enemy* heavy = SpawnEnemy({0, 0, 0}, "Prefabs/Enemies/Heavy");
    mEngine->StepFrame();
    heavy->Kicked(kicker->transform());
    EXPECT_EQ(Played(), std::vector<SoundType>{SoundType::Enemy_Die}) << "also when the enemy survives";

    // Clearing between steps lets each comparison demand the exact list, so an extra sound fails
    // too.
    rk::AudioSystem::Get()->ClearPlayed();
    auto* bomb = Spawn("Prefabs/Props/Bomb", {5, 0, 0})->GetComponent<Bomb>();
    bomb->Explode();
    EXPECT_EQ(Played(), std::vector<SoundType>{SoundType::Bomb_Explode});

    rk::AudioSystem::Get()->ClearPlayed();
    auto* pot = Spawn("Prefabs/Props/Pot", {-5, 0, 0})->GetComponent<BreakableUnit>();
    pot->Crumble();
    EXPECT_EQ(Played(), std::vector<SoundType>{SoundType::Crumble_Pot});

    // A prop splashes every time it enters water.
    rk::AudioSystem::Get()->ClearPlayed();
    MakeBox("Pond", {0, 0.5f, 8.f}, {3, 1, 3}, WATER_LAYER, true);
    auto* crate = Spawn("Prefabs/Props/Crate", {0, 3.f, 8.f})->GetComponent<NormalKickable>();
    RunGame(1.5f);
    // The first fall has already splashed; this upward throw lifts the crate out so that it enters
    // again, giving two Fall_Water records.
    crate->Body()->SetVelocity({0, 6.f, 0});
    RunGame(2.f);
    EXPECT_EQ(Played(), (std::vector<SoundType>{SoundType::Fall_Water, SoundType::Fall_Water}));
}

} // namespace
} // namespace lptest
