#pragma once

#include "platform/assets/Asset.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rk {

/// Decoded sound: interleaved signed 16-bit samples.
class AudioClip final : public Asset {
public:
    /// Channels per frame (1 mono, 2 stereo).
    int channels = 0;
    /// Frames per second.
    int frequency = 0;
    /// channels * frames samples, interleaved.
    std::vector<int16_t> samples;

    /// Number of sample frames.
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    /// Duration in seconds.
    float length() const {
        return frequency > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency) : 0.f;
    }

    /// Decodes a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float, any channel count up to 8); on
    /// failure returns nothing and puts the reason in pError.
    static std::optional<AudioClip> DecodeWav(std::span<const uint8_t> pBytes, std::string& pError);
};

/// Loads "Sounds/Kick" from content/Sounds/Kick.wav (installed by RegisterAudioTypes).
std::shared_ptr<Asset> LoadAudioClip(const std::string& pPath);

} // namespace rk
