/*
 * Keeps the list of live voices that ties each backend voice to its source, and sets their levels.
 * StartVoice adds an entry, StopVoicesOf removes entries on request, and OnEndOfFrame sweeps out
 * those that ended by themselves or lost their source. Sources are held as handles, so an entry
 * can outlive its source until that sweep.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace rk {
namespace {
// The flag is read only when a system is constructed, so changing it does not affect an existing
// one.
bool& UseDevice() {
    static bool sUseDevice = false;
    return sUseDevice;
}
} // namespace

AudioSystem::AudioSystem() {
    if (UseDevice()) mBackend = OpenDeviceAudioBackend();
    // The silent backend steps in when no device is wanted or none opens, so mBackend is never
    // null and the other methods use it unchecked.
    if (mBackend == nullptr) mBackend = std::make_unique<SilentAudioBackend>();
    mVoices.reserve(64);
    mRecords.reserve(256);
}

AudioSystem::~AudioSystem() {
    for (const Voice& v : mVoices)
        mBackend->Stop(v.Id);
}

AudioSystem* AudioSystem::Get() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? &engine->GetSystem<AudioSystem>() : nullptr;
}

AudioSystem* AudioSystem::Find() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetUseDevice(bool pUseDevice) {
    UseDevice() = pUseDevice;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> pBackend) {
    if (pBackend == nullptr) return;
    for (const Voice& v : mVoices)
        mBackend->Stop(v.Id);
    // Voice ids belong to the backend that issued them, so none may be carried over to the new
    // one.
    mVoices.clear();
    mBackend = std::move(pBackend);
}

// Source volume 0.5, scale 0.8 and listener volume 0.5 give 0.2; mute overrides all three.
float AudioSystem::EffectiveVolume(const AudioSource& pSource, float pScale) const {
    if (pSource.mute()) return 0.f;
    return pSource.volume() * pScale * mListenerVolume;
}

VoiceId AudioSystem::StartVoice(AudioSource& pSource, const std::shared_ptr<const AudioClip>& pClip,
                                float pScale, bool pLoop, bool pOneShot) {
    if (!std::isfinite(pScale) || pScale < 0.f) pScale = 0.f;
    // Dropping the oldest 2048 records in one go means the costly shift happens once in many
    // starts, not on each one.
    if (mRecords.size() >= MAX_RECORDS) mRecords.erase(mRecords.begin(), mRecords.begin() + MAX_RECORDS / 2);
    // Recorded before the backend is asked, so a start it refuses is listed too.
    mRecords.push_back({pClip, pSource.Handle(), pSource.volume() * pScale, pLoop, pOneShot});
    const VoiceId id = mBackend->Start(pClip, EffectiveVolume(pSource, pScale), pLoop);
    if (id != 0) mVoices.push_back({id, pSource.Handle(), pScale, pOneShot});
    return id;
}

void AudioSystem::StopVoicesOf(const AudioSource& pSource, bool pOnlyMain) {
    const ObjectHandle handle = pSource.Handle();
    // The predicate also stops the voice, so leaving the list and falling silent happen together.
    std::erase_if(mVoices, [&](const Voice& v) {
        if (v.Source != handle || (pOnlyMain && v.OneShot)) return false;
        mBackend->Stop(v.Id);
        return true;
    });
}

bool AudioSystem::IsPlaying(const AudioSource& pSource) const {
    const ObjectHandle handle = pSource.Handle();
    return std::any_of(mVoices.begin(), mVoices.end(),
                       [&](const Voice& v) { return v.Source == handle && mBackend->IsPlaying(v.Id); });
}

void AudioSystem::Relevel(const AudioSource& pSource) {
    for (const Voice& v : mVoices)
        if (v.Source == pSource.Handle()) mBackend->SetVolume(v.Id, EffectiveVolume(pSource, v.Scale));
}

void AudioSystem::RelevelAll() {
    // Voices whose source no longer resolves are skipped here.
    for (const Voice& v : mVoices)
        if (auto* source = dynamic_cast<AudioSource*>(Object::Resolve(v.Source)))
            mBackend->SetVolume(v.Id, EffectiveVolume(*source, v.Scale));
}

void AudioSystem::SetListenerVolume(float pVolume) {
    mListenerVolume = std::isfinite(pVolume) ? std::clamp(pVolume, 0.f, 1.f) : mListenerVolume;
    RelevelAll();
}

void AudioSystem::AddListener() {
    ++mListeners;
    if (mListeners > 1 && !mWarnedListeners) {
        mWarnedListeners = true;
        Log::Warningf("audio: {} audio listeners are enabled; one is expected", mListeners);
    }
}

void AudioSystem::RemoveListener() {
    // The floor matters when a listener was enabled without an engine and so was never counted.
    mListeners = std::max(0, mListeners - 1);
}

void AudioSystem::OnEndOfFrame() {
    // Time advances before the sweep, so a voice that runs out in this step is removed in the same
    // call. Unscaled time keeps game speed from affecting it.
    mBackend->Advance(Time::unscaledDeltaTime());
    // Finished voices and voices of destroyed sources leave the books.
    std::erase_if(mVoices, [&](const Voice& v) {
        if (mBackend->IsPlaying(v.Id) && Object::IsAlive(v.Source)) return false;
        mBackend->Stop(v.Id);
        return true;
    });
}

} // namespace rk
