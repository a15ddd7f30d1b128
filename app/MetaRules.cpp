#include "app/MetaRules.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ObjectBuilder.h"
#include "game/characters/ChangeHoopSkin.h"
#include "game/characters/PlayerSkin.h"
#include "game/meta/GiftManager.h"
#include "game/meta/KeyScreen.h"
#include "game/meta/ShopScreen.h"
#include "game/ui/SC_EndScreen.h"

namespace app {

namespace {

// The template every level builds its player on, and the hoop every court end stands.
constexpr std::string_view kPlayerTemplate = "templates/player.json";
constexpr std::string_view kHoopTemplate = "templates/court/hoop.json";

using engine::JsonReader;

// The places of the components of type `type` in a scene file, in file order (the order the
// scene builds them in): "/objects/1/children/6/components/KeyScreen".
std::vector<std::string> ComponentPlaces(const engine::Json& data, std::string_view type) {
    std::vector<std::string> places;
    const std::function<void(const engine::Json&, const std::string&)> walk = [&](const engine::Json& object,
                                                                                  const std::string& at) {
        if (!object.is_object()) return;
        if (object.contains("components") && object["components"].is_object() &&
            object["components"].contains(std::string(type)))
            places.push_back(JsonReader::Child(JsonReader::Child(at, "components"), type));
        if (object.contains("children") && object["children"].is_array())
            for (std::size_t i = 0; i < object["children"].size(); ++i)
                walk(object["children"][i], JsonReader::Child(JsonReader::Child(at, "children"), i));
    };
    if (data.is_object() && data.contains("objects") && data["objects"].is_array())
        for (std::size_t i = 0; i < data["objects"].size(); ++i)
            walk(data["objects"][i], JsonReader::Child("/objects", i));
    return places;
}

// Each built component of type T with its place in the file ("" when the file does not give it
// itself, as for one a nested template brings).
template <typename T>
std::vector<std::pair<const T*, std::string>> Placed(const engine::Json& data, const engine::GameObject& scene,
                                                     std::string_view type) {
    const std::vector<std::string> places = ComponentPlaces(data, type);
    std::vector<std::pair<const T*, std::string>> out;
    const std::vector<T*> built = scene.GetComponentsInChildren<T>(/*includeInactive=*/true);
    for (std::size_t i = 0; i < built.size(); ++i) out.emplace_back(built[i], i < places.size() ? places[i] : "");
    return out;
}

// Builds `name` asleep under `parent` and hands its first T to `use`, then destroys it again;
// false when it could not. Whatever the build says or throws is that template's own file's
// problem, said by its own check.
template <typename T>
bool WithTemplate(engine::ObjectBuilder& builder, engine::GameObject& parent, std::string_view name,
                  const std::function<void(const T&)>& use) {
    engine::Log::Sink outer = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    engine::GameObject* built = nullptr;
    try {
        built = &builder.Instantiate(name, &parent.transform());
    } catch (const std::exception&) {
    }
    engine::Log::SetSink(outer);
    if (!built) return false;
    const T* component = built->GetComponentInChildren<T>(/*includeInactive=*/true);
    if (component) use(*component);
    parent.world().DestroyImmediate(*built);
    return component != nullptr;
}

void CheckChests(const KeyScreen& chests, const std::string& place, const PlayerSkin* skins, const std::string& file,
                 std::vector<std::string>& problems) {
    const std::string rewards = JsonReader::Child(place, "coinRewards");
    if (chests.coinRewards.size() != chests.keyGifts.size())
        problems.push_back(JsonReader::Message(file, rewards,
                                               std::to_string(chests.coinRewards.size()) + " rewards for " +
                                                   std::to_string(chests.keyGifts.size()) +
                                                   " chests in keyGifts: each chest needs one reward"));
    const auto slots = std::count(chests.coinRewards.begin(), chests.coinRewards.end(), KeyScreen::kTopPrizeSlot);
    if (slots == 0) {
        problems.push_back(
            JsonReader::Message(file, rewards, "no top-prize slot (-1): exactly one chest must hold the top prize"));
    } else if (slots > 1) {
        // Named at the second slot: the first is the one the screen deals the prize to.
        const auto first = std::find(chests.coinRewards.begin(), chests.coinRewards.end(), KeyScreen::kTopPrizeSlot);
        const auto second = std::find(first + 1, chests.coinRewards.end(), KeyScreen::kTopPrizeSlot);
        problems.push_back(JsonReader::Message(
            file, JsonReader::Child(rewards, static_cast<std::size_t>(second - chests.coinRewards.begin())),
            std::to_string(slots) + " top-prize slots (-1): exactly one chest holds the top prize (a second pays " +
                std::to_string(KeyScreen::kOwnedTopPrizeCoins) + " coins)"));
    }
    const std::size_t jerseys = chests.topPrizeSprites.size(), balls = chests.topPrizeBallSprites.size();
    if (jerseys != balls)
        problems.push_back(JsonReader::Message(file, JsonReader::Child(place, "topPrizeBallSprites"),
                                               std::to_string(balls) + " ball pictures for " + std::to_string(jerseys) +
                                                   " in topPrizeSprites: each top prize needs both"));
    if (!skins) return;
    // The screen deals as prizes only the skins that have both pictures.
    for (std::size_t slot = 0; slot < std::min(jerseys, balls); ++slot) {
        const int id = KeyScreen::kFirstTopPrizeSkin + static_cast<int>(slot);
        if (skins->HoldsSkin(id)) continue;
        problems.push_back(
            JsonReader::Message(file, JsonReader::Child(JsonReader::Child(place, "topPrizeSprites"), slot),
                                "the top prize skin " + std::to_string(id) + " is not in the player's skin data of " +
                                    std::string(kPlayerTemplate) + " (" + std::to_string(skins->jerseyTextures.size()) +
                                    " jerseyTextures, " + std::to_string(skins->ballMat0Colors.size()) +
                                    " ballMat0Colors, " + std::to_string(skins->ballMat1Colors.size()) +
                                    " ballMat1Colors: skin k wears jersey k - 1 and, from 9 on, ball colour k - 9)"));
    }
}

// The timed gift gives skin k for jersey k - 1 (one prize per jersey): from 9 on, each needs its
// ball colours too. Named in the player's template, at the jersey without them.
void CheckGiftSkins(const PlayerSkin& skins, const engine::ObjectBuilder& builder, const std::string& scene,
                    std::vector<std::string>& problems) {
    const engine::Assets& files = builder.assets().assets();
    const std::string player = files.Resolve(std::string(kPlayerTemplate)).string();
    // The skin data's place in the template: its root's own component.
    std::string place = "/components/PlayerSkin/jerseyTextures";
    try {
        const engine::Json data = JsonReader::Read(files, kPlayerTemplate);
        if (!data.contains("components") || !data["components"].contains("PlayerSkin")) place.clear();
    } catch (const std::exception&) {
        place.clear();
    }
    for (std::size_t jersey = 0; jersey < skins.jerseyTextures.size(); ++jersey) {
        const int id = static_cast<int>(jersey) + 1;
        if (skins.HoldsSkin(id)) continue;
        problems.push_back(JsonReader::Message(player, place.empty() ? place : JsonReader::Child(place, jersey),
                                               "skin " + std::to_string(id) + ", a prize of the timed gift in " +
                                                   scene + " (one per jersey), has no ball colour (" +
                                                   std::to_string(skins.ballMat0Colors.size()) + " ballMat0Colors, " +
                                                   std::to_string(skins.ballMat1Colors.size()) +
                                                   " ballMat1Colors: skin k from 9 wears colour k - 9)"));
    }
}

// Every skin of the shop (its button's position is the skin id) is one the player can wear.
void CheckShopSkins(const ShopScreen& shop, const std::string& place, const PlayerSkin& skins, const std::string& file,
                    std::vector<std::string>& problems) {
    for (std::size_t id = 0; id < shop.shopButtons.size(); ++id) {
        if (skins.HoldsSkin(static_cast<int>(id))) continue;
        problems.push_back(
            JsonReader::Message(file, JsonReader::Child(JsonReader::Child(place, "shopButtons"), id),
                                "the shop's skin " + std::to_string(id) + " is not in the player's skin data of " +
                                    std::string(kPlayerTemplate) + " (" + std::to_string(skins.jerseyTextures.size()) +
                                    " jerseyTextures, " + std::to_string(skins.ballMat0Colors.size()) +
                                    " ballMat0Colors, " + std::to_string(skins.ballMat1Colors.size()) +
                                    " ballMat1Colors: skin k wears jersey k - 1 and, from 9 on, ball colour k - 9)"));
    }
}

}  // namespace

std::vector<std::string> CheckMetaRules(const engine::Json& data, engine::GameObject& scene,
                                        engine::ObjectBuilder& builder, const std::string& file) {
    std::vector<std::string> problems;
    const auto chestScreens = Placed<KeyScreen>(data, scene, "KeyScreen");
    const auto endScreens = Placed<SC_EndScreen>(data, scene, "SC_EndScreen");
    const auto shops = Placed<ShopScreen>(data, scene, "ShopScreen");
    const bool gives = !scene.GetComponentsInChildren<GiftManager>(/*includeInactive=*/true).empty();
    if (!chestScreens.empty() || !shops.empty() || gives) {
        const bool held = WithTemplate<PlayerSkin>(builder, scene, kPlayerTemplate, [&](const PlayerSkin& skins) {
            for (const auto& [chests, place] : chestScreens) CheckChests(*chests, place, &skins, file, problems);
            for (const auto& [shop, place] : shops) CheckShopSkins(*shop, place, skins, file, problems);
            if (gives) CheckGiftSkins(skins, builder, file, problems);
        });
        // Without the skin data only the chests' own rules.
        if (!held)
            for (const auto& [chests, place] : chestScreens) CheckChests(*chests, place, nullptr, file, problems);
    }
    if (!endScreens.empty()) {
        WithTemplate<ChangeHoopSkin>(builder, scene, kHoopTemplate, [&](const ChangeHoopSkin& hoop) {
            for (const auto& [end, place] : endScreens) {
                if (end->hoopSprites.size() == hoop.hoopSkinPrefabs.size()) continue;
                problems.push_back(JsonReader::Message(
                    file, JsonReader::Child(place, "hoopSprites"),
                    std::to_string(end->hoopSprites.size()) + " hoop pictures for " +
                        std::to_string(hoop.hoopSkinPrefabs.size()) + " hoop models in " + std::string(kHoopTemplate) +
                        " (hoopSkinPrefabs): one picture per model, in the same order"));
            }
        });
    }
    return problems;
}

}  // namespace app
