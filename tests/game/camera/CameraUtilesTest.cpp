// The camera rig: the run follow with its lag and x range, the placement by Target, the reset at
// each level build, the dunk camera and its shrinking focus, the shot camera with the flight's
// time scale, and the shakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/Basketter.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TimeManager.h"
#include "game/player/Ball.h"
#include "game/player/DunkUitles.h"
#include "game/player/Player.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Math::Euler;

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec3 kOffset{0.0f, 4.0f, -6.0f};

// Records, at the start of each physics step, the flight's progress and the time scale that the
// previous step of the flight wrote.
class StepRecorder : public engine::Component {
public:
    struct Step {
        float elapsed;
        float timeScale;
        float stepLength;
    };
    const CameraUtiles* rig = nullptr;
    std::vector<Step> steps;
    void FixedUpdate() override {
        steps.push_back({rig->elapsedTime, world().time().timeScale, world().time().fixedDeltaTime});
    }
};

// A world with the rig (its main and shop cameras as children), the time manager, the player's
// character (whose tuning the dunk and shot read), a followed target and the level's cameras,
// hoop, ball and dunk focus. The world is stepped a frame at a time.
class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        LevelManager::LevelBounds = engine::Bounds(glm::vec3(0.0f, 1.0f, 14.0f), glm::vec3(100.0f, 2.0f, 28.0f));
        world.CreateGameObject("TimeManager").AddComponent<TimeManager>();
        world.Instantiate([this](engine::World& w, engine::Transform*) -> engine::GameObject& {
            engine::GameObject& root = w.CreateGameObject("CameraRig");
            main = &w.CreateGameObject("MainCamera", &root.transform()).AddComponent<engine::Camera>();
            main->transform().SetLocalRotation(Euler(15.0f, 0.0f, 0.0f));
            shop = &w.CreateGameObject("ShopCamera", &root.transform()).AddComponent<engine::Camera>();
            rig = &root.AddComponent<CameraUtiles>();
            rig->offset = kOffset;
            rig->maxDistance = 10.0f;
            rig->targetForwardPower = 0.0f;
            rig->mainCamera = engine::MakeHandle(main);
            rig->shopCamera = engine::MakeHandle(shop);
            return root;
        });
        player = &world.CreateGameObject("Character").AddComponent<Player>();
        player->dunkTransitionTime = 0.5f;
        player->shootTransitionTime = 0.5f;
        target = &world.CreateGameObject("Target");

        engine::GameObject& level = world.CreateGameObject("Level");
        // A turned parent: the shake must put back the local rotation under it exactly.
        level.transform().SetLocalRotation(Euler(0.0f, 10.0f, 0.0f));
        dunkCamera = &world.CreateGameObject("StartDunkCamera", &level.transform()).AddComponent<engine::Camera>();
        dunkCamera->transform().SetLocalPosition({3.0f, 2.0f, 20.0f});
        shotCamera = &world.CreateGameObject("ShotCamera", &level.transform()).AddComponent<engine::Camera>();
        shotCamera->transform().SetLocalPosition({-4.0f, 3.0f, 10.0f});
        hoop = &world.CreateGameObject("Hoop", &level.transform());
        hoop->transform().SetLocalPosition({0.0f, 3.05f, 26.0f});
        // Untagged: the rig follows the level's Ball, not whatever carries the tag.
        ball = &world.CreateGameObject("Ball", &level.transform());
        ball->AddComponent<Ball>();
        ball->transform().SetLocalPosition({0.0f, 2.0f, 12.0f});
        focus = &world.CreateGameObject("PlayerDunkFocus", &player->transform());
        focus->transform().SetLocalPosition({0.2f, 1.2f, 0.3f});
        rig->startDunkCamera = engine::MakeHandle(dunkCamera);
        Frame();  // the characters start
    }
    void TearDown() override { LevelManager::LevelBounds = {}; }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.Tick(kFrame);
    }
    // The level is built: the rig follows the target and reads the x range.
    void BuildLevel() {
        rig->SetTarget(&target->transform());
        LevelManager::OnLevelCreated.Raise();
    }
    glm::vec3 CameraPosition() const { return main->transform().position(); }

    engine::World world;
    CameraUtiles* rig = nullptr;
    engine::Camera* main = nullptr;
    engine::Camera* shop = nullptr;
    Player* player = nullptr;
    engine::GameObject* target = nullptr;
    engine::Camera* dunkCamera = nullptr;
    engine::Camera* shotCamera = nullptr;
    engine::GameObject* hoop = nullptr;
    engine::GameObject* ball = nullptr;
    engine::GameObject* focus = nullptr;
};

