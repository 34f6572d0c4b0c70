/*
 * Feeds WAV bytes built in memory to AudioClip::DecodeWav and checks the decoded samples, channel
 * count and rate, then loads clips from real files through Resources. DecodeWav returns an empty
 * optional and fills an error text when it refuses the data, so both results are checked. The file
 * test changes the process-wide content root and cache, and puts the root back at the end.
 */
#include "WavBuilder.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using audiotest::MakeWav;
using audiotest::Pcm16;

TEST(AudioClipTest, DecodesEverySupportedSampleFormatToSixteenBits) {
    struct Case {
        const char* Name;
        uint16_t Format, Channels, Bits;
        std::vector<uint8_t> Data;
        std::vector<int16_t> Expected;
        // Asks MakeWav for an odd-sized chunk ahead of the data. RIFF pads such a chunk to an even
        // length, so a reader that forgets the pad byte loses its place.
        bool OddChunk;
    };
    const float half = 0.5f, minusOne = -1.f;
    // The raw bytes of the two floats, copied in the host's byte order; WAV data is little-endian,
    // so this expects a little-endian host.
    std::vector<uint8_t> floats(8);
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minusOne, 4);
    // Worked values: 8-bit samples are centred on 128, so 255 becomes 127 * 256 and 0 becomes -128
    // * 256. The 24-bit bytes 00 34 12 are 0x123400, whose top 16 bits are 0x1234. Floats are
    // scaled by 32767, so 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767.
    const Case cases[] = {
        {"16-bit mono", 1, 1, 16, Pcm16({0, 1000, -32768, 32767}), {0, 1000, -32768, 32767}, false},
        {"16-bit stereo after an odd chunk", 1, 2, 16, Pcm16({1, -1, 2, -2}), {1, -1, 2, -2}, true},
        {"8-bit unsigned", 1, 1, 8, {128, 255, 0}, {0, 127 << 8, -32768}, false},
        {"24-bit keeps the top bits", 1, 1, 24, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, {0x1234, -1}, false},
        {"32-bit float", 3, 1, 32, floats, {16384, -32767}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto bytes = MakeWav(c.Format, c.Channels, 22050, c.Bits, c.Data, c.OddChunk);
        auto clip = rk::AudioClip::DecodeWav(bytes, error);
        ASSERT_TRUE(clip.has_value()) << c.Name << ": " << error;
        EXPECT_EQ(clip->channels, c.Channels) << c.Name;
        EXPECT_EQ(clip->frequency, 22050) << c.Name;
        EXPECT_EQ(clip->samples, c.Expected) << c.Name;
    }
    std::string error;
    // 2000 samples in two channels make 1000 frames, which last one second at 1000 frames per
    // second.
    auto second = rk::AudioClip::DecodeWav(MakeWav(1, 2, 1000, 16, Pcm16(std::vector<int16_t>(2000))), error);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->frames(), 1000u);
    EXPECT_FLOAT_EQ(second->length(), 1.f);
}

TEST(AudioClipTest, BrokenFilesAreRejectedWithAReason) {
    auto good = MakeWav(1, 1, 8000, 16, Pcm16({1, 2, 3}));
    std::vector<uint8_t> notRiff = good;
    notRiff[0] = 'X';
    // 24 bytes hold the 12-byte RIFF header, the 8-byte chunk header and only 4 of the 16 format
    // bytes.
    std::vector<uint8_t> truncatedFormat(good.begin(), good.begin() + 24);
    // 36 bytes end exactly after the format chunk, so the format is complete but no data chunk
    // follows.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"not a RIFF file", notRiff},
        {"too short", {'R', 'I', 'F', 'F'}},
        {"format chunk cut off", truncatedFormat},
        {"no data chunk", noData},
        {"12-bit samples", MakeWav(1, 1, 8000, 12, {1, 2, 3, 4})},
        {"compressed format", MakeWav(2, 1, 8000, 16, {1, 2})},
        {"no channels", MakeWav(1, 0, 8000, 16, {1, 2})},
        {"zero rate", MakeWav(1, 1, 0, 16, {1, 2})},
    };
    for (const auto& [name, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(rk::AudioClip::DecodeWav(bytes, error).has_value()) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // A data chunk that claims more than the file holds keeps what is there.
    std::vector<uint8_t> cut(good.begin(), good.end() - 2);
    std::string error;
    auto partial = rk::AudioClip::DecodeWav(cut, error);
    ASSERT_TRUE(partial.has_value()) << error;
    // The two bytes cut off were the third 16-bit sample, so 1 and 2 remain.
    EXPECT_EQ(partial->samples, (std::vector<int16_t>{1, 2}));
}

TEST(AudioClipTest, ResourcesLoadClipsFromWavFilesAndNameBrokenOnes) {
    const auto oldRoot = rk::Resources::ContentRoot();
    const rk::test::TempDir temp;
    const std::filesystem::path& root = temp.Path();
    std::filesystem::create_directories(root / "Sounds");
    const auto wav = MakeWav(1, 1, 8000, 16, Pcm16({5, 6, 7, 8}));
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before Load opens it.
    std::ofstream(root / "Sounds" / "Kick.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(root / "Sounds" / "Broken.wav") << "not a sound";
    rk::Resources::SetContentRoot(root);
    rk::Resources::ClearCache();
    rk::RegisterAudioTypes();
    auto clip = rk::Resources::Load<rk::AudioClip>("Sounds/Kick");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{5, 6, 7, 8}));
    rk::LogCapture log;
    EXPECT_EQ(rk::Resources::Load<rk::AudioClip>("Sounds/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.wav"));
    // Empties the cache before the old root returns, so later tests cannot be handed clips from
    // the temporary folder.
    rk::Resources::ClearCache();
    rk::Resources::SetContentRoot(oldRoot);
}

} // namespace
