#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::AudioSystem;
using engine::CreateAudioBackend;
using engine::Log;

namespace {

struct LogCapture {
    LogCapture() {
        previous = Log::SetSink([this](Log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { Log::SetSink(std::move(previous)); }
    std::string all() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    std::vector<std::string> lines;
    Log::Sink previous;
};

}  // namespace

TEST(AudioBackendChoice, NoDeviceWantedOrNoneOpeningGivesTheSilentBackend) {
    LogCapture log;
    EXPECT_EQ(CreateAudioBackend(false)->name(), "silent");
    EXPECT_NE(log.all().find("Audio: silent"), std::string::npos) << log.all();

    log.lines.clear();
    EXPECT_EQ(CreateAudioBackend(true, "no such sound device")->name(), "silent");
    EXPECT_NE(log.all().find("no such sound device"), std::string::npos) << log.all();
}

// With ALSOFT_DRIVERS=null OpenAL Soft opens a device that mixes into nothing, which runs the
// real OpenAL path; on a machine where no device opens at all the silent backend must take over.
TEST(AudioBackendChoice, TheDefaultDevicePlaysOrFallsBackToSilent) {
    LogCapture log;
    engine::World world;
    auto& audio = world.AddSystem<AudioSystem>(CreateAudioBackend(true));
    const std::string name(audio.backend().name());
    ASSERT_TRUE(name == "OpenAL Soft" || name == "silent") << name;
    EXPECT_NE(log.all().find("Audio: " + name), std::string::npos) << log.all();

    auto clip = std::make_shared<const engine::AudioClip>("Tone", std::vector<std::int16_t>(22050, 1000), 22050, 1);
    auto& source = world.CreateGameObject("Speaker").AddComponent<engine::AudioSource>();
    audio.SetMasterVolume(0.0f);
    source.SetPitch(1.5f);
    for (int i = 0; i < 3; ++i) source.PlayOneShot(clip, 0.5f);
    EXPECT_TRUE(source.isPlaying());
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    // A freed clip's buffer is dropped and a new clip plays cleanly afterwards.
    clip.reset();
    world.Tick(1.0f / 60.0f);
    auto other = std::make_shared<const engine::AudioClip>("Other", std::vector<std::int16_t>(2205, -1000), 22050, 1);
    source.PlayOneShot(other);
    EXPECT_TRUE(source.isPlaying());
}
