/*
 * Ties the names that scene data uses to the game's component types, and sets the order in which
 * four of them start. A type is entered by name alone, with a visitor for its fields, or with a
 * factory when its constructor takes something from the config or a shipped table. Tables are read
 * and services made when a factory runs, not at registration, and a table that cannot be loaded
 * costs a log line while its component is still built. The factories share one pointer to the
 * config. RegisterAllComponents enters the engine's own components first and the game's after
 * them.
 */
#include "game/flow/GameComponents.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/Basketter.h"
#include "game/characters/ChangeHoopSkin.h"
#include "game/characters/CrowdApplause.h"
#include "game/characters/CrowdTuning.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/characters/DunkHoop.h"
#include "game/characters/HoopSkin.h"
#include "game/characters/Opponent.h"
#include "game/characters/PlayerSkin.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Loader.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/flow/TimeManager.h"
#include "game/meta/GiftManager.h"
#include "game/meta/KeyGift.h"
#include "game/meta/KeyScreen.h"
#include "game/meta/LeaderBoard.h"
#include "game/meta/LeaderBoardAnimation.h"
#include "game/meta/ShopButton.h"
#include "game/meta/ShopScreen.h"
#include "game/meta/UserLeaderBoard.h"
#include "game/player/Ball.h"
#include "game/player/CircleShot.h"
#include "game/player/Coin.h"
#include "game/player/Controller.h"
#include "game/player/DisableEnableOnDunkMode.h"
#include "game/player/DiveUtils.h"
#include "game/player/DunkUitles.h"
#include "game/player/Key.h"
#include "game/player/OnTriggerEvent.h"
#include "game/player/Player.h"
#include "game/player/Trampoline.h"
#include "game/player/Tuto.h"
#include "game/player/TutoDunk.h"
#include "game/player/fogEnvironmentSystem.h"
#include "game/publisher/AnalyticsService.h"
#include "game/publisher/ConsentDialog.h"
#include "game/publisher/PublisherServices.h"
#include "game/publisher/SponsorPanel.h"
#include "game/save/SaveManager.h"
#include "game/services/AdActionManager.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/services/NamesGenerator.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/BouncyOnClickButton.h"
#include "game/ui/LevelProgressionStep.h"
#include "game/ui/RotateElement.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_FadeScreen.h"
#include "game/ui/SC_HudHighScreen.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_SettingScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"
#include "game/ui/SC_UiIdleAnimation.h"
#include "game/ui/ScreenReviveOrSkip.h"
#include "game/ui/StartScreen.h"
#include "game/ui/UIEarnCoins.h"
#include "game/ui/UpdateFPSText.h"

using engine::ComponentRegistry;
using engine::FieldVisitor;
using engine::GameObject;

