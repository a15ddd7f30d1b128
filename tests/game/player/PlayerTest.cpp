// The player's character on the rig in a real world with the touch controller, the screen manager
// and GameManager, fed injected touches frame by frame: steering by drag, the run's start and stop,
// a touch a widget took, the double tap and the flip by variant, death on an opponent's trigger
// and the revive by the space key, the revive offer by the streak of lost levels and once per
// level, and the shot-circle and trampoline reactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/RecordingHaptics.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/characters/CharacterRig.h"
#include "game/flow/GameManager.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/player/Controller.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenReviveOrSkip.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReviveOffer.h"
#include "tests/support/ShippedData.h"

using namespace engine;
using test_support::ShippedData;
using Mode = SC_AbTestingManager::testing_modes;

namespace {

// The fixed step handed to every Tick, so a frame count in a test is a length of time: 15 frames
// are 0.25 s, 24 are 0.4 s, 36 are 0.6 s, 57 are 0.95 s and 61 are about 1.02 s. Changing it
// shifts the waits below across the limits they were chosen to straddle.
constexpr float kFrame = 1.0f / 60.0f;

// Counts the final animations and the trampoline bounce, which the sequences will fill.
class CountingPlayer : public Player {
public:
    int dunks = 0, shots = 0, trampolines = 0;
    glm::vec3 trampolineAt{0.0f};
    // Counts the call and still hands on to the Player's own version, so a test can check the
    // effects of the dunk as well as the number of starts. StartShootingAnimation does the same.
    void StartDunk() override {
        ++dunks;
        SetOnDunk(true);
        Player::StartDunk();
    }
    void StartShootingAnimation() override {
        ++shots;
        Player::StartShootingAnimation();
    }
    // Unlike the two overrides above, this one does not call the base: the bounce is only
    // recorded, with the position it was asked for, and nothing else happens to the player.
    void JumpOnTrampo(glm::vec3 at) override {
        ++trampolines;
        trampolineAt = at;
    }
};

// A square screen of 1000 pixels, a floor, the managers a level runs with, and the player at
// (0, 0, 2) facing +z with its two markers.
class PlayerTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last: the world outlives every other member, those of
    // derived fixtures included. The 1000 by 1000 size is the one At() multiplies its fractions
    // by.
    uitest::UiScene ui{{1000, 1000}};
    // These five pointers are borrowed. SetUp fills them and the fixture never deletes what they
    // point to.
    RecordingHaptics* haptics = nullptr;
    Controller* controller = nullptr;
    CountingPlayer* player = nullptr;
    GameObject* arrow = nullptr;
    GameObject* circle = nullptr;
    std::vector<bool> ends;  // OnUiEndGame's outcomes
    int endAnimations = 0, trampoDunks = 0;
    // Its value is never read. Its address is the key under which SetUp subscribes and TearDown
    // unsubscribes.
    int owner = 0;
    // Read while the fixture is constructed, before SetUp or a test body can change the static
    // mode, and written back in TearDown so that no variant leaks into the next test.
    Mode savedMode = SC_AbTestingManager::testing_value;
    test_support::LogCapture quiet;

