#pragma once
// An object of the level shown in one kind of play only: in the dunk-only variants when
// `toEnableOnDunkMode`, outside them otherwise. Decided once, when the object is created with its
// level; the variant does not change during a run.
#include "engine/core/Component.h"
#include "engine/data/FieldVisitor.h"

class DisableEnableOnDunkMode : public engine::Component {
public:
    bool toEnableOnDunkMode = false;  // scene data

    static void VisitFields(DisableEnableOnDunkMode& d, engine::FieldVisitor& f);

    void Awake() override;
};
