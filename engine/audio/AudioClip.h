#pragma once
// A sound loaded into memory: 16-bit signed PCM, mono or interleaved stereo. Clips are shared
// (std::shared_ptr<const AudioClip>) so a voice that is still playing keeps its samples alive
// after the table that loaded them is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets;

class AudioClip {
public:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency, int channels);

    // Reads a RIFF WAVE file held in memory (PCM, 8 or 16 bits, 1 or 2 channels). `source`
    // names the file in the AssetError thrown for anything else.
    static std::shared_ptr<const AudioClip> FromWav(std::string name, std::string_view bytes, std::string_view source);
    // Loads a shipped WAV file; the clip is named after the file without its extension
    // ("sounds/Coin3D.wav" -> "Coin3D"). Throws AssetError naming the file.
    static std::shared_ptr<const AudioClip> Load(const Assets& assets, std::string_view relative);

    // The clip as a 16-bit PCM RIFF WAVE file, the form FromWav reads back exactly.
    std::string EncodeWav() const;

    const std::string& name() const { return clipName; }
    int frequency() const { return sampleRate; }
    int channels() const { return channelCount; }
    const std::vector<std::int16_t>& samples() const { return data; }
    std::size_t frameCount() const { return data.size() / static_cast<std::size_t>(channelCount); }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate); }

private:
    std::string clipName;
    std::vector<std::int16_t> data;
    int sampleRate;
    int channelCount;
};

}  // namespace engine
