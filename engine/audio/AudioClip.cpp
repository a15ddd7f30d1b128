/*
 * Turns WAV bytes into clips and clips back into WAV bytes. Load reads the asset and passes it to
 * FromWav, which first walks the chunks and only notes the format and where the samples are, then
 * checks the format, converts the samples to 16 bits and hands them to the constructor. Malformed
 * files end in Bad, which throws AssetError; the constructor guards direct callers with
 * std::invalid_argument. U16 and U32 do no bounds check, so each read relies on a size test made
 * before it.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "engine/platform/Assets.h"

namespace engine {

namespace {

// Builds a little-endian value byte by byte, whatever the machine's own order: 44 AC 00 00 in hex
// gives 44100. Going through unsigned char stops bytes from 0x80 up being sign-extended over the
// others.
std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

[[noreturn]] void Bad(std::string_view source, std::string_view what) {
    throw AssetError(std::string(source) + ": " + std::string(what));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency, int channels)
    : clipName(std::move(name)), data(std::move(samples)), sampleRate(frequency), channelCount(channels) {
    // Checked before the trim below, whose modulo would divide by zero for no channels. The trim
    // turns 5 stereo samples into 4, which is two whole frames.
    if (sampleRate <= 0 || (channelCount != 1 && channelCount != 2)) {
        throw std::invalid_argument("audio clip \"" + clipName + "\": bad rate or channel count");
    }
    // A trailing half frame would make the backends read past the end.
    data.resize(data.size() - data.size() % static_cast<std::size_t>(channelCount));
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, std::string_view b, std::string_view source) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") Bad(source, "not a RIFF WAVE file");

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::string_view payload;
    bool haveData = false;

    // Chunks are word-aligned: an odd-sized chunk is followed by one pad byte.
    std::size_t at = 12;
    // Runs while a whole chunk header of 8 bytes fits, so stray bytes at the end are ignored and
    // the subtraction below cannot wrap.
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body) {
            // Some writers leave the data size unset when streaming; take what is there.
            if (id != "data") Bad(source, "truncated chunk \"" + std::string(id) + "\"");
            payload = b.substr(body);
            haveData = true;
            break;
        }
        if (id == "fmt ") {
            if (size < 16) Bad(source, "fmt chunk too short");
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = U32(b, body + 4);
            bits = U16(b, body + 14);
            // The extensible form keeps the real encoding in the first two bytes of its sub-format
            // field, 24 bytes into the chunk; the length test keeps that read inside the chunk.
            if (format == kFormatExtensible && size >= 26) format = U16(b, body + 24);
            haveFormat = true;
        } else if (id == "data") {
            payload = b.substr(body, size);
            haveData = true;
        }
        at = body + size + (size & 1u);
    }
    if (!haveFormat) Bad(source, "no fmt chunk");
    if (!haveData) Bad(source, "no data chunk");
    // Judged after the walk, so chunk order does not matter and extensible PCM has already been
    // reduced to plain PCM.
    if (format != kFormatPcm) Bad(source, "unsupported encoding " + std::to_string(format) + " (PCM only)");
    if (channels != 1 && channels != 2) Bad(source, std::to_string(channels) + " channels (1 or 2 only)");
    if (bits != 8 && bits != 16) Bad(source, std::to_string(bits) + "-bit samples (8 or 16 only)");
    // The clip keeps its rate as an int: a header claiming more is broken, not a faster sound.
    if (rate == 0 || rate > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        Bad(source, "sample rate " + std::to_string(rate));
    }

    std::vector<std::int16_t> samples;
    if (bits == 16) {
        // Rounds down, so an odd last byte is dropped.
        samples.resize(payload.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(U16(payload, 2 * i));
    } else {
        // 8-bit WAV samples are unsigned around 128.
        samples.resize(payload.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Spreads the byte over the 16-bit range: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            samples[i] = static_cast<std::int16_t>((static_cast<int>(static_cast<unsigned char>(payload[i])) - 128) *
                                                   256);
        }
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), static_cast<int>(rate),
                                             static_cast<int>(channels));
}

std::string AudioClip::EncodeWav() const {
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(data.size() * 2);
    const auto channels = static_cast<std::uint16_t>(channelCount);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36.
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(kFormatPcm);
    u16(channels);
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * channels * 2);  // bytes per second
    u16(static_cast<std::uint16_t>(channels * 2));               // bytes per frame
    u16(16);
    out += "data";
    u32(bytes);
    for (std::int16_t s : data) u16(static_cast<std::uint16_t>(s));
    return out;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const Assets& assets, std::string_view relative) {
    const std::string bytes = assets.ReadText(relative);
    const std::string stem = std::filesystem::path(std::string(relative)).stem().string();
    return FromWav(stem, bytes, assets.Resolve(relative).string());
}

}  // namespace engine
