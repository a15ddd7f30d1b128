#pragma once
// The league board's decorative background: a tiled picture whose texture rectangle slides up
// without end.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Image.h"

class LeaderBoardAnimation : public engine::Component {
public:
    engine::Handle<engine::Image> containter;  // (sic): the game's own spelling
    float speed = 2.0f;                        // texture heights per game second
    float y_movement = 0.0f;                   // accumulated offset, in texture heights

    static void VisitFields(LeaderBoardAnimation& a, engine::FieldVisitor& f);

    void Update() override;
};
