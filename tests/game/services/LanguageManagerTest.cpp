// Reading the localization table: which column a device gets, how ids map to rows, what a
// label shows, and that the shipped table is complete in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/TextIds.h"

namespace {

// Tests build a manager from a table held in a string and ask for texts through the static
// GetText. Only messages at Error level are kept, so `errors` can be compared by count without
// other log lines getting in.
class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = engine::Log::SetSink([this](engine::Log::Level level, std::string_view message) {
            if (level == engine::Log::Level::Error) errors.emplace_back(message);
        });
    }
    void TearDown() override { engine::Log::SetSink(previousSink); }

    // Calling this again adds another manager to the same world. The newest one then answers
    // GetText, while the earlier one can still be read through its reference.
    SC_LanguageManager& Make(const std::string& table, const std::string& language) {
        return world.CreateGameObject("Localization")
            .AddComponent<SC_LanguageManager>(table, "localization.csv", language);
    }

    engine::Log::Sink previousSink;
    std::vector<std::string> errors;
    engine::World world;
};

// One lookup: build the manager from `table` for the language `device`, then ask for the text
// `id`. `what` is printed when the check fails.
struct TextCase {
    const char* what;
    const char* table;
    const char* device;
    int id;
    const char* expected;
};

class LanguageTableTest : public LanguageManagerTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(LanguageTableTest, TextOfTheDeviceLanguage) {
    const TextCase& c = GetParam();
    Make(c.table, c.device);
    EXPECT_EQ(SC_LanguageManager::GetText(c.id), c.expected) << c.what;
}

// Ids are row numbers with the header as 0, so "title" is 1 and "bye" is 2. The key column does
// not count as a language, which makes English language 0 and French language 1.
constexpr const char* kKeyEnglishFrench = "Key,English,French\ntitle,Hello,Bonjour\nbye,Bye,Au revoir";

// Each column is a list of its own, and a missing cell adds nothing to it. In the short-row case
// "t1,Hello" has no French cell, so the French list is "French", "Salut" and id 1 gives the text
// of row 2. In the case-matching one "english" is not recognised, which leaves French as the first
// language column and so the fallback for "Unknown".
INSTANTIATE_TEST_SUITE_P(
    Tables, LanguageTableTest,
    ::testing::Values(
        TextCase{"a French device reads the French column", kKeyEnglishFrench, "French", 1, "Bonjour"},
        TextCase{"a device language without a column reads the first language column", kKeyEnglishFrench, "German", 2,
                 "Bye"},
        TextCase{"the key column is not a language", kKeyEnglishFrench, "Unknown", 1, "Hello"},
        TextCase{"a final line feed adds no text", "Key,English,French\ntitle,Hello,Bonjour\n", "French", 1, "Bonjour"},
        TextCase{"blanks around a language name still name it", "Key , English , French \nt,Hello,Bonjour", "French", 1,
                 "Bonjour"},
        TextCase{"id 0 is the header cell as written", "Key , English , French \nt,Hello,Bonjour", "French", 0,
                 " French "},
        TextCase{"cells keep their blanks", "Key,English\nt, Hello there ", "English", 1, " Hello there "},
        TextCase{"language names match case", "Key,english,French\nt,hello,Bonjour", "Unknown", 1, "Bonjour"},
        TextCase{"a language heading two columns uses the later one", "Key,French,French\nt,Bonjour,Salut", "French", 1,
                 "Salut"},
        TextCase{"a blank line inside the table adds no text", "Key,English\n\nt,Hello", "English", 1, "Hello"},
        TextCase{"a short row shifts the later texts of the longer column",
                 "Key,English,French\nt1,Hello\nt2,Bye,Salut", "French", 1, "Salut"}));

