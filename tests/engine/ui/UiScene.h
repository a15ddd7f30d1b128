#pragma once
// A world with input, the event system and a renderer without graphics (it only sets the screen
// size), one canvas, and helpers to place widgets and to touch the screen in pixels.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/FieldVisitor.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

struct Placement {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, size{100.0f}, position{0.0f};
};

class UiScene {
public:
    engine::World world;
    engine::Input& input = world.AddSystem<engine::Input>();
    engine::EventSystem& events = world.AddSystem<engine::EventSystem>();
    engine::Renderer& renderer = world.AddSystem<engine::Renderer>();
    engine::Canvas* canvas = nullptr;

    explicit UiScene(glm::ivec2 window = {540, 960}) {
        renderer.SetDrawableSize(window);
        canvas = &world.CreateGameObject("Canvas").AddComponent<engine::Canvas>();
    }

    engine::GameObject& Widget(const std::string& name, const Placement& p, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world.CreateGameObject(name, parent ? &parent->transform() : &canvas->transform());
        auto& r = o.AddComponent<engine::RectTransform>();
        r.SetAnchors(p.anchorMin, p.anchorMax);
        r.SetPivot(p.pivot);
        r.SetSizeDelta(p.size);
        r.SetAnchoredPosition(p.position);
        return o;
    }

    // A handler bound in code, held by the object it is called on.
    static void OnCall(std::vector<engine::MethodCall>& handlers, engine::GameObject& owner,
                       std::function<void()> call) {
        engine::MethodCall h;
        h.target = engine::MakeHandle(owner);
        h.invoke = [call = std::move(call)](engine::GameObject&, const engine::MethodArgument&) { call(); };
        handlers.push_back(std::move(h));
    }

    void Frame() { world.Tick(1.0f / 60.0f); }
    // Press, hold a frame, release: three frames.
    void Tap(glm::vec2 pixels, int finger = 0) {
        input.Press(finger, pixels);
        Frame();
        Frame();
        input.Release(finger, pixels);
        Frame();
    }
    const engine::Touch* TouchOf(int finger) const {
        for (const engine::Touch& t : input.touches()) {
            if (t.fingerId == finger) return &t;
        }
        return nullptr;
    }
};

}  // namespace uitest
