#include "game/ui/SC_UIManager.h"

#include "engine/core/Coroutine.h"

namespace {
// Real seconds the prompt outlasts a level's start.
constexpr double kPressStartHideDelay = 0.2;
}  // namespace

void SC_UIManager::Awake() {
    Instance = this;
    Listen(OnUiStartGame, &SC_UIManager::UiStartGame);
    Listen(OnUiEndGame, &SC_UIManager::UiEndGame);
}

void SC_UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SC_UIManager::EndGame(bool won) { OnUiEndGame.Raise(won); }

void SC_UIManager::UiStartGame() {
    StartCoroutine([](SC_UIManager* self) -> engine::Co {
        co_await engine::WaitForSecondsRealtime(kPressStartHideDelay);
        self->pressStartDisplayed = false;
    }(this));
}

void SC_UIManager::UiEndGame(bool) {
    // A level that ends within the delay must not have its prompt hidden afterwards.
    StopAllCoroutines();
    pressStartDisplayed = true;
}
