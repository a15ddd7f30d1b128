// The shot circle and the trampoline from the shipped templates: the circle goes when the player's
// final animation starts and is hidden from the start in the dunk-only variants; every trampoline
// of the level bounces when the trampoline dunk starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/player/Player.h"
#include "game/player/fogEnvironmentSystem.h"
#include "game/save/SaveManager.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"

using engine::GameObject;
using Mode = SC_AbTestingManager::testing_modes;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each test gets a new save container and its own session, whose world is driven only through
// Frames. The variant is static and outlives the session, so it is the one piece of state a test
// could pass on to the next.
class LevelProps : public ::testing::Test {
protected:
    void SetUp() override {
        SaveManager::NewContainer();
        session = std::make_unique<testsupport::GameDataSession>(test_support::ShippedData().root());
    }
    void TearDown() override {
        // The world goes first, while the variant it was built under still holds; the static is
        // then put back to none for the next test.
        session.reset();
        SC_AbTestingManager::testing_value = Mode::none;
    }
    engine::World& world() { return session->world; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Tick(kFrame);
    }
    // The world owns the object, so a test that expects it to be destroyed keeps a Handle instead
    // of this reference.
    GameObject& Prop(const char* file) { return session->builder->Instantiate(std::string("templates/") + file); }
    // A level manager of `variant` over a bare court, as the Gameplay scene would hold it.
    void LevelUnder(Mode variant) {
        // Set before the manager and any prop exist, so that whatever reads the variant during its
        // start sees the right one.
        SC_AbTestingManager::testing_value = variant;
        // The builder captures nothing, so it can be called long after this function has returned,
        // when the manager builds its level.
        world().RegisterTemplate("court", [](engine::World& w, engine::Transform* parent) -> GameObject& {
            GameObject& root = w.CreateGameObject("Court", parent);
            w.CreateGameObject("Player", &root.transform());
            w.CreateGameObject("StartDunkCamera", &root.transform()).AddComponent<engine::Camera>();
            w.CreateGameObject("LevelWall", &root.transform()).AddComponent<engine::BoxCollider>(glm::vec3(8, 4, 40));
            w.CreateGameObject("Shot3Points", &root.transform());
            return root;
        });
        LevelManager& manager = world().CreateGameObject("Level").AddComponent<LevelManager>();
        // The fields are filled after AddComponent but before the first tick, in which the
        // manager's Start builds the level from them.
        manager.gameContainerRef = engine::MakeHandle(world().CreateGameObject("GameContainer"));
        manager.listLevels = {{"court"}};
        manager.listBonusLevels = {{"court"}};
    }

    // Declared before session, so it is constructed earlier and destroyed later than the world.
    test_support::LogCapture quiet;
    std::unique_ptr<testsupport::GameDataSession> session;
};

TEST_F(LevelProps, TheShotCircleGoesWhenTheFinalAnimationStarts) {
    LevelUnder(Mode::normal);
    engine::Handle<GameObject> circle = engine::MakeHandle(Prop("shot_circle.json"));
    Frames(1);
    // Without this check a circle that was hidden from the start could not be told from one
    // removed by the event.
    ASSERT_TRUE(circle.Get()->activeSelf());
    Player::OnEndAnimationStarted.Raise();
    // Destruction completes at the end of a frame, so the handle is read only after one more tick.
    Frames(1);
    EXPECT_EQ(circle.Get(), nullptr);
}

TEST_F(LevelProps, InADunkOnlyVariantTheShotCircleIsHiddenFromTheStart) {
    LevelUnder(Mode::fulldunk);
    engine::Handle<GameObject> circle = engine::MakeHandle(Prop("shot_circle.json"));
    Frames(1);
    // Hidden is not removed: the object must still exist, and the next line dereferences it.
    ASSERT_NE(circle.Get(), nullptr);
    EXPECT_FALSE(circle.Get()->activeSelf());
}

TEST_F(LevelProps, EveryTrampolineBouncesWhenTheTrampolineDunkStarts) {
    GameObject& used = Prop("trampoline.json");
    GameObject& other = Prop("trampoline.json");
    Frames(2);
    for (const GameObject* t : {&used, &other}) EXPECT_TRUE(t->GetComponent<engine::Animator>()->IsInState(0, "Rest"));
    // The event names no trampoline, so both must react although a player would stand on only one.
    Player::OnTrampoDunkStart.Raise();
    Frames(2);
    for (const GameObject* t : {&used, &other})
        EXPECT_TRUE(t->GetComponent<engine::Animator>()->IsInState(0, "Bounce"));
    Player::OnEndAnimationStarted.Raise();  // the final animation alone bounces nothing
    // About 0.67 s is enough for the bounce to end and both animators to fall back to Rest on
    // their own.
    Frames(40);
    for (const GameObject* t : {&used, &other}) EXPECT_TRUE(t->GetComponent<engine::Animator>()->IsInState(0, "Rest"));
}

// Which objects a level shows by the variant: those meant for the dunk-only variants there, the
// others everywhere else, none of them in both.
TEST_F(LevelProps, DunkModeObjectsShowOnlyInTheirKindOfPlay) {
    struct Case {
        Mode variant;
        bool dunkOnly;
    };
    for (const Case c :
         {Case{Mode::normal, false}, Case{Mode::dodge, false}, Case{Mode::none, false}, Case{Mode::fulldunk, true},
          Case{Mode::fulldunkwithoutcrosspromo, true}, Case{Mode::fulldunkhard, true}}) {
        // All six cases share one test body, so a failure prints the number of the variant it
        // happened in.
        SCOPED_TRACE(static_cast<int>(c.variant));
        LevelUnder(c.variant);
        // The two signs differ only in the flag, so one must be shown and the other hidden: under
        // fulldunk this one is active and RunSign is not, under normal the reverse.
        GameObject& dunkSign = session->Build(
            {{"name", "DunkSign"}, {"components", {{"DisableEnableOnDunkMode", {{"toEnableOnDunkMode", true}}}}}});
        GameObject& runSign = session->Build(
            {{"name", "RunSign"}, {"components", {{"DisableEnableOnDunkMode", {{"toEnableOnDunkMode", false}}}}}});
        Frames(1);
        EXPECT_EQ(dunkSign.activeSelf(), c.dunkOnly);
        EXPECT_EQ(runSign.activeSelf(), !c.dunkOnly);
        // The world is shared by all cases. The signs and the manager are destroyed and a frame is
        // run, so the next variant starts without them.
        world().Destroy(dunkSign);
        world().Destroy(runSign);
        world().Destroy(LevelManager::Instance->gameObject());
        Frames(1);
    }
}

TEST_F(LevelProps, TheFogIsClearTo80MetresAndFullAt130OverTheScenesOwnSettings) {
    // The scene's own values differ from the expected ones in all three settings (off, 40, 120
    // against on, 80, 130), so none of the checks can pass by leaving the scene's value in place.
    GameObject& lighting = session->Build(
        {{"name", "Lighting"},
         {"components",
          {{"SceneRenderSettings", {{"fog", false}, {"fogStartDistance", 40}, {"fogEndDistance", 120}}},
           {"fogEnvironmentSystem", engine::Json::object()}}}});
    Frames(1);
    const engine::RenderSettings& settings = engine::Renderer::Of(world()).renderSettings;
    EXPECT_TRUE(settings.fog);
    EXPECT_FLOAT_EQ(settings.fogStartDistance, 80.0f);
    EXPECT_FLOAT_EQ(settings.fogEndDistance, 130.0f);
    EXPECT_NE(lighting.GetComponent<fogEnvironmentSystem>(), nullptr);
}

}  // namespace
