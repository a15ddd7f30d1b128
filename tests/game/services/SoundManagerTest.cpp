// Sound effects by name: which source plays what, at which pitch and volume, the player's switch,
// the click sound of buttons, and the shipped sounds table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"
#include "game/save/SaveManager.h"
#include "game/services/SoundManager.h"

using engine::AudioClip;
using engine::PlayRecord;

namespace {

// Builds 1000 zero samples in one channel at 1000 Hz, so each clip lasts one second. The samples
// don't matter here: the tests tell clips apart by name.
std::shared_ptr<const AudioClip> Clip(const std::string& name) {
    return std::make_shared<const AudioClip>(name, std::vector<std::int16_t>(1000, 0), 1000, 1);
}

// "Double" is listed twice with "Key" between the two entries, so a lookup that stopped at the
// first match, or looked only at neighbouring entries, would miss "second".
SoundSettings TestSettings() {
    SoundSettings s;
    s.Li_SoundEffects = {{"Button", Clip("button-click")}, {"Coin3D", Clip("coin")}, {"Rebound", Clip("bounce")},
                         {"Double", Clip("first")},        {"Key", Clip("key")},     {"Double", Clip("second")}};
    return s;
}

// Captures what is logged, so tests can check a message names its file.
class LogCapture {
public:
    // The sink replaces the current one, which SetSink hands back. While a capture lives, nothing
    // is passed on to the earlier sink. The lambda holds this object's address, so a capture must
    // stay where it was built, and nested captures must end in reverse order.
    LogCapture() {
        previous = engine::Log::SetSink([this](engine::Log::Level level, std::string_view text) {
            // Lower levels are dropped. The text arrives as a view, so it is copied into a string
            // that outlives the log call.
            if (level >= engine::Log::Level::Warning) errors.emplace_back(text);
        });
    }
    // Puts the earlier sink back before the object that the lambda points to is gone.
    ~LogCapture() { engine::Log::SetSink(previous); }
    std::vector<std::string> errors;

private:
    engine::Log::Sink previous;
};

// Gives each test its own world with one manager, whose audio goes to a recording backend. No test
// here ticks this world, so plays are read straight after the calls that cause them.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are static and outlive a single test, so they return to their defaults
        // before the manager is created.
        SaveManager::saveContainer.settings = SaveContainer::Settings{};
        auto backend = std::make_unique<engine::RecordingAudioBackend>(64);
        // The pointer has to be taken before the move, after which the local unique_ptr is empty.
        // It stays usable only as long as the world that now holds the audio system.
        recorder = backend.get();
        world.AddSystem<engine::AudioSystem>(std::move(backend));
        manager = &SoundManager::Create(world.CreateGameObject("Services"), TestSettings());
    }
    // Tests outside this fixture read the same static settings, so a switch turned off here must
    // not reach them.
    void TearDown() override { SaveManager::saveContainer.settings = SaveContainer::Settings{}; }

    const std::vector<PlayRecord>& plays() const { return recorder->plays(); }
    // Reads the source itself, not a play record, so it also shows a pitch that changed without
    // anything playing on that source.
    float mainPitch() const { return manager->AuS_SoundsEffects->pitch(); }

    engine::World world;
    engine::RecordingAudioBackend* recorder = nullptr;
    SoundManager* manager = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, CoinPlaysOnItsOwnSourceWithAJitteredPitchAndResetsTheMainPitch) {
    ASSERT_EQ(SoundManager::Instance, manager);
    std::set<float> coinPitches;
    for (int i = 0; i < 40; ++i) {
        SoundManager::PlaySoundEffect("Rebound", true, 0.7f);  // leaves the main source off 1
        // Drops the "Rebound" record, so the coin is the only play left to count and sits at index
        // 0.
        recorder->ClearPlays();
        SoundManager::PlaySoundEffect("Coin3D", false, 0.8f);

        ASSERT_EQ(plays().size(), 1u);
        const PlayRecord& coin = plays()[0];
        EXPECT_EQ(coin.clip, "coin");
        EXPECT_EQ(coin.source, "SoundsEffectsCoin");
        EXPECT_FLOAT_EQ(coin.volume, 0.8f);
        EXPECT_GE(coin.pitch, 1.0f);
        EXPECT_LE(coin.pitch, 1.1f);
        coinPitches.insert(coin.pitch);
        EXPECT_FLOAT_EQ(mainPitch(), 1.0f) << "a coin pickup resets the main source's pitch";
    }
    // A pitch drawn once and reused would leave one value in the set. The bound of 20 out of 40
    // rounds leaves room for a few equal draws.
    EXPECT_GT(coinPitches.size(), 20u) << "the coin's pitch is drawn anew for every pickup";
}

