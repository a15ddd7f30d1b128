#pragma once
// Every text the player reads comes from one comma-separated table (data/localization.csv) with
// one column per language; a text is addressed by its row number, the header row being id 0.
// The manager reads the table once, when it is created, picks the column of the device language
// and answers GetText for the whole run. SC_LanguageClient sits on a label and fills it once.
//
// Table rules the ids depend on: rows are split at line feeds and cells at commas, with no quoting,
// so a text holds neither (an underscore stands for a line break on clients that ask for it).
// A header cell naming a language (surrounding blanks ignored, case kept) makes a language column;
// any other column (keys, comments) is ignored. Cells are kept exactly as written. An empty row or
// a row too short for a column adds nothing to that column, which shifts its later ids: the shipped
// table must stay rectangular and without blank lines.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

class SC_LanguageManager : public engine::Component {
public:
    class LanguageSupported {
    public:
        std::string language;               // the language name heading the column
        std::vector<std::string> li_texts;  // the column's cells, row by row, header included
    };

    // `tableText` is the whole localization table, `tableName` its file name for messages, and
    // `systemLanguage` the device language as a name of the table's header vocabulary
    // ("French", "ChineseSimplified", "Unknown", ...), as engine::Platform reports it.
    SC_LanguageManager(std::string tableText, std::string tableName, std::string systemLanguage);

    static inline SC_LanguageManager* _instance = nullptr;

    std::string textAsset_Localization;
    std::string textAssetName;
    std::string systemLanguage;
    char rowSeparator = '\n';
    char columnSeparator = ',';
    std::vector<LanguageSupported> li_languages_supported;
    // Index into li_languages_supported; 0 (the table's first language column) unless the device
    // language heads a column.
    int _i_language_id = 0;

    // The text of `_id` in the language in use. An id the table does not hold, or no manager, gives
    // an empty string and an error naming the id: a missing text must not take the game down.
    static std::string GetText(int _id);

    // The table reader, run once at creation.
    void CheckAvailableLocalizations();
    void SetUpLanguage(LanguageSupported& _language, int _column);

    // The language in use, or an empty string when the table has no language column.
    std::string CurrentLanguage() const;

    // Whether `name` is one of the language names a header cell may carry (exact, case-sensitive).
    static bool IsLanguageName(std::string_view name);
    static const std::vector<std::string_view>& LanguageNames();

    void Awake() override;
    void OnDestroy() override;

private:
    // The table's rows, each split into its cells once (views into textAsset_Localization), for
    // the duration of CheckAvailableLocalizations: every language column is read from them, so a
    // wide table is not split again for each of its columns.
    std::vector<std::vector<std::string_view>> tableRows;
};

// Fills its label with one text when it starts; the label is not refreshed afterwards.
class SC_LanguageClient : public engine::Component {
public:
    // Writes a text into the label this client sits on.
    using TextSetter = std::function<void(const std::string&)>;

    SC_LanguageClient() = default;
    SC_LanguageClient(TextSetter txt, int id, bool replaceUnderscores = false)
        : _txt(std::move(txt)), _id(id), replace_underscores(replaceUnderscores) {}

    TextSetter _txt;
    int _id = 0;
    // Underscores become line feeds: the table cannot hold a line feed inside a text.
    bool replace_underscores = false;

    void Start() override;
};
