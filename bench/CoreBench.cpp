// Cost of one frame of the core loop: many components updating, each with a running sequence.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0.0f;
    int pulses = 0;
    void Start() override { StartCoroutine(Pulse()); }
    void Update() override {
        angle += 90.0f * world().time().deltaTime();
        transform().localPosition.x = angle * 0.001f;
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
    state.counters["sequences"] = static_cast<double>(world.coroutines().runningCount());
}

}  // namespace

BENCHMARK(BM_FrameOfUpdatingComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
