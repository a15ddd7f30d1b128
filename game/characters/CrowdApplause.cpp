#include "game/characters/CrowdApplause.h"

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ui/SC_UIManager.h"

namespace {

// A uniform entry of `palette` (each index from 0 to count − 1), or null for an empty one.
std::shared_ptr<engine::Material> Pick(const std::vector<std::shared_ptr<engine::Material>>& palette,
                                       engine::Random& random) {
    if (palette.empty()) return nullptr;
    return palette[static_cast<std::size_t>(random.Range(0, static_cast<int>(palette.size())))];
}

}  // namespace

void CrowdApplause::VisitFields(CrowdApplause& c, engine::FieldVisitor& f) {
    f.Field("tuning", c.tuning);
    f.Field("changeColor", c.changeColor);
    f.Field("meshRenderer", c.meshRenderer);
    f.Field("headRenderer", c.headRenderer);
}

void CrowdApplause::Start() {
    Listen(SC_UIManager::OnUiEndGame, &CrowdApplause::SCUIManager_OnUiEndGame);
    if (!meshRenderer) {
        if (engine::MeshRenderer* own = GetComponent<engine::MeshRenderer>()) meshRenderer = engine::MakeHandle(*own);
    }
    if (!headRenderer) {
        for (std::size_t i = 0; !headRenderer && i < transform().childCount(); ++i) {
            if (auto* r = transform().GetChild(i)->gameObject().GetComponentInChildren<engine::MeshRenderer>(true))
                headRenderer = engine::MakeHandle(*r);
        }
    }
    engine::MeshRenderer* shirt = meshRenderer.Get();
    if (!changeColor || !shirt || !tuning) return;
    engine::Random& random = world().random();
    // Head first, then shirt: the order of the spectator's materials.
    std::shared_ptr<engine::Material> head = Pick(tuning->materialsHead, random);
    std::shared_ptr<engine::Material> body = Pick(tuning->materialsShirt, random);
    if (engine::MeshRenderer* h = headRenderer.Get(); h && head) h->material = std::move(head);
    if (body) shirt->material = std::move(body);
}

void CrowdApplause::SCUIManager_OnUiEndGame(bool isVictory) {
    if (!isVictory || jumping || !tuning) return;
    jumping = true;
    StartCoroutine(WaitBeforeAnim());
}

engine::Co CrowdApplause::WaitBeforeAnim() {
    // Held for the whole sequence: the tuning outlives a level reload that drops its last user.
    const std::shared_ptr<CrowdTuning> t = tuning;
    co_await engine::WaitForSeconds(world().random().Range(0.0f, t->maxWaitingTime));
    engine::Transform& self = transform();
    const glm::vec3 seat = self.position();
    float elapsed = 0.0f;
    // A spectator jumps until the level that holds it is destroyed.
    for (;;) {
        elapsed += world().time().deltaTime();
        const float curveTime = t->animationDuration > 0.0f ? elapsed / t->animationDuration : 0.0f;
        self.SetPosition(seat + glm::vec3(0, 1, 0) * t->jumpCurve.Evaluate(curveTime) * t->jumpHeight);
        co_await engine::NextFrame();
    }
}
