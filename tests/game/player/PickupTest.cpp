// Coins and keys from the shipped templates, taken by a "Player" and a "Ball" running through
// their triggers in a real physics world: each is taken once whoever arrives first or together,
// the coin list follows the level, and the key rule holds from the level build to the rebuild
// after a loss.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/RecordingHaptics.h"
#include "engine/core/Handle.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/characters/CharacterRig.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/player/Coin.h"
#include "game/player/Key.h"
#include "game/save/SaveManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"

namespace fs = std::filesystem;
using engine::GameObject;
using Mode = SC_AbTestingManager::testing_modes;

namespace {

// A frame of about 0.0167 s is shorter than the 0.02 s physics step, so a single frame may run no
// step at all. Tests that move a body into a trigger therefore tick at least two frames (0.033 s)
// before checking.
constexpr float kFrame = 1.0f / 60.0f;

// Fixture that gives a test its own world and save folder. The coin list, the coin count and the
// save container are statics that outlive a world, so SetUp resets them; otherwise one test's
// pickups would show in the next.
class Pickup : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveManager::dataFolder = dir;
        SaveManager::NewContainer();
        session = std::make_unique<testsupport::GameDataSession>(test_support::ShippedData().root());
        auto recorder = std::make_unique<engine::RecordingHaptics>();
        // The raw pointer has to be taken before the move below, which leaves recorder empty.
        // HapticManager then owns the object, so haptics is good only until TearDown resets the
        // session.
        haptics = recorder.get();
        world().CreateGameObject("Haptics").AddComponent<Haptic::HapticManager>(std::move(recorder));
        Coin::listCoin.clear();
        Coin::coinCollected = 0;
    }
    void TearDown() override {
        // The world is destroyed first, so anything its components still do to the coin list or
        // the save folder on the way out is wiped by the next two lines.
        session.reset();
        Coin::listCoin.clear();
        fs::remove_all(dir);
    }

    engine::World& world() { return session->world; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Tick(kFrame);
    }
    GameObject& Prop(const char* file, glm::vec3 at, engine::Transform* parent = nullptr) {
        GameObject& o = session->builder->Instantiate(std::string("templates/") + file, parent);
        // The position is set after instantiation and replaces the template's own. It is local, so
        // with a parent it counts from that parent.
        o.transform().SetLocalPosition(at);
        return o;
    }
    // A small kinematic body with the tag the pickups compare, parked far from every prop.
    GameObject& Mover(const char* tag, engine::Transform* parent = nullptr) {
        // The tag doubles as the object's name, which is what PlayerOfLevel later finds the player
        // by.
        GameObject& o = world().CreateGameObject(tag, parent);
        o.tag = tag;
        o.transform().SetLocalPosition({0.0f, 0.5f, -50.0f});
        // Kinematic, so gravity and contacts leave it where the test puts it and SetLocalPosition
        // alone decides when it enters a trigger.
        o.AddComponent<engine::Rigidbody>().isKinematic = true;
        o.AddComponent<engine::SphereCollider>(0.3f);
        return o;
    }
    // Pickups count toward the level through LevelManager::AddCoins, whose light pulse marks each call.
    int CoinsAdded() const {
        int n = 0;
        // The comparison adds 0 or 1 per recorded pulse. The total runs since the last Clear, so a
        // test with several cases must clear the recorder between them.
        for (engine::HapticType t : haptics->types()) n += t == engine::HapticType::LightImpact;
        return n;
    }

    // Process id and test name together keep tests running in parallel from sharing, and deleting,
    // one another's save folder.
    fs::path dir = fs::temp_directory_path() / ("dunkdash-pickup-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<testsupport::GameDataSession> session;
    engine::RecordingHaptics* haptics = nullptr;
    test_support::LogCapture quiet;
};

// Who runs into the coin, and when (frames after the start, -1: never).
struct Arrival {
    const char* what;
    int playerAt;
    int ballAt;
};