    void SetUp() override {
        // Must come before any Instantiate(CharacterRig::TemplateName): the rig is looked up by
        // that name below and again in the test with the running defender.
        RegisterCharacterRig(ui.world, ShippedData());
        GameObject& floor = ui.world.CreateGameObject("Floor");
        floor.tag = "Floor";
        floor.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        // One unit thick and centred at y = -0.5, so its top is the plane y = 0. It reaches 30
        // units each way, which leaves the far defender of Die(), at x = z = 20, above it.
        floor.AddComponent<BoxCollider>(glm::vec3(60.0f, 1.0f, 60.0f));

        GameObject& managers = ui.world.CreateGameObject("Managers");
        auto recorder = std::make_unique<RecordingHaptics>();
        // The raw pointer has to be taken before the move: afterwards the recorder belongs to the
        // manager and the local unique_ptr is null.
        haptics = recorder.get();
        managers.AddComponent<Haptic::HapticManager>(std::move(recorder));
        managers.AddComponent<SC_UIManager>();
        managers.AddComponent<GameManager>();
        controller = &ui.world.CreateGameObject("Controller").AddComponent<Controller>();
        controller->maxDistanceBtwStartAndDrag = 2.0f;  // no re-anchoring: the anchor stays put

        GameObject& root = ui.world.Instantiate(CharacterRig::TemplateName);
        root.transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
        // Kept inactive until the player component is added and both markers are assigned, so that
        // the activation below finds a complete player.
        root.SetActive(false);
        arrow = &ui.world.CreateGameObject("ArrowUnder", &root.transform());
        circle = &ui.world.CreateGameObject("CircleUnder", &root.transform());
        player = &root.AddComponent<CountingPlayer>();
        player->arrowUnder = MakeHandle(*arrow);
        player->circleUnder = MakeHandle(*circle);
        root.SetActive(true);

        // The events are static and the lambdas capture this fixture, so each subscription made
        // here needs its counterpart in TearDown.
        SC_UIManager::OnUiEndGame.Subscribe([this](bool won) { ends.push_back(won); }, &owner);
        Player::OnEndAnimationStarted.Subscribe([this] { ++endAnimations; }, &owner);
        Player::OnTrampoDunkStart.Subscribe([this] { ++trampoDunks; }, &owner);
        Frame();
    }
    void TearDown() override {
        // Without these calls the events would keep lambdas pointing to a destroyed fixture, and
        // the next test to raise one would call into it.
        SC_UIManager::OnUiEndGame.UnsubscribeOwner(&owner);
        Player::OnEndAnimationStarted.UnsubscribeOwner(&owner);
        Player::OnTrampoDunkStart.UnsubscribeOwner(&owner);
        SC_AbTestingManager::testing_value = savedMode;
    }

