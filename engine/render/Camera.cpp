/*
 * Builds the camera's matrices and converts points between world and screen. Everything is
 * computed afresh on each call from the transform, the public fields and the frame size, so no
 * cached value can go stale after a change.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// The screen of a world is its renderer's frame; a world without one has the default portrait screen.
glm::ivec2 ScreenOf(const World& world) {
    if (const Renderer* renderer = world.GetSystem<Renderer>()) return renderer->drawableSize();
    return {Renderer::kDefaultWidth, Renderer::kDefaultHeight};
}

}  // namespace

int Camera::pixelWidth() const { return ScreenOf(world()).x; }
int Camera::pixelHeight() const { return ScreenOf(world()).y; }

float Camera::aspect() const {
    const glm::ivec2 screen = ScreenOf(world());
    // A frame of no height gets a square picture instead of a division by zero.
    return screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The conjugate of a unit quaternion is its inverse, so the view undoes the object's position
    // first and its rotation second.
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(transform().rotation()));
    const glm::mat4 view = rotation * glm::translate(glm::mat4(1.0f), -transform().position());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * view;
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveRH_NO(fieldOfView * Math::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * eye;
    // Keeps the division finite for a point in the camera's own plane, where w is 0.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(pixelWidth());
    const float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(pixelHeight());
    // Eye space looks along -z, so a point 5 units ahead has eye.z -5 and gives 5; a negative
    // result means behind the camera.
    return {x, y, -eye.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    // Half the height of the view at that distance: 60 degrees and z 10 give tan(30°) * 10, about
    // 5.77.
    const float halfHeight = std::tan(fieldOfView * Math::Deg2Rad * 0.5f) * screen.z;
    const glm::vec3 local(ndcX * halfHeight * aspect(), ndcY * halfHeight, screen.z);
    return transform().position() + transform().rotation() * local;
}

Camera* Camera::main(const World& world) {
    for (Camera* camera : world.FindObjectsOfType<Camera>()) {
        if (camera->enabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

void Camera::OnEnable() {
    // A world without a renderer is allowed; the camera is then simply not registered.
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Register(*this);
}

void Camera::OnDisable() {
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Unregister(*this);
}

}  // namespace engine