TEST_F(SoundManagerTest, EveryEntryOfTheNamePlaysOnTheMainSourceInListOrder) {
    SoundManager::PlaySoundEffect("Double", false, 0.6f);
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[0].clip, "first");
    EXPECT_EQ(plays()[1].clip, "second");
    for (const PlayRecord& p : plays()) {
        EXPECT_EQ(p.source, "SoundsEffects");
        EXPECT_FLOAT_EQ(p.volume, 0.6f);
        EXPECT_FLOAT_EQ(p.pitch, 1.0f);
    }
    // Both clips start on the same source with no time passing between them, so the first voice
    // survives only if the second play doesn't stop it.
    EXPECT_TRUE(recorder->IsPlaying(plays()[0].voice)) << "the second entry must not cut the first";
}

TEST_F(SoundManagerTest, RandomPitchIsDrawnFromItsRangeAndStaysUntilTheNextCall) {
    // Both starting values lie outside the 0.6 to 1.0 range on the far side, so the first play
    // replaces them both.
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        SoundManager::PlaySoundEffect("Rebound", true, 0.7f);
        const PlayRecord& p = plays().back();
        EXPECT_EQ(p.source, "SoundsEffects");
        EXPECT_FLOAT_EQ(p.volume, 0.7f);
        ASSERT_GE(p.pitch, 0.6f);
        ASSERT_LE(p.pitch, 1.0f);
        EXPECT_FLOAT_EQ(mainPitch(), p.pitch);
        lowest = std::min(lowest, p.pitch);
        highest = std::max(highest, p.pitch);
    }
    // The loop's bounds alone would accept a constant pitch. These two require draws from the
    // lowest and the highest eighth of the range: 0.05 out of a width of 0.4.
    EXPECT_LT(lowest, 0.65f);
    EXPECT_GT(highest, 0.95f);

    // A call without random pitch puts the main source back to 1, so the last draw doesn't colour
    // the next sound.
    SoundManager::PlaySoundEffect("Key", false, 1.0f);
    EXPECT_FLOAT_EQ(plays().back().pitch, 1.0f);
    EXPECT_FLOAT_EQ(mainPitch(), 1.0f);
}

TEST_F(SoundManagerTest, NothingPlaysWhenSoundsAreOffOrTheNameIsUnknown) {
    SoundManager::PlaySoundEffect("Rebound", true, 1.0f);
    // Keeps the drawn pitch so the test can tell "left alone" from "reset to 1" once sounds are
    // off.
    const float drawn = mainPitch();
    recorder->ClearPlays();

    SaveManager::saveContainer.settings.b_soundsOn = false;
    // Covers the coin's own source, a single entry, a doubled entry and both values of the pitch
    // flag, since each must respect the switch.
    for (const char* name : {"Button", "Coin3D", "Double", "Rebound"}) {
        SoundManager::PlaySoundEffect(name, false, 1.0f);
        SoundManager::PlaySoundEffect(name, true, 1.0f);
    }
    SoundManager::PlaySoundUIButton();
    EXPECT_TRUE(plays().empty());
    EXPECT_FLOAT_EQ(mainPitch(), drawn) << "switched off, a call changes nothing at all";

    // The switch is read at every call.
    SaveManager::saveContainer.settings.b_soundsOn = true;
    // Names match exactly: a different case ("coin3d") or a trailing space ("Coin3D ") finds
    // nothing, and an unknown name is not an error.
    for (const char* name : {"Nope", "coin3d", "Coin3D ", ""}) SoundManager::PlaySoundEffect(name, false, 1.0f);
    EXPECT_TRUE(plays().empty());
    // A known name plays at once, which shows that the silence above came from the names and not
    // from a switch still off.
    SoundManager::PlaySoundEffect("Key", false, 1.0f);
    EXPECT_EQ(plays().size(), 1u);
}

