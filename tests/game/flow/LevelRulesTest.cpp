// The rules a level template must meet, on built levels that break one rule at a time: each fault
// is named with the file and the object, and a level that keeps them all has no problem.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/JsonReader.h"
#include "game/flow/LevelRules.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/ShippedData.h"

namespace {

using engine::Json;

// A level with everything the rules ask for, as small as it can be.
Json ValidLevel() {
    // Two objects carry the name PlayerDunkFocus, one under the player and one under the defender,
    // so a search of the whole level would still find one after the player's is gone. Some cases
    // reach into Player by position, with Body as child 0 and Ball as child 1; keep that order
    // when adding children here.
    return Json::parse(R"({"name": "Court", "children": [
        {"name": "Player", "components": {"Player": {}}, "children": [
            {"name": "Body", "children": [{"name": "PlayerDunkFocus"}]},
            {"name": "Ball", "tag": "Ball"}]},
        {"name": "StartDunkCamera", "components": {"Camera": {}}},
        {"name": "ShotCamera", "components": {"Camera": {}}},
        {"name": "Hoop"},
        {"name": "LevelWall", "components": {"BoxCollider": {"isTrigger": true, "size": [8, 4, 40]}}},
        {"name": "Shot3Points", "children": [{"name": "Spot"}]},
        {"name": "Defender", "children": [{"name": "PlayerDunkFocus"}]}]})");
}

