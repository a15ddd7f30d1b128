// The league board's rules on a board built from data with the shipped row templates: the rivals'
// points, the last league repeated past the table's end, the ranking and the promotion at exactly
// the objective, the scroll by rank, and the promotion's save.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/LeaderBoard.h"
#include "game/meta/LeaderBoardAnimation.h"
#include "game/meta/UserLeaderBoard.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "tests/support/FreshSave.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"

namespace {

using League = LeaderBoard::League;

League MakeLeague(int objective, int players) {
    League l;
    l.name = 25;
    l.pointsObjectives = objective;
    l.numberOfPlayers = players;
    return l;
}

class LeaderBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test_support::FreshSave("LeaderBoardTest");
        // The board's list is pinned to the bottom of its parent, as the shipped board's is.
        engine::GameObject& root = session.Build(engine::Json::parse(R"({
          "name": "Board",
          "components": {
            "RectTransform": {"sizeDelta": [730, 452.73]},
            "LeaderBoard": {"_t_parent": "Board/List",
                            "rivalRowTemplate": "templates/ui_league_rival.json",
                            "playerRowTemplate": "templates/ui_league_player.json",
                            "leaguePointsObjective": "Board/Objective"}},
          "children": [
            {"name": "List", "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0]}}},
            {"name": "Objective", "components": {"RectTransform": {}, "Text": {}}}]})"));
        board = root.GetComponent<LeaderBoard>();
        list = root.transform().Find("List")->gameObject().GetComponent<engine::RectTransform>();
        ASSERT_NE(board, nullptr);
        LeaderBoard::isGoingToNextLeague = false;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Generate(std::vector<League> table, int league, int points) {
        SaveManager::saveContainer.progression.currentLeague = league;
        SaveManager::saveContainer.progression.currentLeagePoints = points;
        board->leagues = std::move(table);
        board->GenerateLeague();
    }
    std::vector<int> Points() const {
        std::vector<int> out;
        for (const League::LeaderboardUser& u : board->CurrentLeague()->ennemies) out.push_back(u.points);
        return out;
    }
    // The rank the player's row shows.
    std::string PlayerRank() const { return board->GetPlayer()->userObject.Get()->rank.Get()->text; }

    test_support::LogCapture quiet;  // no texts nor names in this world: their lookups say so
    std::filesystem::path folder;
    testsupport::GameDataSession session{std::filesystem::path(DD_SOURCE_DIR) / "data"};
    LeaderBoard* board = nullptr;
    engine::RectTransform* list = nullptr;
};

struct RivalCase {
    int objective, i, n, points;
};

TEST(LeaderBoardRivalPoints, SpreadEvenlyFromZeroToTheObjectiveWithHalvesRoundedToEven) {
    const RivalCase cases[] = {
        {300, 0, 4, 0},     {300, 1, 4, 100},
        {300, 3, 4, 300},  // the ends are exact
        {100, 1, 7, 17},    {100, 1, 3, 50},
        {150, 11, 12, 150}, {5, 1, 3, 2},
        {7, 1, 3, 4},       {3, 1, 3, 2},  // 2.5, 3.5 and 1.5: to the even neighbour
        {1, 1, 3, 0},       {450, 1, 8, 64},
        {400, 21, 42, 205}, {2000000000, 1, 2, 2000000000},  // no overflow on the way
    };
    for (const RivalCase& c : cases)
        EXPECT_EQ(LeaderBoard::RivalPoints(c.objective, c.i, c.n), c.points)
            << c.objective << " * " << c.i << " / (" << c.n << " - 1)";
}

TEST_F(LeaderBoardTest, ALeagueOfObjective300AndFourRivalsGivesThemThree100200And300) {
    Generate({MakeLeague(300, 4)}, 0, 0);
    // The player's 0 is below the lowest rival, whose 0 became 3.
    EXPECT_EQ(Points(), (std::vector<int>{0, 3, 100, 200, 300}));
    EXPECT_EQ(board->GetPlayer()->name, "You");
    EXPECT_EQ(list->transform().childCount(), 5u);
    EXPECT_EQ(PlayerRank(), "5");
    EXPECT_EQ(session.world.Find("Objective")->GetComponent<engine::Text>()->text, "300 <sprite index=0>");
}

struct PastLastCase {
    int saved, objective, players;
};

TEST_F(LeaderBoardTest, PastTheLastLeagueTheLastOneRepeatsHarderEachTime) {
    const PastLastCase cases[] = {{1, 100, 5}, {2, 450, 48}, {3, 500, 53}};
    for (const PastLastCase& c : cases) {
        Generate({MakeLeague(50, 3), MakeLeague(100, 5)}, c.saved, 0);
        EXPECT_EQ(LeaderBoard::currentLeagueID, 1) << "league " << c.saved;
        EXPECT_EQ(board->CurrentObjective(), c.objective) << "league " << c.saved;
        EXPECT_EQ(board->CurrentLeague()->numberOfPlayers, c.players) << "league " << c.saved;
        EXPECT_EQ(board->CurrentLeague()->ennemies.size(), static_cast<std::size_t>(c.players) + 1);
        EXPECT_EQ(Points().back(), c.objective) << "the top rival holds exactly the objective";
    }
    EXPECT_EQ(SaveManager::saveContainer.progression.currentLeague, 3) << "the save keeps the league reached";
}

// The player ranked below the top rival, then reaching exactly its points, leads: a tie never
// leaves the player below a rival, whatever the order before.
TEST_F(LeaderBoardTest, ThePlayerLeadsFromExactlyTheObjectiveAndStaysAboveTheRivalTheyTie) {
    Generate({MakeLeague(100, 5)}, 0, 0);
    SaveManager::saveContainer.progression.currentLeagePoints = 99;
    EXPECT_FALSE(board->ReorderLeague());
    EXPECT_EQ(PlayerRank(), "2");

    SaveManager::saveContainer.progression.currentLeagePoints = 100;
    EXPECT_TRUE(board->ReorderLeague());
    EXPECT_EQ(PlayerRank(), "1");
    EXPECT_TRUE(board->CurrentLeague()->ennemies.back().isPlayer);
    // The rows stand in the list top down by rank: the player's first, the tied rival next.
    const engine::Transform& rows = list->transform();
    EXPECT_EQ(rows.GetChild(0)->gameObject().GetComponent<UserLeaderBoard>(), board->GetPlayer()->userObject.Get());
    EXPECT_EQ(rows.GetChild(1)->gameObject().GetComponent<UserLeaderBoard>()->rank.Get()->text, "2");
    EXPECT_EQ(rows.GetChild(1)->gameObject().GetComponent<UserLeaderBoard>()->points.Get()->text, "100");
}

TEST_F(LeaderBoardTest, RanksOneToFiveShowTheTopOfTheListAndLowerRanksScrollToThePlayersRow) {
    // Ten rivals 0..90 (the lowest shows 3); the player is placed by points.
    struct Case {
        int points, rank;
    } cases[] = {{95, 1}, {55, 5}, {45, 6}, {0, 11}};
    for (const Case& c : cases) {
        Generate({MakeLeague(90, 10)}, 0, c.points);
        EXPECT_EQ(PlayerRank(), std::to_string(c.rank));
        const int rows = 11, p = rows - c.rank;  // the player's index counted from the bottom
        EXPECT_FLOAT_EQ(list->sizeDelta().y, 77.4f * rows) << "the list is as tall as its rows";
        const float expected = c.rank <= 5 ? 452.73f - 77.4f * rows : -77.4f * p;
        EXPECT_FLOAT_EQ(list->anchoredPosition().y, expected) << "rank " << c.rank;
        EXPECT_FLOAT_EQ(list->anchoredPosition().x, 0.0f);
    }
    EXPECT_FLOAT_EQ(LeaderBoard::ScrollPosition(6, 11), 452.73f - 77.4f * 11) << "5th of 11";
    EXPECT_FLOAT_EQ(LeaderBoard::ScrollPosition(5, 11), -77.4f * 5) << "6th of 11";
}

TEST_F(LeaderBoardTest, APromotionMovesOneLeagueUpWithNoPointsAndSavesOnlyWhenPending) {
    Generate({MakeLeague(100, 5), MakeLeague(200, 8)}, 0, 100);
    LeaderBoard::isGoingToNextLeague = false;
    board->CheckIfGoingToNewLeague();
    EXPECT_EQ(SaveManager::saveContainer.progression.currentLeague, 0);
    EXPECT_EQ(SaveManager::saveContainer.progression.currentLeagePoints, 100);
    EXPECT_EQ(board->CurrentObjective(), 100);
    EXPECT_FALSE(std::filesystem::exists(SaveManager::SavePath())) << "nothing changed, nothing written";

    LeaderBoard::isGoingToNextLeague = true;
    board->CheckIfGoingToNewLeague();
    EXPECT_FALSE(LeaderBoard::isGoingToNextLeague);
    EXPECT_EQ(board->CurrentObjective(), 200);
    EXPECT_EQ(board->CurrentLeague()->ennemies.size(), 9u);
    const std::optional<SaveContainer> file = SaveContainer::Load(SaveManager::SavePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->progression.currentLeague, 1);
    EXPECT_EQ(file->progression.currentLeagePoints, 0);
}

TEST_F(LeaderBoardTest, WithoutALeagueTableTheBoardHasNoRowsAndNothingToPromote) {
    Generate({}, 0, 500);
    EXPECT_EQ(board->CurrentLeague(), nullptr);
    EXPECT_EQ(board->GetPlayer(), nullptr);
    EXPECT_FALSE(board->ReorderLeague());
    EXPECT_EQ(board->CurrentObjective(), 0);
    EXPECT_EQ(list->transform().childCount(), 0u);
}

// The board's background slides up by `speed` texture heights a game second and, the picture
// repeating, shows only the fraction of the offset so the uvs stay small.
TEST(LeaderBoardAnimationTest, TheTiledBackgroundSlidesUpBySpeedTextureHeightsASecondWithoutEnd) {
    engine::World world;
    engine::GameObject& o = world.CreateGameObject("Pattern");
    engine::Image& image = o.AddComponent<engine::Image>();
    LeaderBoardAnimation& scroll = o.AddComponent<LeaderBoardAnimation>();
    scroll.containter = engine::MakeHandle(image);
    scroll.speed = 2.0f;
    world.Tick(1.0f / 60.0f);
    const float start = scroll.y_movement;
    for (int i = 0; i < 42; ++i) world.Tick(1.0f / 60.0f);  // 0.7 s: 1.4 heights
    EXPECT_NEAR(scroll.y_movement - start, 1.4f, 1e-4f);
    const float fraction = scroll.y_movement - std::floor(scroll.y_movement);
    EXPECT_NEAR(image.uvMin.y, fraction, 1e-5f);
    EXPECT_NEAR(image.uvMax.y, fraction + 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(image.uvMin.x, 0.0f);
    EXPECT_FLOAT_EQ(image.uvMax.x, 1.0f);
}

}  // namespace
