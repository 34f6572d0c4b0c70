#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <memory>

namespace rk {

/// Plays clips: one main voice (Play, optionally looping) and any number of mixed one-shots.
class AudioSource : public Behaviour {
public:
    /// The clip Play uses.
    std::shared_ptr<const AudioClip> clip;
    /// Whether Play repeats the clip until stopped.
    bool loop = false;
    /// Plays the clip whenever the source becomes active and enabled.
    bool playOnAwake = true;

    /// Volume 0..1 (values outside are clamped).
    float volume() const { return mVolume; }
    void SetVolume(float pVolume);
    /// Silences the source's voices without stopping them.
    bool mute() const { return mMute; }
    void SetMute(bool pMute);

    /// Starts the clip on the main voice (restarting it); a disabled source logs once and does nothing.
    void Play();
    /// Plays a clip once at volume * pVolumeScale, mixed with whatever the source plays.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& pClip, float pVolumeScale = 1.f);
    /// Stops the main voice and every one-shot.
    void Stop();
    /// True while any voice of the source sounds.
    bool isPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool CanPlay(const char* pWhat);
    float mVolume = 1.f;
    bool mMute = false;
    bool mWarned = false;
};

/// The ears of the scene; one is expected. Its volume scales every sound.
class AudioListener : public Behaviour {
public:
    /// Master volume 0..1.
    static float volume();
    static void SetVolume(float pVolume);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Registers AudioSource and AudioListener with the content and installs the WAV clip loader.
void RegisterAudioTypes();

} // namespace rk
