#pragma once
// The screen between levels (screen name "StartScreen"). For now it marks bonus levels; the
// tap-to-play invitation, the countdown, the shop badge and the buttons join it with the rest of
// the screens.
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "game/ui/SC_UI_Screen.h"

class StartScreen : public SC_UI_Screen {
public:
    // The bonus-level banner (scene data); its text comes from the localization table.
    engine::Handle<engine::Text> txt_bonusLevel;

    // The banner's pulse: up to this scale and back, each way over kBonusPulseSeconds.
    static constexpr float kBonusPulseScale = 1.1f;
    static constexpr float kBonusPulseSeconds = 0.7f;
    static constexpr engine::Ease kBonusPulseEase = engine::Ease::InOutSine;

    static void VisitFields(StartScreen& s, engine::FieldVisitor& f);

    // Called at each level build: the banner shows, pulsing, exactly on bonus levels.
    void ShowBonusText(bool bonus);
};
