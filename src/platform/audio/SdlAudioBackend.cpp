/*
 * Plays clips through SDL_mixer, giving each started sound a mixer channel and a voice id built
 * from that channel and its use count. Start takes the clip's cached chunk, converting the samples
 * to the device's format on first use, and adds channels when all are busy. Stop, SetVolume and
 * IsPlaying go through ChannelOf, which accepts an id only while it is the latest use of its
 * channel, so an old id cannot touch a newer sound. OpenDeviceAudioBackend has to open the mixer
 * before the backend is built, and the backend's destructor closes it.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace rk {
namespace {

constexpr int INITIAL_CHANNELS = 32;
constexpr int MAX_CHANNELS = 256;

/// A mixer chunk converted once per clip to the device's format.
struct ChunkEntry {
    // Weak, so the cache does not keep the clip alive and can tell when its address has been
    // reused.
    std::weak_ptr<const AudioClip> Clip;
    Mix_Chunk* Chunk = nullptr;
    Uint8* Buffer = nullptr;
};

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend(int pFrequency, Uint16 pFormat, int pChannels)
        : mFrequency(pFrequency), mFormat(pFormat), mChannels(pChannels) {
        mChannelCount = Mix_AllocateChannels(INITIAL_CHANNELS);
        mGeneration.assign(static_cast<size_t>(mChannelCount), 0);
    }
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
    ~SdlAudioBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [key, entry] : mChunks)
            Release(entry);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsSilent() const override { return false; }

    VoiceId Start(const std::shared_ptr<const AudioClip>& pClip, float pVolume, bool pLoop) override {
        if (pClip == nullptr || pClip->frames() == 0) return 0;
        Mix_Chunk* chunk = ChunkOf(pClip);
        if (chunk == nullptr) return 0;
        int channel = Mix_PlayChannel(-1, chunk, pLoop ? -1 : 0);
        if (channel < 0 && mChannelCount < MAX_CHANNELS) {
            // Every channel busy: one-shots must still mix, so the mixer grows.
            mChannelCount = Mix_AllocateChannels(std::min(MAX_CHANNELS, mChannelCount * 2));
            // resize keeps the existing counts, so ids handed out before the growth stay valid.
            mGeneration.resize(static_cast<size_t>(mChannelCount), 0);
            channel = Mix_PlayChannel(-1, chunk, pLoop ? -1 : 0);
        }
        if (channel < 0) return 0;
        // A channel keeps the volume of its previous sound, so each start sets it anew.
        Mix_Volume(channel, ToMixVolume(pVolume));
        // Channel 4 on its third use gives 3 * 65536 + 5 = 196613; the + 1 keeps 0 free to mean no
        // voice.
        const uint32_t generation = ++mGeneration[static_cast<size_t>(channel)];
        return (static_cast<VoiceId>(generation) << 16) | static_cast<VoiceId>(channel + 1);
    }

    void Stop(VoiceId pVoice) override {
        const int channel = ChannelOf(pVoice);
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    void SetVolume(VoiceId pVoice, float pVolume) override {
        const int channel = ChannelOf(pVoice);
        if (channel >= 0) Mix_Volume(channel, ToMixVolume(pVolume));
    }
    bool IsPlaying(VoiceId pVoice) const override {
        const int channel = ChannelOf(pVoice);
        // A finished sound's id still matches until its channel is reused, so the mixer is asked
        // as well.
        return channel >= 0 && Mix_Playing(channel) != 0;
    }

private:
    static int ToMixVolume(float pVolume) {
        // Clamping leaves NaN as it is and lround has no defined result for it, so this test comes
        // first; infinity also gives silence. In range, 0.5 becomes 64 of 128.
        if (!std::isfinite(pVolume)) return 0;
        return static_cast<int>(std::lround(std::clamp(pVolume, 0.f, 1.f) * MIX_MAX_VOLUME));
    }
    /// The channel of a voice that is still the latest use of its channel, or -1.
    int ChannelOf(VoiceId pVoice) const {
        const int channel = static_cast<int>(pVoice & 0xFFFF) - 1;
        if (channel < 0 || channel >= mChannelCount) return -1;
        if (mGeneration[static_cast<size_t>(channel)] != static_cast<uint32_t>(pVoice >> 16)) return -1;
        return channel;
    }
    static void Release(ChunkEntry& pEntry) {
        // Mix_QuickLoad_RAW leaves the samples with the caller, so the chunk goes first and its
        // buffer is freed separately.
        if (pEntry.Chunk != nullptr) Mix_FreeChunk(pEntry.Chunk);
        SDL_free(pEntry.Buffer);
        pEntry = {};
    }
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& pClip) {
        auto it = mChunks.find(pClip.get());
        if (it != mChunks.end()) {
            if (it->second.Clip.lock() == pClip) return it->second.Chunk;
            // Another clip now lives at the address of a freed one; the old sound's channels end first.
            for (int channel = 0; channel < mChannelCount; ++channel)
                if (Mix_GetChunk(channel) == it->second.Chunk) Mix_HaltChannel(channel);
            Release(it->second);
            mChunks.erase(it);
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pClip->channels), pClip->frequency,
                              mFormat, static_cast<Uint8>(mChannels), mFrequency) < 0) {
            Log::Errorf("audio: the clip '{}' cannot be converted: {}", pClip->path(), SDL_GetError());
            return nullptr;
        }
        const size_t bytes = pClip->samples.size() * sizeof(int16_t);
        cvt.len = static_cast<int>(bytes);
        // The conversion works in place and needs room for its largest stage: with a len_mult of
        // 4, 2000 bytes of samples get 8000.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * static_cast<size_t>(std::max(1, cvt.len_mult))));
        if (cvt.buf == nullptr) return nullptr;
        std::memcpy(cvt.buf, pClip->samples.data(), bytes);
        if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
            Log::Errorf("audio: the clip '{}' cannot be converted: {}", pClip->path(), SDL_GetError());
            SDL_free(cvt.buf);
            return nullptr;
        }
        // SDL_ConvertAudio fills in len_cvt, so samples already in the device's format use their
        // own length.
        const Uint32 length =
            cvt.needed != 0 ? static_cast<Uint32>(cvt.len_cvt) : static_cast<Uint32>(cvt.len);
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, length);
        if (chunk == nullptr) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        mChunks[pClip.get()] = ChunkEntry{pClip, chunk, cvt.buf};
        return chunk;
    }

    int mFrequency;
    Uint16 mFormat;
    int mChannels;
    int mChannelCount = 0;
    std::vector<uint32_t> mGeneration;
    std::unordered_map<const AudioClip*, ChunkEntry> mChunks;
};

} // namespace

std::unique_ptr<AudioBackend> OpenDeviceAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warningf("audio: no sound device ({}); sounds are silent", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warningf("audio: the sound device does not open ({}); sounds are silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with other settings than requested, and clips must be converted
    // to the actual ones.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        Log::Warning("audio: the sound device reports no format; sounds are silent");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioBackend>(frequency, format, channels);
}

} // namespace rk
