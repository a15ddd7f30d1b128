// The shipped spectators: dressed from the head and shirt palettes at start (the head's palette
// on the head, the shirt's on the body), seated through a lost level, and after a won level each
// jumps from its own moment, never below its seat, without allocating a byte a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CrowdApplause.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/ShippedData.h"

namespace {

using engine::GameObject;

// One step is a sixtieth of a second, and durations are divided by it to get frame counts.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSpectators = 12;

// Each test gets its own world with twelve spectators already started. The pointers in `crowd`
// refer to components of objects in that world, so they are only good while those objects live.
class ShippedCrowd : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kSpectators; ++i) {
            GameObject& s = data.builder->Instantiate("templates/court/spectator.json", nullptr);
            // The seat height of 2 is repeated in Heights, which subtracts it, so the two must
            // change together.
            s.transform().SetPosition({static_cast<float>(i), 2.0f, 9.0f});
            crowd.push_back(s.GetComponent<CrowdApplause>());
        }
        // One tick lets the spectators start and dress, so the tests can read their materials
        // straight away.
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) data.world.Tick(kFrame);
    }
    // Heights above the seat of every spectator, frame by frame, for `n` frames.
    std::vector<std::vector<float>> Heights(int n) {
        // Indexed by spectator, then by frame. Sampling follows the tick, so entry 0 is the height
        // after one frame, not the starting height.
        std::vector<std::vector<float>> h(crowd.size());
        for (int f = 0; f < n; ++f) {
            Frames(1);
            for (std::size_t i = 0; i < crowd.size(); ++i) h[i].push_back(crowd[i]->transform().position().y - 2.0f);
        }
        return h;
    }

    testsupport::GameDataSession data{std::string(DD_SOURCE_DIR) + "/data"};
    std::vector<CrowdApplause*> crowd;
};

// Compares shared pointers, so a material with equal contents that is not the palette's own object
// does not count.
bool In(const std::vector<std::shared_ptr<engine::Material>>& palette, const std::shared_ptr<engine::Material>& m) {
    return std::find(palette.begin(), palette.end(), m) != palette.end();
}

TEST_F(ShippedCrowd, EachSpectatorWearsAHeadAndAShirtFromItsPalettes) {
    std::set<const engine::Material*> shirts;
    for (const CrowdApplause* c : crowd) {
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->tuning, nullptr);
        EXPECT_EQ(c->tuning, crowd.front()->tuning) << "one tuning for the whole crowd, read once";
        ASSERT_NE(c->meshRenderer.Get(), nullptr);
        ASSERT_NE(c->headRenderer.Get(), nullptr);
        EXPECT_NE(c->meshRenderer.Get(), c->headRenderer.Get()) << "two materials: the head is its own";
        EXPECT_TRUE(In(c->tuning->materialsHead, c->headRenderer->material));
        EXPECT_TRUE(In(c->tuning->materialsShirt, c->meshRenderer->material));
        shirts.insert(c->meshRenderer->material.get());
    }
    // Twelve draws may repeat, so two different shirts are enough.
    EXPECT_GT(shirts.size(), 1u) << "drawn per spectator, not once for the crowd";
}

TEST_F(ShippedCrowd, ALostLevelKeepsThemSeatedAndAWonOneMakesEachJumpOnItsOwnTime) {
    SC_UIManager::OnUiEndGame.Raise(false);
    // 120 frames are two seconds. The comparison with 0 is exact, so even a tiny drift off the
    // seat fails.
    for (const auto& h : Heights(120))
        EXPECT_EQ(*std::max_element(h.begin(), h.end()), 0.0f) << "a lost level makes nobody jump";

    SC_UIManager::OnUiEndGame.Raise(true);
    ASSERT_NE(crowd.front()->tuning, nullptr);
    const CrowdTuning& tuning = *crowd.front()->tuning;
    // Long enough for the longest wait plus one whole jump. The cast drops a part frame and the 2
    // makes up for it: a 1 s wait and a 0.5 s jump would give about 90 + 2 frames.
    const auto heights = Heights(static_cast<int>((tuning.maxWaitingTime + tuning.animationDuration) / kFrame) + 2);
    std::set<std::size_t> firstRise;
    for (const auto& h : heights) {
        EXPECT_GE(*std::min_element(h.begin(), h.end()), 0.0f) << "never below the seat";
        // Half the height is asked for because frame samples can miss the exact top.
        EXPECT_GT(*std::max_element(h.begin(), h.end()), 0.5f * tuning.jumpHeight);
        // Stores the index of the first frame clearly off the seat; the small threshold ignores
        // rounding. A spectator that never rises would yield the frame count.
        firstRise.insert(
            static_cast<std::size_t>(std::find_if(h.begin(), h.end(), [](float y) { return y > 1e-4f; }) - h.begin()));
    }
    EXPECT_GT(firstRise.size(), 1u) << "the crowd jumps out of step";

    // Measured through Frames, since Heights grows vectors of its own and would be counted.
    const long allocations = test_support::AllocationsDuring([&] { Frames(30); });
    EXPECT_EQ(allocations, 0) << "a jumping crowd allocates nothing a frame";
}

TEST_F(ShippedCrowd, ASpectatorToldNotToChangeColourKeepsItsOwnMaterials) {
    GameObject& s = data.builder->Instantiate("templates/court/spectator.json", nullptr);
    CrowdApplause& c = *s.GetComponent<CrowdApplause>();
    // Set before this spectator's first tick, because SetUp ticked only the earlier ones and
    // colours are chosen at start.
    c.changeColor = false;
    // Materials of its own, in no palette, so any recolouring shows.
    const auto body = std::make_shared<engine::Material>();
    const auto head = std::make_shared<engine::Material>();
    s.GetComponent<engine::MeshRenderer>()->material = body;
    s.transform().Find("Head")->gameObject().GetComponent<engine::MeshRenderer>()->material = head;
    Frames(1);
    // Read through the component's own handles, which also proves they point at the root's
    // renderer and the Head child's.
    EXPECT_EQ(c.meshRenderer->material, body);
    EXPECT_EQ(c.headRenderer->material, head);
}

}  // namespace
