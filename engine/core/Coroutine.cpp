#include "engine/core/Coroutine.h"

#include <exception>
#include <new>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// ---- frames ---------------------------------------------------------------------------------

namespace {

// Frames are rounded up to a multiple of the grain; each multiple up to the last class keeps a
// list of freed frames, threaded through the frames themselves. A level's sequences are a few
// dozen frames of a few hundred bytes, so what the lists hold stays at the peak of frames alive
// at once; they go back to the heap when the thread ends.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;  // frames of up to 4 KiB

struct FreeFrame {
    FreeFrame* next;
};

struct FrameCache {
    FreeFrame* lists[kFrameClasses] = {};
    ~FrameCache();
};

// Set when the thread's cache is gone (frames destroyed by other thread-exit destructors go
// straight back to the heap). Trivially destructible, so still readable then.
thread_local bool frameCacheClosed = false;
thread_local FrameCache frameCache;

FrameCache::~FrameCache() {
    frameCacheClosed = true;
    for (std::size_t i = 0; i < kFrameClasses; ++i) {
        while (FreeFrame* f = lists[i]) {
            lists[i] = f->next;
            ::operator delete(f);
        }
    }
}

// The class of a frame of `size` bytes, or kFrameClasses when it is too large to cache.
std::size_t FrameClass(std::size_t size) {
    const std::size_t grains = (size + kFrameGrain - 1) / kFrameGrain;
    return grains == 0 || grains > kFrameClasses ? kFrameClasses : grains - 1;
}

}  // namespace

void* Co::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c == kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = frameCacheClosed ? nullptr : frameCache.lists[c]) {
        frameCache.lists[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kFrameGrain);
}

void Co::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    // The unsized global delete: clang declares the sized one only with -fsized-deallocation.
    if (c == kFrameClasses || frameCacheClosed) {
        ::operator delete(frame);
    } else {
        frameCache.lists[c] = ::new (frame) FreeFrame{frameCache.lists[c]};
    }
}

// ---- sequences ------------------------------------------------------------------------------

std::coroutine_handle<> Co::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& p = finished.promise();
    if (p.error) {
        // The awaiting sequence must not go on as if this one had ended well: the scheduler
        // ends the whole chain when control comes back to it.
        if (p.entry && !p.entry->error) p.entry->error = p.error;
        return std::noop_coroutine();
    }
    if (p.parent) {
        // Hand control back to the sequence that awaited this one inline.
        Handle parent = Handle::from_address(p.parent.address());
        if (p.entry) p.entry->leaf = parent;
        return parent;
    }
    // With no parent this is the root frame: control returns to Resume, which then sees it done.
    return std::noop_coroutine();
}

void Co::promise_type::unhandled_exception() {
    error = std::current_exception();
    if (!entry) Log::Error("A timed sequence that was never started failed");
}

std::coroutine_handle<> Co::InlineAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& c = child.promise();
    // The child shares the parent's entry, so its waits arm that same entry and Resume continues
    // the child, not the parent.
    c.entry = parent.promise().entry;
    c.parent = parent;
    if (c.entry) c.entry->leaf = child;
    return child;
}

void Coroutine::await_suspend(Co::Handle h) const noexcept {
    WaitState w(WaitKind::Sequence);
    w.other = id;
    detail::SetWait(h, std::move(w));
}

void detail::SetWait(Co::Handle h, WaitState wait) {
    CoroutineEntry* entry = h.promise().entry;
    if (!entry) {
        Log::Error("A timed sequence waited without being started on a component");
        return;
    }
    entry->scheduler->Arm(*entry, std::move(wait));
}

// ---- scheduler -------------------------------------------------------------------------------

