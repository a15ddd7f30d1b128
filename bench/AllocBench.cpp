// Heap allocations of ours in a steady running frame: a level with defenders, booted as the game
// boots it, the player running and weaving among them under the HUD, after a warm-up. This binary
// replaces the global operator new and delete to count them. Ours are the C++ allocations whose
// first caller outside the C++ runtime is our code (ours and the standard library's on our
// behalf); those made from inside a shared library (Mesa's shader compiler and its rasteriser
// threads) are counted apart, and what Mesa, SDL, FreeType and Bullet take with malloc is not seen.
//   BM_HeadlessFrameAllocs/N  level N with no GL context: logic, physics, animation, the
//                             interface drawn into its list
//   BM_WindowedFrameAllocs/N  the same with the renderer drawing the frame at 540x960 into its
//                             offscreen buffer and blitting it to a hidden window (needs a display:
//                             xvfb-run -a -s "-screen 0 1280x1024x24" build/release/AllocBench)
// Each counts the same fixed number of frames, so a figure repeats from run to run; the frame
// that ends a run (a defender's touch, the dunk's jump) is the level's end beginning and is left
// out. Counters: `allocs` and `bytes` of ours per frame, `library_allocs` the libraries' per
// frame, `allocating` the share of frames that allocated at all (most allocations come with an
// event: a contact, a defender's dive, a coin), `running` the share of frames with the player
// running, `runs_ended` the frames left out. The figures follow a first run of the level, whose
// frames' allocations per frame are `first_run_allocs`: what grows once in a process (a list's
// first room) is not the steady frame's.
//
// To find where they come from, set DD_ALLOC_STACKS=N: the call stacks of the first N counted
// allocations go to stderr (raw frames: pipe through c++filt), each frame's followed by "==== frame
// counted" or, for a frame the figures leave out, "==== frame left out".
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "bench/BootedLevel.h"
#include "bench/HiddenContext.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"

// ---- the counting allocator ---------------------------------------------------------------------

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> allocatedBytes{0};
std::atomic<long> libraryAllocations{0};
std::atomic<long> stacksLeft{0};
thread_local bool inTrace = false;

constexpr int kMaxFrames = 64;

// Where this binary and its operator new overloads lie, to read the stacks.
const void* executableBase = nullptr;
const void* allocators[6] = {};

// The C++ runtime: its libraries, and the standard library's functions wherever they were linked
// (this binary exports its copies, so a library may call them too).
bool InRuntime(const Dl_info& info) {
    const char* file = info.dli_fname;
    if (file && (std::strstr(file, "libstdc++") || std::strstr(file, "libgcc_s"))) return true;
    const char* name = info.dli_sname;
    if (!name) return false;
    for (const char* prefix : {"_ZNSt", "_ZNKSt", "_ZSt", "_ZNSa", "_ZNKSa", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

// The index of the frame that called operator new, or n when none of the frames is one.
int CallerOfNew(void* const* frames, int n) {
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info)) continue;
        for (const void* a : allocators)
            if (info.dli_saddr == a) return i + 1;
    }
    return n;
}

// Whether the allocation is ours: its first caller outside the C++ runtime is in this binary,
// where all of our code is linked. One made from inside a shared library (Mesa's shader compiler
// and rasteriser threads, OpenAL) is that library's, whoever called the library.
bool Ours(void* const* frames, int from, int n) {
    for (int i = from; i < n; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info)) continue;
        if (InRuntime(info)) continue;
        return info.dli_fbase == executableBase;
    }
    return true;
}

void Count(std::size_t size) {
    if (inTrace || !counting.load(std::memory_order_relaxed)) return;
    inTrace = true;  // backtrace and dladdr may allocate the first time
    void* frames[kMaxFrames];
    const int n = backtrace(frames, kMaxFrames);
    const int caller = CallerOfNew(frames, n);
    if (!Ours(frames, caller, n)) {
        libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    } else {
        allocations.fetch_add(1, std::memory_order_relaxed);
        allocatedBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
        if (stacksLeft.load(std::memory_order_relaxed) > 0 && stacksLeft.fetch_sub(1) > 0) {
            char head[64];
            const int len = std::snprintf(head, sizeof head, "---- allocation of %zu bytes\n", size);
            if (len > 0) (void)!write(STDERR_FILENO, head, static_cast<std::size_t>(len));
            // Straight to the descriptor: no allocation of its own.
            backtrace_symbols_fd(frames + caller, n - caller, STDERR_FILENO);
        }
    }
    inTrace = false;
}

