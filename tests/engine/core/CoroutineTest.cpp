// Timed sequences: the clocks they wait on, inline and separate sub-sequences, stopping, and the
// reuse of their storage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A component whose sequences write down each stage they reach, so a test can compare the whole
// log with the expected order.
class Sequencer : public Component {
public:
    std::vector<std::string> log;
    // Both fields keep -1 until a sequence calls Mark. They then hold the clocks of the latest
    // resumption only, while the log keeps every one.
    int resumedAtFrame = -1;
    double resumedAtRealTime = -1;

    Co WaitGame(double seconds) {
        co_await WaitForSeconds(seconds);
        Mark("game");
    }
    Co WaitReal(double seconds) {
        co_await WaitForSecondsRealtime(seconds);
        Mark("real");
    }
    // The mark comes after n resumptions, so a sequence started before the first tick marks in
    // frame n. With n of 0 it would mark without waiting at all.
    Co Frames(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame();
        Mark("frames");
    }
    Co Steps(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitForFixedUpdate();
            log.push_back("step" + std::to_string(world().time().fixedStepCount));
        }
    }
    // The name is taken by value because it is read again after the wait. A reference to the
    // caller's temporary would dangle by then.
    Co Child(std::string name) {
        log.push_back(name + ">");
        co_await NextFrame();
        log.push_back(name + "<");
    }
    // Covers both ways of waiting for a sub-sequence: "a" and "b" are awaited inline as part of
    // this sequence, while "c" is started as a sequence of its own and awaited through its handle.
    Co Parent() {
        log.push_back("parent>");
        co_await Child("a");
        co_await Child("b");
        Coroutine separate = StartCoroutine(Child("c"));
        co_await separate;
        log.push_back("parent<");
    }
    Co StopsItself() {
        log.push_back("before");
        // The call stops the very sequence that is running it. The body still carries on to its
        // next wait, and it is that wait which never returns.
        StopAllCoroutines();
        co_await NextFrame();
        log.push_back("after");  // never reached
    }
    Co Forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }

private:
    void Mark(const char* what) {
        log.push_back(what);
        resumedAtFrame = static_cast<int>(world().time().frameCount);
        resumedAtRealTime = world().time().unscaledTime;
    }
};

struct Fixture : ::testing::Test {
    World world;
    // Initialised from world, so it must stay declared after it: members are constructed in order
    // of declaration.
    Sequencer& seq = world.CreateGameObject("seq").AddComponent<Sequencer>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Tick(kFrame);
    }
};

}  // namespace

TEST_F(Fixture, GameSecondsStretchWithTheTimeScale) {
    world.time().timeScale = 0.25f;
    seq.StartCoroutine(seq.WaitGame(1.0));
    // At a quarter speed each frame adds 1/240 s of game time, so one game second takes 240
    // frames, or 4 s of real time. After 239 frames the wait must still hold.
    Run(239);
    EXPECT_TRUE(seq.log.empty());
    Run(1);
    EXPECT_EQ(seq.log, std::vector<std::string>{"game"});
    EXPECT_NEAR(seq.resumedAtRealTime, 4.0, 1e-4);
}

