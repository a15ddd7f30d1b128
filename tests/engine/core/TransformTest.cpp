/*
 * Checks that moving a child to the front of its parent's list shifts the others back without
 * reordering them. The children are made under one root, moved after a lookup by name, and their
 * order is read back as a list of names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

std::vector<std::string> ChildNames(const engine::Transform& parent) {
    std::vector<std::string> names;
    for (const engine::Transform* child : parent.children()) names.push_back(child->gameObject().name);
    return names;
}

TEST(TransformTest, SetAsFirstSiblingMovesOneChildToTheFrontAndKeepsTheOthersInOrder) {
    engine::World world;
    engine::GameObject& list = world.CreateGameObject("List");
    for (const char* name : {"a", "b", "c", "d"}) world.CreateGameObject(name, &list.transform());

    list.transform().Find("c")->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(list.transform()), (std::vector<std::string>{"c", "a", "b", "d"}));
    list.transform().Find("c")->SetAsFirstSibling();  // already first
    EXPECT_EQ(ChildNames(list.transform()), (std::vector<std::string>{"c", "a", "b", "d"}));
    // Here d comes from the last place, so c, a and b each move back by one.
    list.transform().Find("d")->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(list.transform()), (std::vector<std::string>{"d", "c", "a", "b"}));

    list.transform().SetAsFirstSibling();  // a root: nothing to reorder
    EXPECT_EQ(list.transform().parent(), nullptr);
}

}  // namespace