namespace {
// Clock sums are doubles of float steps; this keeps a wait of exactly N frames from slipping one.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

CoroutineScheduler::~CoroutineScheduler() { StopAll(); }

void CoroutineScheduler::Reserve(std::size_t count) {
    entries.reserve(count);
    spare.reserve(count);
    while (entriesMade < count) {
        spare.push_back(std::make_unique<CoroutineEntry>());
        ++entriesMade;
    }
}

Coroutine CoroutineScheduler::Start(const void* owner, Co co) {
    if (!co.valid()) return {};
    std::unique_ptr<CoroutineEntry> entry;
    if (spare.empty()) {
        entry = std::make_unique<CoroutineEntry>();
        // Room among the spares for every entry there is, so that ending sequences never grows
        // that list in the middle of play.
        if (++entriesMade > spare.capacity()) spare.reserve(2 * entriesMade);
    } else {
        entry = std::move(spare.back());
        spare.pop_back();
    }
    entry->id = ++nextId;
    entry->owner = owner;
    entry->scheduler = this;
    entry->root = std::move(co);
    entry->leaf = entry->root.handle;
    entry->root.handle.promise().entry = entry.get();
    CoroutineEntry& e = *entry;
    entries.push_back(std::move(entry));
    ++passDepth;  // keep `e` in place while it runs
    Resume(e);
    --passDepth;
    const Coroutine result = e.dead ? Coroutine{} : Coroutine{e.id};
    Compact();
    return result;
}

void CoroutineScheduler::Arm(CoroutineEntry& entry, WaitState wait) {
    // Relative waits become absolute here: 0.5 s armed at clock 10.0 is stored as 10.5. Marks hold
    // the current count, so a NextFrame armed in frame 7 is due from frame 8.
    switch (wait.kind) {
        case WaitKind::GameSeconds: wait.until += time.time; break;
        case WaitKind::RealSeconds: wait.until += time.unscaledTime; break;
        case WaitKind::NextFrame: wait.mark = time.frameCount; break;
        case WaitKind::FixedStep: wait.mark = time.fixedStepCount; break;
        default: break;
    }
    entry.wait = std::move(wait);
}

void CoroutineScheduler::Resume(CoroutineEntry& entry) {
    if (entry.dead || entry.running) return;
    // Cleared before resuming, since the body arms its next wait during resume().
    entry.wait = WaitState{};
    entry.running = true;
    entry.leaf.resume();
    entry.running = false;
    if (entry.error) {
        Fail(entry, "a sequence", std::exchange(entry.error, {}));
        return;
    }
    const bool finished = entry.root.handle.done();
    if (finished || entry.stopRequested) {
        Kill(entry);
    }
}

void CoroutineScheduler::Fail(CoroutineEntry& entry, const char* what, std::exception_ptr error) {
    entry.stopRequested = false;
    // Killed before the handler runs, so a handler that stops the owner's sequences finds this one
    // already dead.
    Kill(entry);
    if (faultHandler) {
        faultHandler(entry.owner, what, std::move(error));
    } else {
        Log::Error("A timed sequence failed");
    }
}

void CoroutineScheduler::Kill(CoroutineEntry& entry) {
    if (entry.dead) return;
    // A sequence that stops itself is still executing, and its frame cannot be destroyed then;
    // Resume kills it once it suspends.
    if (entry.running) {
        entry.stopRequested = true;
        return;
    }
    entry.dead = true;
    // Destroying the root frame destroys every inline child frame it holds.
    entry.root.Reset();
    WakeWaitersOf(entry.id);
}

void CoroutineScheduler::WakeWaitersOf(std::uint64_t id) {
    ++passDepth;
    // The count is fixed up front, so sequences started during the pass are not visited; indexing
    // stays valid when the vector grows.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        CoroutineEntry& e = *entries[i];
        if (!e.dead && !e.running && e.wait.kind == WaitKind::Sequence && e.wait.other == id) Resume(e);
    }
    --passDepth;
}

void CoroutineScheduler::Stop(Coroutine handle) {
    if (CoroutineEntry* e = FindEntry(handle.id)) Kill(*e);
    Compact();
}

void CoroutineScheduler::StopOwner(const void* owner) {
    ++passDepth;
    // The size is read again each time, so a sequence that a woken waiter starts for this owner is
    // stopped too.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->owner == owner) Kill(*entries[i]);
    }
    --passDepth;
    Compact();
}

void CoroutineScheduler::StopAll() {
    ++passDepth;
    for (std::size_t i = 0; i < entries.size(); ++i) Kill(*entries[i]);
    --passDepth;
    Compact();
}

bool CoroutineScheduler::IsRunning(Coroutine handle) const {
    const CoroutineEntry* e = FindEntry(handle.id);
    // A requested stop already counts as ended here, though runningCount includes the entry until
    // it is killed.
    return e && !e->dead && !e->stopRequested;
}

std::size_t CoroutineScheduler::runningCount() const {
    std::size_t n = 0;
    for (const auto& e : entries) n += e->dead ? 0 : 1;
    return n;
}

void CoroutineScheduler::ResumeFixed() {
    ++passDepth;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        CoroutineEntry& e = *entries[i];
        if (!e.dead && e.wait.kind == WaitKind::FixedStep && e.wait.mark < time.fixedStepCount) Resume(e);
    }
    --passDepth;
    Compact();
}

void CoroutineScheduler::ResumeFrame() {
    ++passDepth;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        CoroutineEntry& e = *entries[i];
        if (e.dead || e.running) continue;
        bool ready = false;
        switch (e.wait.kind) {
            case WaitKind::NextFrame: ready = e.wait.mark < time.frameCount; break;
            // Sixty steps of 1/60 s may add up to 0.9999999; the epsilon still lets a 1 s wait end
            // on that frame.
            case WaitKind::GameSeconds: ready = time.time + kTimeEpsilon >= e.wait.until; break;
            case WaitKind::RealSeconds: ready = time.unscaledTime + kTimeEpsilon >= e.wait.until; break;
            case WaitKind::Until: try { ready = e.wait.predicate && e.wait.predicate();
                } catch (...) {
                    Fail(e, "a sequence's WaitUntil condition", std::current_exception());
                }
                break;
            // Kill wakes waiters at once; this test covers a handle whose sequence had already
            // ended when the wait began.
            case WaitKind::Sequence: ready = !IsRunning(Coroutine{e.wait.other}); break;
            default: break;
        }
        if (ready) Resume(e);
    }
    --passDepth;
    Compact();
}

CoroutineEntry* CoroutineScheduler::FindEntry(std::uint64_t id) const {
    if (id == 0) return nullptr;
    for (const auto& e : entries) {
        if (e->id == id) return e.get();
    }
    return nullptr;
}

void CoroutineScheduler::Compact() {
    if (passDepth > 0) return;
    // Ended entries are cleared and kept for the sequences started next, in the order the rest
    // keep; the lists keep their capacity.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->dead) {
            *entries[i] = CoroutineEntry{};
            spare.push_back(std::move(entries[i]));
        } else {
            if (kept != i) entries[kept] = std::move(entries[i]);
            ++kept;
        }
    }
    entries.resize(kept);
}

}  // namespace engine
