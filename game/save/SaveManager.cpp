#include "game/save/SaveManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace {

// Set when "Save.s" could not be read and could not be moved aside either: writing would then
// replace the only copy of the player's progress, so this session does not save at all.
bool writeBlocked = false;

// Renames `from` to `to` only if `to` does not exist, so a file kept aside earlier is never
// overwritten. Falls back to link + unlink where the file system lacks the no-replace rename.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

// "Save.s" -> "Save.s.corrupt-1", "-2", ...: the first name that is free.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& reason) {
    int error = 0;
    for (int n = 1; n <= 1000; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (RenameNoReplace(file, aside, error)) return aside;
        if (error != EEXIST) break;
    }
    reason = std::strerror(error);
    return std::nullopt;
}

}  // namespace

SaveManager::SaveManager(std::filesystem::path folder) : configuredFolder(std::move(folder)) {}

void SaveManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
    // The A/B draw of a new container follows the world's seed, so `--seed` runs repeat.
    SaveContainer::AbTesting::SeedRandom(world().random().NextUInt());
    dataFolder = configuredFolder;
    LoadOrCreate();
}

void SaveManager::NewContainer() {
    saveContainer = SaveContainer{};
    saveContainer.s_Version = engine::Platform::ApplicationVersion();
    saveContainer.customize.hoopsUnlocked.emplace_back(0, true);
    saveContainer.customize.skinUnlockedList.emplace_back(0, true);
}

void SaveManager::LoadOrCreate() {
    writeBlocked = false;
    const std::filesystem::path file = SavePath();
    std::error_code ec;
    const bool present = std::filesystem::exists(file, ec) || (ec && ec != std::errc::no_such_file_or_directory);
    if (!present) {
        engine::Log::Info("No save file at ", file.string(), ": starting a new one");
        NewContainer();
        return;
    }

    try {
        std::optional<SaveContainer> loaded = SaveContainer::Load(file);
        if (!loaded) throw SaveError(file.string() + ": the root element is not \"SaveContainer\"");
        saveContainer = std::move(*loaded);
    } catch (const SaveError& e) {
        engine::Log::Error(e.what());
        NewContainer();
        std::string reason;
        if (const auto aside = MoveAside(file, reason)) {
            engine::Log::Warning("Kept the unreadable save file ", file.string(), " as ", aside->string(),
                                 "; starting with a new save");
        } else {
            writeBlocked = true;
            engine::Log::Error("Cannot move the unreadable save file ", file.string(), " aside (", reason,
                               "): it is left as it is and this session's progress will not be saved");
        }
        return;
    }
    ConvertAndRepair(saveContainer);
}

void SaveManager::ConvertAndRepair(SaveContainer& container) {
    SaveContainer::Customize& c = container.customize;

    // Older versions kept ownership as bool arrays indexed by skin id; entries already in the
    // lists win over the arrays.
    if (c.hoopUnlocked) {
        const std::vector<bool>& owned = *c.hoopUnlocked;
        for (std::size_t i = 0; i < owned.size(); ++i) {
            const int id = static_cast<int>(i);
            if (!c.ContainsHoop(id)) c.hoopsUnlocked.emplace_back(id, owned[i]);
        }
        c.currentHoop = c.currentHoopID;
        c.hoopUnlocked.reset();
    }
    if (c.skinsUnlocked) {
        const std::vector<bool>& owned = *c.skinsUnlocked;
        for (std::size_t i = 0; i < owned.size(); ++i) {
            const int id = static_cast<int>(i);
            if (!c.ContainsSkin(id)) c.skinUnlockedList.emplace_back(id, owned[i]);
        }
        c.currentSkin = c.currentSkinID;
        c.skinsUnlocked.reset();
    }

    // Some released versions appended the default hoop again on every launch; only the last
    // id-0 entry is the real one.
    bool seenDefault = false;
    for (auto i = c.hoopsUnlocked.size(); i-- > 0;) {
        if (c.hoopsUnlocked[i].id != 0) continue;
        if (seenDefault) {
            c.hoopsUnlocked.erase(c.hoopsUnlocked.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            seenDefault = true;
        }
    }

    const int hoopCount = static_cast<int>(c.hoopsUnlocked.size());
    if (c.currentHoop > hoopCount) c.currentHoop = hoopCount;
    // A negative index would reach outside every hoop table; no version ever wrote one.
    if (c.currentHoop < 0) c.currentHoop = 0;
}

bool SaveManager::Save() {
    const std::filesystem::path file = SavePath();
    if (writeBlocked) {
        engine::Log::Error("Not writing ", file.string(),
                           ": the unreadable file there could not be moved aside and is kept as it is");
        return false;
    }
    if (dataFolder.empty()) {
        engine::Log::Error("Not writing ", s_Filename, ": no data folder has been set");
        return false;
    }
    try {
        saveContainer.Save(file);
        return true;
    } catch (const SaveError& e) {
        engine::Log::Error(e.what(), "; the previous file is kept");
        return false;
    }
}
