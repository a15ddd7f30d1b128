#pragma once
// Delivers clip events to the AnimationEventReceiver components of one object (enabled ones, in
// component order), for the Animator and the Animation component alike. A name no receiver takes
// is logged once per sender, not once per loop of the clip.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class AnimationEventSender {
public:
    // `who` names the sender in the log ("Animator", "Animation").
    void Send(GameObject& object, const std::string& name, std::string_view who);

private:
    std::vector<std::string> warned;
};

}  // namespace engine
