/*
 * Binds a hoop model's glass flag and picture to data keys.
 */
#include "game/characters/HoopSkin.h"

void HoopSkin::VisitFields(HoopSkin& s, engine::FieldVisitor& f) {
    f.Field("hasGlass", s.hasGlass);
    f.Field("picture", s.picture);
}