TEST_F(LanguageManagerTest, AFinalLineFeedReadsTheSameTexts) {
    const std::string table = "Key,English,French\ntitle,Hello,Bonjour\nbye,Bye,Au revoir";
    SC_LanguageManager& without = Make(table, "French");
    SC_LanguageManager& with = Make(table + "\n", "French");
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(with.li_languages_supported.size(), without.li_languages_supported.size());
    for (std::size_t i = 0; i < with.li_languages_supported.size(); ++i) {
        EXPECT_EQ(with.li_languages_supported[i].language, without.li_languages_supported[i].language);
        EXPECT_EQ(with.li_languages_supported[i].li_texts, without.li_languages_supported[i].li_texts);
    }
    EXPECT_EQ(with._i_language_id, 1);
}

TEST_F(LanguageManagerTest, AnIdTheTableDoesNotHoldGivesAnEmptyTextAndNamesTheId) {
    Make(kKeyEnglishFrench, "English");
    // The table has the ids 0 to 2, so 3 is the first one past the end and -1 lies below the
    // start. Each lookup must return an empty text and log exactly one error.
    for (const int id : {3, 999, -1}) {
        errors.clear();
        EXPECT_EQ(SC_LanguageManager::GetText(id), "");
        ASSERT_EQ(errors.size(), 1u) << id;
        EXPECT_NE(errors[0].find("text id " + std::to_string(id)), std::string::npos) << errors[0];
    }
}

TEST_F(LanguageManagerTest, ATableWithoutLanguagesOrNoManagerGivesEmptyTexts) {
    // "Comment" is not a known language name, so no column is kept and even id 0, normally the
    // header cell, has no text.
    SC_LanguageManager& manager = Make("Key,Comment\nt,hello", "English");
    EXPECT_TRUE(manager.li_languages_supported.empty());
    EXPECT_EQ(SC_LanguageManager::GetText(0), "");
    // Destroying the manager clears `_instance`, and GetText must cope with the null pointer.
    world.DestroyImmediate(manager.gameObject());
    EXPECT_EQ(SC_LanguageManager::_instance, nullptr);
    EXPECT_EQ(SC_LanguageManager::GetText(0), "");
}

TEST_F(LanguageManagerTest, ClientsFillTheirLabelOnceAtStartWithUnderscoresAsLineBreaksWhenAsked) {
    Make("Key,English\nrate,Rate us!_It helps.", "English");
    std::string split, kept;
    int writes = 0;
    // The client gets a setter for its label, the text id and whether underscores become line
    // breaks. The setter counts its calls so that repeated writes show up.
    world.CreateGameObject("Split").AddComponent<SC_LanguageClient>(
        [&](const std::string& s) {
            split = s;
            ++writes;
        },
        1, true);
    world.CreateGameObject("Kept").AddComponent<SC_LanguageClient>([&](const std::string& s) { kept = s; }, 1, false);
    world.Tick(1.0f / 60.0f);
    // The first tick starts the clients and fills the labels. This second one would raise `writes`
    // to 2 if the text were set every frame.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(split, "Rate us!\nIt helps.");
    EXPECT_EQ(kept, "Rate us!_It helps.");
    EXPECT_EQ(writes, 1);
}

TEST_F(LanguageManagerTest, TheManagerOutlivesASceneLoad) {
    // The scene builds nothing, so a manager found after the load can only be the one made before
    // it. Comparing addresses below confirms that.
    world.RegisterScene("Gameplay", [](engine::World&) {});
    SC_LanguageManager& manager = Make(kKeyEnglishFrench, "French");
    world.LoadScene("Gameplay");
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(SC_LanguageManager::_instance, &manager);
    EXPECT_EQ(SC_LanguageManager::GetText(1), "Bonjour");
}

// ---- the shipped table

class ShippedLocalizationTest : public LanguageManagerTest {
protected:
    std::string Table() const {
        return engine::Assets(std::string(DD_SOURCE_DIR) + "/data").ReadText("localization.csv");
    }
};

