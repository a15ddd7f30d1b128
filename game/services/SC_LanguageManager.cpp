/*
 * Reads a table with one column per language and hands out its texts by row number. Awake
 * publishes the manager and runs CheckAvailableLocalizations, which splits the table into
 * tableRows, has SetUpLanguage copy each language column out of them and picks the column in use.
 * GetText then answers from those copies through the class-wide _instance, so the manager must
 * wake before a client starts. A client fetches its text in Start and passes it to the setter of
 * its label.
 */
#include "game/services/SC_LanguageManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/core/World.h"

namespace {

using engine::Split;
using engine::Trim;

}  // namespace

SC_LanguageManager::SC_LanguageManager(std::string tableText, std::string tableName, std::string language)
    : textAsset_Localization(std::move(tableText)),
      textAssetName(std::move(tableName)),
      systemLanguage(std::move(language)) {}

// The list is built at the first call and kept. Its entries view string literals, which last as
// long as the program, so callers may hold on to them.
const std::vector<std::string_view>& SC_LanguageManager::LanguageNames() {
    static const std::vector<std::string_view> names = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
        "Unknown",
    };
    return names;
}

bool SC_LanguageManager::IsLanguageName(std::string_view name) {
    const auto& names = LanguageNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void SC_LanguageManager::Awake() {
    _instance = this;
    // CheckAvailableLocalizations only appends, so a list that was not emptied would keep its old
    // columns in front of the new ones.
    li_languages_supported.clear();
    CheckAvailableLocalizations();
    // The texts are needed by every scene; the manager is loaded once, with the boot scene.
    world().DontDestroyOnLoad(gameObject());
}

void SC_LanguageManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void SC_LanguageManager::CheckAvailableLocalizations() {
    _i_language_id = 0;
    const std::string_view table(textAsset_Localization);
    // No text: the file could not be read or was empty, which its loader has said.
    if (table.empty()) return;
    if (table.find('\r') != std::string_view::npos) {
        engine::Log::Warning(textAssetName,
                             ": carriage returns found; the table is read with line feeds only, so the texts of "
                             "its last column keep a trailing carriage return");
    }
    tableRows.clear();
    for (const std::string_view row : Split(table, rowSeparator)) {
        if (!row.empty()) tableRows.push_back(Split(row, columnSeparator));
    }
    // The header is split from the raw text up to the first line feed. Without a line feed, find
    // returns npos and substr takes the whole table as the header.
    const std::vector<std::string_view> cells = Split(table.substr(0, table.find(rowSeparator)), columnSeparator);
    bool deviceLanguageFound = false;
    // Two numberings run here: c counts every column of the table, while _i_language_id counts
    // language columns only. With the header "Key,English,French", French is column 2 but index 1.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string_view name = Trim(cells[c]);
        if (!IsLanguageName(name)) continue;
        LanguageSupported language;
        language.language = std::string(name);
        SetUpLanguage(language, static_cast<int>(c));
        li_languages_supported.push_back(std::move(language));
        // Checked for every column, so a language heading two columns uses the later one.
        if (name == systemLanguage) {
            _i_language_id = static_cast<int>(li_languages_supported.size()) - 1;
            deviceLanguageFound = true;
        }
    }

    // Dropped before the early return below, so no views into the table text remain after the
    // read.
    tableRows.clear();
    if (li_languages_supported.empty()) {
        engine::Log::Error(textAssetName, ": no header cell names a language; every text will be empty");
        return;
    }
    // Columns of different lengths mean a short row or a blank line: the ids after it no longer
    // point at the same text in every language.
    const LanguageSupported& first = li_languages_supported.front();
    for (const LanguageSupported& language : li_languages_supported) {
        if (language.li_texts.size() != first.li_texts.size()) {
            engine::Log::Error(textAssetName, ": the ", language.language, " column holds ", language.li_texts.size(),
                               " texts and the ", first.language, " column ", first.li_texts.size(),
                               "; a short row or a blank line shifts the ids that follow it");
        }
    }
    if (!deviceLanguageFound) {
        engine::Log::Info("Localization: no column for ", systemLanguage.empty() ? "(none)" : systemLanguage,
                          "; showing ", first.language);
    }
}

// Row 0 is the header, so id 0 is the language name itself. With the rows "Key,English" and
// "play,Play", column 1 gives {"English", "Play"} and id 1 is "Play". It reads tableRows, which
// are filled only during CheckAvailableLocalizations; called at another time it leaves the
// language without texts.
void SC_LanguageManager::SetUpLanguage(LanguageSupported& _language, int _column) {
    _language.li_texts.clear();
    if (_column < 0) return;
    const auto column = static_cast<std::size_t>(_column);
    for (const std::vector<std::string_view>& cells : tableRows) {
        if (column < cells.size()) _language.li_texts.emplace_back(cells[column]);
    }
}

std::string SC_LanguageManager::CurrentLanguage() const {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (_i_language_id < 0 || static_cast<std::size_t>(_i_language_id) >= li_languages_supported.size()) return {};
    return li_languages_supported[static_cast<std::size_t>(_i_language_id)].language;
}

std::string SC_LanguageManager::GetText(int _id) {
    if (!_instance) {
        engine::Log::Error("GetText(", _id, "): no SC_LanguageManager has been created");
        return {};
    }
    const SC_LanguageManager& manager = *_instance;
    const auto index = static_cast<std::size_t>(manager._i_language_id);
    // A table without language columns was said once when it was read; every label asking
    // again would only repeat it.
    if (manager._i_language_id < 0 || index >= manager.li_languages_supported.size()) return {};
    const LanguageSupported& language = manager.li_languages_supported[index];
    if (_id < 0 || static_cast<std::size_t>(_id) >= language.li_texts.size()) {
        // The size is made signed before 1 is taken off, so an empty column would report -1 and
        // not wrap around to a huge number.
        engine::Log::Error("GetText(", _id, "): text id ", _id, " is not in ", manager.textAssetName, " (the ",
                           language.language, " column holds ids 0 to ",
                           static_cast<long long>(language.li_texts.size()) - 1, ")");
        return {};
    }
    return language.li_texts[static_cast<std::size_t>(_id)];
}

void SC_LanguageClient::Start() {
    std::string text = SC_LanguageManager::GetText(_id);
    // GetText returns a copy, so the change stays with this label and the manager's table keeps
    // its underscores. "Best_score" reaches the label as two lines.
    if (replace_underscores) std::replace(text.begin(), text.end(), '_', '\n');
    // Calling an empty std::function throws std::bad_function_call, so a client without a setter
    // only logs a warning.
    if (_txt) {
        _txt(text);
    } else {
        engine::Log::Warning("SC_LanguageClient on \"", gameObject().name, "\" has no label for text ", _id);
    }
}