namespace {

// These paths are resolved through config.assets, not against dataFolder, which is what the save
// manager and the analytics log are given.
constexpr const char* kAbTable = "ab_testing.csv";
// Read by SoundSettings::Load and not by ReadTable, so the words for what the game does without it
// stand in the SoundManager factory's catch.
constexpr const char* kSoundsTable = "sounds/sounds.csv";
constexpr const char* kTextsTable = "localization.csv";
constexpr const char* kNamesTable = "names.csv";
constexpr const char* kFlagList = "country_flags.txt";

// A shipped table that cannot be read, or is empty, is said in one line naming its path, what is
// wrong and what the game does without it; the game goes on with empty texts, placeholder names
// or the `none` variant rather than refusing to start. Its reader is then given no text, which
// every table reader takes as "already said" and reports nothing more about.
std::string ReadTable(const engine::Assets& assets, const char* name, std::string_view without) {
    // Gives three results. A file with text comes back unchanged and unlogged; a file of zero
    // bytes is logged and comes back empty; an AssetError is logged and also gives an empty
    // string, so the caller cannot tell the last two apart and need not. Only zero length counts
    // as empty: a file holding a single newline passes as text and is left to the table's own
    // reader.
    try {
        std::string text = assets.ReadText(name);
        // The read succeeded, so there is no exception message to name the file and the path is
        // resolved just for the log. With `without` set to "rivals show no flag" the line reads
        // "<path>: the file is empty; rivals show no flag".
        if (text.empty()) engine::Log::Error(assets.Resolve(name).string(), ": the file is empty; ", without);
        return text;
    } catch (const engine::AssetError& e) {
        // Only an AssetError becomes an empty table; an exception of another type passes through
        // to whoever called the factory.
        engine::Log::Error(e.what(), "; ", without);
        return {};
    }
}

// A non-empty override wins outright and is not checked here against the languages the tables
// hold. The text manager and the names generator both get their language through this function, so
// an override reaches both.
std::string Language(const GameConfig& config) {
    return config.languageOverride.empty() ? engine::Platform::SystemLanguage() : config.languageOverride;
}

// The label a data-made SC_LanguageClient writes to: kept inside its setter so that the scene's
// writer can name the label again.
struct LabelSetter {
    // Held as a handle and looked up again at each call, so text sent when the handle yields no
    // label is dropped instead of written through a stale pointer.
    engine::Handle<engine::Text> label;
    void operator()(const std::string& text) const {
        if (engine::Text* t = label.Get()) t->text = text;
    }
};

// Registered with no fields: the type has no tuning of its own in the data.
template <class T>
void Plain(ComponentRegistry& registry, const char* name) {
    // With neither visitor nor factory the registry has to make T by itself, so a type whose
    // constructor needs arguments has to be registered directly with a factory, as SaveManager is.
    registry.Register<T>(name);
}

}  // namespace

