#include "app/CheckData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/GameSetup.h"
#include "app/MetaRules.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/Basketter.h"
#include "game/characters/CharacterRig.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/characters/SequenceTuning.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelRules.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/meta/LeagueTable.h"
#include "game/services/NamesGenerator.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/SoundSettings.h"
#include "game/ui/SC_UIManager.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Every regular file under the root, as paths relative to it with '/' separators, sorted.
std::vector<std::string> ShippedFiles(const engine::Assets& assets) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assets.root(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), assets.root(), ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool IsTemplate(const engine::Json& j) {
    if (!j.is_object() || j.contains("objects")) return false;
    return j.contains("components") || j.contains("children") || j.contains("template");
}

// Runs one check; what it throws and what its reader logs as a warning or an error are the
// file's problems, each named with the file. `rigMissing`, when set, is a line the broken rig has
// said already, left out of every other file's problems.
void Capture(const engine::Assets& assets, const std::string& file, const std::function<void()>& check,
             std::vector<std::string>& problems, const std::string& rigMissing) {
    const std::string full = assets.Resolve(file).string();
    auto named = [&](std::string line) {
        // The characters built on a broken rig say so once, in the rig's own line.
        if (!rigMissing.empty() && line.find(rigMissing) != std::string::npos) return;
        if (line.find(file) == std::string::npos && line.find(fs::path(file).filename().string()) == std::string::npos)
            line = full + ": " + line;
        problems.push_back(std::move(line));
    };
    engine::Log::Sink previous = engine::Log::SetSink([&](engine::Log::Level level, std::string_view message) {
        if (level >= engine::Log::Level::Warning) named(std::string(message));
    });
    try {
        check();
    } catch (const std::exception& e) {
        named(e.what());
    }
    engine::Log::SetSink(previous);
}

// The check of a file that is not JSON: one reader each, with no world to build objects in.
std::function<void()> PlainCheck(const engine::Assets& assets, const std::string& file) {
    const fs::path path(file);
    const std::string ext = path.extension().string();
    if (ext == ".png") {
        return [&assets, file] { engine::Texture::Load(assets.Resolve(file).string()); };
    }
    if (ext == ".wav") return [&assets, file] { engine::AudioClip::Load(assets, file); };
    if (ext == ".ttf") return [&assets, file] { engine::Font::FromFile(assets.Resolve(file).string()); };
    if (file == "ab_testing.csv") {
        return [&assets, file] {
            SC_AbTestingManager table(assets.ReadText(file), assets.Resolve(file).string(), std::nullopt);
            table.UnpackData(assets.ReadText(file));
        };
    }
    if (file == "localization.csv") {
        return [&assets, file] {
            SC_LanguageManager texts(assets.ReadText(file), assets.Resolve(file).string(), "English");
            texts.CheckAvailableLocalizations();
        };
    }
    if (file == "names.csv" || file == "country_flags.txt") {
        return [&assets, file] {
            NamesGenerator names(assets.ReadText("names.csv"), assets.Resolve("names.csv").string(),
                                 NamesGenerator::ParseCountryFlagList(assets.ReadText("country_flags.txt")), assets,
                                 "English");
            if (file == "names.csv") {
                names.LoadNames();
                return;
            }
            // The names table is its own file's check; here only the list of flags.
            engine::Log::Sink outer = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
            names.LoadNames();
            engine::Log::SetSink(outer);
            names.Start();
        };
    }
    if (file == "sounds/sounds.csv") return [&assets, file] { SoundSettings::Load(assets, file); };
    if (ext == ".csv" || ext == ".txt") return [&assets, file] { assets.ReadText(file); };
    return {};
}

class Checker {
public:
    Checker(const engine::Assets& assets, const std::optional<CharacterRigData>& rig)
        : assets(assets), config(ConfigFor(assets)) {
        holder.SetActive(false);
        // The character rig is a code recipe that templates may nest; a broken rig is its own line.
        if (rig) RegisterCharacterRig(world, *rig);
        else rigMissing = "missing template \"" + std::string(CharacterRig::TemplateName) + "\"";
    }

    DataCheckReport Run(const std::vector<std::string>& files) {
        DataCheckReport report;
        for (const std::string& file : files) {
            const std::function<void()> check = CheckFor(file);
            if (!check) continue;
            ++report.files;
            Capture(file, check, report.problems);
        }
        return report;
    }

private:
    static GameConfig ConfigFor(const engine::Assets& assets) {
        GameConfig c;
        c.assets = assets;
        c.headless = true;
        return c;
    }

