// Touches given to widgets: the top-most live widget takes the press, groups that let touches
// through or are not interactable are skipped, and a taken touch is marked yet still reaches every
// reader of Input.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiScene.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Image;
using uitest::Placement;
using uitest::UiScene;

// Records every touch it sees in Update, as a game's touch controller would.
class TouchRecorder : public engine::Component {
public:
    std::vector<engine::Touch> seen;
    void Update() override {
        for (const engine::Touch& t : world().GetSystem<engine::Input>()->touches()) seen.push_back(t);
    }
};

struct RoutingScene : UiScene {
    std::vector<std::string> clicks;
    GameObject& back;
    GameObject& front;
    TouchRecorder& recorder;

    RoutingScene()
        : back(AddButton("back", canvas->gameObject())),
          front(AddButton("front", canvas->gameObject())),
          recorder(world.CreateGameObject("controller").AddComponent<TouchRecorder>()) {}

    // A 200 x 200 unit button at the canvas centre: pixels (220, 430)-(320, 530).
    GameObject& AddButton(const std::string& name, GameObject& parent) {
        GameObject& o = Widget(name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}}, &parent);
        o.AddComponent<Image>();
        OnCall(o.AddComponent<Button>().onClick, o, [this, name] { clicks.push_back(name); });
        return o;
    }
};

const glm::vec2 kCentre(270, 480);

TEST(EventRouting, TheTopMostWidgetTakesTheTouchWhichStillReachesInput) {
    RoutingScene ui;
    ui.Frame();
    ui.input.Press(3, kCentre);
    ui.Frame();
    ASSERT_NE(ui.TouchOf(3), nullptr);
    EXPECT_TRUE(ui.TouchOf(3)->taken);
    ui.input.Move(3, kCentre + glm::vec2(4, 0));
    ui.Frame();
    EXPECT_TRUE(ui.TouchOf(3)->taken) << "a touch stays taken for its whole life";
    ui.input.Release(3, kCentre + glm::vec2(4, 0));
    ui.Frame();
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"front"});
    // The controller saw the press, the move and the release, every one marked taken.
    ASSERT_EQ(ui.recorder.seen.size(), 3u);
    EXPECT_EQ(ui.recorder.seen[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(ui.recorder.seen[2].phase, engine::TouchPhase::Ended);
    for (const engine::Touch& t : ui.recorder.seen) EXPECT_TRUE(t.taken);
    // The same finger pressed again beside the widgets starts untaken.
    ui.Frame();
    ui.input.Press(3, {30, 30});
    ui.Frame();
    ASSERT_NE(ui.TouchOf(3), nullptr);
    EXPECT_FALSE(ui.TouchOf(3)->taken);
}

TEST(EventRouting, ATouchBesideEveryWidgetIsNotTaken) {
    RoutingScene ui;
    ui.input.Press(0, {30, 30});
    ui.Frame();
    ASSERT_NE(ui.TouchOf(0), nullptr);
    EXPECT_FALSE(ui.TouchOf(0)->taken);
    ui.input.Release(0, {30, 30});
    ui.Frame();
    EXPECT_TRUE(ui.clicks.empty());
    EXPECT_EQ(ui.recorder.seen.size(), 2u);
}

struct SkipCase {
    const char* name;
    void (*block)(GameObject& front);
    std::vector<std::string> clicks;
};

const SkipCase kSkipCases[] = {
    {"GroupLetsTouchesThrough", [](GameObject& f) { f.AddComponent<CanvasGroup>().blocksRaycasts = false; }, {"back"}},
    {"GroupNotInteractable", [](GameObject& f) { f.AddComponent<CanvasGroup>().interactable = false; }, {"back"}},
    {"ButtonNotInteractable", [](GameObject& f) { f.GetComponent<Button>()->interactable = false; }, {"back"}},
    {"ButtonSwitchedOff", [](GameObject& f) { f.GetComponent<Button>()->SetEnabled(false); }, {"back"}},
    {"ObjectInactive", [](GameObject& f) { f.SetActive(false); }, {"back"}},
    // Faded out but still blocking: a group's alpha does not decide touches.
    {"GroupFadedOut", [](GameObject& f) { f.AddComponent<CanvasGroup>().alpha = 0.0f; }, {"front"}},
};

class EventRoutingSkip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(EventRoutingSkip, TheTouchGoesToTheWidgetBelow) {
    RoutingScene ui;
    GetParam().block(ui.front);
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, GetParam().clicks);
    EXPECT_EQ(ui.recorder.seen.size(), 3u) << "every touch reaches the input layer";
}

INSTANTIATE_TEST_SUITE_P(Cases, EventRoutingSkip, ::testing::ValuesIn(kSkipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventRouting, AGroupDeepAboveSkipsEveryWidgetUnderIt) {
    RoutingScene ui;
    // A screen holding a third button over the other two, its root a group letting touches through.
    GameObject& screen = ui.Widget("screen", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    GameObject& inner = ui.Widget("inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &screen);
    ui.AddButton("screenButton", inner);
    auto& group = screen.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"front"});
    group.blocksRaycasts = true;
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"front", "screenButton"}));
}

TEST(EventRouting, APlainPanelInFrontTakesTheTouchWithoutAClick) {
    RoutingScene ui;
    GameObject& panel = ui.Widget("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    panel.AddComponent<Image>();
    ui.input.Press(0, kCentre);
    ui.Frame();
    EXPECT_TRUE(ui.TouchOf(0)->taken);
    ui.input.Release(0, kCentre);
    ui.Frame();
    EXPECT_TRUE(ui.clicks.empty());
    // A panel that is not a touch target lets it through.
    panel.GetComponent<Image>()->raycastTarget = false;
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"front"});
}

