/*
 * Component side of sound playback: sources hold the clip and settings, while their voices live in
 * AudioSystem, which these methods call. Starting a sound, registering a listener and using the
 * master volume go through Get, which may create the system. Stopping, querying and re-levelling
 * go through Find, because without a system there are no voices to act on.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace rk {

void AudioSource::SetVolume(float pVolume) {
    // NaN would pass through clamp, so non-finite input leaves the old volume in place.
    if (!std::isfinite(pVolume)) return;
    mVolume = std::clamp(pVolume, 0.f, 1.f);
    if (AudioSystem* audio = AudioSystem::Find()) audio->Relevel(*this);
}

void AudioSource::SetMute(bool pMute) {
    mMute = pMute;
    if (AudioSystem* audio = AudioSystem::Find()) audio->Relevel(*this);
}

// The warning flag is shared by Play and PlayOneShot and is not reset here, so only the first
// refusal is logged.
bool AudioSource::CanPlay(const char* pWhat) {
    if (isActiveAndEnabled()) return true;
    if (!mWarned) {
        mWarned = true;
        Log::Warningf("audio: '{}' cannot {}: the audio source is disabled or inactive", name(), pWhat);
    }
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioSystem* audio = AudioSystem::Get();
    if (audio == nullptr) return;
    // Only the main voice stops, and one-shots play on. This comes before the clip check, so Play
    // without a clip still ends the previous sound.
    audio->StopVoicesOf(*this, true);
    if (clip == nullptr) return;
    audio->StartVoice(*this, clip, 1.f, loop, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& pClip, float pVolumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (pClip == nullptr) {
        Log::Warningf("audio: '{}': PlayOneShot was given no clip", name());
        return;
    }
    if (AudioSystem* audio = AudioSystem::Get()) audio->StartVoice(*this, pClip, pVolumeScale, false, true);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::Find()) audio->StopVoicesOf(*this);
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = AudioSystem::Find();
    return audio != nullptr && audio->IsPlaying(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip != nullptr) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// Voices already stopped by OnDisable are gone from the system's list, so a second Stop finds
// nothing to do.
void AudioSource::OnDestroy() {
    Stop();
}

float AudioListener::volume() {
    AudioSystem* audio = AudioSystem::Get();
    return audio != nullptr ? audio->ListenerVolume() : 1.f;
}

void AudioListener::SetVolume(float pVolume) {
    if (AudioSystem* audio = AudioSystem::Get()) audio->SetListenerVolume(pVolume);
}

void AudioListener::OnEnable() {
    if (AudioSystem* audio = AudioSystem::Get()) audio->AddListener();
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = AudioSystem::Find()) audio->RemoveListener();
}

} // namespace rk
