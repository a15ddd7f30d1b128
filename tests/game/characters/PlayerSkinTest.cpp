// A skinnable character dressed by skin id: the jersey and its texture, the shared ball colours,
// and a skin the data does not hold worn as skin 0 with one log line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/characters/PlayerSkin.h"

namespace {

std::shared_ptr<engine::Texture> Jersey(int k) {
    auto t = engine::Texture::FromPixels(1, 1, {static_cast<std::uint8_t>(k), 0, 0, 255});
    t->name = "jersey " + std::to_string(k);
    return t;
}

// A character with the jersey textures of skins 1 to 10 and the ball colours of skins 9 and 10.
class PlayerSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& character = world.CreateGameObject("Player");
        character.SetActive(false);
        jersey = &world.CreateGameObject("Jersey", &character.transform());
        skin = &character.AddComponent<PlayerSkin>();
        skin->jerseyObject = engine::MakeHandle(*jersey);
        skin->jerseyMaterial = std::make_shared<engine::Material>();
        for (int k = 1; k <= 10; ++k) skin->jerseyTextures.push_back(Jersey(k));
        skin->ballMaterial0 = std::make_shared<engine::Material>();
        skin->ballMaterial1 = std::make_shared<engine::Material>();
        skin->ballMat0BaseColor = kBase0;
        skin->ballMat1BaseColor = kBase1;
        skin->ballMat0Colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        skin->ballMat1Colors = {{0, 0, 1, 1}, {1, 1, 0, 1}};
        character.SetActive(true);
        previous = engine::Log::SetSink([this](engine::Log::Level level, std::string_view message) {
            if (level >= engine::Log::Level::Warning) logged.emplace_back(message);
        });
    }
    void TearDown() override { engine::Log::SetSink(std::move(previous)); }

    static constexpr glm::vec4 kBase0{0.9f, 0.4f, 0.1f, 1.0f};
    static constexpr glm::vec4 kBase1{0.1f, 0.1f, 0.1f, 1.0f};
    engine::World world;
    engine::GameObject* jersey = nullptr;
    PlayerSkin* skin = nullptr;
    std::vector<std::string> logged;
    engine::Log::Sink previous;
};

TEST_F(PlayerSkinTest, EachSkinIdDressesTheJerseyAndTheBall) {
    EXPECT_EQ(PlayerSkin::alljerseyTextures, skin->jerseyTextures) << "published at creation for the gift screen";
    const struct {
        int id;
        bool jerseyShown;
        int texture;  // index into jerseyTextures, -1: left as it was
        glm::vec4 ball0, ball1;
    } cases[] = {
        {8, true, 7, kBase0, kBase1},  // a jersey, the default ball
        {0, false, -1, kBase0, kBase1},
        {1, true, 0, kBase0, kBase1},
        {9, true, 8, {1, 0, 0, 1}, {0, 0, 1, 1}},  // the first chest prize: the first ball colours
        {10, true, 9, {0, 1, 0, 1}, {1, 1, 0, 1}},
        {3, true, 2, kBase0, kBase1},  // back to the base colours after a chest prize
    };
    for (const auto& c : cases) {
        skin->ChangeSkin(c.id);
        EXPECT_EQ(jersey->activeSelf(), c.jerseyShown) << "skin " << c.id;
        if (c.texture >= 0) {
            EXPECT_EQ(skin->jerseyMaterial->texture, skin->jerseyTextures[c.texture]) << "skin " << c.id;
        }
        EXPECT_EQ(skin->ballMaterial0->color, c.ball0) << "skin " << c.id;
        EXPECT_EQ(skin->ballMaterial1->color, c.ball1) << "skin " << c.id;
    }
    EXPECT_TRUE(logged.empty());
}

TEST_F(PlayerSkinTest, ASkinTheDataDoesNotHoldIsWornAsSkinZeroWithOneLine) {
    skin->ballMat1Colors.pop_back();  // skin 10 has a jersey and one ball colour only
    for (const int id : {11, 10, -1, 1000}) {
        skin->ChangeSkin(9);
        logged.clear();
        skin->ChangeSkin(id);
        EXPECT_FALSE(jersey->activeSelf()) << "skin " << id;
        EXPECT_EQ(skin->ballMaterial0->color, kBase0) << "skin " << id;
        EXPECT_EQ(skin->ballMaterial1->color, kBase1) << "skin " << id;
        ASSERT_EQ(logged.size(), 1u) << "skin " << id;
        EXPECT_NE(logged.front().find("skin " + std::to_string(id)), std::string::npos) << logged.front();
        EXPECT_NE(logged.front().find("\"Player\""), std::string::npos) << logged.front();
    }
}

}  // namespace
