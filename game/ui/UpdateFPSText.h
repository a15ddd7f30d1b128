#pragma once
// A frame-time readout: each frame the label shows the last frame's length in real seconds, with
// four decimals (0.0167 at 60 frames a second). Real time, so a slow motion or the frozen revive
// offer does not read as a fast frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Text.h"

class UpdateFPSText : public engine::Component {
public:
    engine::Handle<engine::Text> text;  // scene data

    static void VisitFields(UpdateFPSText& u, engine::FieldVisitor& f);

    // The readout of a frame `seconds` long.
    static std::string Format(float seconds);

    void Update() override;
};
