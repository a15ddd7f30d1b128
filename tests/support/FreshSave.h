#pragma once
// A save of a test's own: a new player's container whose file goes to a fresh temporary folder,
// with the save manager's class-wide file work back to its defaults, so that no test writes into
// another's folder or reaches another's file recorder.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileStore.h"
#include "game/save/SaveManager.h"

namespace test_support {

// The save manager's file work as a launch starts it: real files, nothing refused, written.
inline void ResetSaveFileWork() {
    SaveManager::files = engine::FileStore();
    SaveManager::notSavedBecause.clear();
    SaveManager::keepFile = false;
}

// A new player's save in a folder named after `name` and the process; returns the folder, which
// the test removes at its end.
inline std::filesystem::path FreshSave(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("dunkdash-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    SaveManager::dataFolder = dir;
    ResetSaveFileWork();
    SaveManager::NewContainer();
    return dir;
}

}  // namespace test_support
