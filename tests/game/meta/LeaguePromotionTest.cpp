// The league in the booted game: a won level whose collect brings the league points to the
// objective animates the board, pays the objective in coins and moves the player one league up
// with 0 points, all of it in the saved file.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/meta/LeaderBoard.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/BootedGame.h"
#include "tests/support/EndScreenTaps.h"

namespace {

// Plays one won level from boot to a saved promotion, in fixed steps of 1/60 s. The league points
// start 5 short of the objective and the level brings 5, so the collect lands exactly on it.
// Checks fall before the collect tap, during the board's animation and after it has ended, when
// the save is read back from disk.
constexpr float kFrame = 1.0f / 60.0f;

class LeaguePromotion : public test_support::BootedGame {
protected:
    // The added half rounds to the nearest frame count, so a quotient just under a whole number
    // loses no tick: 0.3 s gives 18 ticks.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Tick(kFrame);
    }
};

TEST_F(LeaguePromotion, AWonLevelCollectedUpToTheObjectivePaysItAndMovesOneLeagueUpSaved) {
    engine::Input& input = world.AddSystem<engine::Input>();
    world.AddSystem<engine::EventSystem>();
    BootGameIn("English");
    Seconds(0.05f);
    SDKs::Manager::OnGDPRResult(true);
    LeaderBoard* board = LeaderBoard::instance;
    ASSERT_NE(board, nullptr);
    ASSERT_GE(board->leagues.size(), 2u) << "the shipped table";
    const int objective = board->CurrentObjective();
    // Index 1 is the next league only because the test starts in league 0.
    const int next = board->leagues[1].pointsObjectives;
    ASSERT_GT(objective, 5);

    SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    progression.currentLeagePoints = objective - 5;
    // Taken before the win, so the final sum shows both payments: from 20 coins and an objective
    // of 100, 20 + 5 + 100 = 125.
    const int coins = progression.i_Coins;
    SC_UIManager::Instance->sc_endScreen.Get()->i_CollectedCoins = 5;
    SC_UIManager::Instance->EndGame(true);
    Seconds(1.5f);
    EXPECT_TRUE(CanvasObject("EndScreen/Parent/LeaderBoard").activeInHierarchy()) << "beside the triple offer";
    EXPECT_FALSE(LeaderBoard::isGoingToNextLeague);

    ASSERT_TRUE(test_support::TapCollect(world, input, kFrame));
    // This wait must end inside the animation, while the row's copy exists and the promotion is
    // still pending.
    Seconds(0.3f);
    const engine::Transform& overlay = CanvasObject("EndScreen/Parent/LeaderBoard/Overlay").transform();
    EXPECT_NE(overlay.Find("PlayerCopy"), nullptr) << "the player's row moves up as a copy";
    EXPECT_TRUE(LeaderBoard::isGoingToNextLeague) << "the reorder put the player first";
    Seconds(6.0f);
    EXPECT_EQ(overlay.Find("PlayerCopy"), nullptr);
    EXPECT_FALSE(LeaderBoard::isGoingToNextLeague);

    const std::optional<SaveContainer> file = SaveContainer::Load(SaveManager::SavePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->progression.currentLeague, 1);
    EXPECT_EQ(file->progression.currentLeagePoints, 0);
    EXPECT_EQ(file->progression.i_Coins, coins + 5 + objective) << "the level's coins and the league's bonus";
    EXPECT_EQ(board->CurrentObjective(), next);
    EXPECT_EQ(LeaderBoard::currentLeagueID, 1);
}

}  // namespace