// The child of the level named `name`.
Json& Child(Json& level, const std::string& name) {
    // Looks at direct children only and returns a reference into the level, so an edit through it
    // changes the level itself. A misspelt name throws instead of leaving a case that breaks
    // nothing.
    for (Json& c : level["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
}

// Takes out the first direct child of that name together with everything below it.
void Remove(Json& level, const std::string& name) {
    Json& list = level["children"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["name"] == name) {
            // Erasing from the array invalidates the iterator, so the function must return here
            // and not go on with the loop.
            list.erase(it);
            return;
        }
    throw std::runtime_error("no child " + name);
}

// One way to break a valid level. The text in broken only labels failures, and an empty expected
// list means the edited level must still pass.
struct RuleCase {
    const char* broken;
    std::function<void(Json&)> edit;
    std::vector<std::string> expected;  // each is part of one line, in this order
};

// The member order matters: holder is initialised from data.world, so data has to be declared
// first.
struct LevelRulesTest : ::testing::Test {
    testsupport::GameDataSession data{test_support::ShippedData().root()};

    // Built under an inactive holder, as the check builds levels: nothing wakes.
    engine::GameObject& holder = [this]() -> engine::GameObject& {
        engine::GameObject& h = data.world.CreateGameObject("Holder");
        // Done while the holder is still empty, so each level placed under it later is inactive in
        // the hierarchy from the start.
        h.SetActive(false);
        return h;
    }();

    // Builds the level from JSON and returns what the rules say about it. Built levels are not
    // destroyed here, so within one test they pile up under the holder; a case that expects 0
    // Player components passes only because the count stays inside the level given to CheckLevel.
    std::vector<std::string> Check(const Json& level) {
        // The builder takes lists of objects by pointer, so the level is wrapped in an array of
        // one, held in a local that outlives the Instantiate call.
        const Json list = Json::array({level});
        engine::GameObject& built = data.world.Instantiate(
            [&](engine::World&, engine::Transform* parent) -> engine::GameObject& {
                // One list with one object goes in, so the first object of the first result is the
                // level's root.
                return *data.builder->BuildObjects({{&list, "levels/Test.json", "/objects"}}, parent).front().front();
            },
            &holder.transform());
        return LevelRules::CheckLevel(built, "levels/Test.json");
    }
};

TEST_F(LevelRulesTest, ALevelWithEverythingItNeedsHasNoProblem) {
    const std::vector<std::string> problems = Check(ValidLevel());
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(LevelRulesTest, EachBrokenRuleIsNamedWithTheFileAndTheObject) {
    const RuleCase cases[] = {
        {"no wall", [](Json& l) { Remove(l, "LevelWall"); }, {"\"LevelWall\": missing"}},
        {"a solid wall",
         [](Json& l) { Child(l, "LevelWall")["components"]["BoxCollider"]["isTrigger"] = false; },
         {"\"LevelWall\": its BoxCollider must be a trigger"}},
        {"a wall with no box",
         [](Json& l) {
             // Replaces the whole components object. The sphere is a trigger, so the missing box
             // is the only rule broken.
             Child(l, "LevelWall")["components"] = {{"SphereCollider", {{"isTrigger", true}}}};
         },
         {"\"LevelWall\": has no BoxCollider"}},
        {"no dunk camera", [](Json& l) { Remove(l, "StartDunkCamera"); }, {"\"StartDunkCamera\": missing"}},
        {"a dunk camera with no camera",
         [](Json& l) { Child(l, "StartDunkCamera").erase("components"); },
         {"\"StartDunkCamera\": has no Camera"}},
        {"a shot camera with no camera",
         [](Json& l) { Child(l, "ShotCamera").erase("components"); },
         {"\"ShotCamera\": has no Camera"}},
        {"no hoop", [](Json& l) { Remove(l, "Hoop"); }, {"\"Hoop\": missing"}},
        {"a hoop whose second shard has no velocity",
         [](Json& l) {
             // Added beside Hoop, which stays in place so that no missing-hoop line joins the
             // result. Two shard paths against the single velocity [1, 0, 0] give the 2 and 1 in
             // the expected text.
             l["children"].push_back(Json::parse(R"({"name": "Board", "children": [
                 {"name": "Shard1", "components": {"Rigidbody": {"isKinematic": true}}},
                 {"name": "Shard2", "components": {"Rigidbody": {"isKinematic": true}}}],
               "components": {"DunkHoop": {"glassParts": ["Court/Board/Shard1", "Court/Board/Shard2"],
                                           "forceVelocityToApplies": [[1, 0, 0]]}}})"));
         },
         {"\"Board\": DunkHoop has 2 glassParts but 1 forceVelocityToApplies"}},
        {"a hoop with no model",
         [](Json& l) {
             // The component is present with no fields at all, which must count as an empty model
             // list.
             Child(l, "Hoop")["components"] = {{"ChangeHoopSkin", Json::object()}};
         },
         {"\"Hoop\": ChangeHoopSkin lists no hoopSkinPrefabs"}},
        {"a hoop with one model",
         [](Json& l) {
             // The lower bound of the same rule: a single model is enough, so nothing is expected.
             Child(l, "Hoop")["components"] = {
                 {"ChangeHoopSkin", {{"hoopSkinPrefabs", {"templates/court/hoops/street.json"}}}}};
         },
         {}},
        {"no shot spots", [](Json& l) { Remove(l, "Shot3Points"); }, {"\"Shot3Points\": missing"}},
        // The defender's own focus does not stand in for the player's.
        {"no focus in the player",
         [](Json& l) { Child(l, "Player")["children"][0].erase("children"); },
         {"\"PlayerDunkFocus\": missing inside \"Player\""}},
        {"no player",
         [](Json& l) { Remove(l, "Player"); },
         {"\"Player\": missing", "\"Player\": 0 Player components", "\"Ball\": 0 objects tagged"}},
        {"a player object without the component",
         [](Json& l) { Child(l, "Player").erase("components"); },
         {"\"Player\": has no Player component", "\"Player\": 0 Player components"}},
        {"two players",
         [](Json& l) {
             // The real player keeps its component, so the count is 1 + 1 = 2 and no rule about
             // the Player object itself fails.
             Child(l, "Defender")["components"] = {{"Player", Json::object()}};
         },
         {"\"Player\": 2 Player components"}},
        {"no ball",
         [](Json& l) { Child(l, "Player")["children"][1]["tag"] = "Untagged"; },
         {"\"Ball\": 0 objects tagged \"Ball\""}},
        {"two balls", [](Json& l) { Child(l, "Hoop")["tag"] = "Ball"; }, {"\"Ball\": 2 objects tagged \"Ball\""}},
        // One key is what a level may hold; the build examines only the first it finds.
        {"one key",
         [](Json& l) {
             // A braced list made up only of pairs that begin with a string becomes a JSON object,
             // so this appends one object to the children array.
             l["children"].push_back({{"name", "Key"}, {"components", {{"Key", Json::object()}}}});
         },
         {}},
        {"two keys",
         [](Json& l) {
             l["children"].push_back({{"name", "Key"}, {"components", {{"Key", Json::object()}}}});
             // The second key sits a level deeper, inside Spare, so the search has to go below
             // direct children and name KeyToo, not its parent.
             l["children"].push_back(
                 {{"name", "Spare"}, {"children", {{{"name", "KeyToo"}, {"components", {{"Key", Json::object()}}}}}}});
         },
         {"\"KeyToo\": a second key"}},
    };
    for (const RuleCase& c : cases) {
        // A fresh level for each case keeps one edit from leaking into the next.
        Json level = ValidLevel();
        c.edit(level);
        const std::vector<std::string> problems = Check(level);
        // The count must match exactly, so an extra problem fails too: removing Player also takes
        // the ball and the focus, yet only three lines may come back. The assertion is fatal
        // because the loop below indexes expected by the same i, and it ends the test without
        // running later cases.
        ASSERT_EQ(problems.size(), c.expected.size()) << c.broken << ": " << ::testing::PrintToString(problems);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // With a start position of 0, rfind can match only at the very beginning, which makes
            // this a prefix test.
            EXPECT_EQ(problems[i].rfind("levels/Test.json: ", 0), 0u) << c.broken << ": " << problems[i];
            EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos) << c.broken << ": " << problems[i];
        }
    }
}

}  // namespace