// A new component needs an entry here under the name its data uses, and a RegisterMethod call for
// each method the data is to name. If its constructor needs run options or assets, it also needs a
// factory that takes them from the config.
void RegisterGameComponents(ComponentRegistry& registry, const GameConfig& config) {
    // The factories capture this pointer by value, not the config itself. The caller's object must
    // therefore outlive each later call of a factory; a temporary passed as `config` would leave
    // the pointer dangling once registration is over. It also means that a factory sees the config
    // as it is when the component is built, not as it was at registration.
    const GameConfig* c = &config;

    // ---- the boot scene
    registry.Register<SaveManager>("SaveManager", {}, [c](GameObject& o) -> SaveManager& {
        // The run options are filled by position, keepSaveFile first and levelOverride second, so
        // a change to the order of RunOptions has to be matched here.
        return o.AddComponent<SaveManager>(c->dataFolder, engine::FileSystem::Posix(),
                                           SaveManager::RunOptions{c->keepSaveFile, c->levelOverride});
    });
    // The {} holds the visitor's place: this type reads no fields from the data, but a factory can
    // only be given as the third argument.
    registry.Register<SC_AbTestingManager>("SC_AbTestingManager", {}, [c](GameObject& o) -> SC_AbTestingManager& {
        // Stays without a value when no override is set, which keeps "nothing forced" distinct
        // from a forced variant. The empty string is never handed to ParseMode.
        std::optional<SC_AbTestingManager::testing_modes> forced;
        if (!c->variantOverride.empty()) forced = SC_AbTestingManager::ParseMode(c->variantOverride);
        // An unreadable table leaves the variant `none`, which plays like `normal`.
        return o.AddComponent<SC_AbTestingManager>(
            ReadTable(c->assets, kAbTable, "the variant stays none (played as normal)"), kAbTable, forced);
    });
    Plain<Loader>(registry, "Loader");

    // ---- the services
    registry.Register<Analytics::AnalyticsManager>(
        "Analytics.AnalyticsManager", {}, [c](GameObject& o) -> Analytics::AnalyticsManager& {
            // The manager takes ownership of the log writer through the unique_ptr, and the log
            // goes into the data folder, so runs given different data folders write to different
            // files.
            return o.AddComponent<Analytics::AnalyticsManager>(
                std::make_unique<publisher::JsonLinesAnalytics>(c->dataFolder / GameConfig::kAnalyticsFile));
        });
    registry.Register<SDKs::Manager>("SDKs.Manager", {}, [c](GameObject& o) -> SDKs::Manager& {
        // Ownership is nested: the manager takes the publisher services, which take the simulated
        // ad service. The length of an ad follows the mode: Panel uses kPanelSeconds, and each
        // other mode, including one added later, falls to kScriptedSeconds.
        return o.AddComponent<SDKs::Manager>(
            std::make_unique<publisher::PublisherServices>(std::make_unique<publisher::SimulatedAdService>(
                c->adsMode, c->adsMode == publisher::AdsMode::Panel
                                ? publisher::SimulatedAdService::kPanelSeconds
                                : publisher::SimulatedAdService::kScriptedSeconds)));
    });
    registry.Register<SC_LanguageManager>("SC_LanguageManager", {}, [c](GameObject& o) -> SC_LanguageManager& {
        return o.AddComponent<SC_LanguageManager>(ReadTable(c->assets, kTextsTable, "every text will be empty"),
                                                  kTextsTable, Language(*c));
    });
    registry.Register<NamesGenerator>("NamesGenerator", {}, [c](GameObject& o) -> NamesGenerator& {
        // The two tables fail independently: without the flag list the names are still read, and
        // without the names the flag list is still parsed. Both reads are arguments of one call,
        // and C++ leaves their order open, so if both fail their log lines may come in either
        // order.
        return o.AddComponent<NamesGenerator>(
            ReadTable(c->assets, kNamesTable, "rivals are named \"non trouvé\""), kNamesTable,
            NamesGenerator::ParseCountryFlagList(ReadTable(c->assets, kFlagList, "rivals show no flag")), c->assets,
            Language(*c));
    });
    registry.Register<SoundManager>(
        "SoundManager",
        [](SoundManager& s, FieldVisitor& f) {
            // The visitor works on a component that the factory has already made, so the
            // SoundManager constructor cannot count on these two audio sources being set; code
            // that needs them has to run later.
            f.Field("AuS_SoundsEffects", s.AuS_SoundsEffects);
            f.Field("AuS_SoundsEffectsCoin", s.AuS_SoundsEffectsCoin);
        },
        [c](GameObject& o) -> SoundManager& {
            // Declared outside the try so that the manager is built either way. If Load throws,
            // the assignment never happens and the default settings are passed on.
            SoundSettings sounds;
            try {
                sounds = SoundSettings::Load(c->assets, kSoundsTable);
            } catch (const engine::AssetError& e) {
                engine::Log::Error(e.what(), "; no sound effects this run");
            }
            return o.AddComponent<SoundManager>(std::move(sounds));
        });
    registry.Register<Haptic::HapticManager>("Haptic.HapticManager", {}, [c](GameObject& o) -> Haptic::HapticManager& {
        // A headless run asks CreateHaptics for haptics with false, yet the manager is still
        // added, so code that looks for it finds one.
        return o.AddComponent<Haptic::HapticManager>(engine::CreateHaptics(!c->headless));
    });
    Plain<AdActionManager>(registry, "AdActionManager");
    Plain<AdManager>(registry, "AdManager");

    // ---- gameplay and interface
    Plain<GameManager>(registry, "GameManager");
    Plain<TimeManager>(registry, "TimeManager");
    registry.Register<SC_UIManager>("SC_UIManager", &SC_UIManager::VisitFields);
    // The string is the key the data uses and is independent of the C++ name: the method can be
    // renamed freely while the string stays, but changing the string means changing the data that
    // names it.
    registry.RegisterMethod<SC_UIManager>("ShowScreen", &SC_UIManager::ShowScreen);
    registry.RegisterMethod<SC_UIManager>("HideScreen", &SC_UIManager::HideScreen);
    registry.RegisterMethod<SC_UIManager>("OnClickContinueMatch", &SC_UIManager::OnClickContinueMatch);
    registry.RegisterMethod<SC_UIManager>("CallDebugMonet", &SC_UIManager::CallDebugMonet);
    registry.RegisterMethod<SC_UIManager>("OnClickStartGame", &SC_UIManager::OnClickStartGame);
    registry.Register<SC_UI_Screen>("SC_UI_Screen", &SC_UI_Screen::VisitFields);
    registry.Register<StartScreen>("StartScreen", &StartScreen::VisitFields);
    registry.RegisterMethod<StartScreen>("OnClickShowParameters", &StartScreen::OnClickShowParameters);
    registry.RegisterMethod<StartScreen>("OnclickOpenShopScreen", &StartScreen::OnclickOpenShopScreen);
    registry.Register<SC_EndScreen>("SC_EndScreen", &SC_EndScreen::VisitFields);
    registry.RegisterMethod<SC_EndScreen>("OnClickCollectEndScreen", &SC_EndScreen::OnClickCollectEndScreen);
    registry.RegisterMethod<SC_EndScreen>("OnClickTripleCollectEndScreen",
                                          &SC_EndScreen::OnClickTripleCollectEndScreen);
    registry.RegisterMethod<SC_EndScreen>("OnClickSkipLevel", &SC_EndScreen::OnClickSkipLevel);
    registry.RegisterMethod<SC_EndScreen>("OnClick_GetItBasketSkin", &SC_EndScreen::OnClick_GetItBasketSkin);
    registry.RegisterMethod<SC_EndScreen>("OnClick_NoThanksUnlockBasket", &SC_EndScreen::OnClick_NoThanksUnlockBasket);
    registry.Register<SC_FadeScreen>("SC_FadeScreen", &SC_FadeScreen::VisitFields);
    registry.Register<SC_SettingScreen>("SC_SettingScreen", &SC_SettingScreen::VisitFields);
    registry.RegisterMethod<SC_SettingScreen>("OpenRateTheGame", &SC_SettingScreen::OpenRateTheGame);
    registry.RegisterMethod<SC_SettingScreen>("OnclickShowPrivacySettings",
                                              &SC_SettingScreen::OnclickShowPrivacySettings);
    // The small behaviours that decorate the screens.
    registry.Register<SC_UiIdleAnimation>("SC_UiIdleAnimation", &SC_UiIdleAnimation::VisitFields);
    Plain<BouncyOnClickButton>(registry, "BouncyOnClickButton");
    // Plain enters only the type, so a component without fields still needs its callable methods
    // registered one by one.
    registry.RegisterMethod<BouncyOnClickButton>("OnClick_BouncyTransform",
                                                 &BouncyOnClickButton::OnClick_BouncyTransform);
    registry.Register<RotateElement>("RotateElement", &RotateElement::VisitFields);
    registry.Register<UpdateFPSText>("UpdateFPSText", &UpdateFPSText::VisitFields);
    registry.Register<KeyScreen>("KeyScreen", &KeyScreen::VisitFields);
    registry.RegisterMethod<KeyScreen>("OnClick_OpenGift", &KeyScreen::OnClick_OpenGift);
    registry.RegisterMethod<KeyScreen>("OnClick_GetAdditionalKeys", &KeyScreen::OnClick_GetAdditionalKeys);
    registry.RegisterMethod<KeyScreen>("OnClick_NoThanks", &KeyScreen::OnClick_NoThanks);
    registry.Register<KeyGift>("KeyGift", &KeyGift::VisitFields);
    registry.Register<GiftManager>("GiftManager", &GiftManager::VisitFields);
    registry.RegisterMethod<GiftManager>("OnClick_ClaimReward", &GiftManager::OnClick_ClaimReward);
    // KeyScreen has a method registered under this same name. The template argument ties each
    // entry to its own type, so the two stay apart.
    registry.RegisterMethod<GiftManager>("OnClick_NoThanks", &GiftManager::OnClick_NoThanks);
    registry.Register<ShopScreen>("ShopScreen", &ShopScreen::VisitFields);
    registry.RegisterMethod<ShopScreen>("OnClick_LeftArrow", &ShopScreen::OnClick_LeftArrow);
    registry.RegisterMethod<ShopScreen>("OnClick_RightArrow", &ShopScreen::OnClick_RightArrow);
    registry.RegisterMethod<ShopScreen>("OnClick_Item", &ShopScreen::OnClick_Item);
    registry.RegisterMethod<ShopScreen>("OnClick_UnlockRandom", &ShopScreen::OnClick_UnlockRandom);
    registry.Register<ShopButton>("ShopButton", &ShopButton::VisitFields);
    registry.RegisterMethod<ShopButton>("DoSelected", &ShopButton::DoSelected);
    registry.RegisterMethod<ShopButton>("UnkownClickAnimation", &ShopButton::UnkownClickAnimation);
    // Uses both forms at once: the factory supplies the assets the constructor needs, and the
    // visitor then handles the fields from the data.
    registry.Register<LeaderBoard>("LeaderBoard", &LeaderBoard::VisitFields, [c](GameObject& o) -> LeaderBoard& {
        return o.AddComponent<LeaderBoard>(c->assets);
    });
    registry.Register<UserLeaderBoard>("UserLeaderBoard", &UserLeaderBoard::VisitFields);
    registry.Register<LeaderBoardAnimation>("LeaderBoardAnimation", &LeaderBoardAnimation::VisitFields);
    registry.Register<ScreenReviveOrSkip>("ScreenReviveOrSkip", &ScreenReviveOrSkip::VisitFields);
    registry.Register<SC_HudHighScreen>("SC_HudHighScreen", &SC_HudHighScreen::VisitFields);
    registry.Register<LevelProgressionStep>("LevelProgressionStep", &LevelProgressionStep::VisitFields);
    registry.Register<SC_HudLow>("SC_HudLow", &SC_HudLow::VisitFields);
    registry.Register<UIEarnCoins>("UIEarnCoins", &UIEarnCoins::VisitFields);
    // The type argument, not the place in the list, ties this to ScreenReviveOrSkip, whose own
    // entry stands a few lines above.
    registry.RegisterMethod<ScreenReviveOrSkip>("AdRequest", &ScreenReviveOrSkip::AdRequest);
    registry.RegisterMethod<ScreenReviveOrSkip>("Failure", &ScreenReviveOrSkip::Failure);
    // Inside this visitor `c` is the language client and hides the config pointer of the same
    // name; the lambda captures nothing, so the config is out of reach here. The component keeps a
    // function where the data names a label, so `_txt` goes through a getter and a setter instead
    // of a plain Field.
    registry.Register<SC_LanguageClient>("SC_LanguageClient", [](SC_LanguageClient& c, FieldVisitor& f) {
        f.Property<engine::Handle<engine::Text>>(
            "_txt",
            [&c] {
                // target finds the function only if it holds exactly a LabelSetter. One set from
                // code with another callable, or left empty, gives null and is written out as an
                // empty handle.
                const LabelSetter* label = c._txt.target<LabelSetter>();
                return label ? label->label : engine::Handle<engine::Text>{};
            },
            // No label leaves the setter empty, so that the client says so when it starts.
            [&c](engine::Handle<engine::Text> label) {
                // The LabelSetter has to be stored directly. Wrapped in a lambda it would still
                // set the text, but the getter above would no longer recognise it and the label
                // would be lost when the scene is written.
                c._txt = label ? SC_LanguageClient::TextSetter(LabelSetter{label}) : SC_LanguageClient::TextSetter{};
            });
        f.Field("_id", c._id);
        f.Field("replace_underscores", c.replace_underscores);
    });
    // The publisher's screens: the consent dialog and the sponsor video panel.
    registry.Register<ConsentDialog>("ConsentDialog", &ConsentDialog::VisitFields);
    registry.RegisterMethod<ConsentDialog>("OnClickAccept", &ConsentDialog::OnClickAccept);
    registry.RegisterMethod<ConsentDialog>("OnClickDecline", &ConsentDialog::OnClickDecline);
    registry.Register<SponsorPanel>("SponsorPanel", &SponsorPanel::VisitFields);
    registry.RegisterMethod<SponsorPanel>("OnClickClose", &SponsorPanel::OnClickClose);
    // As in the language client's visitor, `c` here is the component and not the config.
    registry.Register<Controller>("Controller", [](Controller& c, FieldVisitor& f) {
        f.Field("maxDistanceBtwStartAndDrag", c.maxDistanceBtwStartAndDrag);
        f.Field("mainCamera", c.mainCamera);
    });

    // ---- the level: built from the saved level number under the level container
    registry.Register<LevelManager>("LevelManager", &LevelManager::VisitFields);

    // ---- the camera rig, and the plain follow camera
    registry.Register<CameraUtiles>("CameraUtiles", &CameraUtiles::VisitFields);
    registry.Register<CameraController>("CameraController", &CameraController::VisitFields);

    // ---- the characters: Player and Opponent register these fields before their own
    registry.Register<Basketter>("Basketter", &Basketter::VisitFields);
    registry.Register<Player>("Player", &Player::VisitFields);
    // Opponent::VisitFields calls the Basketter's first, so a field added there becomes readable
    // on defenders with no change to this entry.
    registry.Register<Opponent>("Opponent", &Opponent::VisitFields);
    registry.Register<PlayerSkin>("PlayerSkin", &PlayerSkin::VisitFields);
    // The dunk gauges the screen manager's fields name (data/gauges/).
    DunkGaugeValue::Register(registry);

    // ---- the court: the hoop, its models and the crowd
    registry.Register<DunkHoop>("DunkHoop", &DunkHoop::VisitFields);
    registry.Register<ChangeHoopSkin>("ChangeHoopSkin", &ChangeHoopSkin::VisitFields);
    registry.Register<HoopSkin>("HoopSkin", &HoopSkin::VisitFields);
    registry.Register<CrowdApplause>("CrowdApplause", &CrowdApplause::VisitFields);
    // This is a shared data file and not a component. The call is what lets the `tuning` field of
    // CrowdApplause be given as a path, so it has to be made before a scene with such a field is
    // read.
    CrowdTuning::Register(registry);

    // ---- the level's props
    registry.Register<Coin>("Coin", &Coin::VisitFields);
    registry.Register<Key>("Key", &Key::VisitFields);
    Plain<Tuto>(registry, "Tuto");
    registry.Register<TutoDunk>("TutoDunk", &TutoDunk::VisitFields);
    Plain<CircleShot>(registry, "CircleShot");
    registry.Register<Trampoline>("Trampoline", &Trampoline::VisitFields);
    registry.Register<Ball>("Ball", &Ball::VisitFields);
    // The characters' clip-event relays come with the character rig; the trigger relay goes
    // where the data puts a trigger volume that another object listens to.
    Plain<DunkUitles>(registry, "DunkUitles");
    // A defender whose data names no relay looks for this component on its own object when it
    // starts. If it finds none there either, it never hears the end of its dive.
    Plain<DiveUtils>(registry, "DiveUtils");
    // For a defender's body the relay must sit on the same object as the trigger's collider:
    // Opponent looks the collider up on the relay's object to switch it off when the defender goes
    // down, and does nothing if there is none.
    Plain<OnTriggerEvent>(registry, "OnTriggerEvent");
    registry.Register<DisableEnableOnDunkMode>("DisableEnableOnDunkMode", &DisableEnableOnDunkMode::VisitFields);
    Plain<fogEnvironmentSystem>(registry, "fogEnvironmentSystem");

    // The order in which the subscribers of each lifecycle event must hear it, where scenes
    // loaded together start (see SceneLoader.h): the screen manager hears the interface's events
    // before GameManager, GameManager before the level and the screens that follow it. Types
    // added later take their place in this list; among equal orders objects keep the files'
    // order (see ObjectBuilder::StartOrder).
    int order = 0;
    // The counter is raised before use, so the list gives SC_UIManager 1, GameManager 2,
    // TimeManager 3 and LevelManager 4. Only the position counts: a name put in the middle moves
    // those after it up by one. The strings have to match the names registered above.
    for (const char* type : {"SC_UIManager", "GameManager", "TimeManager", "LevelManager"})
        registry.SetStartOrder(type, ++order);
}

// The engine's calls take no config; only the game's entries keep a pointer to it, so the rule
// that the config must outlive the factories passes on to the caller of this function.
// RegisterGameComponents on its own enters none of these engine sets.
void RegisterAllComponents(ComponentRegistry& registry, const GameConfig& config) {
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterAudioComponents(registry);
    engine::RegisterAnimComponents(registry);
    engine::RegisterUiComponents(registry);
    RegisterGameComponents(registry, config);
}
