/*
 * Puts a skin's button into one of three looks and plays the feedback tweens on its picture, its
 * locked face and its white overlay. The state methods set the two flags, swap the faces and set
 * whether the button takes clicks; the animated variants call them first and then add motion.
 * Movement goes through Settle and then Pop, in that order, because a pop ends at the scale it
 * finds. Transform tweens and the overlay's colour tween have different targets, so stopping one
 * leaves the other running.
 */
#include "game/meta/ShopButton.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenSystem.h"

void ShopButton::VisitFields(ShopButton& b, engine::FieldVisitor& f) {
    f.Field("button", b.button);
    f.Field("unkownObject", b.unkownObject);
    f.Field("itemObject", b.itemObject);
    f.Field("whiteOnImage", b.whiteOnImage);
    f.Field("selectedBorderImage", b.selectedBorderImage);
    f.Field("loterySelectedRotationCurve", b.loterySelectedRotationCurve);
    f.Field("skinID", b.skinID);
}

// The two faces get opposite flags, so with both objects present exactly one shows.
void ShopButton::ShowFaces(bool unlocked) {
    if (engine::GameObject* face = unkownObject.Get()) face->SetActive(!unlocked);
    if (engine::GameObject* item = itemObject.Get()) item->SetActive(unlocked);
}

void ShopButton::SetClickable(bool clickable) {
    if (engine::Button* b = button.Get()) b->interactable = clickable;
}

// The kill comes before the reset, since a live tween would write its own value over it on its
// next step. Scale and rotation tweens share the transform as target, so one Kill ends both. The
// quaternion is given w first: 1, 0, 0, 0 is no rotation.
void ShopButton::Settle(engine::GameObject* object) {
    if (!object) return;
    engine::Transform& t = object->transform();
    engine::TweenSystem::Of(world()).Kill(&t);
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// A From tween jumps to `from` and runs to the scale the object had at the call. After Settle that
// is 1, so a tap goes from 1.2 to 1; called halfway through another pop, it would end at the scale
// of that moment.
void ShopButton::Pop(engine::GameObject* object, float from, float seconds) {
    if (!object) return;
    engine::Transform& t = object->transform();
    engine::TweenSystem::Of(world())
        .From<glm::vec3>(
            &t, [&t] { return t.localScale(); }, [&t](glm::vec3 s) { t.SetLocalScale(s); }, glm::vec3(from), seconds)
        .SetEase(kPopEase);
}

void ShopButton::Locked() {
    isUnlocked = false;
    isSelected = false;
    ShowFaces(false);
    SetClickable(false);
}

void ShopButton::Unlocked() {
    isUnlocked = true;
    isSelected = false;
    ShowFaces(true);
    // A pop or a win swing cut short must not leave the picture grown or tilted.
    Settle(itemObject.Get());
    if (engine::Image* border = selectedBorderImage.Get()) border->gameObject().SetActive(false);
    SetClickable(true);
}

// Sets isUnlocked as well, so the worn skin counts as owned even without an entry in the save's
// list; the shop's lottery reads this flag to drop it as a prize.
void ShopButton::Selected() {
    isUnlocked = true;
    isSelected = true;
    ShowFaces(true);
    if (engine::Image* border = selectedBorderImage.Get()) border->gameObject().SetActive(true);
    SetClickable(false);
}

void ShopButton::DoSelected() {
    Selected();
    engine::GameObject* item = itemObject.Get();
    Settle(item);
    Pop(item, kTapPopScale, kTapPopSeconds);
}

void ShopButton::UnkownClickAnimation() {
    engine::GameObject* face = unkownObject.Get();
    Settle(face);
    Pop(face, kTapPopScale, kTapPopSeconds);
}

// The colour is cleared before the tween starts because the current colour becomes the low end of
// the loop; a flash cut at alpha 0.3 would otherwise return to 0.3.
void ShopButton::LoterySkin() {
    engine::Image* white = whiteOnImage.Get();
    if (!white) return;
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    tweens.Kill(white);
    white->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    // Two loops there and back: clear again after twice kFlashSeconds, as the next flash starts.
    tweens
        .To<glm::vec4>(
            white, [white] { return white->color; }, [white](glm::vec4 c) { white->color = c; },
            glm::vec4(1.0f, 1.0f, 1.0f, kFlashAlpha), kFlashSeconds)
        .SetLoops(2, engine::LoopType::Yoyo);
}

void ShopButton::DoLoterySelected() {
    Selected();
    engine::GameObject* item = itemObject.Get();
    if (!item) return;
    Settle(item);
    Pop(item, kWinPopScale, kWinSeconds);
    engine::Transform& t = item->transform();
    // Set after Settle, which would turn it upright again. The tween starts from this angle: at
    // curve value 0.5 the picture stands at 10 - 20 * 0.5 = 0 degrees.
    t.SetLocalRotation(engine::Math::Euler(0.0f, 0.0f, kWinSwingDegrees));
    engine::Tween swing = engine::TweenSystem::Of(world()).ToRotation(
        &t, [&t] { return t.localRotation(); }, [&t](glm::quat q) { t.SetLocalRotation(q); },
        glm::vec3(0.0f, 0.0f, -kWinSwingDegrees), kWinSeconds);
    // The curve is the swing's progress; the shipped one overshoots and comes to rest halfway,
    // upright.
    if (loterySelectedRotationCurve.Length() > 0) swing.SetEase(loterySelectedRotationCurve);
}
