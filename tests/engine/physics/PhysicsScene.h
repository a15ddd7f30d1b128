#pragma once
// A world with a physics system, stepped one fixed step per tick, and a component that records
// what the physics step tells its object.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using namespace engine;

struct Heard {
    std::string name;
    std::string tag;
    Collider* collider;
};

struct Recorder : Component {
    std::vector<Heard> triggers;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back({other.gameObject().name, other.gameObject().tag, &other});
    }
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

struct Scene {
    World world;
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    static constexpr float kStep = 0.02f;

    // One frame of exactly one fixed step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Tick(kStep);
    }

    GameObject& Object(const std::string& name, const glm::vec3& position, const std::string& tag = "Untagged") {
        GameObject& o = world.CreateGameObject(name);
        o.transform().SetLocalPosition(position);
        o.tag = tag;
        return o;
    }

    GameObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                    const std::string& tag = "Untagged") {
        GameObject& o = Object(name, position, tag);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    // A flat floor whose top face is at y = top.
    GameObject& Floor(float top = 0.0f) { return Box("Floor", {0, top - 0.5f, 0}, {100, 1, 100}, "Floor"); }

    GameObject& Ball(const std::string& name, const glm::vec3& position, float radius = 0.25f, float mass = 1.0f,
                     const std::string& tag = "Ball") {
        GameObject& o = Object(name, position, tag);
        o.AddComponent<SphereCollider>().radius = radius;
        o.AddComponent<Rigidbody>().mass = mass;
        return o;
    }
};

}  // namespace physics_test
