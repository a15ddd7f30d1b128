/*
 * Checks the state that transforms and game objects keep between changes: sibling order, world
 * pose and its version, activity in the hierarchy, and the stamps of structural change. The pose
 * and activity tests run a table of changes in order on one world, so each row starts from what
 * the earlier rows left, and compare the kept answers with ones worked out by walking up the
 * parents. The stamp test builds new trees for each row and compares stamps taken before and after
 * the change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

// Names come out in sibling order, so a single comparison checks both which children there are and
// how they are ordered.
std::vector<std::string> ChildNames(const engine::Transform& parent) {
    std::vector<std::string> names;
    for (const engine::Transform* child : parent.children()) names.push_back(child->gameObject().name);
    return names;
}

TEST(TransformTest, SetAsFirstSiblingMovesOneChildToTheFrontAndKeepsTheOthersInOrder) {
    engine::World world;
    engine::GameObject& list = world.CreateGameObject("List");
    for (const char* name : {"a", "b", "c", "d"}) world.CreateGameObject(name, &list.transform());

    // Taking "c" from the third place tells a move from a swap: a move gives c, a, b, d, while
    // swapping it with the first would give c, b, a, d.
    list.transform().Find("c")->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(list.transform()), (std::vector<std::string>{"c", "a", "b", "d"}));
    list.transform().Find("c")->SetAsFirstSibling();  // already first
    EXPECT_EQ(ChildNames(list.transform()), (std::vector<std::string>{"c", "a", "b", "d"}));
    list.transform().Find("d")->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(list.transform()), (std::vector<std::string>{"d", "c", "a", "b"}));

    list.transform().SetAsFirstSibling();  // a root: nothing to reorder
    EXPECT_EQ(list.transform().parent(), nullptr);
}

// The world values of `t` worked out from scratch: a new chain with the same local values, never
// asked before, so nothing kept can stand in for them.
struct Pose {
    // Fresh fills these by position in a braced list. Position and scale have the same type, so
    // changing their order here without changing it there would still compile and mix the two up.
    glm::vec3 position, scale;
    glm::quat rotation;
    glm::mat4 matrix;
};
Pose Fresh(engine::World& world, const engine::Transform& t) {
    std::vector<const engine::Transform*> chain;
    // Inserting at the front puts the root first, so each copy below is created under a parent
    // that already exists. The chain holds at least `t` itself, which is why `parent` is not null
    // at the return.
    for (const engine::Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
    engine::Transform* parent = nullptr;
    for (const engine::Transform* p : chain) {
        // The copies form a tree of their own and stay in the world until it goes. None is placed
        // above or below the objects under test, so their poses are left alone.
        engine::Transform& copy = world.CreateGameObject("copy", parent).transform();
        copy.SetLocalPosition(p->localPosition());
        copy.SetLocalRotation(p->localRotation());
        copy.SetLocalScale(p->localScale());
        parent = &copy;
    }
    return {parent->position(), parent->lossyScale(), parent->rotation(), parent->localToWorldMatrix()};
}

TEST(TransformTest, KeptWorldValuesFollowEveryChangeAboveThemToTheLastBit) {
    engine::World world;
    engine::Transform& root = world.CreateGameObject("Root").transform();
    engine::Transform& mid = world.CreateGameObject("Mid", &root).transform();
    engine::Transform& leaf = world.CreateGameObject("Leaf", &mid).transform();
    engine::Transform& other = world.CreateGameObject("Other").transform();
    engine::Transform& bystander = world.CreateGameObject("Bystander", &other).transform();
    root.SetLocalPosition({1.0f, 2.0f, 3.0f});
    root.SetLocalRotation(glm::angleAxis(0.3f, glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f))));
    mid.SetLocalPosition({0.5f, -1.0f, 0.25f});
    mid.SetLocalScale({2.0f, 1.0f, 0.5f});
    leaf.SetLocalPosition({0.1f, 0.2f, 0.3f});
    leaf.SetLocalRotation(glm::angleAxis(-0.7f, glm::vec3(0.0f, 1.0f, 0.0f)));
    other.SetLocalPosition({-4.0f, 0.0f, 1.0f});

    // Rows build on each other: "that parent turns" reaches the leaf only because the row before
    // put the middle under `other`. It is also the one row that changes something above the
    // bystander.
    const struct {
        const char* change;
        std::function<void()> make;
        bool movesBystander;
    } changes[] = {
        {"the root moves",
         [&] {
             root.SetLocalPosition({1.5f, 2.0f, 3.0f});
         },
         false},
        {"the middle turns", [&] { mid.Rotate(glm::vec3(0.0f, 0.0f, 1.0f), 25.0f); }, false},
        {"the root grows",
         [&] {
             root.SetLocalScale({1.0f, 3.0f, 1.0f});
         },
         false},
        {"the middle is placed in world space",
         [&] {
             mid.SetPosition({0.0f, 5.0f, 0.0f});
         },
         false},
        {"the middle goes under another parent", [&] { mid.SetParent(&other, false); }, false},
        {"that parent turns",
         [&] {
             other.SetEulerAngles({10.0f, 20.0f, 30.0f});
         },
         true},
        {"the middle becomes a root, keeping its pose", [&] { mid.SetParent(nullptr); }, false},
        {"the leaf itself moves",
         [&] {
             leaf.Translate({0.0f, 1.0f, 0.0f});
         },
         false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        (void)leaf.localToWorldMatrix();  // the values are kept before each change
        (void)bystander.position();
        // Read after the queries above, so that a version which moves when a value is worked out
        // has already settled and only the change itself can account for a difference.
        const std::uint32_t leafVersion = leaf.poseVersion(), bystanderVersion = bystander.poseVersion();
        c.make();
        const Pose fresh = Fresh(world, leaf);
        EXPECT_EQ(leaf.position(), fresh.position);
        EXPECT_EQ(leaf.rotation(), fresh.rotation);
        EXPECT_EQ(leaf.lossyScale(), fresh.scale);
        EXPECT_EQ(leaf.localToWorldMatrix(), fresh.matrix);
        // Compared exactly, so the kept inverse has to match inverting the whole matrix;
        // multiplying inverses up the chain could round differently.
        EXPECT_EQ(leaf.worldToLocalMatrix(), glm::inverse(fresh.matrix));
        // This is asked of every row, including the one where the middle becomes a root and keeps
        // its pose, so a new version does not promise different values.
        EXPECT_NE(leaf.poseVersion(), leafVersion) << "a reader of the leaf's pose must see it change";
        if (!c.movesBystander) {
            EXPECT_EQ(bystander.poseVersion(), bystanderVersion) << "nothing above the bystander changed";
        }
    }
    const std::uint32_t settled = leaf.poseVersion();
    // The position is asked for before the version is compared, so an update put off until the
    // next read would show up too.
    leaf.SetLocalPosition(leaf.localPosition());  // the same value written back
    (void)leaf.position();
    EXPECT_EQ(leaf.poseVersion(), settled) << "writing the value already held changes nothing";
}

// activeInHierarchy as it was defined: every flag from the object up to its root set.
bool WalkedActive(const engine::GameObject& o) {
    // Starts at the object itself, so its own flag counts as well as those above it.
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

TEST(TransformTest, ActiveInHierarchyIsKeptThroughFlagsAndParentsChanging) {
    engine::World world;
    engine::GameObject& a = world.CreateGameObject("A");
    engine::GameObject& b = world.CreateGameObject("B", &a.transform());
    engine::GameObject& c = world.CreateGameObject("C", &b.transform());
    engine::GameObject& off = world.CreateGameObject("Off");
    off.SetActive(false);
    engine::GameObject* all[] = {&a, &b, &c, &off};
    // Order matters here as well. After the second row both A and B are off, so switching A on
    // must leave B and C inactive; only the fourth row brings them back. In the last row B becomes
    // active as a root, while C stays inactive under "Off".
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"the root goes off", [&] { a.SetActive(false); }},
        {"the middle goes off under it", [&] { b.SetActive(false); }},
        {"the root comes on again", [&] { a.SetActive(true); }},
        {"the middle comes on", [&] { b.SetActive(true); }},
        {"the leaf goes under an inactive parent", [&] { c.transform().SetParent(&off.transform()); }},
        {"that parent comes on", [&] { off.SetActive(true); }},
        {"the middle goes under the leaf's new parent, which goes off",
         [&] {
             // B moves while "Off" is still on, so the switch that follows has to reach both B and
             // C, by now siblings under it.
             b.transform().SetParent(&off.transform());
             off.SetActive(false);
         }},
        {"the middle becomes a root", [&] { b.transform().SetParent(nullptr); }},
    };
    for (const auto& ch : changes) {
        SCOPED_TRACE(ch.change);
        ch.make();
        for (const engine::GameObject* o : all) EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << o->name;
    }
}

}  // namespace

namespace {

// Overrides no hook, so adding or destroying one is a change of structure and nothing more.
struct Marker : engine::Component {};

// Two trees: a root with a branch and a leaf under it, a second branch beside it, and a root apart.
struct StampedTrees {
    // Must stay the first member: the references below are initialised from it in order of
    // declaration, and each child needs its parent's reference bound before it.
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("root");
    engine::GameObject& branch = world.CreateGameObject("branch", &root.transform());
    engine::GameObject& leaf = world.CreateGameObject("leaf", &branch.transform());
    engine::GameObject& other = world.CreateGameObject("other", &root.transform());
    engine::GameObject& apart = world.CreateGameObject("apart");
    StampedTrees() {
        // The row that destroys a component dereferences this marker, so the leaf must have it
        // from the start.
        leaf.AddComponent<Marker>();
        world.Tick(0.02f);  // started: what a later frame does to the trees is the change alone
    }
};

struct StructureChange {
    const char* name;
    std::function<void(StampedTrees&)> change;
    // Matched against object names, so the names in StampedTrees must stay distinct and agree with
    // these.
    std::vector<std::string> stamped;  // the objects whose subtree is told of it
    bool leafGone = false;             // the change destroys the leaf
};

}  // namespace

TEST(TransformTest, AChangeOfStructureIsStampedOnTheObjectsAboveItAndNoOthers) {
    // Stamps go upward from where the change happens: a component added to the branch marks branch
    // and root but not the leaf below. Switching the branch off marks the leaf too, as its
    // activity changes with it. A move marks both the old and the new line of parents, so going
    // from branch to `other` marks each of them and the root they share.
    const StructureChange cases[] = {
        {"a component added", [](StampedTrees& t) { t.branch.AddComponent<Marker>(); }, {"branch", "root"}},
        {"a component destroyed at the frame's end",
         [](StampedTrees& t) {
             t.world.Destroy(*t.leaf.GetComponent<Marker>());
             t.world.Tick(0.02f);
         },
         {"leaf", "branch", "root"}},
        {"an object switched off", [](StampedTrees& t) { t.branch.SetActive(false); }, {"leaf", "branch", "root"}},
        {"an object destroyed", [](StampedTrees& t) { t.world.DestroyImmediate(t.leaf); }, {"branch", "root"}, true},
        {"an object moved to another tree",
         [](StampedTrees& t) { t.leaf.transform().SetParent(&t.apart.transform()); },
         {"leaf", "branch", "root", "apart"}},
        {"an object moved within its tree",
         [](StampedTrees& t) { t.leaf.transform().SetParent(&t.other.transform()); },
         {"leaf", "branch", "other", "root"}},
    };
    for (const StructureChange& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since the changes destroy or move objects the other rows rely
        // on.
        StampedTrees t;
        // `before` is filled in this same order, and the loop below pairs the two by index.
        std::vector<engine::GameObject*> all{&t.root, &t.branch, &t.leaf, &t.other, &t.apart};
        std::vector<std::uint64_t> before;
        for (const engine::GameObject* o : all) before.push_back(o->transform().treeChangedAt());
        const std::uint64_t count = t.world.structureChanges();
        c.change(t);
        ASSERT_GT(t.world.structureChanges(), count);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The pointer to a destroyed leaf may only be compared, so this skip has to come
            // before anything reads through it.
            if (c.leafGone && all[i] == &t.leaf) continue;
            const bool told = all[i]->transform().treeChangedAt() != before[i];
            const bool expected = std::find(c.stamped.begin(), c.stamped.end(), all[i]->name) != c.stamped.end();
            // Comparing the two flags catches both a missing stamp and one on an object that
            // should have been left alone.
            EXPECT_EQ(told, expected) << all[i]->name;
        }
    }
}
