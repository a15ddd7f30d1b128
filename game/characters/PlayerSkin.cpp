/*
 * Turns a skin id into changes on a character's jersey object, jersey material and two ball
 * materials. The lists it indexes arrive through the field visitor, and Awake publishes the jersey
 * list as the class-wide copy. ChangeSkin asks HoldsSkin first, so that its later list lookups
 * stay inside the data.
 */
#include "game/characters/PlayerSkin.h"

#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void PlayerSkin::VisitFields(PlayerSkin& s, engine::FieldVisitor& f) {
    f.Field("jerseyObject", s.jerseyObject);
    f.Field("jerseyMaterial", s.jerseyMaterial);
    f.Field("jerseyTextures", s.jerseyTextures);
    f.Field("ballMaterial0", s.ballMaterial0);
    f.Field("ballMaterial1", s.ballMaterial1);
    f.Colour("ballMat0BaseColor", s.ballMat0BaseColor);
    f.Colour("ballMat1BaseColor", s.ballMat1BaseColor);
    f.Colours("ballMat0Colors", s.ballMat0Colors);
    f.Colours("ballMat1Colors", s.ballMat1Colors);
}

void PlayerSkin::Awake() { alljerseyTextures = jerseyTextures; }

bool PlayerSkin::HoldsSkin(int skinID) const {
    if (skinID == 0) return true;
    // Negative ids stop at the first test, so the cast never wraps. A ball skin needs its jersey
    // texture too: with 8 textures, skin 9 gives index 8 and is refused before the ball lists are
    // looked at.
    if (skinID < 0 || static_cast<std::size_t>(skinID - 1) >= jerseyTextures.size()) return false;
    if (skinID < kFirstBallSkin) return true;
    const auto ballIndex = static_cast<std::size_t>(skinID - kFirstBallSkin);
    return ballIndex < ballMat0Colors.size() && ballIndex < ballMat1Colors.size();
}

void PlayerSkin::ChangeSkin(int skinID) {
    if (!HoldsSkin(skinID)) {
        engine::Log::Warning("PlayerSkin on \"", gameObject().name, "\": skin ", skinID, " is not in its data (",
                             jerseyTextures.size(), " jersey textures, ", ballMat0Colors.size(), " and ",
                             ballMat1Colors.size(), " ball colours); wearing skin 0");
        // Set after the warning, which prints the refused id, and before the lookups below, which
        // rely on an id that HoldsSkin accepts.
        skinID = 0;
    }
    if (engine::GameObject* jersey = jerseyObject.Get()) jersey->SetActive(skinID != 0);
    if (skinID != 0 && jerseyMaterial) jerseyMaterial->texture = jerseyTextures[static_cast<std::size_t>(skinID - 1)];

    // Skins 0 to 8 write the base colours back, so going from skin 9 to skin 3 removes the earlier
    // tint.
    glm::vec4 ball0 = ballMat0BaseColor, ball1 = ballMat1BaseColor;
    if (skinID >= kFirstBallSkin) {
        ball0 = ballMat0Colors[static_cast<std::size_t>(skinID - kFirstBallSkin)];
        ball1 = ballMat1Colors[static_cast<std::size_t>(skinID - kFirstBallSkin)];
    }
    if (ballMaterial0) ballMaterial0->color = ball0;
    if (ballMaterial1) ballMaterial1->color = ball1;
}