TEST_F(SoundManagerTest, ButtonsClickOnceAtHalfVolumeWhateverTheirForm) {
    // Has nothing but a clicked event, which is all InitButtons uses of a button. A list of plain
    // event pointers works as well, as the call with bare shows.
    struct FakeButton {
        engine::Event<> clicked;
    };
    FakeButton a, b;
    engine::Event<> bare;
    // The null in the middle must be skipped without ending the pass, or b would stay silent.
    const std::vector<FakeButton*> buttons = {&a, nullptr, &b};
    SoundManager::InitButtons(buttons);
    SoundManager::InitButtons(buttons);  // a second pass must not double the click
    SoundManager::InitButtons(std::vector<engine::Event<>*>{&bare});

    int ownListener = 0;
    // Subscribed after the click sound was attached. It counts 1 at the end because a is raised
    // once in the loop below.
    a.clicked.Subscribe([&] { ++ownListener; });

    for (engine::Event<>* click : {&a.clicked, &b.clicked, &bare}) {
        recorder->ClearPlays();
        click->Raise();
        // The list went through InitButtons twice, so a second subscription would show up here as
        // two plays.
        ASSERT_EQ(plays().size(), 1u);
        EXPECT_EQ(plays()[0].clip, "button-click");
        EXPECT_EQ(plays()[0].source, "SoundsEffects");
        EXPECT_FLOAT_EQ(plays()[0].volume, 0.5f);
        EXPECT_FLOAT_EQ(plays()[0].pitch, 1.0f);
    }
    EXPECT_EQ(ownListener, 1) << "the click sound leaves the button's own listeners alone";
}