void* Allocate(std::size_t size) {
    Count(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count(size);
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Finds this binary and its allocators; false when the stacks cannot be read.
bool Calibrate() {
    using New = void* (*)(std::size_t);
    using AlignedNew = void* (*)(std::size_t, std::align_val_t);
    using NothrowNew = void* (*)(std::size_t, const std::nothrow_t&) noexcept;
    const void* const found[6] = {
        reinterpret_cast<const void*>(static_cast<New>(&::operator new)),
        reinterpret_cast<const void*>(static_cast<New>(&::operator new[])),
        reinterpret_cast<const void*>(static_cast<AlignedNew>(&::operator new)),
        reinterpret_cast<const void*>(static_cast<AlignedNew>(&::operator new[])),
        reinterpret_cast<const void*>(static_cast<NothrowNew>(&::operator new)),
        reinterpret_cast<const void*>(static_cast<NothrowNew>(&::operator new[])),
    };
    Dl_info info;
    if (!dladdr(found[0], &info) || !info.dli_saddr) return false;
    executableBase = info.dli_fbase;
    std::copy(std::begin(found), std::end(found), std::begin(allocators));
    return true;
}

}  // namespace

namespace {

using bench::kFrame;
using bench::kPress;

constexpr int kWidth = 540, kHeight = 960;
// Frames of each run left uncounted: the first frames of a fresh level size its buffers.
constexpr int kWarmUpFrames = 30;
// Frames of one run before it is started again.
constexpr int kRunFrames = 240;

// A level booted as the game boots it, drawn by the renderer on the shared context or headless.
struct Game : bench::BootedLevel {
    engine::Renderer* renderer = nullptr;

    bool Boot(int level, bool graphics) {
        return bench::BootedLevel::Boot(level, "dunkdash-allocbench", [&](engine::World& w) {
            renderer = w.GetSystem<engine::Renderer>();
            renderer->SetDrawableSize({kWidth, kHeight});
            std::string error;
            return !graphics || renderer->InitGraphics(error);
        });
    }

    // A fresh level and a run on it, its first frames left to warm up.
    void NewRun() {
        Rebuild();
        StartRun();
        for (int i = 0; i < kWarmUpFrames; ++i) Weave(i);
    }

    // The finger swings left and right of its anchor every 40 frames; a drawn frame is waited for.
    void Weave(int frame) {
        input->Move(0, kPress + glm::vec2(frame % 80 < 40 ? 50.0f : -50.0f, 80.0f));
        world->Tick(kFrame);
        if (renderer->hasGraphics()) glFinish();
    }

    ~Game() {
        if (renderer && renderer->hasGraphics()) renderer->ShutdownGraphics();
    }
};

void CountFrames(benchmark::State& state, bool graphics) {
    if (graphics && !bench::HaveContext(state)) return;
    if (!executableBase && !Calibrate()) {
        state.SkipWithError("cannot read the call stacks of allocations");
        return;
    }
    Game game;
    if (!game.Boot(static_cast<int>(state.range(0)), graphics)) {
        state.SkipWithError("the level cannot be built, or no usable OpenGL 3.3: run dunkdash --check-data");
        return;
    }
    // A first run, counted apart: the lists that grow once in a process (the first coin text's
    // tween, the first contacts' receivers) are sized by it, so the figures are the steady frame's.
    game.NewRun();
    allocations = 0;
    long firstRunFrames = 0;
    for (int frame = kWarmUpFrames; frame < kRunFrames; ++frame) {
        counting = true;
        game.Weave(frame);
        counting = false;
        ++firstRunFrames;
        const Player* player = Player::Instance();
        if (!player || !player->isAlive || player->onDunk() || !LevelManager::IsInGame) break;
    }
    const long firstRunAllocations = allocations;
    if (const char* stacks = std::getenv("DD_ALLOC_STACKS")) stacksLeft = std::atol(stacks);
    game.NewRun();
    int frame = kWarmUpFrames;
    long frames = 0, running = 0, allocating = 0, ends = 0;
    allocations = 0;
    allocatedBytes = 0;
    libraryAllocations = 0;
    for (auto _ : state) {
        const long allocationsBefore = allocations, bytesBefore = allocatedBytes, libraryBefore = libraryAllocations;
        counting = true;
        game.Weave(frame);
        counting = false;
        // The frame that ends the run is left out of the figures.
        const Player* player = Player::Instance();
        const bool ended = !player || !player->isAlive || player->onDunk() || !LevelManager::IsInGame;
        // Each frame's stacks are followed by whether the figures count it.
        if (allocations != allocationsBefore && stacksLeft >= 0 && std::getenv("DD_ALLOC_STACKS"))
            std::fputs(ended ? "==== frame left out\n" : "==== frame counted\n", stderr);
        if (ended) {
            allocations = allocationsBefore;
            allocatedBytes = bytesBefore;
            libraryAllocations = libraryBefore;
            ++ends;
        } else {
            ++frames;
            if (allocations != allocationsBefore) ++allocating;
            if (player->speed > 0.0f) ++running;
        }
        if (++frame >= kRunFrames || ended) {
            state.PauseTiming();
            game.NewRun();
            frame = kWarmUpFrames;
            state.ResumeTiming();
        }
    }
    const auto perFrame = [frames](long n) { return frames ? static_cast<double>(n) / frames : 0.0; };
    state.counters["allocs"] = perFrame(allocations);
    state.counters["bytes"] = perFrame(allocatedBytes);
    state.counters["allocating"] = perFrame(allocating);
    state.counters["library_allocs"] = perFrame(libraryAllocations);
    state.counters["running"] = perFrame(running);
    state.counters["runs_ended"] = static_cast<double>(ends);
    state.counters["first_run_allocs"] = firstRunFrames ? static_cast<double>(firstRunAllocations) /
                                                              static_cast<double>(firstRunFrames)
                                                        : 0.0;
}

void BM_HeadlessFrameAllocs(benchmark::State& state) { CountFrames(state, false); }
// Ten runs' worth of frames headless, three in the window (a software-rendered frame is slow).
BENCHMARK(BM_HeadlessFrameAllocs)->Arg(5)->Arg(11)->Iterations(2400)->Unit(benchmark::kMillisecond);

void BM_WindowedFrameAllocs(benchmark::State& state) { CountFrames(state, true); }
BENCHMARK(BM_WindowedFrameAllocs)->Arg(5)->Arg(11)->Iterations(720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
