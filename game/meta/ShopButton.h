#pragma once
// One skin's button in the skin shop. Its skin id is its place in the shop's list of buttons, not
// `skinID`, which the scene data may carry but nothing reads. Three states: locked (the "?" face
// instead of the picture, no click), owned (the picture, clickable to put the skin on) and
// selected (the picture in its border, the skin being worn, no click).
//
// The tap feedback of an owned skin (DoSelected) and of a locked face (UnkownClickAnimation) is
// bound to the buttons by the scene data; the shop calls the rest.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class ShopButton : public engine::Component {
public:
    // ---- scene data
    engine::Handle<engine::Button> button;               // the skin's clickable
    engine::Handle<engine::GameObject> unkownObject;     // the locked placeholder face (sic)
    engine::Handle<engine::GameObject> itemObject;       // the skin's picture
    engine::Handle<engine::Image> whiteOnImage;          // white overlay flashed by the lottery
    engine::Handle<engine::Image> selectedBorderImage;   // the border of the skin being worn
    engine::AnimationCurve loterySelectedRotationCurve;  // easing of the win's swing, +10 to -10 degrees
    int skinID = 0;                                      // never read: the id is the button's place

    // ---- state
    bool isUnlocked = false;
    bool isSelected = false;

    // The tap pop of a picture or a face: from this scale back to 1.
    static constexpr float kTapPopScale = 1.2f;
    static constexpr float kTapPopSeconds = 0.4f;
    // The win: a bigger, slower pop and a swing from +kWinSwingDegrees to -kWinSwingDegrees
    // about the view axis.
    static constexpr float kWinPopScale = 1.3f;
    static constexpr float kWinSeconds = 0.8f;
    static constexpr float kWinSwingDegrees = 10.0f;
    static constexpr engine::Ease kPopEase = engine::Ease::OutElastic;
    // One lottery flash: the overlay up to this alpha and back, each way over kFlashSeconds.
    static constexpr float kFlashAlpha = 0.6f;
    static constexpr float kFlashSeconds = 0.2f;

    static void VisitFields(ShopButton& b, engine::FieldVisitor& f);

    void Locked();
    void Unlocked();
    void Selected();

    // Bound in the scene data: the selection of an owned skin, after the shop's OnClick_Item.
    void DoSelected();
    // Bound in the scene data: the tap on a locked face.
    void UnkownClickAnimation();
    // One flash of the lottery's run over the buttons.
    void LoterySkin();
    // The lottery's winner: selected, with a pop and a swing.
    void DoLoterySelected();

private:
    void ShowFaces(bool unlocked);
    void SetClickable(bool clickable);
    // Stops the tweens of `object`'s transform and puts it back upright at scale 1.
    void Settle(engine::GameObject* object);
    // From scale `from` back to 1 over `seconds`.
    void Pop(engine::GameObject* object, float from, float seconds);
};
