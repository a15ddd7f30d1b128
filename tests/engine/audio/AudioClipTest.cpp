/*
 * Checks reading WAV bytes into 16-bit clips and writing them back. Most tests build a file image
 * in memory with Wav, pass it to AudioClip::FromWav and compare the samples, rate and channel
 * count that come out. One test feeds EncodeWav's output back to the reader, and the last goes
 * through a real file in a temporary directory. Bad input has to surface as an AssetError whose
 * text names the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Assets.h"

using engine::AssetError;
using engine::AudioClip;

namespace {

// A WAV header by hand, so the reader is checked against the file layout and not only
// against our own writer.
std::string Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                const std::string& payload, bool withData = true, const std::string& extraChunk = "") {
    std::string out;
    // The shifts put the low byte first, as RIFF requires, whatever the byte order of the host:
    // 22050 is 0x5622 and goes out as 22 56 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(0);  // readers must not trust this
    out += "WAVEfmt ";
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: 16-bit mono at 22050 gives 44100 and 2.
    u32(rate * channels * bits / 8);
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(bits);
    // Goes in verbatim between the format and data chunks, so the caller supplies the id, the size
    // and any pad byte.
    out += extraChunk;
    if (withData) {
        out += "data";
        u32(static_cast<std::uint32_t>(payload.size()));
        out += payload;
    }
    return out;
}

}  // namespace

TEST(AudioClip, ReadsPcmWavesAndSkipsUnknownChunks) {
    // 16-bit mono: -2, 300; an odd-sized "LIST" chunk before the data must be skipped with its pad byte.
    const std::string list = std::string("LIST") + std::string("\x03\x00\x00\x00", 4) + "abc" + std::string(1, '\0');
    // FE FF read low byte first is 0xFFFE, or -2, and 2C 01 is 0x012C, or 300.
    auto mono = AudioClip::FromWav("m", Wav(1, 1, 22050, 16, std::string("\xFE\xFF\x2C\x01", 4), true, list), "m.wav");
    EXPECT_EQ(mono->samples(), (std::vector<std::int16_t>{-2, 300}));
    EXPECT_EQ(mono->frequency(), 22050);
    EXPECT_EQ(mono->channels(), 1);

    // 8-bit stereo: unsigned around 128, widened to 16 bits.
    auto stereo = AudioClip::FromWav("s", Wav(1, 2, 8000, 8, std::string("\x80\xFF\x00\x80", 4)), "s.wav");
    // Each byte b becomes (b - 128) * 256, so 0x80 is silence, 0xFF gives 32512 and 0x00 gives
    // -32768. Four samples over two channels make two frames.
    EXPECT_EQ(stereo->samples(), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 0}));
    EXPECT_EQ(stereo->frameCount(), 2u);
    EXPECT_FLOAT_EQ(stereo->length(), 2.0f / 8000.0f);
}

TEST(AudioClip, EncodeWavReadsBackExactly) {
    // Both ends of the 16-bit range are included, so a sign or rounding slip in either direction
    // would show.
    const AudioClip clip("tone", {0, 32767, -32768, 12, -12, 7}, 22050, 2);
    auto back = AudioClip::FromWav("tone", clip.EncodeWav(), "tone.wav");
    EXPECT_EQ(back->samples(), clip.samples());
    EXPECT_EQ(back->frequency(), 22050);
    EXPECT_EQ(back->channels(), 2);
}

TEST(AudioClip, MalformedFilesAreErrorsNamingTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // The expected text is only a fragment, so the rest of a message may be reworded freely.
    const std::vector<Case> cases = {
        {"not riff", "OggS and then some bytes", "not a RIFF WAVE file"},
        {"empty", "", "not a RIFF WAVE file"},
        {"no data", Wav(1, 1, 22050, 16, "", false), "no data chunk"},
        {"float samples", Wav(3, 1, 22050, 32, std::string(8, '\0')), "PCM only"},
        {"24-bit", Wav(1, 1, 22050, 24, std::string(6, '\0')), "24-bit"},
        {"six channels", Wav(1, 6, 22050, 16, std::string(12, '\0')), "6 channels"},
        // A rate no int holds must be refused here, not fail later as a stray exception type.
        {"absurd rate", Wav(1, 1, 0x80000000u, 16, std::string(4, '\0')), "sample rate 2147483648"},
        {"zero rate", Wav(1, 1, 0, 16, std::string(4, '\0')), "sample rate 0"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::FromWav("x", c.bytes, "sounds/Broken.wav");
            // ADD_FAILURE does not return, so the remaining rows still run. Only AssetError is
            // caught; another exception type escapes and fails the test.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("sounds/Broken.wav"), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(AudioClip, LoadNamesTheClipAfterTheFileAndAMissingFileInTheError) {
    // The process id keeps test processes running at the same time out of each other's files.
    const auto root = std::filesystem::temp_directory_path() / ("dd_audio_clip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sounds");
    {
        // The inner scope closes the stream, which flushes the file before Load reads it.
        std::ofstream out(root / "sounds" / "Key.wav", std::ios::binary);
        out << AudioClip("ignored", {1, 2, 3}, 11025, 1).EncodeWav();
    }
    const engine::Assets assets(root);
    auto clip = AudioClip::Load(assets, "sounds/Key.wav");
    // The name is the file's stem; the "ignored" given to the encoded clip does not come back.
    EXPECT_EQ(clip->name(), "Key");
    EXPECT_EQ(clip->frameCount(), 3u);

    try {
        AudioClip::Load(assets, "sounds/Nope.wav");
        ADD_FAILURE() << "missing file accepted";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Nope.wav"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(root);
}
