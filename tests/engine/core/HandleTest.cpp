// Handles: null once their target is destroyed, however it goes, and never answering for a newcomer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Part : Component {
    int hits = 0;
};
struct Coin : Part {};

// Runs a callback once, on its first Update.
struct OnFirstUpdate : Component {
    explicit OnFirstUpdate(std::function<void()> fn) : fn(std::move(fn)) {}
    void Update() override {
        if (fn) std::exchange(fn, {})();
    }
    std::function<void()> fn;
};

}  // namespace

TEST(Handle, ARebuiltLevelLeavesOldHandlesNullAndTheNewPiecesAnswerOnlyTheirOwn) {
    World world;
    GameObject* level = &world.CreateGameObject("level");
    Coin& coin = world.CreateGameObject("coin", &level->transform()).AddComponent<Coin>();
    const Handle<GameObject> oldLevel = MakeHandle(*level);
    const Handle<Coin> oldCoin = MakeHandle(coin);
    const Handle<Part> oldCoinAsPart = oldCoin;  // converts to a base
    ASSERT_EQ(oldLevel.Get(), level);
    ASSERT_EQ(oldCoin.Get(), &coin);
    EXPECT_EQ(oldCoinAsPart.Get(), &coin);

    Handle<Coin> newCoin;
    bool nullAtOnce = false;
    // The reset rebuilds the level in the middle of a frame: the old memory is still held for the
    // walk under way, but the handles must not answer any more.
    world.CreateGameObject("reset").AddComponent<OnFirstUpdate>([&] {
        world.DestroyImmediate(*level);
        nullAtOnce = !oldLevel && !oldCoin && !oldCoinAsPart;
        level = &world.CreateGameObject("level");
        newCoin = MakeHandle(world.CreateGameObject("coin", &level->transform()).AddComponent<Coin>());
    });
    world.Tick(kFrame);
    EXPECT_TRUE(nullAtOnce);

    // After the purge the freed slots go to the next objects made; the old handles stay null.
    for (int i = 0; i < 4; ++i) world.CreateGameObject("newcomer").AddComponent<Coin>();
    EXPECT_EQ(oldLevel.Get(), nullptr);
    EXPECT_EQ(oldCoin.Get(), nullptr);
    ASSERT_NE(newCoin.Get(), nullptr);
    EXPECT_EQ(&newCoin->gameObject().transform().parent()->gameObject(), level);
    EXPECT_NE(newCoin, oldCoin);
    EXPECT_EQ(newCoin, MakeHandle(*newCoin.Get()));
}

TEST(Handle, EveryWayOfDestructionEndsTheHandleAtItsOwnMoment) {
    World world;
    GameObject& host = world.CreateGameObject("host");
    Part& part = host.AddComponent<Part>();
    Coin& coin = host.AddComponent<Coin>();
    const Handle<Part> partHandle = MakeHandle(part);
    const Handle<Coin> coinHandle = MakeHandle(coin);
    const Handle<GameObject> hostHandle = MakeHandle(host);
    world.Tick(kFrame);

    // A queued Destroy takes effect at the end of the frame: until then the target answers.
    bool aliveDuringFrame = false;
    world.CreateGameObject("killer").AddComponent<OnFirstUpdate>([&] {
        world.Destroy(part);
        aliveDuringFrame = partHandle.Get() == &part;
    });
    world.Tick(kFrame);
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_FALSE(partHandle);
    EXPECT_EQ(coinHandle.Get(), &coin) << "a sibling component lives on";
    EXPECT_EQ(hostHandle.Get(), &host) << "and so does the object";

    // A single scene load ends everything not kept.
    world.RegisterScene("next", [](World& w) { w.CreateGameObject("fresh"); });
    world.LoadScene("next");
    world.Tick(kFrame);
    EXPECT_FALSE(hostHandle);
    EXPECT_FALSE(coinHandle);

    // Already destroyed, or no object at all: an empty handle.
    EXPECT_FALSE(MakeHandle(static_cast<Coin*>(nullptr)));
    EXPECT_EQ(MakeHandle(static_cast<Coin*>(nullptr)), Handle<Coin>{});
}

TEST(Handle, AHandleOutlivingItsWorldReadsNull) {
    Handle<GameObject> kept;
    {
        World world;
        kept = MakeHandle(world.CreateGameObject("kept"));
        world.DontDestroyOnLoad(*kept.Get());
        ASSERT_TRUE(kept);
    }
    EXPECT_EQ(kept.Get(), nullptr);
}

TEST(Handle, LookupsAllocateNothingAndHandlesOrderAsKeys) {
    World world;
    std::vector<Handle<Part>> handles;
    for (int i = 0; i < 8; ++i) handles.push_back(MakeHandle(world.CreateGameObject("p").AddComponent<Part>()));
    int live = 0;
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int round = 0; round < 100; ++round) {
                      for (const auto& h : handles) live += h ? 1 : 0;
                  }
              }),
              0);
    EXPECT_EQ(live, 800);
    std::map<Handle<Part>, int> byHandle;
    for (std::size_t i = 0; i < handles.size(); ++i) byHandle[handles[i]] = static_cast<int>(i);
    EXPECT_EQ(byHandle.size(), handles.size());
    EXPECT_EQ(byHandle.at(handles[3]), 3);
}
