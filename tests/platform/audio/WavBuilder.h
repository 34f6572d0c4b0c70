#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace audiotest {

/// Writes a RIFF/WAVE file in memory from raw sample bytes.
inline std::vector<uint8_t> MakeWav(uint16_t pFormat, uint16_t pChannels, uint32_t pRate, uint16_t pBits,
                                    const std::vector<uint8_t>& pData, bool pOddChunkFirst = false) {
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    put("RIFF", 4);
    u32(0);
    put("WAVE", 4);
    if (pOddChunkFirst) {
        // A chunk of odd size is padded to an even length.
        put("LIST", 4);
        u32(3);
        put("abc", 3);
        out.push_back(0);
    }
    put("fmt ", 4);
    u32(16);
    u16(pFormat);
    u16(pChannels);
    u32(pRate);
    u32(pRate * pChannels * pBits / 8);
    u16(static_cast<uint16_t>(pChannels * pBits / 8));
    u16(pBits);
    put("data", 4);
    u32(static_cast<uint32_t>(pData.size()));
    put(pData.data(), pData.size());
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

/// 16-bit little-endian sample bytes.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& pSamples) {
    std::vector<uint8_t> out(pSamples.size() * 2);
    std::memcpy(out.data(), pSamples.data(), out.size());
    return out;
}

/// A mono clip of pSeconds at 1000 Hz made in code.
inline std::shared_ptr<rk::AudioClip> MakeClip(const std::string& pName, float pSeconds) {
    auto clip = std::make_shared<rk::AudioClip>();
    clip->channels = 1;
    clip->frequency = 1000;
    clip->samples.assign(static_cast<size_t>(pSeconds * 1000.f), 100);
    clip->SetPath(pName);
    return clip;
}

} // namespace audiotest
