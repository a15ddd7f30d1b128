// The animation components from data: a coin template whose Animator names the shipped coin
// controller (and through it a clip file), a badge whose Animation plays a shipped clip on real
// time, copies of a live object keeping their clips, and a broken clip file named with its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ObjectBuilder.h"

using namespace engine;

namespace {

// A data folder of its own, its animations those the game ships.
struct Data {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (std::string("dd_anim_") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name());
    ComponentRegistry registry;
    World world;
    std::unique_ptr<AssetLibrary> assets;
    std::unique_ptr<ObjectBuilder> builder;

    Data() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directory_symlink(DD_SOURCE_DIR "/data/animations", dir / "animations");
        RegisterAnimComponents(registry);
        assets = std::make_unique<AssetLibrary>(registry, Assets(dir));
        builder = std::make_unique<ObjectBuilder>(world, registry, *assets);
    }
    ~Data() { std::filesystem::remove_all(dir); }
    void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

TEST(AnimComponents, TemplatesNameControllersAndClipsByFile) {
    Data d;
    d.Write("templates/coin.json", R"({"name": "Coin",
      "components": {"Animator": {"controller": "animations/coin_animator.json"}},
      "children": [{"name": "Model"}]})");
    d.Write("templates/badge.json", R"({"name": "Badge",
      "components": {"Animation": {"clips": ["animations/trampoline_bounce.json", "animations/gift_popin.json"],
                                   "playOnStart": "Popin", "updateMode": "UnscaledTime"}},
      "children": [{"name": "Window", "children": [{"name": "Dim"}, {"name": "Panel", "children": [{"name": "Gift"}]}]}]})");
    GameObject& coin = d.builder->Instantiate("templates/coin.json");
    GameObject& other = d.builder->Instantiate("templates/coin.json");
    GameObject& badge = d.builder->Instantiate("templates/badge.json");
    Animator* animator = coin.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller(), other.GetComponent<Animator>()->controller()) << "one controller, shared";

    d.world.time().timeScale = 0.0f;  // the badge runs on real time, the coins wait
    animator->SetTrigger("Get");
    for (int i = 0; i < 30; ++i) d.world.Tick(1.0f / 60.0f);
    Animation* pop = badge.GetComponent<Animation>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->clips().size(), 2u);
    EXPECT_FALSE(pop->IsPlaying());
    EXPECT_EQ(pop->currentClip(), "Popin");
    EXPECT_NEAR(badge.transform().Find("Window/Panel")->localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(badge.transform().Find("Window/Panel/Gift")->localScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(animator->GetCurrentStateNormalizedTime(0), 0.0f) << "game time stands still";
    EXPECT_EQ(coin.transform().Find("Model")->localScale().x, 1.0f);

    d.world.time().timeScale = 1.0f;
    for (int i = 0; i < 40; ++i) d.world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(animator->IsInState(0, "Get"));
    EXPECT_NEAR(coin.transform().Find("Model")->localScale().x, 0.0f, 1e-5f);

    GameObject& copy = d.builder->Instantiate(badge);
    EXPECT_EQ(copy.GetComponent<Animation>()->clips(), pop->clips()) << "a copy plays the same shared clips";
}

// Every shipped animation file reads, each kind by its name, as the data check reads them; a clip
// that a controller names is read once.
TEST(AnimComponents, EveryShippedAnimationFileReads) {
    Data d;
    // A controller's clip files come through the same library: the coin's "Get" is then read.
    d.assets->Load<const AnimatorController>("animations/coin_animator.json");
    const std::size_t loaded = d.assets->Count();
    EXPECT_EQ(loaded, 2u);
    d.assets->Load<const AnimationClip>("animations/coin_get.json");
    EXPECT_EQ(d.assets->Count(), loaded);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(d.dir / "animations")) {
        const std::string relative = "animations/" + entry.path().filename().string();
        EXPECT_NO_THROW(LoadAnimationFile(*d.assets, relative)) << relative;
        ++files;
    }
    EXPECT_GE(files, 8u);
}

TEST(AnimComponents, ABrokenClipFileIsNamedWithItsPlace) {
    Data d;
    std::filesystem::create_directories(d.dir / "clips");
    d.Write("clips/bad.json", R"({"name": "Bad", "length": 1, "tracks": [{"property": "Transform.localScale",
      "keys": [{"t": 0, "value": [1, 1]}]}]})");
    d.Write("templates/bad.json", R"({"name": "Bad", "components": {"Animation": {"clips": ["clips/bad.json"]}}})");
    try {
        d.builder->Instantiate("templates/bad.json");
        ADD_FAILURE() << "a broken clip was accepted";
    } catch (const AssetError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("bad.json: /tracks/0/keys/0/value: must be a number, 3 numbers"), std::string::npos)
            << what;
    }
}

}  // namespace
