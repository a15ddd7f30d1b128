#pragma once
// Mixed into a component that answers clip events: the Animator on the same object calls every
// such component with the event's name when its playhead passes the event.
//
//     class DunkRelay : public engine::Component, public engine::AnimationEventReceiver {
//         void Awake() override { AddAnimationEvent("DunkTime", [this] { DunkTime(); }); }
//     };
//
// A class with its own dispatch may override ReceiveAnimationEvent instead of registering names.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;

    // A later registration of the same name replaces the earlier one.
    void AddAnimationEvent(std::string name, std::function<void()> handler) {
        for (auto& [n, h] : handlers) {
            if (n == name) {
                h = std::move(handler);
                return;
            }
        }
        handlers.emplace_back(std::move(name), std::move(handler));
    }
    void RemoveAnimationEvent(std::string_view name) {
        std::erase_if(handlers, [name](const auto& entry) { return entry.first == name; });
    }

    // Runs the handler for `name`; false when this receiver has none.
    virtual bool ReceiveAnimationEvent(std::string_view name) {
        for (const auto& [n, h] : handlers) {
            if (n == name) {
                // A copy: the handler may replace or remove itself while it runs.
                auto run = h;
                if (run) run();
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::pair<std::string, std::function<void()>>> handlers;
};

}  // namespace engine
