/*
 * Answers each sound request by finding the pack of its kind, drawing a clip and handing that to a
 * source. Effects share one source and music another, both made on demand through EnsureSource,
 * while each loop gets a source of its own. The lookup table is built in Initialize; before that
 * no kind finds a clip. Play requests made while the switch is off are dropped, not queued.
 */
#include "foundation/AudioManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

void AudioManager::Initialize() {
    mSoundDic.clear();
    for (size_t i = 0; i < soundPacks.size(); ++i)
        mSoundDic[soundPacks[i].myType] = i;
    if (mAudioListener == nullptr) mAudioListener = gameObject()->AddComponent<rk::AudioListener>();
}

rk::AudioSource* AudioManager::EnsureSource(rk::Ref<rk::AudioSource>& pSlot) {
    if (pSlot == nullptr) {
        rk::AudioSource* source = gameObject()->AddComponent<rk::AudioSource>();
        source->playOnAwake = false;
        // A source made while sound is off starts disabled, in step with the switch.
        source->SetEnabled(mIsSoundOn);
        pSlot = source;
    }
    return pSlot.Get();
}

void AudioManager::SetSoundOn(bool pIsOn) {
    mIsSoundOn = pIsOn;
    EnsureSource(mMusicPlayer)->SetEnabled(pIsOn);
    EnsureSource(mSoundPlayer)->SetEnabled(pIsOn);
}

std::shared_ptr<const rk::AudioClip> AudioManager::GetClip(SoundType pType) const {
    auto it = mSoundDic.find(pType);
    // Indices date from Initialize, so the bounds check covers a soundPacks list that has shrunk
    // since.
    if (it == mSoundDic.end() || it->second >= soundPacks.size()) return nullptr;
    const auto& clips = soundPacks[it->second].myClips;
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(rk::Random::Range(0, static_cast<int>(clips.size())))];
}

void AudioManager::PlaySound(SoundType pType, float pVolumeScale) {
    if (!mIsSoundOn) return;
    rk::AudioSource* source = EnsureSource(mSoundPlayer);
    if (auto clip = GetClip(pType)) source->PlayOneShot(clip, pVolumeScale);
}

// From volume 1, two calls with pVolumeScale 0.5 leave the source at 0.25; StopBGMusic does not
// reset it.
void AudioManager::PlayBGMusic(SoundType pType, float pVolumeScale) {
    if (!mIsSoundOn) return;
    rk::AudioSource* source = EnsureSource(mMusicPlayer);
    auto clip = GetClip(pType);
    if (clip == nullptr) return;
    source->clip = clip;
    source->loop = true;
    // The scale compounds over calls, as the manager's contract says.
    source->SetVolume(source->volume() * pVolumeScale);
    source->Play();
}

void AudioManager::StopBGMusic() {
    rk::AudioSource* source = EnsureSource(mMusicPlayer);
    source->Stop();
    source->clip = nullptr;
}

rk::AudioSource* AudioManager::PlaySoundLoop(SoundType pType, float pVolumeScale) {
    if (!mIsSoundOn) return nullptr;
    auto clip = GetClip(pType);
    if (clip == nullptr) return nullptr;
    // Added only once a clip is found, so a failed request leaves no idle component on the object.
    rk::AudioSource* source = gameObject()->AddComponent<rk::AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    source->loop = true;
    source->SetVolume(source->volume() * pVolumeScale);
    source->Play();
    return source;
}

void AudioManager::StopSoundLoop(rk::AudioSource* pAudioSrc) {
    if (pAudioSrc == nullptr) return;
    pAudioSrc->Stop();
    rk::Object::Destroy(pAudioSrc);
}

void AudioManager::PlaySound3D(rk::AudioSource* pAudioSrc, SoundType pType) {
    if (!mIsSoundOn || pAudioSrc == nullptr) return;
    if (auto clip = GetClip(pType)) pAudioSrc->PlayOneShot(clip, 1.f);
}
