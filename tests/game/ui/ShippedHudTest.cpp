// The two HUD screens of the shipped UI scene, in the booted game: the coin counter with the
// start screen at load, the top HUD's row for the level started, the collection flying the
// level's coins to the counter, and a picked key flying to its slot and lighting it, in English
// and German.
#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/player/Key.h"
#include "game/save/SaveManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_HudHighScreen.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/BootedGame.h"

namespace {

// Checks the two HUD screens by raising the level start or calling the manager and the key
// directly, then ticking frames and reading the canvas. Boot fetches both screens from
// SC_UIManager, so it comes first in each test. The level and key counts are written to the static
// save container before the event or tick that reads them. Time passes only through world.Tick, so
// waits are counted in frames of real time, whatever the time scale.
constexpr float kFrame = 1.0f / 60.0f;

struct ShippedHud : test_support::BootedGame {
    SC_HudLow* low = nullptr;
    SC_HudHighScreen* high = nullptr;

    // The consent dialog stays unanswered here: the tests below raise events and call methods, and
    // tap nothing.
    void Boot(const std::string& language) {
        BootGameIn(language);
        for (int i = 0; i < 3; ++i) world.Tick(kFrame);
        ASSERT_NE(SC_UIManager::Instance, nullptr);
        low = SC_UIManager::Instance->sc_hudLowScreen.Get();
        high = SC_UIManager::Instance->sc_hudHighScreen.Get();
        ASSERT_NE(low, nullptr);
        ASSERT_NE(high, nullptr);
    }
    void Seconds(float s) {
        // Rounded to whole frames: 0.25 s is 15 ticks and 0.2 s is 12.
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Tick(kFrame);
    }
    // The list is a fixed pool, 20 entries at load, so its size says nothing about flights; a coin
    // counts as flying while its object is active.
    int FlyingCoins() const {
        int n = 0;
        for (const CurrentCoin& c : low->liCurrentCoin) n += c.CoinRect.Get()->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    const std::string& Label(const char* path) const { return CanvasObject(path).GetComponent<engine::Text>()->text; }
};

// A type of its own keeps the language parameter off ShippedHud, whose TEST_F tests run once, in
// English.
struct ShippedHudIn : ShippedHud, ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedHudIn, TheCounterShowsWithTheStartScreenAndTheRowWithTheLevel) {
    // Copied into a std::string so that the comparison with "German" below compares characters,
    // not pointers.
    const std::string language = GetParam();
    Boot(language);
    EXPECT_TRUE(quiet.errors.empty()) << quiet.errors.front();
    EXPECT_TRUE(low->isShown());
    EXPECT_FALSE(high->isShown());
    EXPECT_EQ(low->txt_total_coins.Get()->text, std::to_string(SaveManager::saveContainer.progression.i_Coins));
    EXPECT_EQ(low->liCurrentCoin.size(), 20u);
    EXPECT_EQ(FlyingCoins(), 0);

    SC_UIManager::OnUiStartGame.Raise();
    world.Tick(kFrame);
    EXPECT_FALSE(low->isShown());
    EXPECT_TRUE(high->isShown());
    EXPECT_EQ(Label("HUDHigh/Parent/Steps/Current/Label"), "1");
    EXPECT_EQ(Label("HUDHigh/Parent/Steps/Next/Label"), "2");
    EXPECT_EQ(high->currentStep.Get(), high->stepLevelList.front().Get());
    EXPECT_TRUE(CanvasObject("HUDHigh/Parent/Steps/Step0/Marker").activeSelf());
    EXPECT_FALSE(CanvasObject("HUDHigh/Parent/Bonus").activeSelf());
    EXPECT_FALSE(CanvasObject("HUDHigh/Parent/Score").activeSelf()) << "the match score stays hidden";
    const std::string bonus = language == "German" ? "Bonuslevel!" : "Bonus level!";
    SaveManager::saveContainer.progression.i_level = 6;
    // Raised a second time without ending the level: the row reads the saved level anew at each
    // start, so 6 now brings up the bonus sign.
    SC_UIManager::OnUiStartGame.Raise();
    world.Tick(kFrame);
    EXPECT_TRUE(CanvasObject("HUDHigh/Parent/Bonus").activeSelf());
    EXPECT_EQ(Label("HUDHigh/Parent/Bonus/Label"), bonus);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedHudIn, ::testing::Values("English", "German"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ShippedHud, CollectingALevelThatEarnedCoinsFliesThemToTheCounter) {
    Boot("English");
    SC_UIManager& manager = *SC_UIManager::Instance;
    SC_UIManager::OnUiStartGame.Raise();
    world.Tick(kFrame);
    // Set before EndGame, so the level ends with its 12 coins already counted.
    manager.sc_endScreen.Get()->i_CollectedCoins = 12;
    manager.EndGame(true);
    world.Tick(kFrame);
    ASSERT_TRUE(manager.StartCollect(true));
    Seconds(0.2f);
    // Asks only for more than zero after 12 frames, which leaves the number of coins and their
    // spacing free to change.
    EXPECT_GT(FlyingCoins(), 0) << "the coins are on their way";
    Seconds(1.0f);
    EXPECT_EQ(FlyingCoins(), 0) << "and all have reached the counter";
}

TEST_F(ShippedHud, APickedKeyFliesToItsSlotOnRealTimeAndLightsIt) {
    Boot("English");
    SC_UIManager::OnUiStartGame.Raise();
    world.Tick(kFrame);
    ASSERT_NE(engine::Camera::main(world), nullptr);
    engine::GameObject& slotIcon = CanvasObject("HUDHigh/Parent/Keys/Slot1/Key");
    EXPECT_FALSE(slotIcon.activeSelf());

    // Both fields are set before the key's first tick, when its start decides from the save
    // whether the key stays.
    SaveManager::saveContainer.progression.i_key = 1;
    SaveManager::saveContainer.progression.b_keyGetOnlevel = false;
    engine::GameObject& keyObject = world.CreateGameObject("TestKey");
    keyObject.transform().SetPosition(glm::vec3(0.0f, 1.0f, 5.0f));
    Key& key = keyObject.AddComponent<Key>();
    world.Tick(kFrame);  // its start keeps it: fewer than three keys held
    // The key destroys itself on arrival, which leaves `keyObject` dangling; the handle can still
    // be asked, and then gives null.
    const engine::Handle<engine::GameObject> handle = engine::MakeHandle(keyObject);
    // Chooses the slot: 1 leads to "Slot1", whose icon is watched here.
    key.currentID = 1;
    // At this scale the 15 frames below are 0.25 s of real time but 0.025 s of game time; a
    // half-second flight on game time would need 300 frames.
    world.time().timeScale = 0.1f;  // the slow motion of a dunk right after the pickup
    key.StartFlight();
    const glm::vec3 start = keyObject.transform().position();
    Seconds(0.25f);
    // Guards the two reads through `keyObject` that follow, which need the object alive.
    ASSERT_TRUE(static_cast<bool>(handle.Get()));
    EXPECT_GT(glm::distance(keyObject.transform().position(), start), 1.0f) << "it flies on real time";
    EXPECT_LT(keyObject.transform().localScale().x, 0.95f) << "shrinking as it goes";
    EXPECT_FALSE(slotIcon.activeSelf()) << "the slot lights when the key arrives";
    // 18 more frames make 33 in all, or 0.55 s, just past the half-second flight.
    Seconds(0.3f);
    EXPECT_FALSE(static_cast<bool>(handle.Get())) << "gone after half a second";
    EXPECT_TRUE(slotIcon.activeSelf());
    world.time().timeScale = 1.0f;
}

}  // namespace
