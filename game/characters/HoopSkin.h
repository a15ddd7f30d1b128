#pragma once
// Marks the root of a hoop model (the rim, net and board frame a hoop skin brings) and says how
// it is worn: whether the hoop's glass backboard shows behind it, and the picture the shop shows
// for it (generated with the models' colours, see tools/GenerateHoopArt.cpp).
#include <memory>

#include "engine/core/Component.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/Texture.h"

class HoopSkin : public engine::Component {
public:
    bool hasGlass = true;
    std::shared_ptr<engine::Texture> picture;

    static void VisitFields(HoopSkin& s, engine::FieldVisitor& f);
};