void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Cosine of the angle between a camera's view axis and the direction to `point`: 1 when it looks
// straight at it.
float LooksAt(const engine::Camera& camera, const glm::vec3& point) {
    return glm::dot(camera.transform().forward(), glm::normalize(point - camera.transform().position()));
}

TEST_F(CameraRig, SettingTheTargetPlacesTheCameraAtOnceWithTheLookAheadOnlyAcross) {
    rig->targetForwardPower = 2.0f;
    target->transform().SetLocalPosition({3.0f, 0.5f, 40.0f});
    target->transform().SetLocalRotation(Euler(0.0f, 90.0f, 0.0f));  // facing +x
    const glm::quat turn = main->transform().rotation();
    rig->SetTarget(&target->transform());
    // No frame has run: the goal is 2 along +x; z keeps to the target's own z.
    ExpectVecNear(CameraPosition(), {3.0f + 2.0f, 0.5f + 4.0f, 40.0f - 6.0f}, "placed on the goal");
    EXPECT_EQ(main->transform().rotation(), turn) << "placing never turns the camera";
}

struct LagCase {
    glm::vec3 move;  // of the target, from where the camera sat on its goal
    float covered;   // fraction of the gap covered in the next frame
};

TEST_F(CameraRig, TheLagCoversTheFractionDistanceOverMaxDistanceOfTheGapAndArrivesBeyondIt) {
    const LagCase cases[] = {
        {{15.0f, 0.0f, 0.0f}, 1.0f},  // beyond maxDistance: there in one frame
        {{10.0f, 0.0f, 0.0f}, 1.0f},  // at maxDistance
        {{-5.0f, 0.0f, 0.0f}, 0.5f},  // half maxDistance: half the gap
        {{3.0f, 4.0f, 0.0f}, 0.5f},   // the same in x and y together (5 away)
        {{2.0f, 0.0f, 0.0f}, 0.2f},
    };
    BuildLevel();
    GameManager::OnGameStart.Raise();
    for (const LagCase& c : cases) {
        target->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        rig->SetTarget(&target->transform());
        const glm::vec3 before = CameraPosition();
        target->transform().SetLocalPosition(c.move);
        Frame();
        ExpectVecNear(CameraPosition() - before, c.move * c.covered, "covered in one frame");
        EXPECT_NEAR(rig->currentToTargetDistance, glm::length(c.move), 1e-4f);
    }
}

TEST_F(CameraRig, AlongTheCourtTheCameraKeepsToTheTargetWithoutLookAheadOrLag) {
    rig->targetForwardPower = 2.5f;
    BuildLevel();
    GameManager::OnGameStart.Raise();
    for (int i = 1; i <= 30; ++i) {
        target->transform().SetLocalPosition({0.0f, 0.0f, 0.15f * static_cast<float>(i)});
        Frame();
        EXPECT_FLOAT_EQ(CameraPosition().z, target->transform().position().z + kOffset.z) << "frame " << i;
    }
}

