/*
 * Checks AudioManager through what reaches the audio system: the list of play records, and the
 * state of the sources it owns. Sound packs map a SoundType to clips, and the manager draws a clip
 * of that kind and plays it on its effects source, its music source, a new looping source or one
 * passed in by the caller. Each test builds its manager with MakeManager, because the packs have
 * to be in place before the manager awakes.
 */
#include "foundation/AudioManager.h"
#include "WavBuilder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using audiotest::MakeClip;
using Clip = std::shared_ptr<const rk::AudioClip>;

// Gives each test an Engine of its own, so play records and objects do not carry over, plus two
// short clips that are told apart by pointer.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() : mEngine(std::make_unique<rk::Engine>()) {}

    /// A manager whose packs are set before it awakes, as a scene sets them.
    AudioManager* MakeManager(std::vector<SoundPack> pPacks) {
        rk::GameObject* go = rk::GameObject::Create("AudioManager");
        // An inactive object does not awake its components, which leaves room to set soundPacks;
        // SetActive(true) then runs the manager's Awake with them in place.
        go->SetActive(false);
        AudioManager* manager = go->AddComponent<AudioManager>();
        manager->soundPacks = std::move(pPacks);
        go->SetActive(true);
        return manager;
    }
    const std::vector<rk::PlayRecord>& Played() { return rk::AudioSystem::Get()->Played(); }

    std::unique_ptr<rk::Engine> mEngine;
    Clip mKick = MakeClip("Kick", 0.1f);
    Clip mDoor = MakeClip("Door", 0.1f);
};

TEST_F(AudioManagerTest, PlaySoundPlaysAClipOfTheKindOnceOnTheEffectsSource) {
    AudioManager* manager = MakeManager({{SoundType::Kick_Normal, {mKick}}, {SoundType::Kick_Door, {mDoor}}});
    EXPECT_NE(manager->GetComponent<rk::AudioListener>(), nullptr) << "a listener is attached at set-up";
    manager->PlaySound(SoundType::Kick_Door);
    manager->PlaySound(SoundType::Kick_Normal, 0.5f);
    // Asserted because the entries are indexed below; they follow the order of the calls, Door
    // first and then Kick.
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[0].Clip, mDoor);
    EXPECT_TRUE(Played()[0].OneShot);
    EXPECT_EQ(Played()[0].Source, manager->SoundPlayer()->Handle());
    EXPECT_EQ(Played()[1].Clip, mKick);
    EXPECT_FLOAT_EQ(Played()[1].Volume, 0.5f);
    // Overlapping effects mix on the one source.
    EXPECT_TRUE(manager->SoundPlayer()->isPlaying());
}

