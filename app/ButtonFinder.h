#pragma once
// Where the interface draws a button, for the players made of code (the bot, the played demos)
// that tap the screen as a person would: they find a button by its object name and tap its centre.
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

namespace app {

// The centre of a widget as it is drawn, in screen pixels; false for an object without a rectangle.
bool WidgetCentre(const engine::GameObject& widget, glm::vec2& at);
// The centre of a shown, interactable button named `name`, in screen pixels; false when none shows.
// `fullSize`: only once it has popped or grown in to its size (a button still growing is a small
// target).
bool FindButton(const engine::World& world, std::string_view name, glm::vec2& at, bool fullSize = false);
// The shown, interactable button named `name` (see FindButton); null when none shows.
const engine::Button* ShownButton(const engine::World& world, std::string_view name, bool fullSize = false);

}  // namespace app
