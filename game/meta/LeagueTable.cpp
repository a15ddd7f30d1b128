/*
 * Reads the league JSON in two passes: a generic field reader fills plain structs, then a loop
 * checks each league's values against the ranges the board relies on. The loading entry point
 * first counts the localization rows, since that count bounds the name ids, and then hands it to
 * the checking reader. The first fault found ends the read by exception, so a caller gets either a
 * complete, checked list or nothing.
 */
#include "game/meta/LeagueTable.h"

#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/FieldReader.h"
#include "engine/data/JsonReader.h"
#include "game/services/SC_LanguageManager.h"

namespace {

constexpr const char* kTextsTable = "localization.csv";

// Stands for the root object of the JSON, so the field reader can fill the list through a named
// field like any other.
struct Table {
    std::vector<LeaderBoard::League> leagues;
};

void VisitFields(engine::FieldVisitor& f, Table& t) { f.Field("leagues", t.leagues); }

// Counts the texts of the first supported language only and takes that as the size of the whole
// table. The empty check comes first because front() on an empty list is undefined.
int Rows(const SC_LanguageManager& texts) {
    return texts.li_languages_supported.empty()
               ? 0
               : static_cast<int>(texts.li_languages_supported.front().li_texts.size());
}

}  // namespace

void VisitFields(engine::FieldVisitor& f, LeaderBoard::League& l) {
    f.Field("name", l.name);
    f.Colour("leagueColor", l.leagueColor);
    f.Field("pointsObjectives", l.pointsObjectives);
    f.Field("numberOfPlayers", l.numberOfPlayers);
}

std::vector<LeaderBoard::League> LeagueTable::Read(const engine::Assets& assets, std::string_view relative,
                                                   int textRows) {
    const std::string file = assets.Resolve(relative).string();
    const engine::Json data = engine::JsonReader::Read(assets, relative);
    if (!data.is_object()) engine::JsonReader::Fail(file, "", "the league table must be an object with \"leagues\"");
    Table table;
    engine::ReadContext context;
    context.file = file;
    engine::FieldReader::Read(context, engine::FieldReader::Pass::Values, data, "",
                              [&](engine::FieldVisitor& v) { VisitFields(v, table); });
    if (table.leagues.empty())
        engine::JsonReader::Fail(file, "/leagues", "the table holds no league: the board needs at least one");

    // The index is zero-based in the path and one-based in the message: a fault in the second
    // league is reported at /leagues/1 and worded as "league 2".
    for (std::size_t i = 0; i < table.leagues.size(); ++i) {
        const LeaderBoard::League& l = table.leagues[i];
        const std::string at = engine::JsonReader::Child("/leagues", i);
        const std::string who = "league " + std::to_string(i + 1) + " (text " + std::to_string(l.name) + "): ";
        // Without a text table (its reader has said why) every label is empty anyway: the ids
        // cannot be checked, and the table is not refused for the texts' fault.
        if (l.name < 1 || (textRows > 1 && l.name >= textRows))
            engine::JsonReader::Fail(file, engine::JsonReader::Child(at, "name"),
                                     who + "no text of " + kTextsTable + " has this id");
        // Two rivals are the smallest count that works: with an objective of 60 they get 60 * 0 /
        // 1 = 0 and 60 * 1 / 1 = 60 points, while a single rival would make the divisor 0.
        if (l.numberOfPlayers < 2)
            engine::JsonReader::Fail(
                file, engine::JsonReader::Child(at, "numberOfPlayers"),
                who + "numberOfPlayers is " + std::to_string(l.numberOfPlayers) +
                    ": the rivals' points divide by numberOfPlayers - 1, so it must be at least 2");
        if (l.pointsObjectives < 1)
            engine::JsonReader::Fail(file, engine::JsonReader::Child(at, "pointsObjectives"),
                                     who + "pointsObjectives is " + std::to_string(l.pointsObjectives) +
                                         ": the top rival's points and a promotion's coins must be at least 1");
    }
    return table.leagues;
}

// The row count is taken inside the try as well, so an AssetError from either step ends in the
// same log line and empty list. Other exception types still reach the caller.
std::vector<LeaderBoard::League> LeagueTable::Load(const engine::Assets& assets) {
    try {
        return Read(assets, File, TextRows(assets));
    } catch (const engine::AssetError& e) {
        engine::Log::Error(std::string(e.what()) + " (the league board shows no rows)");
        return {};
    }
}

// Prefers the running language manager, which spares a second parse of the texts; otherwise a
// temporary one is built from the file and dropped on return.
int LeagueTable::TextRows(const engine::Assets& assets) {
    if (const SC_LanguageManager* running = SC_LanguageManager::_instance) return Rows(*running);
    std::string text;
    try {
        text = assets.ReadText(kTextsTable);
    } catch (const engine::AssetError&) {
        return 0;  // no texts: every id is unknown, which the table's reader names
    }
    SC_LanguageManager texts(std::move(text), assets.Resolve(kTextsTable).string(), "English");
    // The table's own faults are its reader's lines, said where the table itself is read.
    const engine::Log::Sink outer = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    texts.CheckAvailableLocalizations();
    // SetSink returned the sink it replaced, so the caller's own logging comes back here, not a
    // default one.
    engine::Log::SetSink(outer);
    return Rows(texts);
}
