#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Animation::Awake() { AnimatorSystem::Of(world()).Add(*this); }

void Animation::Start() {
    if (!playOnStart.empty()) Play(playOnStart);
}

void Animation::OnDestroy() {
    if (auto* system = world().GetSystem<AnimatorSystem>()) system->Remove(*this);
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    for (auto& c : clipList) {
        if (c->name == clip->name) {
            c = std::move(clip);
            return;
        }
    }
    clipList.push_back(std::move(clip));
}

bool Animation::Play(std::string_view name) {
    auto it = std::find_if(clipList.begin(), clipList.end(), [name](const auto& c) { return c->name == name; });
    if (it == clipList.end()) {
        Log::Warning("Animation on \"", gameObject().name, "\": Play \"", name, "\": no such clip");
        return false;
    }
    current = *it;
    elapsed = 0.0;
    playing = true;
    fresh = true;
    bound = false;
    ++plays;
    return true;
}

void Animation::Stop() { playing = false; }

void Animation::Bind() {
    bound = true;
    bindings.clear();
    if (!current) return;
    const PropertyRegistry& registry = AnimatorSystem::Of(world()).properties();
    for (const PropertyTrack& track : current->tracks) {
        std::string problem;
        bindings.push_back(registry.Bind(gameObject(), track.path, track.property, track.kind, problem));
        if (problem.empty()) continue;
        const std::string key = current->name + "/" + track.path + "/" + track.property;
        if (std::find(warnedTracks.begin(), warnedTracks.end(), key) != warnedTracks.end()) continue;
        warnedTracks.push_back(key);
        Log::Warning("Animation on \"", gameObject().name, "\": clip \"", current->name, "\": track \"", track.path,
                     "\" ", track.property, ": ", problem, "; the track is skipped");
    }
}

void Animation::Advance(float deltaTime) {
    if (!playing || !current || deltaTime < 0.0f) return;
    if (!bound) Bind();
    // The clip stays alive for this advance even if a handler plays another one or drops it.
    const std::shared_ptr<const AnimationClip> clip = current;
    const std::uint64_t play = plays;
    const double from = elapsed;
    const bool includeStart = fresh;
    fresh = false;
    // Clips only play forward: the event rule and the held end need a playhead that never goes back.
    elapsed += static_cast<double>(deltaTime) * std::max(0.0f, speed);
    const bool ended = !clip->loop && elapsed >= clip->length;
    if (ended) {
        elapsed = clip->length;
        playing = false;
    }
    const float local = clip->LocalTime(elapsed);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        // An object destroyed under the clip is looked for again at the next advance: a
        // replacement of the same path may exist by then.
        if (!bindings[i].Write(clip->tracks[i].Sample(local)) && bindings[i].Lost()) bound = false;
    }

    AnimationEventSender::EventList fired = sender.BorrowEventList();
    std::vector<const AnimationEvent*>& events = fired.events;
    clip->EventsBetween(from, elapsed, includeStart, events);
    // A handler may switch this component off, destroy the object or start another clip: the rest
    // of the old clip's events are then not for this object any more.
    auto stillOurs = [&] { return !isDestroyed() && isActiveAndEnabled() && plays == play; };
    for (const AnimationEvent* e : events) {
        if (!stillOurs()) return;
        sender.Send(gameObject(), e->functionName, "Animation");
    }
    if (ended && !isDestroyed() && plays == play) clipEnded.Raise(clip->name);
}

}  // namespace engine