TEST_F(Pickup, ACoinIsTakenOnceByThePlayerTheBallOrBothAndThenRemoved) {
    for (const Arrival a : {Arrival{"the player", 2, -1}, Arrival{"the free ball", -1, 2},
                            Arrival{"both in one step", 2, 2}, Arrival{"the ball after the player", 2, 4}}) {
        // The four cases share one fixture, so the recorded pulses and the count start again from
        // zero for each.
        haptics->Clear();
        Coin::coinCollected = 0;
        GameObject& coin = Prop("coin.json", {0.0f, 0.0f, 0.0f});
        GameObject& player = Mover("Player");
        GameObject& ball = Mover("Ball");
        // The handle reads null once the coin is destroyed, which makes the removal visible; the
        // plain reference must not be used after that.
        engine::Handle<GameObject> coinHandle = engine::MakeHandle(coin);
        // Called once the coin exists, so that it gets listed. Without this the empty list
        // expected at the end would prove nothing.
        Coin::ResetListCoins(world());
        // Eight frames are 0.13 s, well inside the half-second pickup, so a taken coin still
        // exists when the loop ends. In the last case the ball arrives at frame 4, while the coin
        // taken at frame 2 is still animating, and must not count again.
        for (int frame = 0; frame < 8; ++frame) {
            if (frame == a.playerAt) player.transform().SetLocalPosition({0.0f, 0.7f, 0.0f});
            if (frame == a.ballAt) ball.transform().SetLocalPosition({0.1f, 0.7f, 0.0f});
            Frames(1);
        }
        EXPECT_EQ(Coin::coinCollected, 1) << a.what;
        EXPECT_EQ(CoinsAdded(), 1) << a.what << ": one coin toward the level";
        ASSERT_NE(coinHandle.Get(), nullptr) << a.what << ": the pickup animation plays first";
        EXPECT_FALSE(coin.GetComponent<engine::Collider>()->enabled()) << a.what;
        // 40 frames are 0.67 s, past the half second.
        Frames(40);  // the pickup lasts half a second, and its end removes the coin
        EXPECT_EQ(coinHandle.Get(), nullptr) << a.what;
        EXPECT_TRUE(Coin::listCoin.empty()) << a.what << ": a removed coin leaves the list";
        world().Destroy(player);
        world().Destroy(ball);
        // Destroy takes effect at the end of a frame, so this tick clears both movers away before
        // the next case creates its own.
        Frames(1);
    }
}

TEST_F(Pickup, TheShippedPlayerRunningThroughACoinTakesIt) {
    RegisterCharacterRig(world(), test_support::ShippedData());
    GameObject& player = session->builder->Instantiate("templates/player.json");
    Prop("coin.json", {0.0f, 0.0f, 3.0f});
    Frames(1);
    engine::CharacterController* body = player.GetComponent<engine::CharacterController>();
    ASSERT_NE(body, nullptr);
    // At 0.1 per frame the body can cover 6 units, twice the distance to the coin, and the loop
    // stops at the first coin counted. The held ball's collider is off, so the pickup comes from
    // the player's own body.
    for (int i = 0; i < 60 && Coin::coinCollected == 0; ++i) {
        body->Move({0.0f, 0.0f, 0.1f});
        Frames(1);
    }
    EXPECT_EQ(Coin::coinCollected, 1);
    EXPECT_EQ(CoinsAdded(), 1);
}

TEST_F(Pickup, OtherTagsTakeNothing) {
    Prop("coin.json", {0.0f, 0.0f, 0.0f});
    GameObject& opponent = Mover("Opponent");
    Frames(1);
    // The same spot from which a "Player" takes the coin in the test above, so the tag is the only
    // difference.
    opponent.transform().SetLocalPosition({0.0f, 0.7f, 0.0f});
    Frames(5);
    EXPECT_EQ(Coin::coinCollected, 0);
    EXPECT_EQ(CoinsAdded(), 0);
}

TEST_F(Pickup, TheCoinListHoldsTheActiveCoinsOfTheLastBuildOnly) {
    GameObject& old = Prop("coin.json", {0.0f, 0.0f, 5.0f});
    Coin::ResetListCoins(world());
    ASSERT_EQ(Coin::listCoin.size(), 1u);
    // A non-zero count, so that the reset to 0 checked below can be seen.
    Coin::coinCollected = 4;
    engine::Handle<GameObject> leftOver = engine::MakeHandle(old);
    GameObject& fresh = Prop("coin.json", {0.0f, 0.0f, 8.0f});
    GameObject& hidden = Prop("coin.json", {0.0f, 0.0f, 9.0f});
    hidden.SetActive(false);

    // The second call stands for the next level build: what the first call listed is left over and
    // goes, and the active coins placed since take its place.
    Coin::ResetListCoins(world());
    EXPECT_EQ(Coin::coinCollected, 0);
    Frames(1);
    EXPECT_EQ(leftOver.Get(), nullptr) << "a coin listed before the build is removed at the frame's end";
    ASSERT_EQ(Coin::listCoin.size(), 1u);
    EXPECT_EQ(&Coin::listCoin.front().Get()->gameObject(), &fresh) << "an inactive coin is not in the level";
}

TEST_F(Pickup, AKeyIsTakenOnceCountedAndSavedAtOnceThenPopsAndGoes) {
    // Two keys held, so this pickup is the third. currentID takes the count from before it, 2, as
    // a zero-based slot, while i_key goes on to 3.
    SaveManager::saveContainer.progression.i_key = 2;
    GameObject& key = Prop("key.json", {0.0f, 0.0f, 0.0f});
    GameObject& player = Mover("Player");
    GameObject& ball = Mover("Ball");
    engine::Handle<GameObject> keyHandle = engine::MakeHandle(key);
    Frames(1);
    player.transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    ball.transform().SetLocalPosition({0.1f, 0.9f, 0.0f});
    Frames(2);
    EXPECT_EQ(key.GetComponent<Key>()->currentID, 2) << "the third key fills the third HUD slot";
    EXPECT_EQ(SaveManager::saveContainer.progression.i_key, 3) << "the player and the ball take it once";
    EXPECT_TRUE(SaveManager::saveContainer.progression.b_keyGetOnlevel);
    // Read back from disk, not from the container in memory, so it proves that the pickup itself
    // wrote the file.
    const std::optional<SaveContainer> saved = SaveContainer::Load(SaveManager::SavePath());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->progression.i_key, 3) << "saved at the pickup, before the level ends";
    Frames(6);  // 0.1 s into the pop
    EXPECT_GT(key.transform().localScale().x, 1.05f);
    ASSERT_NE(keyHandle.Get(), nullptr);
    // With the 6 frames above this makes at least 26, or 0.43 s, since the pickup.
    Frames(20);  // the pop's 0.3 s are over
    EXPECT_EQ(keyHandle.Get(), nullptr);
}