TEST_F(SoundManagerTest, MasterVolumeFollowsTheSoundSwitchAtStart) {
    for (const bool on : {false, true}) {
        // Has to be set before the new manager starts, because the master volume checked below is
        // taken from the switch then.
        SaveManager::saveContainer.settings.b_soundsOn = on;
        engine::World other;
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        auto* otherBackend = backend.get();
        auto& otherSystem = other.AddSystem<engine::AudioSystem>(std::move(backend));
        // With Instance still set, the new component would count as a second manager and be
        // destroyed instead of starting.
        SoundManager::Instance = nullptr;  // the fixture's manager stays in its own world
        other.CreateGameObject("Sound").AddComponent<SoundManager>();
        // One frame lets the manager start. The volume must then have reached both the audio
        // system and the backend's listener gain.
        other.Tick(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(otherSystem.masterVolume(), on ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(otherBackend->listenerGain(), on ? 1.0f : 0.0f);
    }
    // Later calls go through the static pointer, so the fixture's own manager is put back once the
    // loop's worlds are gone.
    SoundManager::Instance = manager;
}

TEST_F(SoundManagerTest, PitchesComeFromTheWorldsSeededGenerator) {
    // Runs a fixed series of sounds in a fresh world with the given seed and returns the pitches
    // in play order. Instance is set aside meanwhile, so the new manager can take its place.
    auto drawPitches = [](std::uint32_t seed) {
        SoundManager* saved = SoundManager::Instance;
        SoundManager::Instance = nullptr;
        engine::World w(seed);
        auto backend = std::make_unique<engine::RecordingAudioBackend>(64);
        auto* rec = backend.get();
        w.AddSystem<engine::AudioSystem>(std::move(backend));
        SoundManager::Create(w.CreateGameObject("Services"), TestSettings());
        // Five rounds of two sounds give ten pitches. Mixing "Rebound" and "Coin3D" covers both
        // kinds of draw, and their order, in one sequence.
        for (int i = 0; i < 5; ++i) {
            SoundManager::PlaySoundEffect("Rebound", true, 1.0f);
            SoundManager::PlaySoundEffect("Coin3D", false, 1.0f);
        }
        std::vector<float> pitches;
        for (const PlayRecord& p : rec->plays()) pitches.push_back(p.pitch);
        // Restored while w is still alive, so Instance already points at the fixture's manager
        // when w and its own manager are torn down on return.
        SoundManager::Instance = saved;
        return pitches;
    };
    // The floats are compared exactly: the same seed must repeat the whole sequence bit for bit,
    // not just stay in range.
    EXPECT_EQ(drawPitches(7), drawPitches(7));
    EXPECT_NE(drawPitches(7), drawPitches(8));
}

// Doesn't use the fixture, because the test needs to end the world itself and look at Instance
// afterwards.
TEST(SoundManagerLifetime, OneManagerForTheRunKeptAcrossSceneLoads) {
    SaveManager::saveContainer.settings = SaveContainer::Settings{};
    {
        // The inner block sets the world's lifetime, and leaving it destroys the manager that was
        // kept across the loads.
        engine::World world;
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        auto* recorder = backend.get();
        world.AddSystem<engine::AudioSystem>(std::move(backend));
        // The first manager sits below another object of the boot scene: its whole tree is kept.
        world.RegisterScene("Boot", [](engine::World& w) {
            auto& root = w.CreateGameObject("Boot");
            SoundManager::Create(w.CreateGameObject("Sound", &root.transform()), TestSettings());
        });
        world.RegisterScene(
            "Again", [](engine::World& w) { SoundManager::Create(w.CreateGameObject("Sound"), SoundSettings{}); });
        world.LoadScene("Boot");
        world.Tick(0.02f);
        SoundManager* first = SoundManager::Instance;
        ASSERT_NE(first, nullptr);

        world.LoadScene("Again");  // a single load: replaces everything not kept
        world.Tick(0.02f);
        world.Tick(0.02f);
        EXPECT_EQ(SoundManager::Instance, first);
        EXPECT_FALSE(first->isDestroyed());
        EXPECT_EQ(world.FindObjectsOfType<SoundManager>().size(), 1u) << "the second manager removes itself";

        // The second scene's manager came with empty settings, so hearing "key" proves that the
        // surviving manager still has the table from the first scene.
        SoundManager::PlaySoundEffect("Key", false, 1.0f);
        ASSERT_EQ(recorder->plays().size(), 1u);
        EXPECT_EQ(recorder->plays()[0].clip, "key");

        // Added outside a frame, a second manager is destroyed at once and freed at the next purge.
        auto& late = world.CreateGameObject("Late").AddComponent<SoundManager>(TestSettings());
        // Even with a full table of its own, a latecomer doesn't take over. The reference may be
        // read only until the next tick, which frees the object.
        EXPECT_EQ(SoundManager::Instance, first);
        EXPECT_TRUE(late.isDestroyed());
        world.Tick(0.02f);
        EXPECT_EQ(world.FindObjectsOfType<SoundManager>().size(), 1u);
    }
    // A kept manager survives scene loads but not its world, and must clear the static pointer as
    // it goes, or the call below would reach a dead object.
    EXPECT_EQ(SoundManager::Instance, nullptr);
    SoundManager::PlaySoundEffect("Key", false, 1.0f);  // no manager: nothing to play on, no crash
}

// ---- the sounds table -------------------------------------------------------------------------

TEST(SoundSettings, ShippedTableListsEveryEffectWithADecodableClip) {
    // Must exist before Load, since problems with clips are reported through the log and not
    // thrown.
    LogCapture log;
    const engine::Assets assets(std::filesystem::path(DD_SOURCE_DIR) / "data");
    const SoundSettings settings = SoundSettings::Load(assets, "sounds/sounds.csv");
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    const std::set<std::string> expected = {"Button",    "Coin3D",        "Key",       "Trampoline", "Rebound",
                                            "Death",     "AIAttack",      "TapDunk",   "SimpleDunk", "PerfectDunk",
                                            "JaugeFill", "CoinExplosion", "UnlockSkin"};
    std::set<std::string> names;
    for (const SoundEffect& e : settings.Li_SoundEffects) {
        names.insert(e.s_SoundEffectName);
        // An assert, not an expect: the lines below dereference the clip.
        ASSERT_NE(e.Audio_Clip, nullptr) << e.s_SoundEffectName;
        EXPECT_EQ(e.Audio_Clip->channels(), 1) << e.s_SoundEffectName;
        EXPECT_EQ(e.Audio_Clip->frequency(), 22050) << e.s_SoundEffectName;
        // At 22050 Hz the two bounds are 882 and 44100 samples.
        EXPECT_GT(e.Audio_Clip->length(), 0.04f) << e.s_SoundEffectName;
        EXPECT_LT(e.Audio_Clip->length(), 2.0f) << e.s_SoundEffectName << ": effects stay short";
        const auto& s = e.Audio_Clip->samples();
        // 8000 is about a quarter of the 16-bit full scale of 32767. One sample beyond it, in
        // either direction, is enough.
        EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) > 8000; }))
            << e.s_SoundEffectName << " is (nearly) silent";
    }
    EXPECT_EQ(names, expected);
    // The set hides repeats, so the sizes are compared too: "Key" listed twice would still give 13
    // names but 14 entries.
    EXPECT_EQ(settings.Li_SoundEffects.size(), expected.size());
}