    // Turns fractions of the screen into the pixels the injected input takes: At(0.8, 0.5) is
    // (800, 500). A larger y is further up the screen, which the steering tests expect as world
    // +z.
    static glm::vec2 At(float x, float y) { return {x * 1000.0f, y * 1000.0f}; }
    void Frame() { ui.world.Tick(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The level starts as the start screen starts it; then the prompt's 0.2 s pass.
    void StartLevel(bool waitForPrompt = true) {
        // With waitForPrompt, 1 + 15 frames pass, about 0.27 s, which is beyond the prompt's time.
        // Without it only one frame passes, so a touch right after this call still falls under the
        // prompt.
        SC_UIManager::OnUiStartGame.Raise();
        Frame();
        if (waitForPrompt) Frames(15);
    }
    // Reads the animator's flag, not the speed. The two part after a release: the flag drops
    // within a frame while the speed still ramps down.
    bool Running() const { return player->animator()->GetBool("isRunning"); }
    void ExpectDirection(glm::vec3 expected, const std::string& what) const {
        EXPECT_NEAR(player->direction.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(player->direction.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(player->direction.z, expected.z, 1e-4f) << what;
    }
    // An opponent's body trigger at a world position.
    Collider& Opponent(glm::vec3 at) {
        // The box is 2 units high, so placed at y = 1 it stands on the floor, from 0 to 2. The
        // returned collider can be passed straight to OnTriggerEnter, or left in the world for the
        // player to run into.
        GameObject& o = ui.world.CreateGameObject("Defender");
        o.tag = "Opponent";
        o.transform().SetLocalPosition(at);
        Collider& c = o.AddComponent<BoxCollider>(glm::vec3(1.0f, 2.0f, 1.0f));
        c.isTrigger = true;
        return c;
    }
};

TEST_F(PlayerTest, SteeringFollowsTheDragOnlyWhileALevelRunsAndTheReleaseStopsTheRun) {
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    ui.input.Move(0, At(0.8f, 0.5f));
    Frame();
    ExpectDirection({0, 0, 1}, "before the level starts the player does not listen");
    EXPECT_FALSE(Running());
    // The finger is lifted before the level starts, so that the touch after StartLevel is a new
    // one with its own anchor.
    ui.input.Release(0, At(0.8f, 0.5f));
    Frame();

    StartLevel();
    EXPECT_TRUE(player->isAlive);
    // This press sets the anchor at the centre, and the three drags that follow are all measured
    // from it.
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    EXPECT_FALSE(Running()) << "a touch alone does not run";
    // Held on course for this move, so that the arrow (a child) is seen as the drag set it.
    const float gain = player->rotationSpeed;
    player->rotationSpeed = 0.0f;
    ui.input.Move(0, At(0.8f, 0.5f));
    Frame();
    ExpectDirection({1, 0, 0}, "screen right is world +x");
    EXPECT_TRUE(Running());
    // The arrow points along the heading: laid flat, its +y axis (the model's tip) lies along
    // the direction.
    const glm::vec3 tip = arrow->transform().up();
    // Both vectors have length 1, so a dot product above 0.999 means that the arrow is within
    // about 2.6 degrees of the heading.
    EXPECT_GT(glm::dot(tip, glm::vec3(1, 0, 0)), 0.999f) << tip.x << " " << tip.y << " " << tip.z;
    player->rotationSpeed = gain;

    // The step that tells the anchor from the last position: from the anchor (0.5, 0.5) the drag
    // is (0, 0.4), hence (0, 0, 1). Measured from the previous move at (0.8, 0.5) it would be
    // (-0.3, 0.4), hence (-0.6, 0, 0.8).
    ui.input.Move(0, At(0.5f, 0.9f));
    Frame();
    ExpectDirection({0, 0, 1}, "screen up is world +z, from the anchor, not the last move");
    // The drag is (-0.3, -0.3), about 0.42 long. Scaled to length 1 it gives about -0.707 on both
    // x and z, so the length of a drag does not show in the direction.
    ui.input.Move(0, At(0.2f, 0.2f));
    Frame();
    ExpectDirection(glm::normalize(glm::vec3(-1, 0, -1)), "normalised");
    // Half a second is enough for the speed to reach its maximum exactly, and the same time after
    // the release brings it back to exactly zero.
    Frames(30);
    EXPECT_FLOAT_EQ(player->speed, player->maxSpeed);

    ui.input.Release(0, At(0.2f, 0.2f));
    Frame();
    EXPECT_FALSE(Running());
    Frames(30);
    EXPECT_FLOAT_EQ(player->speed, 0.0f) << "the release ramps the run down";
}

TEST_F(PlayerTest, ATouchAWidgetTookNeitherSteersNorRuns) {
    // A widget 200 by 200 in the middle of the screen: the press at the centre lands on it, and
    // the move to x = 900 leaves it. The touch has to stay taken although the finger is no longer
    // over the button.
    GameObject& button = ui.Widget("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    StartLevel();
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    ui.input.Move(0, At(0.9f, 0.5f));
    Frame();
    // Checked first, and fatal: if the button had not taken the touch, the two checks after it
    // would say nothing about taken touches.
    ASSERT_TRUE(controller->isTouchTaken());
    ExpectDirection({0, 0, 1}, "the button's finger does not steer");
    EXPECT_FALSE(Running());
    ui.input.Release(0, At(0.9f, 0.5f));
    Frame();

    // The next finger, on the court, steers again.
    ui.input.Press(0, At(0.2f, 0.2f));
    Frame();
    // From the new anchor at (0.2, 0.2) the drag is (0.3, 0). Had the old anchor at the centre
    // survived, it would be (0, -0.3) and the player would turn to -z.
    ui.input.Move(0, At(0.5f, 0.2f));
    Frame();
    ExpectDirection({1, 0, 0}, "a free touch");
    EXPECT_TRUE(Running());
}

TEST_F(PlayerTest, RunningIntoAnOpponentKillsThePlayerAndTheSpaceKeyRevivesIt) {
    // One unit deep and centred at z = 4.5, the trigger begins at z = 4, two units ahead of the
    // player's start at z = 2 and straight on its path along +z.
    Collider& opponent = Opponent({0.0f, 1.0f, 4.5f});
    // Another character of the level, running far away.
    GameObject& defender = ui.world.Instantiate(CharacterRig::TemplateName);
    defender.transform().SetLocalPosition({8.0f, 0.0f, 10.0f});
    Basketter& runner = defender.AddComponent<Basketter>();
    StartLevel();
    // The coroutine is started by hand to get this character running, so that the check after the
    // death can see it being stopped.
    runner.StartCoroutine(runner.StartRunning());
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    ui.input.Move(0, At(0.5f, 0.9f));
    // Waits two seconds at the most and stops at the frame of the death, so the checks below see
    // the state that very frame left.
    for (int i = 0; i < 120 && player->isAlive; ++i) Frame();
    ASSERT_FALSE(player->isAlive) << "the run along +z reaches the opponent's trigger";
    EXPECT_TRUE(player->rig->isRagdoll());
    EXPECT_FALSE(player->hasBall);
    EXPECT_FALSE(player->DoAction) << "no mode action on a dead player";
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(circle->activeSelf());
    EXPECT_FALSE(player->rig->handsPinned());
    // Each hand must be handed over to the physics: a body that stayed kinematic or without
    // gravity would hang in the air while the rest of the ragdoll falls.
    for (Transform* hand : player->rig->listHand) {
        const Rigidbody* body = hand->gameObject().GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
        EXPECT_FLOAT_EQ(body->mass, 1.0f);
    }
    // The whole list is compared, so a missing pulse, an extra one or a changed order fails.
    EXPECT_EQ(haptics->types(), (std::vector<HapticType>{HapticType::Selection, HapticType::MediumImpact}))
        << "the level start's pulse, then the death's";
    EXPECT_EQ(ends, std::vector<bool>{false}) << "the first lost level of a streak: it ends lost at once";
    EXPECT_FALSE(runner.animator()->GetBool("isRunning")) << "every opponent stops running";

    // The dead player hears no touch.
    ui.input.Move(0, At(0.9f, 0.5f));
    Frame();
    // The expected value is the heading the player died with. Had the drag to (0.9, 0.5) been
    // heard, x would no longer be 0.
    ExpectDirection({0, 0, 1}, "a drag after death");
    ui.input.Release(0, At(0.9f, 0.5f));
    Frame();

    // Gone as the revive will knock it out, else the revived body would touch it again.
    ui.world.DestroyImmediate(opponent.gameObject());
    ui.input.PressKey(Key::Space);
    Frame();
    EXPECT_TRUE(player->isAlive);
    EXPECT_TRUE(player->isRevive);
    EXPECT_FALSE(player->rig->isRagdoll());
    EXPECT_TRUE(player->hasBall);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_TRUE(circle->activeSelf());
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    ui.input.Move(0, At(0.8f, 0.5f));
    Frame();
    ExpectDirection({1, 0, 0}, "revived, the player steers again");
    ui.input.Release(0, At(0.8f, 0.5f));
    Frame();

    // A second space press while alive does not subscribe the handlers twice.
    ASSERT_EQ(Controller::onTouchDrag.subscriberCount(), 1u);
    ui.input.PressKey(Key::Space);
    Frame();
    EXPECT_EQ(Controller::onTouchDrag.subscriberCount(), 1u);
    EXPECT_EQ(Controller::onTouchEnter.subscriberCount(), 1u);
}

TEST(PlayerRevive, IsOfferedOncePerLevelFromTheThresholdOfLostLevelsInARowOn) {
    // The threshold is static and this test has no fixture to restore it, hence the copy here and
    // the write at the end.
    const int saved = AdManager::nbr_of_GameOver_before_revive;
    struct Case {
        int threshold, gameOvers;
        bool alreadyRevived, offered;
    };
    // The rows show two conditions that must both hold: not yet revived in this level, and at
    // least as many lost levels as the threshold. One loss against a threshold of 2 is refused and
    // two are accepted. A threshold of 0 offers with no loss at all, and an earlier revive refuses
    // even when the streak suffices.
    for (const Case c :
         {Case{1, 0, false, false}, Case{1, 1, false, true}, Case{1, 4, false, true}, Case{1, 1, true, false},
          Case{2, 1, false, false}, Case{2, 2, false, true}, Case{0, 0, false, true}}) {
        AdManager::nbr_of_GameOver_before_revive = c.threshold;
        EXPECT_EQ(Player::IsReviveAllowed(c.alreadyRevived, c.gameOvers), c.offered)
            << "threshold " << c.threshold << ", " << c.gameOvers << " lost in a row, revived " << c.alreadyRevived;
    }
    AdManager::nbr_of_GameOver_before_revive = saved;
}

// The revive offer of the UI scene, built in code, with the streak of lost levels set.
class PlayerReviveOffer : public PlayerTest {
protected:
    // This member and the offer below are initialised with the fixture, hence before SetUp builds
    // the managers and the player, and before a test sets its own streak.
    int savedGameOvers = SC_EndScreen::countGameOvers;
    test_support::ReviveOffer offer{ui.world};

    // Also runs after a failed ASSERT has left the test in the middle of an open offer, where the
    // time scale is 0, so both statics and pace are put back here and not in the test bodies.
    void TearDown() override {
        SC_EndScreen::countGameOvers = savedGameOvers;
        ui.world.time().timeScale = 1.0f;
        PlayerTest::TearDown();
    }
    // A defender's touch, far from everything else so that no other contact follows.
    void Die() { player->OnTriggerEnter(Opponent({20.0f, 1.0f, 20.0f})); }
};

TEST_F(PlayerReviveOffer, AfterALostLevelADeathOffersARevivePlayedOnOnceThenTheNextDeathEndsTheLevel) {
    SC_EndScreen::countGameOvers = 1;
    StartLevel();
    Die();
    ASSERT_FALSE(player->isAlive);
    EXPECT_TRUE(ends.empty()) << "the level waits for the offer";
    // At a quarter of the pace 57 frames are 0.95 s of real time but only about 0.24 s of game
    // time. A delay counted in game time would need some 240 frames, and the offer would still be
    // closed at frame 61.
    ui.world.time().timeScale = 0.25f;  // the offer's delay is real time, whatever the game's pace
    Frames(57);
    EXPECT_FALSE(offer.screen->isOffering()) << "the fall is seen first";
    Frames(4);
    ASSERT_TRUE(offer.screen->isOffering()) << "a second of real time after the death";
    EXPECT_EQ(ui.world.time().timeScale, 0.0f);

    // The request alone does not revive. The outcome comes with the closing of the ad, where true
    // leads to the revive and to the success event after the try.
    offer.screen->AdRequest();
    offer.ads->Close(true);
    EXPECT_TRUE(player->isAlive);
    EXPECT_TRUE(player->isRevive);
    EXPECT_FALSE(player->rig->isRagdoll());
    // The pace returns to 1, not to the 0.25 set before the offer opened.
    EXPECT_EQ(ui.world.time().timeScale, 1.0f);
    EXPECT_FALSE(offer.screen->isOffering());
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(offer.designEvents(),
              (std::vector<std::string>{"guiClick:rewardedAd:revive:try", "guiClick:rewardedAd:revive:success"}));
    Frame();

    // The streak is still 1, which was enough for an offer the first time, so only the revive
    // already used can make this death final.
    Die();
    EXPECT_EQ(ends, std::vector<bool>{false}) << "revived once in this level: the second death ends it";
    // A second and a half, well past the delay of one second, so an offer that was merely late
    // would be caught.
    Frames(90);
    EXPECT_FALSE(offer.screen->isOffering());
}

TEST_F(PlayerReviveOffer, TheFirstLostLevelOfAStreakEndsAtOnceAndADeadBodyDiesOnlyOnce) {
    SC_EndScreen::countGameOvers = 0;
    StartLevel();
    Die();
    Die();  // a second defender runs into the fallen body
    EXPECT_EQ(ends, std::vector<bool>{false}) << "one end for one death";
    Frames(90);
    EXPECT_FALSE(offer.screen->isOffering());

    // Nor does the final animation die: a knocked-out defender sliding into the dunking player.
    ends.clear();
    player->ResetBasketter();
    Frame();
    // With this streak a counted death would wait for the offer and leave the outcomes empty at
    // first. The empty list right after Die() therefore proves little by itself, and the 90 frames
    // that follow show that no offer was scheduled either.
    SC_EndScreen::countGameOvers = 1;
    player->StartShootingAnimation();
    Die();
    EXPECT_TRUE(ends.empty());
    Frames(90);
    EXPECT_FALSE(offer.screen->isOffering());
    // Only lost outcomes are counted, because the shot may report an end of its own during those
    // frames.
    EXPECT_EQ(std::count(ends.begin(), ends.end(), false), 0) << "the shot's own end is all there is";
}

TEST_F(PlayerReviveOffer, RefusedTheOfferLosesTheLevelAndTheSpaceKeyClosesAnOpenOne) {
    SC_EndScreen::countGameOvers = 2;
    StartLevel();
    Die();
    Frames(61);
    ASSERT_TRUE(offer.screen->isOffering());
    // The refusal: the level that had waited for the answer is now lost, and the clock stopped by
    // the offer runs again.
    offer.screen->Failure();
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_FALSE(player->isAlive) << "no-thanks leaves the player where it fell";
    EXPECT_EQ(ui.world.time().timeScale, 1.0f);

    // The tester's revive while an offer is open: the game must not stay frozen behind it.
    ends.clear();
    // Puts the player back by hand into a state in which a death counts and an offer is allowed.
    // With isAlive still false, the next Die() would be ignored as a second touch on a fallen
    // body.
    player->isRevive = false;
    player->isAlive = true;
    Die();
    Frames(61);
    ASSERT_TRUE(offer.screen->isOffering());
    ui.input.PressKey(Key::Space);
    Frame();
    EXPECT_TRUE(player->isAlive);
    EXPECT_FALSE(offer.screen->isOffering());
    EXPECT_FALSE(offer.parent->activeSelf());
    EXPECT_EQ(ui.world.time().timeScale, 1.0f);
    // Closing the offer by the key is not a refusal, so no lost level may be reported for it.
    EXPECT_TRUE(ends.empty());
}

TEST_F(PlayerTest, AShotCircleStartsTheShotOnItsCentreAndATrampolineTheBounce) {
    StartLevel();
    GameObject& trampoline = ui.world.CreateGameObject("Trampoline");
    trampoline.tag = "Trampoline";
    trampoline.transform().SetLocalPosition({1.0f, 0.2f, 6.0f});
    Collider& pad = trampoline.AddComponent<BoxCollider>(glm::vec3(1.0f));
    // The reaction is called directly with the collider, here and below, so no contact has to
    // arise in the physics and no frame passes between the steps.
    player->OnTriggerEnter(pad);
    EXPECT_EQ(player->trampolines, 1);
    EXPECT_EQ(player->trampolineAt, glm::vec3(1.0f, 0.2f, 6.0f));
    EXPECT_TRUE(player->isAlive) << "the bounce is not yet the final animation";

    GameObject& coin = ui.world.CreateGameObject("Coin");
    coin.tag = "Coin";
    player->OnTriggerEnter(coin.AddComponent<BoxCollider>(glm::vec3(1.0f)));
    // The sum of 1 is the trampoline's bounce from above. Had the coin started a shot or an end
    // animation, the sum would be higher.
    EXPECT_EQ(player->shots + player->trampolines + endAnimations, 1) << "another tag does nothing";

    GameObject& spot = ui.world.CreateGameObject("ShotCircle");
    spot.tag = "Shot";
    // The circle hangs at y = 3 on purpose: if its whole position were copied, the player would be
    // lifted there, and the height check below would fail.
    spot.transform().SetLocalPosition({1.5f, 3.0f, 5.0f});
    Collider& ring = spot.AddComponent<BoxCollider>(glm::vec3(1.0f));
    const float height = player->transform().position().y;
    player->OnTriggerEnter(ring);
    EXPECT_EQ(player->shots, 1);
    EXPECT_EQ(endAnimations, 1);
    EXPECT_EQ(trampoDunks, 0);
    EXPECT_FALSE(player->isAlive);
    EXPECT_FALSE(arrow->activeSelf());
    const glm::vec3 at = player->transform().position();
    EXPECT_FLOAT_EQ(at.x, 1.5f);
    EXPECT_FLOAT_EQ(at.z, 5.0f);
    EXPECT_FLOAT_EQ(at.y, height) << "onto the circle's centre on the ground plane, its own height kept";

    // The trampoline dunk raises both events, the end animation's first.
    std::vector<std::string> order;
    // The local vector is both the record and the owner key. The lambdas hold it by reference, so
    // they have to be unsubscribed before it goes out of scope. The fixture's own counters stay
    // subscribed beside them.
    Player::OnEndAnimationStarted.Subscribe([&] { order.push_back("end"); }, &order);
    Player::OnTrampoDunkStart.Subscribe([&] { order.push_back("trampo"); }, &order);
    player->StartTrampoDunk();
    Player::OnEndAnimationStarted.UnsubscribeOwner(&order);
    Player::OnTrampoDunkStart.UnsubscribeOwner(&order);
    EXPECT_EQ(order, (std::vector<std::string>{"end", "trampo"}));
}

// One row of the double-tap table. The name becomes the end of the test's name, so it has to be
// unique and may hold only letters, digits and underscores.
struct DoubleTapCase {
    const char* name;
    Mode mode;
    int gapFrames;          // between the two touch starts, at 60 frames a second
    bool firstUnderPrompt;  // the first tap is the one the prompt was still shown for
    bool withBall;
    bool dunks;
};

class PlayerDoubleTap : public PlayerTest, public ::testing::WithParamInterface<DoubleTapCase> {};

TEST_P(PlayerDoubleTap, DunksOnlyInTheDunkOnlyVariantsWithinTheIntervalAndWithTheBall) {
    const DoubleTapCase& c = GetParam();
    // Set after SetUp has built the managers and before the level starts. The fixture's TearDown
    // restores the former mode.
    SC_AbTestingManager::testing_value = c.mode;
    StartLevel(!c.firstUnderPrompt);
    // Assigned after the start, so that the row's value stands whatever the start of the level
    // left in it.
    player->hasBall = c.withBall;
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    ui.input.Release(0, At(0.5f, 0.5f));
    Frame();
    // The press and the release have used one frame each, so two are taken off: for a gap of 24 it
    // is 1 + 1 + 22, and the second touch starts 24 frames, or 0.4 s, after the first. A row needs
    // a gap of at least 2.
    Frames(c.gapFrames - 2);
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    EXPECT_EQ(player->dunks, c.dunks ? 1 : 0);
    EXPECT_EQ(endAnimations, c.dunks ? 1 : 0);
    if (c.dunks) {
        EXPECT_FALSE(player->isAlive);
        EXPECT_FALSE(arrow->activeSelf());
        EXPECT_FALSE(circle->activeSelf());
        // The player no longer listens: a third tap and a drag do nothing.
        ui.input.Release(0, At(0.5f, 0.5f));
        Frame();
        ui.input.Press(0, At(0.5f, 0.5f));
        Frame();
        ui.input.Move(0, At(0.9f, 0.5f));
        Frame();
        EXPECT_EQ(player->dunks, 1);
        // No finger has been dragged before the dunk, so the direction must still be the one the
        // player started with.
        ExpectDirection({0, 0, 1}, "after the dunk began");
    }
}

// The three dunk variants share one passing row, and each of the others changes a single thing in
// it. Gaps of 0.4 s and 0.6 s lie on either side of the interval. In the prompt's row the second
// tap comes long after the prompt is gone, yet the first one does not count towards a pair.
INSTANTIATE_TEST_SUITE_P(ByVariant, PlayerDoubleTap,
                         ::testing::Values(DoubleTapCase{"fulldunk", Mode::fulldunk, 24, false, true, true},
                                           DoubleTapCase{"fulldunkwithoutcrosspromo", Mode::fulldunkwithoutcrosspromo,
                                                         24, false, true, true},
                                           DoubleTapCase{"fulldunkhard", Mode::fulldunkhard, 24, false, true, true},
                                           DoubleTapCase{"too_slow", Mode::fulldunk, 36, false, true, false},
                                           DoubleTapCase{"first_tap_under_the_prompt", Mode::fulldunk, 24, true, true,
                                                         false},
                                           DoubleTapCase{"without_the_ball", Mode::fulldunk, 24, false, false, false},
                                           DoubleTapCase{"normal", Mode::normal, 24, false, true, false},
                                           DoubleTapCase{"dodge", Mode::dodge, 24, false, true, false},
                                           DoubleTapCase{"none", Mode::none, 24, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerFlipRule, ThresholdsOfDurationAndSwipeLength) {
    struct Case {
        float duration, length;
        bool flips;
    };
    // The rows enclose the limits from both sides, and the rule does not simply grow with the
    // time. Quick touches need a length of about 0.1: 0.09 fails at 0.2 s and 0.1 passes at 0.24
    // s. At 0.4 s, 0.15 fails and 0.2 passes. At 0.5 s even 0.3 fails, while from 0.6 s on long
    // swipes pass again, with 0.24 refused and 0.25 accepted.
    for (const Case c : {Case{0.2f, 0.15f, true},
                         {0.2f, 0.09f, false},
                         {0.24f, 0.1f, true},
                         {0.3f, 0.15f, false},
                         {0.4f, 0.15f, false},
                         {0.4f, 0.2f, true},
                         {0.5f, 0.3f, false},
                         {0.6f, 0.3f, true},
                         {0.6f, 0.24f, false},
                         {2.0f, 0.25f, true}}) {
        EXPECT_EQ(Player::IsFlipSwipe(c.duration, c.length), c.flips) << c.duration << " s, " << c.length;
    }
}

struct FlipCase {
    const char* name;
    Mode mode;
    bool underPrompt;
    int touchFrames;  // how long the finger stays down
    float swipe;      // the swipe's length, along screen right
    bool flips;
};

class PlayerFlip : public PlayerTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(PlayerFlip, ASwipeReleaseFlipsOnlyInDodgeOnceThePromptIsGone) {
    const FlipCase& c = GetParam();
    SC_AbTestingManager::testing_value = c.mode;
    StartLevel(!c.underPrompt);
    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    Frames(c.touchFrames);
    // The release as the controller hands it out: a touch of touchFrames frames, the swipe vector.
    ASSERT_NEAR(ui.world.time().timeSinceLevelLoad() - Controller::startMouseTime, c.touchFrames * kFrame, 1e-3);
    // The handler is called directly and the injected finger stays down, so the swipe is exactly
    // the row's vector and the controller does not compute one.
    player->Controller_OnTouchRelease({c.swipe, 0.0f, 0.0f});
    EXPECT_EQ(player->_is_jumping, c.flips);
    if (!c.flips) {
        EXPECT_FALSE(Running()) << "no flip: the run stops";
        return;
    }
    ExpectDirection({1, 0, 0}, "the flip goes along the swipe");
    EXPECT_GT(glm::dot(player->transform().forward(), glm::vec3(1, 0, 0)), 0.999f) << "turned to face it";
    // Taken once the flip has started but before a frame has moved the body. Ten frames, about
    // 0.17 s, must then lift it by more than half a unit.
    const float y0 = player->transform().position().y;
    Frames(10);
    EXPECT_GT(player->transform().position().y, y0 + 0.5f) << "the flip rises";

    // Touches during the flip are ignored.
    player->Controller_OnTouchEnter({0.5f, 0.5f, 0.0f});
    // From the touch above, this drag points straight up the screen, so a player that listened
    // would turn to (0, 0, 1).
    player->Controller_OnTouchDrag({0.5f, 0.9f, 0.0f});
    ExpectDirection({1, 0, 0}, "a drag during the flip");
    EXPECT_TRUE(player->_is_jumping) << "a touch does not cancel the flip";
    // With the 10 frames above this makes 50, or about 0.83 s, just past the end of the flip.
    Frames(40);
    EXPECT_FALSE(player->_is_jumping) << "the flip lasts 0.8 s";
    EXPECT_FLOAT_EQ(player->speed, 0.0f) << "the player stands until the next touch";
}

// Frames become durations: 12 are 0.2 s, where 0.15 is enough, 24 are 0.4 s, where it is not, and
// 36 are 0.6 s, where 0.3 is. The prompt's row must stay short: 1 frame of start, 1 of press and 6
// of touch are about 0.13 s, so the prompt is still up at the release.
INSTANTIATE_TEST_SUITE_P(ByVariant, PlayerFlip,
                         ::testing::Values(FlipCase{"quick_short", Mode::dodge, false, 12, 0.15f, true},
                                           FlipCase{"medium_short", Mode::dodge, false, 24, 0.15f, false},
                                           FlipCase{"long_far", Mode::dodge, false, 36, 0.3f, true},
                                           FlipCase{"under_the_prompt", Mode::dodge, true, 6, 0.5f, false},
                                           FlipCase{"cancelled_touch_zero_swipe", Mode::dodge, false, 6, 0.0f, false},
                                           FlipCase{"normal", Mode::normal, false, 12, 0.5f, false},
                                           FlipCase{"fulldunk", Mode::fulldunk, false, 12, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
