// Cost of one frame of the core loop: many components updating, each with a running sequence;
// and of the safe references: handle lookups, and a raise heard by many listening components.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0.0f;
    int pulses = 0;
    void Start() override { StartCoroutine(Pulse()); }
    void Update() override {
        angle += 90.0f * world().time().deltaTime();
        glm::vec3 p = transform().localPosition();
        p.x = angle * 0.001f;
        transform().SetLocalPosition(p);
    }
    engine::Co Pulse() {
        for (;;) {
            co_await engine::WaitForSeconds(0.1);
            ++pulses;
            co_await engine::NextFrame();
        }
    }
};

void BM_FrameOfUpdatingComponents(benchmark::State& state) {
    engine::World world(1);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateGameObject("spinner").AddComponent<Spinner>();
    world.Tick(1.0f / 60.0f);  // Start everything before measuring
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["components"] = count;
    // Read after the timed loop: as Pulse has no end, this should equal the component count, and a
    // lower number would mean sequences were lost.
    state.counters["sequences"] = static_cast<double>(world.coroutines().runningCount());
}

// A level's shape: a few components with an Update among many without one (colliders, meshes,
// widgets), and many waiting to start (disabled bones, hidden screens). The frame should cost about
// what the 20 updating ones cost.
class Quiet : public engine::Component {};

void BM_FrameAmongQuietAndWaitingComponents(benchmark::State& state) {
    engine::World world(1);
    const int quiet = static_cast<int>(state.range(0));
    for (int i = 0; i < 20; ++i) world.CreateGameObject("spinner").AddComponent<Spinner>();
    engine::GameObject& hidden = world.CreateGameObject("hidden screen");
    for (int i = 0; i < quiet; ++i) {
        world.CreateGameObject("quiet").AddComponent<Quiet>();
        world.CreateGameObject("bone").AddComponent<Quiet>().SetEnabled(false);
        world.CreateGameObject("widget", &hidden.transform()).AddComponent<Quiet>();
    }
    hidden.SetActive(false);
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["components"] = static_cast<double>(20 + 3 * quiet);
}

// What the bot does each frame off the court: the objects of a type among 1,000, in a world left
// unchanged (the kept answer serves) and in one where an object is switched off and on again
// before each look (the walk over every object, as each look was before the answer was kept).
void BM_ObjectsOfType(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    engine::World world(1);
    engine::GameObject& toggled = world.CreateGameObject("toggled");
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject& o = world.CreateGameObject("object");
        if (i % 50 == 0) o.AddComponent<Spinner>();
        o.AddComponent<Quiet>();
    }
    for (auto _ : state) {
        if (changing) {
            toggled.SetActive(false);
            toggled.SetActive(true);
        }
        benchmark::DoNotOptimize(world.ObjectsOfType<Spinner>().size());
    }
    state.SetLabel(changing ? "walked" : "kept");
}

// Half the handles name destroyed components, as after a level rebuild.
void BM_HandleLookups(benchmark::State& state) {
    engine::World world(1);
    std::vector<engine::Handle<Spinner>> handles;
    for (int i = 0; i < 1000; ++i) {
        Spinner& s = world.CreateGameObject("spinner").AddComponent<Spinner>();
        handles.push_back(engine::MakeHandle(s));
        // The handle is taken first, then odd indices lose their object and its component, leaving
        // 500 of the 1000 handles live. The reference s must not be used past this point.
        if (i % 2) world.DestroyImmediate(s.gameObject());
    }
    for (auto _ : state) {
        int live = 0;
        for (const auto& h : handles) live += h ? 1 : 0;
        benchmark::DoNotOptimize(live);
    }
    // One item is one handle test, so an iteration counts as 1000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(handles.size()));
}

class Listener : public engine::Component {
public:
    explicit Listener(engine::Event<int>& e) : event(e) {}
    // The benchmark raises without ever ticking the world, so the subscription has to happen here
    // and not in Start.
    void Awake() override { Listen(event, &Listener::Hear); }
    void Hear(int v) { sum += v; }
    engine::Event<int>& event;
    long sum = 0;
};

void BM_RaiseToListeningComponents(benchmark::State& state) {
    engine::World world(1);
    engine::Event<int> event;
    for (int i = 0; i < 100; ++i) world.CreateGameObject("listener").AddComponent<Listener>(event);
    for (auto _ : state) event.Raise(1);
    // Each raise counts as 100 items, one per listener, and must change along with the loop bound
    // above.
    state.SetItemsProcessed(state.iterations() * 100);
}

}  // namespace

BENCHMARK(BM_FrameOfUpdatingComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAmongQuietAndWaitingComponents)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectsOfType)->Arg(0)->Arg(1);
BENCHMARK(BM_HandleLookups);
BENCHMARK(BM_RaiseToListeningComponents);

BENCHMARK_MAIN();
