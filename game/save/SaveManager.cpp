#include "game/save/SaveManager.h"

#include <optional>
#include <unordered_set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/save/SaveNotice.h"

SaveManager::SaveManager(std::filesystem::path folder, engine::FileSystem& fileSystem, RunOptions options)
    : configuredFolder(std::move(folder)), configuredFileSystem(&fileSystem), run(options) {}

void SaveManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
    // The A/B draw of a new container follows the world's seed, so `--seed` runs repeat.
    SaveContainer::AbTesting::SeedRandom(world().random().NextUInt());
    dataFolder = configuredFolder;
    files = engine::FileStore(*configuredFileSystem);
    // A chosen level is never written back: it would replace the player's own level number.
    keepFile = run.keepFile || run.level > 0;
    LoadOrCreate();
    if (run.level > 0) saveContainer.progression.i_level = run.level;
    if (keepFile) engine::Log::Info("This run leaves ", SavePath().string(), " as it is: nothing is saved");
    // The log is not where a player looks: a save that is not written must be said on screen.
    if (!notSavedBecause.empty()) gameObject().AddComponent<SaveNotice>(notSavedBecause);
}

void SaveManager::NewContainer() {
    saveContainer = SaveContainer{};
    saveContainer.s_Version = engine::Platform::ApplicationVersion();
    saveContainer.customize.hoopsUnlocked.emplace_back(0, true);
    saveContainer.customize.skinUnlockedList.emplace_back(0, true);
}

void SaveManager::LoadOrCreate() {
    using Outcome = engine::FileStore::ReadResult::Outcome;
    notSavedBecause.clear();
    const std::filesystem::path file = SavePath();
    // A run that keeps the file touches nothing in the folder, leftovers included.
    if (!keepFile) {
        for (const std::filesystem::path& leftover : files.RemoveLeftovers(file)) {
            engine::Log::Info("Removed ", leftover.string(), ", left by a save that an earlier run did not finish");
        }
    }

    engine::FileStore::ReadResult read = files.ReadRegular(file, SaveContainer::kMaxFileSize);
    std::string corrupt;
    switch (read.outcome) {
        case Outcome::Missing:
            engine::Log::Info("No save file at ", file.string(), ": starting a new one");
            NewContainer();
            return;
        case Outcome::NotRegular:
        case Outcome::Failed:
            // Not a damaged save: the player's progress may well be in there, behind a permission
            // or a disk error that can be mended. Keep it where it is and do not write over it.
            NewContainer();
            notSavedBecause = read.message;
            engine::Log::Error(read.message, "; it is kept as it is and this session's progress will not be saved");
            return;
        case Outcome::TooLarge: corrupt = read.message; break;
        case Outcome::Read:
            try {
                std::optional<SaveContainer> loaded = SaveContainer::FromXml(read.bytes, file.string());
                if (!loaded) throw SaveError(file.string() + ": the root element is not \"SaveContainer\"");
                saveContainer = std::move(*loaded);
                ConvertAndRepair(saveContainer);
                return;
            } catch (const SaveError& e) {
                corrupt = e.what();
            }
            break;
    }

    engine::Log::Error(corrupt);
    NewContainer();
    if (keepFile) return;  // not moved aside either: this run writes nothing
    std::string reason;
    if (const auto aside = files.KeepAside(file, reason)) {
        engine::Log::Warning("Kept the unreadable save file ", file.string(), " as ", aside->string(),
                             "; starting with a new save");
    } else {
        notSavedBecause = file.string() + ": cannot be moved aside (" + reason + ")";
        engine::Log::Error("Cannot move the unreadable save file ", file.string(), " aside (", reason,
                           "): it is left as it is and this session's progress will not be saved");
    }
}

namespace {

// Appends an entry for every index of an older file's bool array that the list does not hold
// yet; entries already in the list win. One pass over each: old files can hold long arrays, and a
// lookup per index made the conversion quadratic.
template <class Entry>
void MergeOwnedArray(const std::vector<bool>& owned, std::vector<Entry>& list) {
    std::unordered_set<int> listed;
    listed.reserve(list.size());
    for (const Entry& e : list) listed.insert(e.id);
    for (std::size_t i = 0; i < owned.size(); ++i) {
        const int id = static_cast<int>(i);
        if (!listed.contains(id)) list.emplace_back(id, owned[i]);
    }
}

}  // namespace

void SaveManager::ConvertAndRepair(SaveContainer& container) {
    SaveContainer::Customize& c = container.customize;

    // Older versions kept ownership as bool arrays indexed by skin id.
    if (c.hoopUnlocked) {
        MergeOwnedArray(*c.hoopUnlocked, c.hoopsUnlocked);
        c.currentHoop = c.currentHoopID;
        c.hoopUnlocked.reset();
    }
    if (c.skinsUnlocked) {
        MergeOwnedArray(*c.skinsUnlocked, c.skinUnlockedList);
        c.currentSkin = c.currentSkinID;
        c.skinsUnlocked.reset();
    }

    // Some released versions appended the default hoop again on every launch; only the last
    // id-0 entry is the real one. Removed in one pass, keeping the order of the others.
    auto& hoops = c.hoopsUnlocked;
    std::size_t lastDefault = hoops.size();
    for (std::size_t i = 0; i < hoops.size(); ++i)
        if (hoops[i].id == 0) lastDefault = i;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < hoops.size(); ++i)
        if (hoops[i].id != 0 || i == lastDefault) hoops[kept++] = hoops[i];
    hoops.resize(kept);

    const int hoopCount = static_cast<int>(c.hoopsUnlocked.size());
    if (c.currentHoop > hoopCount) c.currentHoop = hoopCount;
    // A negative index would reach outside every hoop table; no version ever wrote one.
    if (c.currentHoop < 0) c.currentHoop = 0;
}

bool SaveManager::Save() {
    const std::filesystem::path file = SavePath();
    if (keepFile) return false;
    if (!notSavedBecause.empty()) {
        engine::Log::Error("Not writing ", file.string(), ": the file there could not be read and is kept as it is");
        return false;
    }
    if (dataFolder.empty()) {
        engine::Log::Error("Not writing ", s_Filename, ": no data folder has been set");
        return false;
    }
    try {
        saveContainer.Save(file, files);
        return true;
    } catch (const SaveError& e) {
        engine::Log::Error(e.what(), "; the previous file is kept");
        return false;
    }
}
