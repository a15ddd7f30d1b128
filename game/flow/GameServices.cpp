#include "game/flow/GameServices.h"

engine::GameObject& CreateGameServices(engine::World& world, const GameConfig&) {
    engine::GameObject& services = world.CreateGameObject("Services");
    world.DontDestroyOnLoad(services);
    return services;
}
