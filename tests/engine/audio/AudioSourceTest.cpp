/*
 * Runs AudioSource and AudioSystem inside a real World, with a recording backend in place of a
 * sound device. Sources start and change sounds, and the tests read the resulting plays, voices
 * and gains back from the recorder. Time moves only through World::Tick, so clip lengths can be
 * checked without waiting. The last test leaves the recorder out and relies on the system a bare
 * world gets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::RecordingAudioBackend;

namespace {

// A clip of `seconds` at 1000 Hz, so lengths are easy to reason about.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds) {
    // One channel at 1000 Hz means one sample per millisecond, so 0.5 s is 500 samples. They are
    // all zero because the tests look at lengths and settings, not at the sound.
    return std::make_shared<const AudioClip>(
        name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0), 1000, 1);
}

// A world with one source named "Speaker". The world owns the objects behind the three pointers,
// so none may be used after it is gone.
struct AudioWorld {
    explicit AudioWorld(int voices = 8) {
        auto backend = std::make_unique<RecordingAudioBackend>(voices);
        // Taken before the move below, which leaves the unique_ptr empty.
        recorder = backend.get();
        // Added before any sound is played, since a world given no audio system ends up with the
        // silent backend, as the last test shows.
        system = &world.AddSystem<AudioSystem>(std::move(backend));
        source = &world.CreateGameObject("Speaker").AddComponent<AudioSource>();
    }
    engine::World world;
    RecordingAudioBackend* recorder = nullptr;
    AudioSystem* system = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST(AudioSource, OneShotsOverlapAtTheSourceVolumeTimesTheirScale) {
    AudioWorld w;
    w.source->SetVolume(0.5f);
    w.source->SetPitch(1.25f);
    const auto coin = Clip("Coin", 0.2f);
    w.source->PlayOneShot(coin, 1.0f);
    w.source->PlayOneShot(coin, 0.5f);
    w.source->PlayOneShot(Clip("Key", 0.2f), 2.0f);

    const auto& plays = w.recorder->plays();
    ASSERT_EQ(plays.size(), 3u);
    // Source volume times scale: 0.5 * 1, 0.5 * 0.5 and 0.5 * 2. The last shows that a scale above
    // 1 is not cut to 1 before the multiplication.
    const float expected[] = {0.5f, 0.25f, 1.0f};
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_FLOAT_EQ(plays[i].volume, expected[i]) << i;
        EXPECT_FLOAT_EQ(plays[i].pitch, 1.25f) << i;
        EXPECT_EQ(plays[i].source, "Speaker");
        EXPECT_TRUE(w.recorder->IsPlaying(plays[i].voice)) << "one-shot " << i << " cut by the next";
    }
    EXPECT_EQ(w.recorder->playingCount(), 3);
    EXPECT_TRUE(w.source->isPlaying());
}

TEST(AudioSource, VolumeAndPitchAreClampedAndReachPlayingSounds) {
    struct Case {
        float volume, pitch, expectedVolume, expectedPitch;
    };
    // The rows go inside, below and above both ranges: volume is held to 0..1 and pitch to 0.5..2.
    const Case cases[] = {
        {0.7f, 1.0f, 0.7f, 1.0f},
        {-1.0f, 0.1f, 0.0f, 0.5f},
        {3.0f, 5.0f, 1.0f, 2.0f},
        {1.0f, 0.6f, 1.0f, 0.6f},
    };
    for (const Case& c : cases) {
        AudioWorld w;
        w.source->PlayOneShot(Clip("Long", 5.0f), 0.5f);
        const engine::VoiceId voice = w.recorder->plays().back().voice;
        w.source->SetVolume(c.volume);
        w.source->SetPitch(c.pitch);
        EXPECT_FLOAT_EQ(w.source->volume(), c.expectedVolume);
        EXPECT_FLOAT_EQ(w.source->pitch(), c.expectedPitch);
        // The sound started before the setters ran, so its settings must have been updated in
        // place. Its own scale of 0.5 still applies: volume 0.7 gives 0.35.
        const engine::VoiceSettings* now = w.recorder->Current(voice);
        ASSERT_NE(now, nullptr);
        EXPECT_FLOAT_EQ(now->volume, c.expectedVolume * 0.5f);
        EXPECT_FLOAT_EQ(now->pitch, c.expectedPitch);
    }
}

TEST(AudioSource, SoundsEndAfterTheirLengthAtTheirPitchUnlessLooping) {
    AudioWorld w;
    w.source->SetPitch(2.0f);  // a 0.5 s clip lasts 0.25 s
    w.source->PlayOneShot(Clip("Short", 0.5f));
    auto& looping = w.world.CreateGameObject("Music").AddComponent<AudioSource>();
    looping.clip = Clip("Loop", 0.1f);
    looping.loop = true;
    looping.Play();

    // 0.2 s is short of the 0.25 s the sped-up clip lasts, and the next tick takes the total to
    // 0.3 s. The looping clip is only 0.1 s long, so by then it has outlived its length several
    // times over.
    w.world.Tick(0.2f);
    EXPECT_TRUE(w.source->isPlaying());
    w.world.Tick(0.1f);
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_TRUE(looping.isPlaying());

    looping.Stop();
    EXPECT_FALSE(looping.isPlaying());
}

TEST(AudioSource, AFullPoolCutsTheOldestOneShotButNeverALoop) {
    AudioWorld w(3);
    auto& music = w.world.CreateGameObject("Music").AddComponent<AudioSource>();
    music.clip = Clip("Loop", 1.0f);
    music.loop = true;
    music.Play();
    // The loop, Shot0 and Shot1 fill the three voices. Shot2 then takes the place of Shot0, and
    // Shot3 that of Shot1. In the plays below the loop is entry 0 and the shots are 1 to 4.
    for (int i = 0; i < 4; ++i) w.source->PlayOneShot(Clip("Shot" + std::to_string(i), 1.0f));

    const auto& plays = w.recorder->plays();
    ASSERT_EQ(plays.size(), 5u);
    EXPECT_TRUE(w.recorder->IsPlaying(plays[0].voice)) << "the loop was cut";
    EXPECT_FALSE(w.recorder->IsPlaying(plays[1].voice));
    EXPECT_FALSE(w.recorder->IsPlaying(plays[2].voice));
    EXPECT_TRUE(w.recorder->IsPlaying(plays[3].voice));
    EXPECT_TRUE(w.recorder->IsPlaying(plays[4].voice));
}

TEST(AudioSource, StopPlayAgainAndDisablingSilenceTheSource) {
    AudioWorld w;
    w.source->clip = Clip("Main", 1.0f);
    w.source->Play();
    w.source->Play();  // restarts: the first play is replaced, not doubled
    w.source->PlayOneShot(Clip("Extra", 1.0f));
    EXPECT_EQ(w.recorder->playingCount(), 2);

    // Stop ends the one-shot as well as the main clip.
    w.source->Stop();
    EXPECT_EQ(w.recorder->playingCount(), 0);

    w.source->PlayOneShot(Clip("Extra", 1.0f));
    w.source->gameObject().SetActive(false);
    EXPECT_EQ(w.recorder->playingCount(), 0);
}

TEST(AudioSystem, MasterVolumeIsTheClampedListenerGain) {
    AudioWorld w;
    // Pairs of the value set and the value expected after clamping to 0..1.
    const float cases[][2] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}, {-2.0f, 0.0f}, {4.0f, 1.0f}};
    for (const auto& c : cases) {
        w.system->SetMasterVolume(c[0]);
        EXPECT_FLOAT_EQ(w.system->masterVolume(), c[1]);
        EXPECT_FLOAT_EQ(w.recorder->listenerGain(), c[1]);
    }
}

TEST(AudioSystem, ABareWorldPlaysSilentlyAndTearsDownWithSourcesAlive) {
    // Held by pointer so that the world can be torn down inside the test, while the source is
    // still playing.
    auto world = std::make_unique<engine::World>();
    auto& source = world->CreateGameObject("Speaker").AddComponent<AudioSource>();
    source.PlayOneShot(Clip("Coin", 1.0f));
    EXPECT_EQ(AudioSystem::Of(*world).backend().name(), "silent");
    // The silent backend still tracks what is playing, so game code that waits on a sound behaves
    // the same without a device.
    EXPECT_TRUE(source.isPlaying());
    world.reset();  // sources stop in OnDestroy before the system goes
}
