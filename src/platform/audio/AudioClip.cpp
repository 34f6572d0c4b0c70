/*
 * Turns the bytes of a WAV file into interleaved signed 16-bit samples and loads such files by
 * content path. DecodeWav walks the chunks, noting the format fields and where the sample data
 * lies, and judges the layout only after the walk. It then converts sample by sample through
 * ToInt16. LoadAudioClip finds and reads the file, hands the bytes to DecodeWav and returns null
 * when a step fails.
 */
#include "platform/audio/AudioClip.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rk {
namespace {

// Builds the value byte by byte, low byte first, so host byte order and the alignment of p don't
// matter. The caller must make sure the bytes exist.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MAX_CHANNELS = 8;

// Reduces one sample of an accepted format to 16 bits. pBits is not consulted for float, which
// DecodeWav admits only at 32 bits.
int16_t ToInt16(const uint8_t* p, uint16_t pFormat, int pBits) {
    if (pFormat == FORMAT_FLOAT) {
        float f;
        uint32_t raw = U32(p);
        std::memcpy(&f, &raw, sizeof f);
        // NaN and infinity become silence, since clamp would let NaN through to lround.
        if (!std::isfinite(f)) return 0;
        // Full scale maps to 32767 both ways: 1.0 gives 32767, -1.0 gives -32767, 0.5 gives 16384.
        return static_cast<int16_t>(std::lround(std::clamp(f, -1.f, 1.f) * 32767.f));
    }
    switch (pBits) {
    case 8:
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
    case 16:
        return static_cast<int16_t>(U16(p));
    case 24:
        // Samples are little-endian, so skipping the lowest byte keeps the top 16 bits; the 32-bit
        // case skips two.
        return static_cast<int16_t>(U16(p + 1));
    default:
        return static_cast<int16_t>(U16(p + 2));
    }
}

} // namespace

std::optional<AudioClip> AudioClip::DecodeWav(std::span<const uint8_t> pBytes, std::string& pError) {
    const size_t size = pBytes.size();
    const uint8_t* data = pBytes.data();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        pError = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t at = 12;
    // A whole 8-byte chunk header must fit, which also keeps the subtraction for available from
    // wrapping.
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        const size_t chunkSize = U32(chunk + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > available) {
                pError = "the format chunk is truncated";
                return std::nullopt;
            }
            const uint8_t* f = data + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == FORMAT_EXTENSIBLE) {
                if (chunkSize < 40) {
                    pError = "the extensible format chunk is truncated";
                    return std::nullopt;
                }
                // The extensible form carries the real format code in the first two bytes of its
                // subformat field, 24 bytes into the chunk.
                format = U16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Writers that stream sometimes leave the data size unset; what is there is taken.
            pcm = data + body;
            pcmSize = std::min(chunkSize, available);
            // The walk ends at the sample data, so a format chunk has to come before it.
            break;
        }
        if (chunkSize > available) break;
        // Chunks are padded to even length: a 5-byte body advances by 6.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat) {
        pError = "there is no format chunk";
        return std::nullopt;
    }
    if (pcm == nullptr) {
        pError = "there is no data chunk";
        return std::nullopt;
    }
    const bool pcmOk = format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatOk = format == FORMAT_FLOAT && bits == 32;
    if (!pcmOk && !floatOk) {
        pError =
            "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return std::nullopt;
    }
    if (channels < 1 || channels > MAX_CHANNELS || rate < 1 || rate > 384000) {
        pError = "unsupported layout: " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                 " Hz";
        return std::nullopt;
    }
    const size_t bytesPerSample = bits / 8u;
    // Past this check blockAlign is at least 1, so the division below is sound; 16-bit stereo
    // needs 2 * 2 = 4.
    if (blockAlign != bytesPerSample * channels) {
        pError = "the block alignment does not match the channels and sample size";
        return std::nullopt;
    }
    AudioClip clip;
    clip.channels = channels;
    clip.frequency = static_cast<int>(rate);
    // Integer division drops a partial last frame: 10 bytes at 4 per frame give 2 frames.
    const size_t frames = pcmSize / blockAlign;
    clip.samples.resize(frames * channels);
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = ToInt16(pcm + i * bytesPerSample, format, bits);
    return clip;
}

std::shared_ptr<Asset> LoadAudioClip(const std::string& pPath) {
    auto file = Resources::FindFile(pPath, {".wav"});
    if (!file) return nullptr;
    auto bytes = Resources::ReadFile(*file);
    if (!bytes) {
        Log::Errorf("{}: the sound file cannot be read", pPath);
        return nullptr;
    }
    std::string error;
    auto decoded = AudioClip::DecodeWav(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
    if (!decoded) {
        Log::Errorf("{}: the sound cannot be decoded: {}", file->string(), error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(*decoded));
}

} // namespace rk
