#pragma once
// One object built from data through a registry and written back, for the tests of each area's
// Register…Components: what the data gives must land in the fields and come back out.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ObjectBuilder.h"

namespace testsupport {

struct DataSession {
    engine::ComponentRegistry registry;
    engine::World world;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::ObjectBuilder> builder;

    // `registerTypes` fills the registry; assets are read from `root`.
    DataSession(const std::function<void(engine::ComponentRegistry&)>& registerTypes,
                const std::filesystem::path& root) {
        registerTypes(registry);
        assets = std::make_unique<engine::AssetLibrary>(registry, engine::Assets(root));
        builder = std::make_unique<engine::ObjectBuilder>(world, registry, *assets);
    }

    // Builds `node` (one object as a scene file lists it) as a root object.
    engine::GameObject& Build(const engine::Json& node) {
        const engine::Json list = engine::Json::array({node});
        return world.Instantiate([&](engine::World&, engine::Transform* parent) -> engine::GameObject& {
            return *builder->BuildObjects({{&list, "test.json", "/objects"}}, parent).front().front();
        });
    }

    // The object as data, references named by their path from the root.
    engine::Json Write(const engine::GameObject& object) const {
        return builder->WriteObject(object, [](const engine::GameObject* o) -> engine::Json {
            if (!o) return nullptr;
            std::string path = o->name;
            for (const engine::Transform* t = o->transform().parent(); t; t = t->parent())
                path = t->gameObject().name + "/" + path;
            return path;
        });
    }
};

}  // namespace testsupport
