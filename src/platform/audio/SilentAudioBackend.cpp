/*
 * Tracks voices without playing anything: Start records a clip's length, Advance counts it down
 * and drops voices that run out, and IsPlaying reports those still listed.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>

namespace rk {

VoiceId SilentAudioBackend::Start(const std::shared_ptr<const AudioClip>& pClip, float, bool pLoop) {
    if (pClip == nullptr || pClip->frames() == 0) return 0;
    const VoiceId id = mNext++;
    mVoices.push_back({id, pClip->length(), pLoop});
    return id;
}

void SilentAudioBackend::Stop(VoiceId pVoice) {
    std::erase_if(mVoices, [pVoice](const Voice& v) { return v.Id == pVoice; });
}

void SilentAudioBackend::SetVolume(VoiceId, float) {}

bool SilentAudioBackend::IsPlaying(VoiceId pVoice) const {
    return std::any_of(mVoices.begin(), mVoices.end(), [pVoice](const Voice& v) { return v.Id == pVoice; });
}

void SilentAudioBackend::Advance(float pSeconds) {
    // Looping voices keep their time and stay until Stop; a 0.5 s one-shot is gone after two steps
    // of 0.25 s.
    for (Voice& v : mVoices)
        if (!v.Loop) v.Remaining -= pSeconds;
    std::erase_if(mVoices, [](const Voice& v) { return !v.Loop && v.Remaining <= 0.f; });
}

} // namespace rk
