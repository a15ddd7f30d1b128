#pragma once
// One handler of a button's click or a toggle's change: an operation of a target component,
// named so that scene data can bind it (`OnClickStartGame` on the screen manager, `ShowScreen`
// with the argument "ShopScreen"), with an optional fixed argument. `call` is the bound operation;
// code may bind a function of its own and leave the names empty.
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Component;

// No argument, or a fixed bool, int or string. A toggle hands its new value to handlers that
// have no fixed argument.
using UiArgument = std::variant<std::monostate, bool, int, std::string>;

struct UiHandler {
    Component* target = nullptr;
    std::string operation;
    UiArgument argument;
    std::function<void(const UiArgument&)> call;

    // Calls every handler in list order with its own argument, or `dynamic` where it has none.
    // A handler may add or remove handlers of the list; those take effect from the next call.
    static void InvokeAll(const std::vector<UiHandler>& handlers, const UiArgument& dynamic = {});
};

}  // namespace engine