    void Capture(const std::string& file, const std::function<void()>& check, std::vector<std::string>& problems) {
        current = &problems;
        app::Capture(assets, file, check, problems, rigMissing);
        current = nullptr;
    }

    std::function<void()> CheckFor(const std::string& file) {
        if (fs::path(file).extension() == ".json") return [this, file] { CheckJson(file); };
        return PlainCheck(assets, file);
    }

    void CheckJson(const std::string& file) {
        const engine::Json data = engine::JsonReader::Read(assets, file);
        const std::string name = fs::path(file).filename().string();
        if (file == "characters/character_rig.json") {
            // The rig's reader also reads the animator and checks the vocabulary the rig needs.
            LoadCharacterRigData(assets);
        } else if (file == SequenceTuning::File) {
            CheckCharacterTuning(file);
        } else if (name.ends_with("_animator.json") || file.starts_with("animations/")) {
            engine::LoadAnimationFile(scenes.assets(), file);
        } else if (file.starts_with("materials/")) {
            scenes.assets().Load<engine::Material>(file);
        } else if (file.starts_with("meshes/")) {
            scenes.assets().Load<engine::Mesh>(file);
        } else if (file.starts_with("gauges/")) {
            // The loader refuses a name that is not plain and zones out of order.
            scenes.assets().Load<DunkGaugeValue>(file);
        } else if (file == LeagueTable::File) {
            // The game's own reader: leagues present, two players or more, objectives, text ids.
            LeagueTable::Read(assets, file, LeagueTable::TextRows(assets));
        } else if (data.is_object() && data.contains("objects")) {
            engine::SceneLoader loader(scenes.builder());
            loader.RegisterScene(file, file);
            engine::GameObject& scene = world.CreateGameObject(file, &holder.transform());
            loader.BuildNow({file}, &scene.transform());
            // The levels a scene lists, by the rules the game's start applies to them.
            for (std::string& p : LevelRules::CheckScene(scenes.builder(), scene, assets.Resolve(file).string(),
                                                         file == GameScenes::ScenePath("Gameplay")))
                current->push_back(std::move(p));
            CheckGaugeRange(data, scene, assets.Resolve(file).string());
            for (std::string& p : CheckMetaRules(data, scene, scenes.builder(), assets.Resolve(file).string()))
                current->push_back(std::move(p));
            CheckTuning(data, scene, assets.Resolve(file).string());
        } else if (IsTemplate(data)) {
            // A level file is a template too: its characters are checked here, once.
            CheckTuning(data, scenes.builder().Instantiate(file, &holder.transform()), assets.Resolve(file).string());
        }
    }

    // The characters' shared tuning file, read as a character's fields: each fault at its field.
    void CheckCharacterTuning(const std::string& file) {
        Basketter tuning;
        SequenceTuning::Read(assets, file, tuning);
        for (const SequenceTuning::Fault& fault : SequenceTuning::Faults(tuning))
            current->push_back(engine::JsonReader::Message(assets.Resolve(file).string(),
                                                           engine::JsonReader::Child("", fault.field), fault.what));
    }

    // The sequence tuning of every character built from `data` under `root` (a template, a scene,
    // a level with its own values for its characters), and the flight curve of a camera rig: each
    // fault named with the object that holds it and the field. A file is named only for the
    // fields it gives itself: a value that comes in with a template it builds on is the
    // template's fault, named once in that file rather than again in every level that uses it.
    void CheckTuning(const engine::Json& data, const engine::GameObject& root, const std::string& file) {
        const auto fault = [&](const engine::GameObject& o, std::string_view field, const std::string& what) {
            if (GivesField(data, field))
                current->push_back(file + ": \"" + o.name + "\": " + std::string(field) + ": " + what);
        };
        for (const Basketter* character : root.GetComponentsInChildren<Basketter>(/*includeInactive=*/true))
            for (const SequenceTuning::Fault& f : SequenceTuning::Faults(*character))
                fault(character->gameObject(), f.field, f.what);
        for (const CameraUtiles* rig : root.GetComponentsInChildren<CameraUtiles>(/*includeInactive=*/true)) {
            const std::string what = SequenceTuning::TimeScaleCurveFault(rig->shotFieldOfViewRatioOverTime,
                                                                         "the shot flight's time scale");
            if (!what.empty()) fault(rig->gameObject(), "shotFieldOfViewRatioOverTime", what);
        }
    }

