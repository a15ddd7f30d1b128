#include "engine/anim/AnimationEventSender.h"

#include <algorithm>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AnimationEventSender::Send(GameObject& object, const std::string& name, std::string_view who) {
    // Pointers first: a handler may add components to the object.
    std::vector<Component*> targets;
    for (const auto& c : object.components()) targets.push_back(c.get());
    bool received = false;
    for (Component* c : targets) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c)) received |= receiver->ReceiveAnimationEvent(name);
    }
    if (!received && std::find(warned.begin(), warned.end(), name) == warned.end()) {
        warned.push_back(name);
        Log::Warning(who, " on \"", object.name, "\": no receiver for the clip event \"", name, "\"");
    }
}

}  // namespace engine
