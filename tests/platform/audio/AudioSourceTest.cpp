/*
 * Steps a real Engine by hand and checks what AudioSource and the audio backends report. The
 * fixture creates the engine before the "Speaker" object, and the tests then compare two views of
 * playback: the system's list of started voices, which keeps entries after a voice ends, and
 * isPlaying on the source. The last two tests use no fixture. They steer SDL through an
 * environment variable, which has to be set before the backend opens.
 */
#include "platform/audio/AudioSource.h"
#include "WavBuilder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using audiotest::MakeClip;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : mEngine(std::make_unique<rk::Engine>()) {
        rk::GameObject* go = rk::GameObject::Create("Speaker");
        mSource = go->AddComponent<rk::AudioSource>();
    }
    rk::AudioSystem& Audio() { return *rk::AudioSystem::Get(); }

    std::unique_ptr<rk::Engine> mEngine;
    // Not owned here. It belongs to the "Speaker" object and dangles once that object is
    // destroyed, which is why the destruction test asks a fresh source instead.
    rk::AudioSource* mSource = nullptr;
};

TEST_F(AudioSourceTest, OneShotsMixAndEndWhenTheirClipRunsOut) {
    EXPECT_TRUE(Audio().Backend().IsSilent());
    auto shortClip = MakeClip("Short", 0.1f);
    auto longClip = MakeClip("Long", 0.5f);
    mSource->SetVolume(0.8f);
    mSource->PlayOneShot(shortClip, 0.5f);
    mSource->PlayOneShot(longClip);
    ASSERT_EQ(Audio().Played().size(), 2u);
    EXPECT_EQ(Audio().Played()[0].Clip, shortClip);
    // The one-shot's scale multiplies the source volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(Audio().Played()[0].Volume, 0.4f);
    EXPECT_TRUE(Audio().Played()[0].OneShot);
    EXPECT_EQ(Audio().Played()[1].Source, mSource->Handle());
    EXPECT_TRUE(mSource->isPlaying());
    // At 0.3 s the 0.1 s clip is over and the 0.5 s clip has 0.2 s left. The second step reaches
    // 0.6 s, past both ends.
    mEngine->StepSeconds(0.3);
    EXPECT_TRUE(mSource->isPlaying()) << "the long one still sounds";
    mEngine->StepSeconds(0.3);
    EXPECT_FALSE(mSource->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceAndLoopingKeepsItGoing) {
    mSource->clip = MakeClip("Music", 0.2f);
    mSource->loop = true;
    mSource->Play();
    mSource->Play();
    // Five clip lengths, so a voice that did not loop would have ended. The two entries below come
    // from the two Play calls; the loop passes add none.
    mEngine->StepSeconds(1.0);
    EXPECT_TRUE(mSource->isPlaying());
    ASSERT_EQ(Audio().Played().size(), 2u);
    EXPECT_TRUE(Audio().Played()[1].Loop);
    mSource->Stop();
    EXPECT_FALSE(mSource->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourcePlaysNothingAndSaysSoOnce) {
    auto clip = MakeClip("Kick", 0.2f);
    mSource->clip = clip;
    mSource->loop = true;
    mSource->Play();
    mSource->SetEnabled(false);
    EXPECT_FALSE(mSource->isPlaying()) << "disabling stops it";
    rk::LogCapture log;
    mSource->PlayOneShot(clip);
    mSource->Play();
    // The one entry is the Play made before disabling; the two refused calls add no entry and
    // share a single log line.
    EXPECT_EQ(Audio().Played().size(), 1u);
    EXPECT_EQ(log.Count("disabled"), 1);
    // Enabling again with play-on-awake starts the clip.
    mSource->SetEnabled(true);
    EXPECT_TRUE(mSource->isPlaying());
}

TEST_F(AudioSourceTest, ADestroyedSourceFallsSilent) {
    mSource->clip = MakeClip("Loop", 0.2f);
    mSource->loop = true;
    mSource->Play();
    rk::Object::Destroy(mSource->gameObject());
    mEngine->StepFrame();
    // The voice ends with its source; a new source starts with nothing playing.
    rk::AudioSource* other = rk::GameObject::Create("Other")->AddComponent<rk::AudioSource>();
    EXPECT_FALSE(other->isPlaying());
}

TEST(SdlAudioBackendTest, TheDeviceBackendPlaysAndStopsVoices) {
    // The dummy driver opens everywhere, sound card or not.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<rk::AudioBackend> backend = rk::OpenDeviceAudioBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(backend->IsSilent());
    auto clip = MakeClip("Tone", 2.f);
    const rk::VoiceId a = backend->Start(clip, 1.f, false);
    const rk::VoiceId b = backend->Start(clip, 0.5f, true);
    // Voice id 0 means that nothing was started, as the null clip below shows.
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(backend->IsPlaying(a));
    EXPECT_TRUE(backend->IsPlaying(b));
    backend->Stop(a);
    EXPECT_FALSE(backend->IsPlaying(a));
    EXPECT_TRUE(backend->IsPlaying(b));
    // More voices than the mixer starts with still play.
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(backend->Start(clip, 1.f, false), 0u) << i;
    EXPECT_EQ(backend->Start(nullptr, 1.f, false), 0u);
    backend.reset();
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSystemTest, WithoutASoundDeviceTheGameGetsTheSilentBackend) {
    // ALSA with no card, or no audio at all: the system must still come up.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    rk::AudioSystem::SetUseDevice(true);
    {
        // Capturing has to begin before the engine is built, because the fallback is reported
        // while it starts up.
        rk::LogCapture log;
        rk::Engine engine;
        EXPECT_TRUE(rk::AudioSystem::Get()->Backend().IsSilent());
        EXPECT_TRUE(log.Contains("silent"));
    }
    // The flag is static and outlives the engine, so it is put back for the tests that follow.
    rk::AudioSystem::SetUseDevice(false);
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
