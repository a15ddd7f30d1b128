/*
 * Connects the animation classes to the data layer, so that files can name animation assets and
 * components by string. Asset loaders turn a path into a shared, read-only clip or controller, and
 * the component entries describe which members a file may set. Object references go through getter
 * and setter pairs, while plain values bind straight to the member.
 */
#include "engine/anim/AnimComponents.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/AssetLibrary.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.RegisterAsset<const AnimationClip>("AnimationClip", [](AssetLibrary& library, std::string_view path) {
        return AnimationClip::Load(library.assets(), path);
    });
    registry.RegisterAsset<const AnimatorController>(
        "AnimatorController", [](AssetLibrary& library, std::string_view path) {
            // The controller asks for its clips through this callback while it loads, and each
            // request goes back into the same library.
            return AnimatorController::Load(library.assets(), path, [&library](std::string_view clip) {
                return library.Load<const AnimationClip>(clip);
            });
        });
    registry.Register<Animator>("Animator", [](Animator& a, FieldVisitor& f) {
        f.Property<std::shared_ptr<const AnimatorController>>(
            "controller", [&a] { return a.sharedController(); },
            [&a](std::shared_ptr<const AnimatorController> c) {
                // The pointers are compared first, so applying the controller already in use skips
                // SetController.
                if (c.get() != a.controller()) a.SetController(std::move(c));
            });
        f.Enum("updateMode", a.updateMode, {"Normal", "AnimatePhysics", "UnscaledTime"});
        f.Field("applyRootMotion", a.applyRootMotion);
        f.Field("speed", a.speed);
    });
    registry.Register<Animation>("Animation", [](Animation& a, FieldVisitor& f) {
        f.Property<std::vector<std::shared_ptr<const AnimationClip>>>(
            "clips", [&a] { return a.clips(); },
            [&a](std::vector<std::shared_ptr<const AnimationClip>> clips) {
                // Clips are added one by one and nothing here removes those already held, so
                // setting this property extends the list instead of replacing it. The vector is
                // taken by value, which lets each pointer be moved out.
                for (auto& clip : clips) a.AddClip(std::move(clip));
            });
        f.Field("playOnStart", a.playOnStart);
        f.Enum("updateMode", a.updateMode, {"Normal", "UnscaledTime"});
        f.Field("speed", a.speed);
    });
}

void LoadAnimationFile(AssetLibrary& library, std::string_view relative) {
    // The suffix test is case-sensitive: "coin_animator.json" is read as a controller, but
    // "coin_Animator.json" would be parsed as a clip.
    if (relative.ends_with("_animator.json")) {
        library.Load<const AnimatorController>(relative);
    } else {
        library.Load<const AnimationClip>(relative);
    }
}

}  // namespace engine