TEST_F(CameraRig, BeyondTheLevelsXRangeTheCameraStopsAtTheEdgeButFollowsInYAndZ) {
    LevelManager::LevelBounds = engine::Bounds(glm::vec3(1.0f, 1.0f, 14.0f), glm::vec3(15.0f, 2.0f, 28.0f));
    BuildLevel();
    GameManager::OnGameStart.Raise();
    EXPECT_FLOAT_EQ(rig->minX, -6.5f);
    EXPECT_FLOAT_EQ(rig->maxX, 8.5f);
    for (const float x : {30.0f, -30.0f}) {
        target->transform().SetLocalPosition({x, 1.5f, 9.0f});
        Frame(3);
        const float edge = x > 0.0f ? 8.5f : -6.5f;
        ExpectVecNear(CameraPosition(), {edge, 1.5f + kOffset.y, 9.0f + kOffset.z}, "at the edge, following y and z");
    }
}

TEST_F(CameraRig, StoppedTheCameraStaysWhereItIs) {
    BuildLevel();
    GameManager::OnGameStart.Raise();
    GameManager::OnGameStop.Raise();
    const glm::vec3 before = CameraPosition();
    target->transform().SetLocalPosition({4.0f, 0.0f, 12.0f});
    Frame(5);
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_FALSE(rig->DoAction);
}

TEST_F(CameraRig, TheLevelBuildSwitchesBackToTheMainCameraSkippingUnsetOnes) {
    main->SetEnabled(false);
    shop->SetEnabled(true);
    dunkCamera->SetEnabled(true);
    // The level's shot camera is not the rig's until a shot starts: the reset leaves it alone.
    shotCamera->SetEnabled(true);
    LevelManager::LevelBounds = engine::Bounds(glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(10.0f, 1.0f, 1.0f));
    LevelManager::OnLevelCreated.Raise();
    EXPECT_TRUE(main->enabled());
    EXPECT_FALSE(shop->enabled());
    EXPECT_FALSE(dunkCamera->enabled());
    EXPECT_TRUE(shotCamera->enabled()) << "not the rig's shot camera yet";
    EXPECT_FLOAT_EQ(rig->minX, -3.0f);
    EXPECT_FLOAT_EQ(rig->maxX, 7.0f);

    // A rig without shop or dunk camera (the old level's gone) resets the rest.
    rig->shopCamera = {};
    world.DestroyImmediate(dunkCamera->gameObject());
    main->SetEnabled(false);
    LevelManager::OnLevelCreated.Raise();
    EXPECT_TRUE(main->enabled());
}

TEST_F(CameraRig, TheDunkCameraTracksTheFocusAsItShrinksStraightToTheBody) {
    BuildLevel();
    GameManager::OnGameStart.Raise();
    const glm::vec3 start = focus->transform().localPosition();
    Basketter::OnDunkStart.Raise();
    EXPECT_FALSE(main->enabled());
    EXPECT_TRUE(dunkCamera->enabled());
    EXPECT_EQ(rig->targetFocus.Get(), focus);
    EXPECT_EQ(rig->playerSpineStartPos, start);
    for (int i = 0; i < 40; ++i) {
        Frame();
        const float t = engine::Math::Clamp01(rig->elapsedTime / player->dunkTransitionTime);
        ExpectVecNear(focus->transform().localPosition(), start * (1.0f - t), "on the straight line to the origin");
        EXPECT_NEAR(LooksAt(*dunkCamera, focus->transform().position()), 1.0f, 1e-5f) << "frame " << i;
    }
    EXPECT_EQ(focus->transform().localPosition(), glm::vec3(0.0f)) << "at the body's origin after the jump";
    EXPECT_GE(rig->elapsedTime, player->dunkTransitionTime);
    const float elapsed = rig->elapsedTime;
    Frame(5);
    EXPECT_EQ(rig->elapsedTime, elapsed) << "the shrink has ended";
}

