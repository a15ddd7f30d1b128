#pragma once
// Dresses one skinnable character of the level in the selected skin: skin 0 is the default look
// (no jersey, the ball's base colours); skins 1 to 8 add a jersey texture; skins from 9 on, the
// chest's top prizes, also recolour the ball. The ball's two materials are shared, so the last
// skin applied colours the ball everywhere.
//
// The looks are the fields the level data gives: jersey texture k − 1 for skin k, ball colours
// k − 9 for skin k ≥ 9. A skin the data does not hold (a save from a richer version, a shorter
// list) is worn as skin 0, with one log line, rather than reading past a list.
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

class PlayerSkin : public engine::Component {
public:
    // The first skin id with ball colours of its own (the chest's top prizes).
    static constexpr int kFirstBallSkin = 9;

    // The jersey textures of the last PlayerSkin created (the gift screen shows them).
    static inline std::vector<std::shared_ptr<engine::Texture>> alljerseyTextures;

    // ---- level data
    engine::Handle<engine::GameObject> jerseyObject;  // hidden for skin 0
    std::shared_ptr<engine::Material> jerseyMaterial;
    std::vector<std::shared_ptr<engine::Texture>> jerseyTextures;  // skin k at k − 1
    std::shared_ptr<engine::Material> ballMaterial0;
    std::shared_ptr<engine::Material> ballMaterial1;
    glm::vec4 ballMat0BaseColor{1.0f};
    glm::vec4 ballMat1BaseColor{1.0f};
    std::vector<glm::vec4> ballMat0Colors;  // skin k ≥ 9 at k − 9
    std::vector<glm::vec4> ballMat1Colors;

    static void VisitFields(PlayerSkin& s, engine::FieldVisitor& f);

    // Whether the data holds the look of `skinID`.
    bool HoldsSkin(int skinID) const;
    void ChangeSkin(int skinID);

    void Awake() override;
};
