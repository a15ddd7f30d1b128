#include "engine/anim/AnimationEventSender.h"

#include <algorithm>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void AnimationEventSender::Send(GameObject& object, const std::string& name, std::string_view who) {
    // Pointers first: a handler may add components to the object. The buffers are the sender's,
    // taken for this send (a send from inside a handler finds them empty and makes its own).
    std::vector<Component*> targets;
    targets.swap(spareTargets);
    targets.clear();
    for (const auto& c : object.components()) targets.push_back(c.get());
    // Each receiver is called through RunHook: one that throws is switched off and the others
    // still get the event. It counts as having taken it, so no "no receiver" warning follows.
    std::string hook;
    hook.swap(spareHook);
    hook.assign("the clip event \"").append(name).push_back('"');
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
    spareTargets.swap(targets);
    spareHook.swap(hook);
}

}  // namespace engine
