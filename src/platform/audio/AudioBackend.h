#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rk {

/// One playing sound in a backend; 0 is never a valid voice.
using VoiceId = uint64_t;

/// What the engine needs from a sound output: start, stop and re-level voices.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// True for the backend that only records.
    virtual bool IsSilent() const = 0;
    /// Starts a voice at pVolume (0..1, listener volume included); 0 when it cannot play.
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& pClip, float pVolume, bool pLoop) = 0;
    virtual void Stop(VoiceId pVoice) = 0;
    virtual void SetVolume(VoiceId pVoice, float pVolume) = 0;
    virtual bool IsPlaying(VoiceId pVoice) const = 0;
    /// Lets real time pass (the silent backend ends voices whose clip has run out).
    virtual void Advance(float /*pSeconds*/) {}
};

/// A backend that plays nothing and keeps the voices' timing, so isPlaying behaves as on a device.
class SilentAudioBackend final : public AudioBackend {
public:
    /// Room for the voices a busy scene plays at once, so starting one allocates nothing.
    SilentAudioBackend() { mVoices.reserve(VOICES_RESERVED); }
    bool IsSilent() const override { return true; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& pClip, float pVolume, bool pLoop) override;
    void Stop(VoiceId pVoice) override;
    void SetVolume(VoiceId pVoice, float pVolume) override;
    bool IsPlaying(VoiceId pVoice) const override;
    void Advance(float pSeconds) override;

private:
    static constexpr size_t VOICES_RESERVED = 64;
    struct Voice {
        VoiceId Id;
        float Remaining;
        bool Loop;
    };
    std::vector<Voice> mVoices;
    VoiceId mNext = 1;
};

/// Opens the default sound device through SDL2_mixer; null (after logging why) when none opens.
std::unique_ptr<AudioBackend> OpenDeviceAudioBackend();

} // namespace rk
