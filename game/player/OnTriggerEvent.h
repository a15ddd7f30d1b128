#pragma once
// Hands the trigger entries of its object to whoever listens, so a component can hear a trigger
// volume that sits on another object than its own (a defender's body volume, under its root).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"

class OnTriggerEvent : public engine::Component {
public:
    // The other collider, valid for the call only.
    engine::Event<engine::Collider&> OnTriggerEnterEvent;

    void OnTriggerEnter(engine::Collider& other) override;
};
