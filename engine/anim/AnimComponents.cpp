#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/AssetLibrary.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.RegisterAsset<const AnimatorController>(
        "AnimatorController", [](AssetLibrary& library, std::string_view path) {
            try {
                return AnimatorController::Parse(library.assets().ReadText(path), library.assets().Resolve(path).string());
            } catch (const AnimatorControllerError& e) {
                throw AssetError(e.what());
            }
        });
    registry.Register<Animator>("Animator", [](Animator& a, FieldVisitor& f) {
        f.Property<std::shared_ptr<const AnimatorController>>(
            "controller", [&a] { return a.sharedController(); },
            [&a](std::shared_ptr<const AnimatorController> c) {
                if (c.get() != a.controller()) a.SetController(std::move(c));
            });
        f.Enum("updateMode", a.updateMode, {"Normal", "AnimatePhysics", "UnscaledTime"});
        f.Field("applyRootMotion", a.applyRootMotion);
        f.Field("speed", a.speed);
    });
}

}  // namespace engine
