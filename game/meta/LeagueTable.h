#pragma once
// The one reader of the league table (data/leagues.json):
//   {"notes": "...",
//    "leagues": [{"name": 25, "leagueColor": [r, g, b, a], "pointsObjectives": 60, "numberOfPlayers": 8}, ...]}
// in league order. `name` is a text id of the localization table. The reader refuses a table
// without leagues, a league with fewer than 2 players (its rivals' points divide by the count
// minus one), an objective below 1 and a name that is no text of the table, each with one line
// "<file>: /leagues/<i>/<field>: league <i + 1> ...: <what>".
#include <string_view>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/platform/Assets.h"
#include "game/meta/LeaderBoard.h"

// A league's fields as the table gives them (its rows are the board's, never read).
void VisitFields(engine::FieldVisitor& f, LeaderBoard::League& l);

class LeagueTable {
public:
    static constexpr std::string_view File = "leagues.json";

    // Reads and checks `relative` under the assets; `textRows` is the number of rows of the
    // localization table (its header included), so ids 1 to textRows - 1 are texts; with no
    // texts at all (0 or 1 rows) any id from 1 passes. Throws AssetError with the line above.
    static std::vector<LeaderBoard::League> Read(const engine::Assets& assets, std::string_view relative, int textRows);
    // The game's read of the shipped table: a table that cannot be read is one error line and no
    // leagues (the board shows no rows), never a stop.
    static std::vector<LeaderBoard::League> Load(const engine::Assets& assets);

    // The rows of the localization table shipped under the assets, read by the game's own text
    // reader (the running one when there is one).
    static int TextRows(const engine::Assets& assets);
};