    // Whether `field` is a key anywhere in `data`.
    static bool GivesField(const engine::Json& data, std::string_view field) {
        if (data.is_object()) {
            for (auto it = data.begin(); it != data.end(); ++it)
                if (it.key() == field || GivesField(it.value(), field)) return true;
        } else if (data.is_array()) {
            for (const engine::Json& item : data)
                if (GivesField(item, field)) return true;
        }
        return false;
    }

    // The needle's amplitude of each screen manager the scene lists: above a quarter turn the
    // swing from one end to the other would go the short way round, through the bottom.
    void CheckGaugeRange(const engine::Json& data, engine::GameObject& scene, const std::string& file) {
        const engine::Json& objects = data["objects"];
        if (!objects.is_array()) return;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const engine::Json& o = objects[i];
            if (!o.is_object() || !o.contains("components") || !o["components"].is_object() ||
                !o["components"].contains("SC_UIManager") || !o.contains("name") || !o["name"].is_string())
                continue;
            const engine::Transform* built = scene.transform().Find(o["name"].get<std::string>());
            const SC_UIManager* manager = built ? built->gameObject().GetComponent<SC_UIManager>() : nullptr;
            if (!manager) continue;
            const float range = manager->dunkJaugeArrowRange;
            if (range > 0.0f && range <= SC_UIManager::kMaxArrowRange) continue;
            std::string place = engine::JsonReader::Child(
                engine::JsonReader::Child(
                    engine::JsonReader::Child(engine::JsonReader::Child("/objects", i), "components"), "SC_UIManager"),
                "dunkJaugeArrowRange");
            current->push_back(engine::JsonReader::Message(
                file, place,
                "the gauge's needle amplitude " + std::to_string(range) +
                    " must be above 0 and at most 90 degrees (a wider swing turns through the bottom of the dial)"));
        }
    }

    const engine::Assets& assets;
    GameConfig config;
    // A world of its own whose built objects stay asleep under an inactive holder: no Awake, so
    // nothing reads or writes the player's files.
    engine::World world;
    GameScenes& scenes = world.AddSystem<GameScenes>(world, config);
    engine::GameObject& holder = world.CreateGameObject("Checked");
    // Where the check under way puts the problems it finds itself rather than throws or logs.
    std::vector<std::string>* current = nullptr;
    std::string rigMissing;  // the fault of a template that nests the rig, when the rig cannot be read
};

}  // namespace

DataChecker::DataChecker(engine::Assets assets) : assets(std::move(assets)) {
    try {
        rig = LoadCharacterRigData(this->assets);
    } catch (const engine::AssetError&) {
        // Said by the rig file's own check; the templates that nest the rig are built without it.
    }
}

DataCheckReport DataChecker::Check(const std::vector<std::string>& files) const {
    const bool json = std::any_of(files.begin(), files.end(),
                                  [](const std::string& f) { return fs::path(f).extension() == ".json"; });
    if (json) return Checker(assets, rig).Run(files);
    // Without JSON no object is built: the world, its registry and the rig are not needed.
    DataCheckReport report;
    for (const std::string& file : files) {
        const std::function<void()> check = PlainCheck(assets, file);
        if (!check) continue;
        ++report.files;
        Capture(assets, file, check, report.problems, "");
    }
    return report;
}

DataCheckReport CheckShippedData(const engine::Assets& assets) {
    return DataChecker(assets).Check(ShippedFiles(assets));
}

int RunCheckData(const Options& options) {
    const engine::Assets assets = ShippedAssets(options);
    const DataCheckReport report = CheckShippedData(assets);
    for (const std::string& line : report.problems) std::fprintf(stderr, "%s\n", line.c_str());
    if (!report.problems.empty()) {
        std::fprintf(stderr, "dunkdash: %zu problem%s in the data files under %s\n", report.problems.size(),
                     report.problems.size() == 1 ? "" : "s", assets.root().string().c_str());
        return 1;
    }
    std::printf("dunkdash: %d data files under %s, no problem\n", report.files, assets.root().string().c_str());
    return 0;
}

}  // namespace app