TEST_F(CameraRig, AShakeFadesOutAndLeavesTheCameraExactlyAsItWas) {
    BuildLevel();
    Basketter::OnDunkStart.Raise();
    Frame(10);
    const glm::quat local = dunkCamera->transform().localRotation();
    const glm::quat rotation = dunkCamera->transform().rotation();
    rig->StartDunkScreenShake();
    EXPECT_FALSE(rig->DoAction) << "the camera stops tracking for the shake";
    focus->transform().SetLocalPosition({3.0f, 0.0f, 0.0f});  // it would turn after the focus
    bool moved = false;
    for (int frame = 0; frame < 70; ++frame) {
        Frame();
        moved = moved || dunkCamera->transform().localRotation() != local;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(dunkCamera->transform().localRotation(), local) << "restored exactly";
    EXPECT_EQ(dunkCamera->transform().rotation(), rotation);
}

// The dunk shake after a dunk of `grade`, frame by frame: the Euler angles composed before the
// dunk camera's rotation, from the same random draws each time.
struct ShakeRecord {
    std::vector<glm::vec3> angles;
    int frames = 0;
};

ShakeRecord RecordShake(engine::World& world, CameraUtiles& rig, Player& player, engine::Camera& camera,
                        Basketter::eEndState grade) {
    player.endState = grade;
    world.random().Seed(1234u);
    const glm::quat r0 = camera.transform().rotation();
    rig.StartDunkScreenShake();
    ShakeRecord record;
    for (int frame = 0; frame < 80; ++frame) {
        const glm::quat q = camera.transform().rotation();
        if (q == r0 && frame > 0) break;
        glm::vec3 e = engine::Math::EulerAngles(q * glm::inverse(r0));
        for (int a = 0; a < 3; ++a)
            if (e[a] > 180.0f) e[a] -= 360.0f;
        record.angles.push_back(e);
        ++record.frames;
        world.Tick(kFrame);
    }
    return record;
}

TEST_F(CameraRig, APerfectDunkShakesThreeTimesAsHardAndEveryShakeTiltsOnlyForward) {
    BuildLevel();
    Basketter::OnDunkStart.Raise();
    Frame(40);  // the focus has reached the body
    const ShakeRecord normal = RecordShake(world, *rig, *player, *dunkCamera, Basketter::eEndState::Normal);
    const ShakeRecord fail = RecordShake(world, *rig, *player, *dunkCamera, Basketter::eEndState::Fail);
    const ShakeRecord perfect = RecordShake(world, *rig, *player, *dunkCamera, Basketter::eEndState::Perfect);
    // A second of frames (the sum of sixty frame times may fall a hair short of one second).
    ASSERT_GE(normal.frames, 60);
    ASSERT_LE(normal.frames, 61);
    ASSERT_EQ(perfect.frames, normal.frames);
    for (int i = 0; i < normal.frames; ++i) {
        const float fade = 1.0f - static_cast<float>(i) / 60.0f;
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(normal.angles[i][a], -1e-3f) << "frame " << i;
            EXPECT_LE(normal.angles[i][a], CameraUtiles::kDunkShakeIntensity * fade + 1e-3f) << "frame " << i;
            EXPECT_NEAR(fail.angles[i][a], normal.angles[i][a], 1e-4f) << "a fail shakes as a good dunk";
            EXPECT_NEAR(perfect.angles[i][a], 3.0f * normal.angles[i][a], 2e-2f) << "frame " << i;
        }
    }
    float peak = 0.0f;
    for (const glm::vec3& e : perfect.angles) peak = std::max({peak, e.x, e.y, e.z});
    EXPECT_GT(peak, 2.0f * CameraUtiles::kDunkShakeIntensity) << "well past a good dunk's 2 degrees";
}

