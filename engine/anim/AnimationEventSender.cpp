#include "engine/anim/AnimationEventSender.h"

#include <algorithm>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void AnimationEventSender::Send(GameObject& object, const std::string& name, std::string_view who) {
    // Pointers first: a handler may add components to the object.
    std::vector<Component*> targets;
    for (const auto& c : object.components()) targets.push_back(c.get());
    // Each receiver is called through RunHook: one that throws is switched off and the others
    // still get the event. It counts as having taken it, so no "no receiver" warning follows.
    const std::string hook = "the clip event \"" + name + "\"";
    bool received = false;
    for (Component* c : targets) {
        if (c->isDestroyed() || !c->enabled()) continue;
        auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
        if (!receiver) continue;
        bool took = true;
        c->world().RunHook(*c, hook.c_str(), [&] { took = receiver->ReceiveAnimationEvent(name); });
        received |= took;
    }
    if (!received && std::find(warned.begin(), warned.end(), name) == warned.end()) {
        warned.push_back(name);
        Log::Warning(who, " on \"", object.name, "\": no receiver for the clip event \"", name, "\"");
    }
}

}  // namespace engine
