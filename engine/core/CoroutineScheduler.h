#pragma once
// Runs the timed sequences of one world. Entries are resumed in the order they were started;
// a sequence started during a pass first runs inside StartCoroutine and is not resumed again by
// that pass. Stopping a sequence that is executing right now is deferred until it suspends.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

struct Time;

struct CoroutineEntry {
    std::uint64_t id = 0;
    const void* owner = nullptr;
    CoroutineScheduler* scheduler = nullptr;
    Co root;
    Co::Handle leaf;  // innermost running sequence of an inline chain: the one to resume
    WaitState wait;
    std::exception_ptr error;  // set when the chain failed; read once control is back
    bool running = false;
    bool stopRequested = false;
    bool dead = false;
};

class CoroutineScheduler {
public:
    // Told of a sequence that failed (after it is ended): its owner, what failed, the exception.
    using FaultHandler = std::function<void(const void* owner, const char* what, std::exception_ptr error)>;

    explicit CoroutineScheduler(const Time& time) : time(time) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the sequence at once until it first waits; returns a null handle if it finished already.
    Coroutine Start(const void* owner, Co co);
    void Stop(Coroutine handle);
    void StopOwner(const void* owner);
    void StopAll();
    bool IsRunning(Coroutine handle) const;
    std::size_t runningCount() const;

    // Resumes the sequences waiting for a physics step (called inside each fixed step).
    void ResumeFixed();
    // Resumes the sequences waiting for a frame, for time or for a condition (called after Update).
    void ResumeFrame();

    // Makes `count` entries ready, so that up to that many sequences alive at once never
    // allocate an entry in the middle of play.
    void Reserve(std::size_t count);

    void Arm(CoroutineEntry& entry, WaitState wait);
    void SetFaultHandler(FaultHandler handler) { faultHandler = std::move(handler); }

private:
    void Resume(CoroutineEntry& entry);
    void Kill(CoroutineEntry& entry);
    void Fail(CoroutineEntry& entry, const char* what, std::exception_ptr error);
    void WakeWaitersOf(std::uint64_t id);
    void Compact();
    CoroutineEntry* FindEntry(std::uint64_t id) const;

    const Time& time;
    std::vector<std::unique_ptr<CoroutineEntry>> entries;
    // Entries of ended sequences, cleared, for the next ones started: a sequence started in the
    // middle of play takes no allocation of its own.
    std::vector<std::unique_ptr<CoroutineEntry>> spare;
    std::size_t entriesMade = 0;
    std::uint64_t nextId = 0;
    int passDepth = 0;
    FaultHandler faultHandler;
};

}  // namespace engine