TEST_F(CameraRig, TheShotCameraWatchesTheHoopThenTheBallAimingLowerAsItFlies) {
    BuildLevel();
    GameManager::OnGameStart.Raise();
    main->SetEnabled(true);
    shotCamera->SetEnabled(false);
    Basketter::OnShotStart.Raise();
    EXPECT_FALSE(main->enabled());
    EXPECT_TRUE(shotCamera->enabled());
    EXPECT_EQ(rig->shotCamera.Get(), shotCamera);
    EXPECT_EQ(rig->targetFocus.Get(), ball) << "Ball::Instance";
    EXPECT_NEAR(LooksAt(*shotCamera, hoop->transform().position()), 1.0f, 1e-5f) << "first the hoop";
    Frame();
    EXPECT_NEAR(LooksAt(*shotCamera, ball->transform().position()), 1.0f, 1e-5f) << "then the ball";

    rig->shotFieldOfViewRatioOverTime = engine::AnimationCurve::Linear(0.0f, 0.25f, 1.0f, 1.0f);
    StepRecorder& recorder = world.CreateGameObject("Recorder").AddComponent<StepRecorder>();
    recorder.rig = rig;
    Frame();                          // the recorder starts
    DunkUitles::OnShootTime.Raise();  // the shot clip's release, through the character's relay
    bool shaking = false;
    for (int i = 0; i < 200 && !shaking; ++i) {
        ball->transform().SetLocalPosition(ball->transform().localPosition() + glm::vec3(0.0f, 0.01f, 0.1f));
        Frame();
        if (!rig->DoAction) {
            shaking = true;
        } else {
            const glm::vec3 aim = ball->transform().position() + glm::vec3(0.0f, rig->shotOffset, 0.0f);
            EXPECT_NEAR(LooksAt(*shotCamera, aim), 1.0f, 1e-5f) << "below the ball by the offset";
        }
    }
    ASSERT_TRUE(shaking) << "the flight ends in the drop shake";
    EXPECT_FLOAT_EQ(rig->shotOffset, CameraUtiles::kShotOffsetAtEnd);

    // Each physics step of the flight wrote the curve's scale at its progress, and the flight
    // advanced by the step's own (scaled) length.
    const float duration = player->shootTransitionTime;
    std::size_t flightSteps = 0;
    for (std::size_t i = 1; i < recorder.steps.size(); ++i) {
        const StepRecorder::Step& s = recorder.steps[i];
        if (s.elapsed <= 0.0f || recorder.steps[i - 1].elapsed >= duration) continue;
        ++flightSteps;
        const float f = engine::Math::Clamp01(s.elapsed / duration);
        EXPECT_NEAR(s.timeScale, rig->shotFieldOfViewRatioOverTime.Evaluate(f), 1e-5f) << "step " << i;
        EXPECT_NEAR(s.stepLength, TimeManager::fixedDeltaTime * s.timeScale, 1e-6f);
        if (s.elapsed < duration && i + 1 < recorder.steps.size()) {
            EXPECT_NEAR(recorder.steps[i + 1].elapsed - s.elapsed, s.stepLength, 1e-6f) << "step " << i;
        }
    }
    EXPECT_GT(flightSteps, 25u) << "a slowed half second of physics steps";
}

TEST_F(CameraRig, AFlightCurveThatStopsTimeStillEnds) {
    BuildLevel();
    Basketter::OnShotStart.Raise();
    rig->shotFieldOfViewRatioOverTime = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
    rig->StartShotCoroutine();
    int frames = 0;
    while (rig->DoAction && frames < 2000) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(rig->DoAction) << "the flight never ended: no physics step runs at a time scale of 0";
    EXPECT_GT(world.time().timeScale, 0.0f);
}

TEST_F(CameraRig, TheDunkAndShotModesNameAMissingLevelObjectAndHoldStill) {
    test_support::LogCapture log;
    world.DestroyImmediate(*focus);
    world.DestroyImmediate(shotCamera->gameObject());
    BuildLevel();
    Basketter::OnDunkStart.Raise();
    Frame(3);
    EXPECT_TRUE(dunkCamera->enabled()) << "the dunk camera still shows the dunk, untracked";
    Basketter::OnShotStart.Raise();
    Frame(3);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("\"PlayerDunkFocus\""), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("\"ShotCamera\""), std::string::npos) << log.errors[1];

    // A level without its dunk camera: the run camera stays on rather than leave no camera.
    LevelManager::OnLevelCreated.Raise();
    world.DestroyImmediate(dunkCamera->gameObject());
    Basketter::OnDunkStart.Raise();
    EXPECT_TRUE(main->enabled());
    EXPECT_TRUE(std::any_of(log.errors.begin(), log.errors.end(),
                            [](const std::string& e) { return e.find("\"StartDunkCamera\"") != std::string::npos; }));
}

}  // namespace
