#pragma once
// A copy of the shipped data folder for tests that damage one file of it, with the edits the
// level tests make: the Gameplay scene's level manager and the first level it lists.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/data/JsonReader.h"
#include "tests/support/Files.h"

namespace test_support {

inline std::filesystem::path CopyShippedData(const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(std::string(DD_SOURCE_DIR) + "/data", to, std::filesystem::copy_options::recursive);
    return to;
}

inline engine::Json ReadJsonFile(const std::filesystem::path& file) {
    return engine::Json::parse(testfiles::ReadFile(file));
}

inline void WriteJsonFile(const std::filesystem::path& file, const engine::Json& json) {
    testfiles::WriteFile(file, json.dump(2));
}

// The fields of the LevelManager of a scene (null when it has none).
inline engine::Json* LevelManagerFields(engine::Json& scene) {
    for (engine::Json& object : scene["objects"])
        if (object.contains("components") && object["components"].contains("LevelManager"))
            return &object["components"]["LevelManager"];
    return nullptr;
}

// Rewrites the fields of the LevelManager of data/scenes/Gameplay.json through `edit`.
inline void EditLevelManager(const std::filesystem::path& data, const std::function<void(engine::Json&)>& edit) {
    const std::filesystem::path file = data / "scenes/Gameplay.json";
    engine::Json scene = ReadJsonFile(file);
    engine::Json* fields = LevelManagerFields(scene);
    if (!fields) throw std::runtime_error("no LevelManager in " + file.string());
    edit(*fields);
    WriteJsonFile(file, scene);
}

// The file (relative to the data folder) of the first regular level the Gameplay scene lists.
inline std::string FirstListedLevel(const std::filesystem::path& data) {
    engine::Json scene = ReadJsonFile(data / "scenes/Gameplay.json");
    const engine::Json* fields = LevelManagerFields(scene);
    if (!fields) throw std::runtime_error("no LevelManager in the Gameplay scene");
    return fields->at("listLevels").at(0).get<std::string>();
}

// Removes every object named `name` from the tree of the template or scene file; false when
// there was none.
inline bool RemoveObjectsNamed(const std::filesystem::path& file, const std::string& name) {
    engine::Json json = ReadJsonFile(file);
    bool removed = false;
    const std::function<void(engine::Json&)> walk = [&](engine::Json& node) {
        for (const char* key : {"children", "objects"}) {
            if (!node.contains(key)) continue;
            engine::Json& list = node[key];
            for (std::size_t i = list.size(); i-- > 0;) {
                if (list[i].value("name", "") == name) {
                    list.erase(i);
                    removed = true;
                } else {
                    walk(list[i]);
                }
            }
        }
    };
    walk(json);
    WriteJsonFile(file, json);
    return removed;
}

}  // namespace test_support
