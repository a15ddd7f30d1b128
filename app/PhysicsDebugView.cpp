/*
 * While shown, LateUpdate asks the physics world for its current shapes and gives each a pooled
 * renderer with a matching mesh, material and pose. Awake must run first, since it builds the
 * three materials handed out there. SetVisible creates nothing itself, so shapes appear at the
 * next LateUpdate.
 */
#include "app/PhysicsDebugView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshRenderer.h"

namespace app {

namespace {

std::shared_ptr<engine::Material> SeeThrough(glm::vec4 color) {
    auto m = std::make_shared<engine::Material>(color);
    m->transparent = true;
    return m;
}

std::shared_ptr<engine::Mesh> MeshOf(engine::MeshCache& meshes, const engine::PhysicsDebugShape& shape) {
    using Kind = engine::Collider::Kind;
    switch (static_cast<Kind>(shape.kind)) {
        // Box dims are half extents: 0.5 becomes an edge of 1.
        case Kind::Box: return meshes.Box(shape.dims * 2.0f);
        case Kind::Sphere: return meshes.Sphere(shape.dims.x);
        case Kind::Capsule:
        case Kind::Character:
            // dims.y leaves out the round ends: x = 0.5 and y = 0.6 give 2 * (0.6 + 0.5) = 2.2
            // from end to end.
            return meshes.Capsule(shape.dims.x, 2.0f * (shape.dims.y + shape.dims.x), static_cast<int>(shape.dims.z));
    }
    return nullptr;
}

}  // namespace

void PhysicsDebugView::Awake() {
    solid = SeeThrough({0.2f, 0.9f, 0.3f, 0.35f});
    simulated = SeeThrough({1.0f, 0.55f, 0.1f, 0.45f});
    trigger = SeeThrough({0.2f, 0.5f, 1.0f, 0.3f});
}

void PhysicsDebugView::SetVisible(bool visible) {
    shown = visible;
    // Hidden at once, because LateUpdate returns early from now on and would leave the last shapes
    // on screen.
    if (!shown)
        for (engine::MeshRenderer* r : pool) r->gameObject().SetActive(false);
}

engine::MeshRenderer& PhysicsDebugView::Slot(std::size_t index) {
    // Index 3 on an empty pool creates four objects.
    while (pool.size() <= index) {
        engine::GameObject& o = world().CreateGameObject("PhysicsDebugShape", &transform());
        pool.push_back(&o.AddComponent<engine::MeshRenderer>());
    }
    return *pool[index];
}

void PhysicsDebugView::LateUpdate() {
    if (!shown) return;
    const std::vector<engine::PhysicsDebugShape> shapes = engine::PhysicsWorld::Of(world()).DebugShapes();
    engine::MeshCache& meshes = engine::MeshCache::Of(world());
    std::size_t used = 0;
    for (const engine::PhysicsDebugShape& shape : shapes) {
        engine::MeshRenderer& r = Slot(used++);
        r.mesh = MeshOf(meshes, shape);
        // The trigger flag is tested first, so a simulated trigger still gets the trigger
        // material.
        r.material = shape.trigger ? trigger : shape.simulated ? simulated : solid;
        engine::Transform& t = r.transform();
        t.SetPosition(shape.position);
        t.SetRotation(shape.rotation);
        r.gameObject().SetActive(true);
    }
    // When five shapes drop to three, entries 3 and 4 would otherwise keep showing old poses.
    for (std::size_t i = used; i < pool.size(); ++i) pool[i]->gameObject().SetActive(false);
}

}  // namespace app
