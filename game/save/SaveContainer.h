#pragma once
// The player's whole persistent state, written as one XML document ("Save.s"). Every subsystem
// edits it in place through SaveManager::saveContainer; it becomes persistent only at a Save().
//
// Field order is the element order of the file, so do not reorder fields without reordering the
// writer in SaveContainer.cpp too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileStore.h"

// A save file that cannot be read, parsed or written. The message names the file and the reason.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveContainer {
public:
    class Settings {
    public:
        bool b_vibrationsOn = true;
        bool b_soundsOn = true;
    };

    class Progression {
    public:
        int i_HighScore = 0;  // kept in the file; nothing in the game uses it
        int i_Coins = 0;
        int i_level = 1;               // level to play, from 1
        int i_key = 0;                 // keys held, 0..3
        bool b_keyGetOnlevel = false;  // the current level's key has been taken
        bool b_hasGotFirstGift = false;
        int currentLeague = 0;
        int currentLeagePoints = 0;  // (sic) the element name is part of the file format
        float inGameTime = 0.0f;     // seconds of play toward the next timed gift
    };

    class AbTesting {
    public:
        // Draws the player's fixed position in the A/B split, uniform in [0, 1].
        AbTesting();
        float f_ab_testing_value;

        // The draw uses one process-wide generator; the boot seeds it from the world's seeded
        // generator so that `--seed` runs are repeatable.
        static void SeedRandom(std::uint32_t seed);
    };

    class Customize {
    public:
        class HoopUnlocked {
        public:
            HoopUnlocked() = default;
            HoopUnlocked(int _id, bool _isUnlocked) : id(_id), isUnlocked(_isUnlocked) {}
            int id = 0;
            bool isUnlocked = false;
            bool operator==(const HoopUnlocked&) const = default;
        };
        class SkinUnlocked {
        public:
            SkinUnlocked() = default;
            SkinUnlocked(int _id, bool _isUnlocked) : id(_id), isUnlocked(_isUnlocked) {}
            int id = 0;
            bool isUnlocked = false;
            bool operator==(const SkinUnlocked&) const = default;
        };

        int currentSkinID = 0;                           // older files only; read by the conversion
        std::optional<std::vector<bool>> skinsUnlocked;  // older files only; removed by the conversion
        float newHoopJauge = 0.0f;                       // hoop-skin gauge fill, 0..1
        int currentHoopID = 0;                           // older files only; read by the conversion
        std::optional<std::vector<bool>> hoopUnlocked;   // older files only; removed by the conversion
        int currentHoop = 0;                             // hoop skin in use
        int currentSkin = 0;                             // player skin in use
        // Entries are looked up by id, never by position: ids need not be in order.
        std::vector<HoopUnlocked> hoopsUnlocked;
        std::vector<SkinUnlocked> skinUnlockedList;

        bool ContainsHoop(int _id) const;
        // Sets the first entry with this id; no entry, no change.
        void EditHoop(int _id, bool _value);
        bool ContainsSkin(int _id) const;
        void EditSkin(int _id, bool _value);
        // Gives (or takes) the skin and puts it on; appends an entry when the skin has none.
        void UnlockSkin(int _id, bool _value);
        bool CheckSkinIsUnlocked(int _id) const;
    };

    std::optional<std::string> s_Version;  // set only on a new container; no element when unset
    bool gdpr_accepted = true;             // analytics are sent only while true
    bool listenToGdprEvent = true;         // no consent answer recorded yet
    bool isFirstLaunch = true;
    Settings settings;
    Progression progression;
    AbTesting ab_testing_class;
    Customize customize;

    // The XML document of the file: UTF-8 declaration, XML Schema namespaces on the root,
    // two-space indentation, floats in their shortest exact form.
    std::string ToXml() const;
    // Reads a document; missing elements keep the defaults, unknown elements are ignored.
    // Returns nothing when the root is not "SaveContainer"; throws SaveError naming `source`
    // when the text is not well-formed XML or a value cannot be read.
    static std::optional<SaveContainer> FromXml(std::string_view text, const std::string& source = "Save.s");

    // Replaces the file at `path` atomically (FileStore::Replace), so a crash leaves the old or the
    // new file. Throws SaveError naming the file on failure; the old file is then untouched.
    void Save(const std::filesystem::path& path, const engine::FileStore& files = engine::FileStore()) const;
    // Throws SaveError when the file cannot be read (not a regular file, larger than
    // kMaxFileSize, no permission) or parsed.
    static std::optional<SaveContainer> Load(const std::filesystem::path& path,
                                             const engine::FileStore& files = engine::FileStore());

    // A save is a few kilobytes; 64 MiB is far above any save a player can build, yet refuses a
    // wrong file (a link to a device, a disk image put there by mistake) before it fills memory.
    static constexpr std::size_t kMaxFileSize = 64u << 20;
};