TEST_F(Fixture, RealSecondsGoOnWhileGameTimeStands) {
    world.time().timeScale = 0.0f;
    seq.StartCoroutine(seq.WaitGame(0.5));
    seq.StartCoroutine(seq.WaitReal(0.5));
    // Far more than the 30 frames that half a real second takes, so the game wait has every chance
    // to end wrongly while its clock stands still.
    Run(120);
    EXPECT_EQ(seq.log, std::vector<std::string>{"real"});
    EXPECT_EQ(seq.resumedAtFrame, 30);
    world.time().timeScale = 1.0f;
    Run(30);
    EXPECT_EQ(seq.log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(Fixture, NextFrameAndFixedStepWaits) {
    seq.StartCoroutine(seq.Frames(3));
    Run(3);
    EXPECT_EQ(seq.log, std::vector<std::string>{"frames"});
    EXPECT_EQ(seq.resumedAtFrame, 3);

    seq.log.clear();
    world.time().timeScale = 0.0f;
    seq.StartCoroutine(seq.Steps(2));
    Run(10);
    EXPECT_TRUE(seq.log.empty());  // no physics step while time stands
    world.time().timeScale = 1.0f;
    // Read before the frames run. The first resumption is expected to log before + 1, so the count
    // already includes the step that woke the sequence.
    const auto before = world.time().fixedStepCount;
    Run(3);  // 0.05 s: two steps
    EXPECT_EQ(seq.log,
              (std::vector<std::string>{"step" + std::to_string(before + 1), "step" + std::to_string(before + 2)}));
}

TEST_F(Fixture, InlineAndSeparateSubSequencesResumeTheirParent) {
    seq.StartCoroutine(seq.Parent());
    // No tick has run yet: starting a sequence runs it at once up to its first wait, through the
    // inline child as well.
    EXPECT_EQ(seq.log, (std::vector<std::string>{"parent>", "a>"}));
    // The first tick ends "a" and begins "b", and the second ends "b" and starts "c". The rest
    // leaves room for "c" to end and its parent to resume.
    Run(4);
    EXPECT_EQ(seq.log, (std::vector<std::string>{"parent>", "a>", "a<", "b>", "b<", "c>", "c<", "parent<"}));
    EXPECT_EQ(world.coroutines().runningCount(), 0u);
}

TEST_F(Fixture, SequencesStopWithTheirOwner) {
    Coroutine h = seq.StartCoroutine(seq.Forever());
    Run(2);
    EXPECT_EQ(seq.log.size(), 2u);
    seq.StopCoroutine(h);
    Run(2);
    EXPECT_EQ(seq.log.size(), 2u);

    seq.StartCoroutine(seq.Forever());
    // Switching the object back on must not revive the sequence, so the log stays at the two ticks
    // from before.
    seq.gameObject().SetActive(false);  // deactivation stops them
    seq.gameObject().SetActive(true);
    Run(2);
    EXPECT_EQ(seq.log.size(), 2u);
    // The sequence has stopped itself before StartCoroutine returns, so the handle that comes back
    // is already empty.
    EXPECT_FALSE(seq.StartCoroutine(seq.StopsItself()));
    EXPECT_EQ(seq.log.back(), "before");

    seq.StartCoroutine(seq.Forever());
    seq.StartCoroutine(seq.Parent());
    // Two, not three: the child that Parent is awaiting inline does not count as a sequence of its
    // own.
    EXPECT_EQ(world.coroutines().runningCount(), 2u);
    world.Destroy(seq.gameObject());
    // The count drops with the Destroy call, before another tick. From here on seq refers to a
    // destroyed component and must not be used; the last frames only show that nothing resumes on
    // it.
    EXPECT_EQ(world.coroutines().runningCount(), 0u);
    Run(2);
}

TEST_F(Fixture, InactiveObjectsCannotStartSequences) {
    seq.gameObject().SetActive(false);
    EXPECT_FALSE(seq.StartCoroutine(seq.Forever()));
    EXPECT_EQ(world.coroutines().runningCount(), 0u);
}

TEST_F(Fixture, GameSecondsStartedAfterSlowMotionCountGameTimeOnly) {
    // A stretch of slow motion leaves game time a long way behind real time.
    world.time().timeScale = 0.25f;
    Run(60);
    // Sixty frames at quarter speed are 1 s of real time but 0.25 s of game time, hence the gap of
    // 0.75 s.
    ASSERT_NEAR(world.time().unscaledTime - world.time().time, 0.75, 1e-5);
    world.time().timeScale = 0.5f;
    seq.StartCoroutine(seq.WaitGame(0.5));
    // Mixing the clocks would show here. A deadline of 1.0 + 0.5 taken from real time would lie
    // 1.25 game seconds ahead, or 150 frames at half speed. One of 0.25 + 0.5 checked against real
    // time would already have passed.
    Run(59);
    EXPECT_TRUE(seq.log.empty()) << "half a game second at half speed takes a real second";
    Run(1);
    EXPECT_EQ(seq.log, std::vector<std::string>{"game"});
    EXPECT_EQ(seq.resumedAtFrame, 120);
}

namespace {

// Waits a frame from inside its own hooks, noting where each resumption lands in the frame.
class FrameWaiter : public Component {
public:
    std::vector<std::string> journal;
    void Start() override {
        Note("Start");
        StartCoroutine(WaitOnce("fromStart"));
    }
    void Update() override {
        Note("Update");
        // Limited to one frame so that a single sequence starts from Update, in the same frame in
        // which the one from Start resumes.
        if (world().time().frameCount == 2) StartCoroutine(WaitOnce("fromUpdate"));
    }
    void LateUpdate() override { Note("LateUpdate"); }
    Co WaitOnce(std::string name) {
        Note(name + ">");
        co_await NextFrame();
        Note(name + "<");
    }

private:
    // Each entry begins with the frame number, so a resumption that lands a frame early or late
    // changes the text.
    void Note(const std::string& what) { journal.push_back(std::to_string(world().time().frameCount) + ":" + what); }
};

}  // namespace

TEST(Coroutine, NextFrameAwaitedInsideAFrameResumesAfterTheNextFramesUpdate) {
    World world;
    auto& waiter = world.CreateGameObject("waiter").AddComponent<FrameWaiter>();
    for (int i = 0; i < 4; ++i) world.Tick(kFrame);
    // Frame 2 holds the delicate case: "fromUpdate" begins waiting just before the waiting
    // sequences are resumed, yet only "fromStart" may go on there. The newer one has to wait for
    // frame 3.
    EXPECT_EQ(waiter.journal, (std::vector<std::string>{"1:Start", "1:fromStart>", "1:Update", "1:LateUpdate",        //
                                                        "2:Update", "2:fromUpdate>", "2:fromStart<", "2:LateUpdate",  //
                                                        "3:Update", "3:fromUpdate<", "3:LateUpdate",                  //
                                                        "4:Update", "4:LateUpdate"}));
}

namespace {

// Sequences of several frame sizes, as the game starts them on events: each counts its resumptions.
class EventSequences : public Component {
public:
    int resumed = 0;
    Co Short() {
        co_await NextFrame();
        ++resumed;
    }
    Co Sized() {
        float samples[48] = {};  // held across the wait: a larger frame
        for (float& s : samples) s = static_cast<float>(resumed);
        co_await WaitForSeconds(0.05);
        // The condition holds for any count, so this always adds 1. Reading the array after the
        // wait is what keeps it alive across it.
        resumed += static_cast<int>(samples[47]) >= 0 ? 1 : 0;
    }
    Co Nested() {
        co_await Short();
        co_await Sized();
        ++resumed;
    }
    Co Huge() {
        char scratch[16384];  // beyond the frames kept for reuse: straight from the heap
        for (std::size_t i = 0; i < sizeof scratch; ++i) scratch[i] = static_cast<char>(i);
        co_await NextFrame();
        // Adds 1 only if the last byte written before the wait is still there after it. Both sides
        // go through the same cast to char, so its signedness does not matter.
        resumed += scratch[sizeof scratch - 1] == static_cast<char>(sizeof scratch - 1) ? 1 : 0;
    }
};

}  // namespace

TEST(Coroutine, SequencesStartedAgainAfterTheFirstRoundTakeNoAllocation) {
    World world;
    auto& seq = world.CreateGameObject("seq").AddComponent<EventSequences>();
    // One round: start a handful, stop one half-way, let the rest end.
    auto round = [&] {
        seq.StartCoroutine(seq.Short());
        seq.StartCoroutine(seq.Sized());
        seq.StartCoroutine(seq.Nested());
        const Coroutine stopped = seq.StartCoroutine(seq.Nested());
        world.Tick(kFrame);
        // After one tick the stopped sequence has finished its Short and is waiting in Sized, so
        // it is cut off inside an inline child with one resumption counted.
        seq.StopCoroutine(stopped);
        for (int i = 0; i < 10; ++i) world.Tick(kFrame);
    };
    round();
    // Short gives 1, Sized 1, the full Nested 3 (its two children and itself) and the stopped one
    // 1. Three more rounds of 6 make the 24 expected below.
    ASSERT_EQ(seq.resumed, 6);
    ASSERT_EQ(world.coroutines().runningCount(), 0u);
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int i = 0; i < 3; ++i) round();
              }),
              0);
    EXPECT_EQ(seq.resumed, 24);

    // A frame too large to keep is the heap's, and runs like any other.
    seq.StartCoroutine(seq.Huge());
    world.Tick(kFrame);
    EXPECT_EQ(seq.resumed, 25);
}