namespace {

// A throwaway data folder holding sounds/sounds.csv and whatever clips a case needs.
class TableFolder {
public:
    // The path is built from the random seed and the running test's name, so different tests get
    // different folders. Two live at once in one test would share a path, so a loop must let one
    // go before making the next.
    TableFolder() {
        root = std::filesystem::temp_directory_path() /
               ("dd_sounds_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sounds");
    }
    ~TableFolder() { std::filesystem::remove_all(root); }
    // Binary mode keeps "\r\n" and WAV bytes as given. The stream is a temporary that closes at
    // the end of the statement, so the file is complete before a test loads it. The target's
    // folder must already exist.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }
    std::filesystem::path root;
};

}  // namespace

TEST(SoundSettings, MalformedLinesAreErrorsNamingTheFileAndLine) {
    struct Case {
        const char* table;
        const char* where;
        const char* what;
    };
    const Case cases[] = {
        {"name,file\nKey,Key.wav\nCoin3D\n", "line 3", "expected \"name,file\""},
        {"Key,Key.wav,extra", "line 1", "expected \"name,file\""},
        {"name,file\r\n\r\n,Key.wav\r\n", "line 3", "no name"},
        {"# effects\nKey,  \n", "line 2", "has no file"},
        {"Key,../../secret.wav\n", "line 1", "not a file inside the data folder"},
    };
    for (const Case& c : cases) {
        TableFolder folder;
        folder.Write("sounds/sounds.csv", c.table);
        folder.Write("sounds/Key.wav", AudioClip("Key", std::vector<std::int16_t>(100, 1), 22050, 1).EncodeWav());
        try {
            SoundSettings::Load(engine::Assets(folder.root), "sounds/sounds.csv");
            ADD_FAILURE() << "no error for: " << c.table;
        } catch (const engine::AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("sounds.csv"), std::string::npos) << message;
            EXPECT_NE(message.find(std::string(c.where) + ":"), std::string::npos) << message;
            EXPECT_NE(message.find(c.what), std::string::npos) << message;
        }
    }
}

TEST(SoundSettings, MissingOrBrokenClipsAreLoggedAndSkipped) {
    TableFolder folder;
    folder.Write("sounds/sounds.csv", "name,file\nKey,Key.wav\nCoin3D,Missing.wav\nDeath,Broken.wav\nKey,Key.wav\n");
    folder.Write("sounds/Key.wav", AudioClip("Key", std::vector<std::int16_t>(100, 1), 22050, 1).EncodeWav());
    // Carries the RIFF and WAVE marks but nothing decodable after them, so the failure comes from
    // the content and not from a missing file.
    folder.Write("sounds/Broken.wav", "RIFF....WAVEjunk");
    LogCapture log;
    const SoundSettings settings = SoundSettings::Load(engine::Assets(folder.root), "sounds/sounds.csv");

    ASSERT_EQ(settings.Li_SoundEffects.size(), 2u);
    for (const SoundEffect& e : settings.Li_SoundEffects) EXPECT_EQ(e.s_SoundEffectName, "Key");
    // One message for each bad row, in table order, so index 0 is the missing clip and index 1 the
    // broken one.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("Missing.wav"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("line 3"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("Broken.wav"), std::string::npos) << log.errors[1];

    // A bad clip costs one entry, but a missing table leaves nothing to load and throws.
    EXPECT_THROW(SoundSettings::Load(engine::Assets(folder.root), "sounds/none.csv"), engine::AssetError);
}