TEST(EventRouting, TheCanvasSortedHighestIsTriedFirst) {
    RoutingScene ui;
    GameObject& overlay = ui.world.CreateGameObject("overlay");
    auto& top = overlay.AddComponent<engine::Canvas>();
    ui.AddButton("overlayButton", overlay);
    top.sortingOrder = -1;  // below the first canvas, though created later
    ui.Tap(kCentre);
    top.sortingOrder = 1;
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"front", "overlayButton"}));
}

TEST(EventRouting, ACanvasOfACameraTakesTouchesAndDrawsOnlyWhileThatCameraDraws) {
    RoutingScene ui;
    ui.world.CreateGameObject("main camera").AddComponent<engine::Camera>();
    auto& shopCamera = ui.world.CreateGameObject("shop camera").AddComponent<engine::Camera>();
    shopCamera.depth = 1.0f;
    shopCamera.SetEnabled(false);
    GameObject& shop = ui.world.CreateGameObject("shop");
    auto& shopCanvas = shop.AddComponent<engine::Canvas>();
    shopCanvas.sortingOrder = 1;
    shopCanvas.worldCamera = engine::MakeHandle(shopCamera);
    // A picture of its own, so that its drawing shows as a batch apart.
    ui.AddButton("shopButton", shop).GetComponent<Image>()->sprite = engine::ProceduralTextures::SoftDot();
    // What the renderer's 2D pass would get, had it graphics (without, Render builds none).
    const auto drawnBatches = [&] {
        engine::UiDrawList list;
        return ui.events.DrawCanvases(ui.renderer.activeCamera(), list);
    };
    ui.Tap(kCentre);
    // One batch for the plain images of the first canvas; the shop's canvas is not drawn.
    EXPECT_EQ(drawnBatches(), 1);
    EXPECT_EQ(ui.events.lastBatchCount(), 0) << "a frame without graphics builds no drawing";
    shopCamera.SetEnabled(true);
    ui.Tap(kCentre);
    EXPECT_EQ(drawnBatches(), 2);
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"front", "shopButton"}));
    // A destroyed camera leaves a canvas that draws with any.
    ui.world.Destroy(shopCamera.gameObject());
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"front", "shopButton", "shopButton"}));
}

TEST(EventRouting, CanvasesMadeBeforeTheEventSystemAreFoundAndInactiveOnesJoinWhenSwitchedOn) {
    engine::World world;
    auto& input = world.AddSystem<engine::Input>();
    world.AddSystem<engine::Renderer>().SetDrawableSize({540, 960});
    std::vector<std::string> clicks;
    const auto button = [&](const std::string& name, bool active) {
        GameObject& root = world.CreateGameObject(name + " canvas");
        root.SetActive(active);
        root.AddComponent<engine::Canvas>().sortingOrder = active ? 0 : 1;
        GameObject& o = world.CreateGameObject(name, &root.transform());
        auto& r = o.AddComponent<engine::RectTransform>();
        r.SetSizeDelta({200, 200});
        o.AddComponent<Image>();
        UiScene::OnCall(o.AddComponent<Button>().onClick, o, [&clicks, name] { clicks.push_back(name); });
        return &root;
    };
    button("early", true);
    GameObject* later = button("hidden", false);
    GameObject* gone = button("gone", false);
    world.AddSystem<engine::EventSystem>();
    const auto tap = [&] {
        input.Press(0, kCentre);
        world.Tick(1.0f / 60.0f);
        input.Release(0, kCentre);
        world.Tick(1.0f / 60.0f);
    };
    tap();
    world.Destroy(*gone);  // never registered: nothing must point at it afterwards
    later->SetActive(true);
    tap();
    EXPECT_EQ(clicks, (std::vector<std::string>{"early", "hidden"}));
}

TEST(EventRouting, AReleaseOffTheButtonOrACancelDoesNotClick) {
    RoutingScene ui;
    ui.input.Press(0, kCentre);
    ui.Frame();
    ui.input.Release(0, {30, 30});
    ui.Frame();
    ui.input.Press(0, kCentre);
    ui.Frame();
    ui.input.Cancel(0);
    ui.Frame();
    EXPECT_TRUE(ui.clicks.empty());
}

TEST(EventRouting, AHandlerThatThrowsSwitchesItsButtonOffAndTheTouchesGoOn) {
    test_support::LogCapture log;
    RoutingScene ui;
    auto& front = *ui.front.GetComponent<Button>();
    UiScene::OnCall(front.onClick, ui.front, [] { throw std::runtime_error("no such screen"); });
    // Two fingers: one taps the front button, the other is held on it and released a frame later.
    ui.input.Press(0, kCentre);
    ui.input.Press(1, kCentre + glm::vec2(10, 10));
    ui.Frame();
    ui.input.Release(0, kCentre);
    ui.Frame();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Button on \"front\" failed in OnPointerClick: no such screen"), std::string::npos)
        << log.errors[0];
    EXPECT_FALSE(front.enabled());
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"front"}) << "the handlers before the faulty one ran";
    ui.input.Release(1, kCentre + glm::vec2(10, 10));
    ui.Frame();
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"front"}) << "a switched-off button lets go of its touches";
    // The touch now goes to the button below.
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"front", "back"}));
}

TEST(EventRouting, AButtonDestroyedWhileHeldIsLetGo) {
    RoutingScene ui;
    ui.input.Press(0, kCentre);
    ui.Frame();
    ui.world.Destroy(ui.front);
    ui.Frame();
    ui.input.Release(0, kCentre);
    ui.Frame();
    EXPECT_TRUE(ui.clicks.empty());
    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"back"});
}

}  // namespace
