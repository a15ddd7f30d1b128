#pragma once
// Owns the save container for the whole process: loads (or creates) it when the boot scene
// creates this component, converts older layouts, and writes it at the callers' save points.
#include <filesystem>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/FileStore.h"
#include "engine/platform/FileSystem.h"
#include "game/save/SaveContainer.h"

// What the command line asks of one run's save.
struct SaveRunOptions {
    bool keepFile = false;  // read the file but never write it (a screenshot, a chosen level)
    int level = 0;          // play this level number instead of the saved one; 0: the saved one
};

class SaveManager : public engine::Component {
public:
    using RunOptions = SaveRunOptions;

    // `fileSystem` is the machine's own except in tests that record or fail the file calls.
    explicit SaveManager(std::filesystem::path dataFolder, engine::FileSystem& fileSystem = engine::FileSystem::Posix(),
                         RunOptions run = {});

    // The single container. Every subsystem edits it in place; Save() makes changes persistent.
    static inline SaveContainer saveContainer;
    static inline const std::string s_Filename = "Save.s";
    // The persistent data folder, fixed by the boot scene before anything saves.
    static inline std::filesystem::path dataFolder;
    // The file work of the save, over the file system the boot scene gave.
    static inline engine::FileStore files;
    // Empty while saves are written. Otherwise why they are not: "Save.s" exists but could not
    // be read (no permission, a folder, a disk error) or could not be moved aside, and writing
    // would replace the player's only copy. Set by the load, for the whole session.
    static inline std::string notSavedBecause;
    // Set by the load for a run that only looks (RunOptions::keepFile): the game plays as usual
    // and Save() writes nothing, quietly, so the player's file stays byte for byte as it was.
    static inline bool keepFile = false;

    static std::filesystem::path SavePath() { return dataFolder / s_Filename; }

    // Writes the whole container to "Save.s". A failure is logged with the reason and leaves the
    // previous file as it was; the game goes on. Returns whether the file was written.
    static bool Save();
    // A fresh container: skin 0 and hoop skin 0 owned, the version recorded. Does not write.
    static void NewContainer();
    // Loads "Save.s" from `dataFolder` (or makes a new container when there is none), then
    // converts older layouts and repairs the hoop list. First removes the temporaries of saves
    // that a kill cut short. A file that is read but is not a save is moved aside as
    // "Save.s.corrupt-<n>"; a file that cannot be read at all stays and blocks saving.
    static void LoadOrCreate();
    // The in-place upgrades applied after every load.
    static void ConvertAndRepair(SaveContainer& container);

    void Awake() override;

private:
    std::filesystem::path configuredFolder;
    engine::FileSystem* configuredFileSystem;
    RunOptions run;
};