TEST_F(AudioManagerTest, TheSwitchOffSilencesEverythingAndDisablesBothSources) {
    AudioManager* manager = MakeManager({{SoundType::Kick_Normal, {mKick}}});
    manager->SetSoundOn(false);
    ASSERT_NE(manager->MusicPlayer(), nullptr);
    ASSERT_NE(manager->SoundPlayer(), nullptr);
    EXPECT_FALSE(manager->MusicPlayer()->enabled());
    EXPECT_FALSE(manager->SoundPlayer()->enabled());
    manager->PlaySound(SoundType::Kick_Normal);
    manager->PlayBGMusic(SoundType::Kick_Normal);
    EXPECT_EQ(manager->PlaySoundLoop(SoundType::Kick_Normal), nullptr);
    // This source belongs to another object and stays enabled, so its silence must come from the
    // manager's switch, not from a disabled source.
    rk::AudioSource* own = rk::GameObject::Create("Prop")->AddComponent<rk::AudioSource>();
    manager->PlaySound3D(own, SoundType::Kick_Normal);
    EXPECT_TRUE(Played().empty());
    manager->SetSoundOn(true);
    EXPECT_TRUE(manager->MusicPlayer()->enabled());
    EXPECT_TRUE(manager->SoundPlayer()->enabled());
    manager->PlaySound(SoundType::Kick_Normal);
    // One record, not more: sounds requested while the switch was off are dropped and not played
    // later.
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(AudioManagerTest, KindsWithoutClipsAreSilentWithoutAnError) {
    AudioManager* manager = MakeManager({{SoundType::Crumble_Pot, {}}});
    rk::LogCapture log;
    // Three ways to have no clip: a pack with an empty list, a kind without a pack, and None.
    for (SoundType type : {SoundType::Crumble_Pot, SoundType::Bomb_Explode, SoundType::None}) {
        manager->PlaySound(type);
        manager->PlayBGMusic(type);
        EXPECT_EQ(manager->PlaySoundLoop(type), nullptr);
        EXPECT_EQ(manager->GetClip(type), nullptr);
    }
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(log.Texts(rk::LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(rk::LogLevel::Warning).empty());
}

TEST_F(AudioManagerTest, ALaterPackOfTheSameKindReplacesTheEarlierOne) {
    AudioManager* manager = MakeManager(
        {{SoundType::Enemy_Die, {mKick}}, {SoundType::Fall_Water, {mKick}}, {SoundType::Enemy_Die, {mDoor}}});
    // Clips are drawn at random, so one call proves little. Had the two packs been merged, drawing
    // Door fifty times in a row would have a chance of 1 in 2 to the 50th.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(manager->GetClip(SoundType::Enemy_Die), mDoor);
    EXPECT_EQ(manager->GetClip(SoundType::Fall_Water), mKick);
}

TEST_F(AudioManagerTest, EveryClipOfAKindIsDrawnWithEqualChance) {
    // A fixed seed makes the draws repeat from run to run, so the counts below cannot fail by
    // chance now and then.
    rk::Random::InitState(1234);
    Clip a = MakeClip("A", 0.1f), b = MakeClip("B", 0.1f), c = MakeClip("C", 0.1f);
    AudioManager* manager =
        MakeManager({{SoundType::Crumble_Wood, {a, b, c}}, {SoundType::Kick_Door, {mDoor}}});
    std::map<Clip, int> counts;
    // With 3000 draws at one third each, the mean is 1000 and the standard deviation is the root
    // of 3000 * 1/3 * 2/3, about 25.8. Five of those are about 129, hence the tolerance of 130.
    constexpr int DRAWS = 3000;
    for (int i = 0; i < DRAWS; ++i)
        ++counts[manager->GetClip(SoundType::Crumble_Wood)];
    // Every clip must turn up at least once, and a null result would add a fourth key and fail
    // here too.
    ASSERT_EQ(counts.size(), 3u);
    // Each share within 5 standard deviations of a third.
    for (const auto& [clip, count] : counts)
        EXPECT_NEAR(count, DRAWS / 3, 130) << clip->path();
    // A kind with one clip always yields that clip, whatever the random state.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(manager->GetClip(SoundType::Kick_Door), mDoor);
}

TEST_F(AudioManagerTest, MusicLoopsOnTheMusicSourceAndStopsClearingItsClip) {
    AudioManager* manager = MakeManager({{SoundType::Bomb_Explode, {mKick}}});
    manager->PlayBGMusic(SoundType::Bomb_Explode, 0.5f);
    rk::AudioSource* music = manager->MusicPlayer();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip, mKick);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    // The clip lasts 0.1 seconds, so it can only still be playing after a full second because it
    // loops.
    mEngine->StepSeconds(1.0);
    EXPECT_TRUE(music->isPlaying());
    // The scale compounds over calls.
    manager->PlayBGMusic(SoundType::Bomb_Explode, 0.5f);
    // The second call multiplies the volume the first one left: 1 * 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    manager->StopBGMusic();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip, nullptr);
}

TEST_F(AudioManagerTest, LoopsAndThreeDimensionalSoundsUseTheGivenSources) {
    AudioManager* manager = MakeManager({{SoundType::Fall_Water, {mKick}}});
    rk::AudioSource* loop = manager->PlaySoundLoop(SoundType::Fall_Water, 0.5f);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->gameObject(), manager->gameObject());
    // A loop gets a source of its own on the manager's object, so it can be stopped without
    // touching the effects on the shared one.
    EXPECT_NE(loop, manager->SoundPlayer());
    EXPECT_TRUE(loop->loop);
    EXPECT_FLOAT_EQ(loop->volume(), 0.5f);
    EXPECT_TRUE(loop->isPlaying());
    // StopSoundLoop silences the source at once, but the component goes only as the frame runs.
    // The Ref can be read after that, while loop itself must not be.
    const rk::Ref<rk::AudioSource> kept(loop);
    manager->StopSoundLoop(loop);
    EXPECT_FALSE(loop->isPlaying());
    mEngine->StepFrame();
    EXPECT_EQ(kept.Get(), nullptr) << "the loop's source is removed";
    // Stopping a null loop must be harmless, since PlaySoundLoop returns null when it has nothing
    // to play.
    manager->StopSoundLoop(nullptr);

    rk::AudioSource* prop = rk::GameObject::Create("Prop")->AddComponent<rk::AudioSource>();
    manager->PlaySound3D(prop, SoundType::Fall_Water);
    ASSERT_FALSE(Played().empty());
    // Only the last record is examined, so it does not matter whether the loop above left records
    // of its own.
    EXPECT_EQ(Played().back().Source, prop->Handle());
    EXPECT_TRUE(Played().back().OneShot);
}

} // namespace
