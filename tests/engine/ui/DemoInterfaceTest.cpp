// The shipped demo interface, a template file of widgets: it builds, lays out where the court's
// picture expects it, draws in few batches, and a fault in a copy of it is one line naming the
// file and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "UiScene.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace {

namespace fs = std::filesystem;

struct Session {
    uitest::UiScene ui;
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::AssetLibrary> library;
    std::unique_ptr<engine::ObjectBuilder> builder;

    explicit Session(const fs::path& root) {
        engine::RegisterRenderComponents(registry);
        engine::RegisterUiComponents(registry);
        library = std::make_unique<engine::AssetLibrary>(registry, engine::Assets(root));
        builder = std::make_unique<engine::ObjectBuilder>(ui.world, registry, *library);
    }
};

const fs::path kData = fs::path(DD_SOURCE_DIR) / "data";

TEST(DemoInterface, TheShippedTemplateBuildsTheWidgetsInPlace) {
    Session s(kData);
    engine::GameObject& root = s.builder->Instantiate("ui/DemoInterface.json");
    s.ui.Frame();
    ASSERT_NE(root.GetComponent<engine::Canvas>(), nullptr);
    const engine::Transform* coins = root.transform().Find("CoinCounter/Coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->gameObject().GetComponent<engine::Text>()->text, "<sprite index=0> 1250");
    const engine::Transform* fill = root.transform().Find("LevelBar/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->gameObject().GetComponent<engine::Image>()->fillAmount, 0.6f);
    const engine::Transform* ring = root.transform().Find("GiftTimer/Progress");
    ASSERT_NE(ring, nullptr);
    EXPECT_NE(ring->gameObject().GetComponent<engine::Image>()->sprite, nullptr);

    // In a 540 x 960 window the coin counter sits 18 pixels in from the top right corner.
    root.GetComponent<engine::Canvas>()->Layout();
    glm::vec2 corners[4];
    root.transform().Find("CoinCounter")->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    EXPECT_EQ(corners[2], glm::vec2(522, 942));

    engine::UiDrawList list;
    list.SetScreenSize({540, 960});
    const int batches = root.GetComponent<engine::Canvas>()->Draw(list);
    // Plain shapes, the font, the coin and the ring, with the few that must stay on top of others.
    EXPECT_LE(batches, 6);
    EXPECT_EQ(batches, static_cast<int>(list.batches().size()));
}

TEST(DemoInterface, AFaultInTheFileIsOneLineNamingItAndThePlace) {
    const fs::path dir = fs::temp_directory_path() / "dd_ui_demo_interface";
    fs::create_directories(dir / "ui");
    fs::copy_file(kData / "ui/ring.png", dir / "ui/ring.png", fs::copy_options::overwrite_existing);
    std::ifstream in(kData / "ui/DemoInterface.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const std::string field = "\"fillAmount\": 0.6";
    ASSERT_NE(json.find(field), std::string::npos);
    json.replace(json.find(field), field.size(), "\"fillAmont\": 0.6");
    std::ofstream(dir / "ui/DemoInterface.json") << json;

    Session s(dir);
    try {
        s.builder->Instantiate("ui/DemoInterface.json");
        ADD_FAILURE() << "no error";
    } catch (const engine::AssetError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("DemoInterface.json"), std::string::npos) << what;
        EXPECT_NE(what.find("/components/Image/fillAmont"), std::string::npos) << what;
    }
    fs::remove_all(dir);
}

}  // namespace