TEST(Coroutine, ReservedEntriesServeANewHighOfSequencesWithoutAllocation) {
    // The frames come from a cache shared by every world: fill it with a first world's round,
    // so that what is counted below is the second world's own bookkeeping.
    auto startTwelve = [](EventSequences& seq) {
        for (int i = 0; i < 12; ++i) seq.StartCoroutine(seq.Short());
    };
    World warm;
    auto& first = warm.CreateGameObject("seq").AddComponent<EventSequences>();
    startTwelve(first);
    for (int i = 0; i < 10; ++i) warm.Tick(kFrame);
    // All twelve were alive together and have now ended, so the cache has had to provide as many
    // frames of this size as the second world will ask for.
    ASSERT_EQ(first.resumed, 12);

    World world;
    auto& seq = world.CreateGameObject("seq").AddComponent<EventSequences>();
    world.coroutines().Reserve(12);
    // Only the starts are measured, with no tick between them, so all twelve entries are in use at
    // once and the reserve is filled exactly.
    EXPECT_EQ(test_support::AllocationsDuring([&] { startTwelve(seq); }), 0);
    EXPECT_EQ(world.coroutines().runningCount(), 12u);
    for (int i = 0; i < 10; ++i) world.Tick(kFrame);
    EXPECT_EQ(seq.resumed, 12) << "a sequence on a reserved entry runs as any other";
}