TEST_F(ShippedLocalizationTest, EveryLanguageHasEveryTextAndNoCellIsEmpty) {
    const std::string table = Table();
    EXPECT_EQ(table.find('\r'), std::string::npos) << "line feeds only";
    SC_LanguageManager& manager = Make(table, "English");
    std::vector<std::string> languages;
    for (const auto& l : manager.li_languages_supported) languages.push_back(l.language);
    // The order matters as well as the names: the first language column serves devices whose
    // language has no column, so English has to stay in front.
    EXPECT_EQ(languages, (std::vector<std::string>{"English", "French", "Spanish", "German", "Portuguese"}));

    for (const auto& language : manager.li_languages_supported) {
        // The header cell is text 0 of its list, so `kCount` includes the header row and the
        // highest valid id is `kCount` - 1.
        EXPECT_EQ(language.li_texts.size(), static_cast<std::size_t>(TextIds::kCount)) << language.language;
        for (std::size_t id = 0; id < language.li_texts.size(); ++id) {
            const std::string& text = language.li_texts[id];
            EXPECT_FALSE(text.empty()) << language.language << " id " << id;
            // A result of 0 means that the first character is neither a space nor a tab. Cells are
            // not trimmed when read, so a stray blank would show up in a label.
            EXPECT_EQ(text.find_first_not_of(" \t"), 0u) << language.language << " id " << id << ": \"" << text << "\"";
            EXPECT_NE(text.back(), ' ') << language.language << " id " << id << ": \"" << text << "\"";
        }
    }
    // The streamed part is evaluated only when the check fails, so `front()` is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// This test splits the text itself, because the manager's lists no longer show which row a missing
// cell came from.
TEST_F(ShippedLocalizationTest, RowsAreRectangularWithUniqueKeys) {
    const std::string table = Table();
    std::set<std::string> keys;
    std::size_t row = 0, begin = 0;
    while (begin < table.size()) {
        const std::size_t end = table.find('\n', begin);
        // On a last line without a line feed `end` is npos, and substr cuts the oversized length
        // down to what is left.
        const std::string line = table.substr(begin, end - begin);
        EXPECT_FALSE(line.empty()) << "blank line at row " << row;
        // Five commas separate the key and five languages. A missing cell would shift all later
        // texts of its column, and a comma inside a text would be counted as a separator.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 5) << "row " << row << ": " << line;
        EXPECT_TRUE(keys.insert(line.substr(0, line.find(','))).second) << "row " << row << " repeats its key";
        ++row;
        // Without this break `end + 1` would wrap round to 0 and the loop would start again at the
        // first row. If the file ends in a line feed, `begin` reaches the size instead and no
        // extra row is counted.
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    EXPECT_EQ(row, static_cast<std::size_t>(TextIds::kCount));
}

TEST_F(ShippedLocalizationTest, TheEndScreenTextsTellAWinFromALossInEveryLanguage) {
    for (const char* language : {"English", "French", "Spanish", "German", "Portuguese"}) {
        Make(Table(), language);
        // Text 0 is the header cell, so this shows that the manager just made is the one
        // answering, and from the right column.
        EXPECT_EQ(SC_LanguageManager::GetText(0), language);
        const std::string wonTitle = SC_LanguageManager::GetText(TextIds::kEndTitleWon);
        const std::string lostTitle = SC_LanguageManager::GetText(TextIds::kEndTitleLost);
        const std::string wonButton = SC_LanguageManager::GetText(TextIds::kEndButtonWon);
        const std::string lostButton = SC_LanguageManager::GetText(TextIds::kEndButtonLost);
        EXPECT_FALSE(wonTitle.empty() || lostTitle.empty() || wonButton.empty() || lostButton.empty()) << language;
        EXPECT_NE(wonTitle, lostTitle) << language;
        EXPECT_NE(wonButton, lostButton) << language;
    }
    // An id is a row number, so a row inserted higher up in the table shifts every text after it.
    // These fixed values tie the constants to their rows: 14 is the fifteenth line of the file,
    // counting the header.
    EXPECT_EQ(TextIds::kEndButtonLost, 14);
    EXPECT_EQ(TextIds::kEndButtonWon, 15);
    EXPECT_EQ(TextIds::kEndTitleWon, 53);
    EXPECT_EQ(TextIds::kEndTitleLost, 54);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