TEST_F(Pickup, AKeyPlacedInALevelRemovesItselfWhenThePlayerCannotTakeIt) {
    // A key stays only with fewer than three held and none taken in this level. The last two cases
    // break one condition each: three held already, and one held but the level's key taken.
    const struct {
        int keys;
        bool taken;
        bool stays;
    } cases[] = {{0, false, true}, {2, false, true}, {3, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        SaveManager::saveContainer.progression.i_key = c.keys;
        SaveManager::saveContainer.progression.b_keyGetOnlevel = c.taken;
        engine::Handle<GameObject> key = engine::MakeHandle(Prop("key.json", {0.0f, 0.0f, 0.0f}));
        Frames(2);
        EXPECT_EQ(key.Get() != nullptr, c.stays) << c.keys << " keys held, taken " << c.taken;
        // Only a key that stayed is still there to destroy; the handle is null for one that
        // removed itself.
        if (GameObject* k = key.Get()) world().Destroy(*k);
        Frames(1);
    }
}

// ---- the key through the level build --------------------------------------------------------------

class KeyInLevel : public Pickup {
protected:
    void SetUp() override {
        Pickup::SetUp();
        SC_AbTestingManager::testing_value = Mode::normal;
        // Runs again at every level build and places a key each time, so a built level without one
        // had it taken out by the build and not by the template.
        world().RegisterTemplate("court", [this](engine::World& w, engine::Transform* parent) -> GameObject& {
            GameObject& root = w.CreateGameObject("Court", parent);
            Mover("Player", &root.transform());
            w.CreateGameObject("StartDunkCamera", &root.transform()).AddComponent<engine::Camera>();
            w.CreateGameObject("LevelWall", &root.transform()).AddComponent<engine::BoxCollider>(glm::vec3(8, 4, 40));
            w.CreateGameObject("Shot3Points", &root.transform());
            Prop("key.json", {0.0f, 0.0f, 6.0f}, &root.transform());
            return root;
        });
        GameObject& container = world().CreateGameObject("GameContainer");
        manager = &world().CreateGameObject("Level").AddComponent<LevelManager>();
        manager->gameContainerRef = engine::MakeHandle(container);
        // The entries are the same court, so whichever one a level number selects, the contents
        // are alike and only the key rule differs.
        manager->listLevels = {{"court"}, {"court"}, {"court"}};
        manager->listBonusLevels = {{"court"}};
    }
    void TearDown() override {
        SC_AbTestingManager::testing_value = Mode::none;
        Pickup::TearDown();
    }
    // Goes through manager->level on each call because a rebuild replaces the level object; a
    // reference kept from before would point at the old one.
    bool LevelHoldsKey() const { return manager->level.Get()->GetComponentInChildren<Key>() != nullptr; }
    engine::Transform& PlayerOfLevel() const { return *manager->level.Get()->transform().Find("Player"); }

    LevelManager* manager = nullptr;
};

TEST_F(KeyInLevel, AKeyTakenInALostLevelStaysCountedAndIsNotPlacedAgain) {
    // Must be set before the first tick, because the manager's Start reads it to build the level.
    SaveManager::saveContainer.progression.i_level = 2;
    Frames(2);  // Start builds level 2, which is due a key
    ASSERT_TRUE(LevelHoldsKey());
    // The key's own x and z. Both are children of the court's root, so their local positions match
    // wherever the root stands.
    PlayerOfLevel().SetLocalPosition({0.0f, 0.9f, 6.0f});
    Frames(2);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_key, 1);

    SC_UIManager::OnUiEndGame.Raise(false);
    // The rebuild happens inside Raise, so the checks below need no tick. That also means no key
    // has had a frame in which to remove itself.
    GameManager::OnGameReset.Raise();
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 2) << "the same level again";
    EXPECT_FALSE(LevelHoldsKey()) << "its key was taken";
    EXPECT_EQ(SaveManager::saveContainer.progression.i_key, 1) << "and stays counted";

    SaveManager::saveContainer.progression.b_keyGetOnlevel = false;  // cleared once the next level is built
    // Of these only 5 is due a key, three levels after level 2. One key is held and the flag is
    // cleared, so neither the limit of three nor an earlier pickup can explain a missing key.
    for (const int level : {3, 4, 5, 6}) {
        SaveManager::saveContainer.progression.i_level = level;
        GameManager::OnGameReset.Raise();
        EXPECT_EQ(LevelHoldsKey(), level == 5) << "level " << level;
    }
}

}  // namespace
