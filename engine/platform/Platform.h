#pragma once
// What the game asks of the machine it runs on: where the player's files live, the system
// language, the application version, where the binary is and opening a store page.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Platform {
public:
    // `--data-dir` when given, else $XDG_DATA_HOME/dunkdash, else ~/.local/share/dunkdash.
    static std::filesystem::path ResolveDataFolder(const std::string& override);
    // Resolves and creates the folder; returns false (and logs why) when it cannot be created.
    static bool EnsureFolder(const std::filesystem::path& folder);

    // The language name used by the localization table ("English", "French", "ChineseSimplified",
    // ... or "Unknown") from LC_ALL, LC_MESSAGES or LANG, the first one set and not "C"/"POSIX".
    static std::string SystemLanguage();
    // Maps a locale string ("fr_FR.UTF-8", "pt", "zh_TW") to a language name.
    static std::string LanguageFromLocale(std::string_view locale);

    static std::string ApplicationVersion();

    // The folder of the running binary (where the shipped data lies beside it), or an empty path
    // when the system does not say.
    static std::filesystem::path ExecutableFolder();

    // Hands the URL to xdg-open as a single argument, with no shell in between, and returns at
    // once. Only http(s) URLs are opened. Returns whether the opener could be started.
    static bool OpenURL(const std::string& url);
};

}  // namespace engine
