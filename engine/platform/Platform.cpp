/*
 * Answers questions about the machine from environment variables, /proc and the file system, and
 * starts the desktop's URL opener. The functions share no changing state, so they can be called in
 * any order. SystemLanguage picks the variable that decides and leaves the mapping of its value to
 * LanguageFromLocale. Trouble is reported through a false, an empty path or a fallback name, with
 * a log line from EnsureFolder and OpenURL.
 */
#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"

// POSIX leaves this declaration to the program; OpenURL hands it on so that the opener runs with
// the game's own environment.
extern char** environ;

#ifndef DD_VERSION
#define DD_VERSION "0.0.0"
#endif

namespace engine {

std::filesystem::path Platform::ResolveDataFolder(const std::string& override) {
    if (!override.empty()) return override;
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "dunkdash";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "dunkdash";
    // Relative to the working directory, so the folder then depends on where the game was started.
    return std::filesystem::path(".") / "dunkdash-data";
}

bool Platform::EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error for create_directories, so the error code and a fresh look at
    // the path decide, not its return value.
    if (ec || !std::filesystem::is_directory(folder)) {
        Log::Error("Cannot create the data folder ", folder.string(), ": ", ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}

// Example: "pt_BR.UTF-8" is cut at the dot and lowered to "pt_br", its language part is "pt", and
// the result is "Portuguese".
std::string Platform::LanguageFromLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '.' || c == '@') break;
        // tolower is undefined for negative values, which a plain char above 127 may have, hence
        // the cast to unsigned char.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string lang = code.substr(0, code.find_first_of("_-"));
    if (lang == "zh") {
        // The script or region decides here, so the whole code is searched: "zh_TW" and "zh-Hant"
        // give traditional, "zh_CN" and a bare "zh" simplified.
        const bool traditional = code.find("tw") != std::string::npos || code.find("hk") != std::string::npos ||
                                 code.find("hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::unordered_map<std::string, std::string> names = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
        {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},
        {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
        {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
        {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    };
    const auto it = names.find(lang);
    return it == names.end() ? "Unknown" : it->second;
}

std::string Platform::SystemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        const std::string_view v(value);
        // A C locale ends the search: with LC_ALL=C and LANG=fr_FR the answer is English, and LANG
        // is not looked at.
        if (v == "C" || v == "POSIX" || v.starts_with("C.")) return "English";
        return LanguageFromLocale(v);
    }
    return "English";
}

std::string Platform::ApplicationVersion() { return DD_VERSION; }

std::filesystem::path Platform::ExecutableFolder() {
    // Linux names the binary in /proc; the link is already absolute and free of symbolic links.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

bool Platform::OpenURL(const std::string& url) {
    if (!(url.starts_with("https://") || url.starts_with("http://"))) {
        Log::Warning("Refusing to open a link that is not http(s): ", url);
        return false;
    }
    // argv is passed as is: the URL can never be read as options or shell syntax.
    char program[] = "xdg-open";
    // argv wants writable strings, so the URL is copied.
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno, and looks the program up in PATH.
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("Cannot start xdg-open to open ", url);
        return false;
    }
    // xdg-open may not return until the browser it started is closed (a browser that was not
    // running stays in the foreground), so the game must not wait for it: a detached thread
    // reaps it whenever it ends, leaving no zombie behind.
    std::thread([pid] {
        int status = 0;
        // The exit status is dropped: OpenURL's true says that the opener started, not that a page
        // was shown.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
