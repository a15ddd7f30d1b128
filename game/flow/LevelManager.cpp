#include "game/flow/LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/Basketter.h"
#include "game/flow/GameManager.h"
#include "game/player/Ball.h"
#include "game/player/CircleShot.h"
#include "game/player/Coin.h"
#include "game/player/Key.h"
#include "game/save/SaveManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_SettingScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/StartScreen.h"

using Mode = SC_AbTestingManager::testing_modes;

namespace {

// The level number reached after winning level 3: the rating popup asks then, once the player
// has seen the game but before the first bonus level.
constexpr int kRatingPopupLevel = 4;

engine::GameObject& Landmark(engine::GameObject& level, std::string_view name, const std::string& levelName) {
    engine::Transform* found = level.transform().FindDeep(name);
    return engine::Require(found ? &found->gameObject() : nullptr,
                           "the level \"" + levelName + "\" needs an object named \"" + std::string(name) +
                               "\": add it to the level file");
}

}  // namespace

void LevelManager::VisitFields(LevelManager& l, engine::FieldVisitor& f) {
    f.Field("cooldownComboTimer", l.cooldownComboTimer);
    f.Field("gameContainerRef", l.gameContainerRef);
    f.Field("listLevels", l.listLevels);
    f.Field("listBonusLevels", l.listBonusLevels);
    f.Field("tutoLevelDodge", l.tutoLevelDodge);
    f.Field("tutoLevelFullDunk", l.tutoLevelFullDunk);
    f.Field("perfectParticle", l.perfectParticle);
    f.Field("canvas", l.canvas);
    f.Field("prefabCirlceShot", l.prefabCirlceShot);
    f.Field("minTimeBeforeSpawn", l.minTimeBeforeSpawn);
    f.Field("maxTimeBeforeSpawn", l.maxTimeBeforeSpawn);
}

engine::Transform* LevelManager::GameContainer() {
    if (!Instance) return nullptr;
    engine::GameObject* container = Instance->gameContainerRef.Get();
    return container ? &container->transform() : nullptr;
}

const engine::TemplateRef& LevelManager::ChooseTemplate(int levelNumber, Mode variant) const {
    // Level numbers start at 1; a smaller one (a hand-edited save) plays as level 1 rather than
    // indexing before the lists.
    const int L = std::max(levelNumber, 1);
    if (IsBonusLevelNumber(L)) {
        engine::Assert(!listBonusLevels.empty(),
                       "LevelManager needs at least one 'listBonusLevels' template: set it in the Gameplay scene file");
        return listBonusLevels[static_cast<std::size_t>((L - 1) / kBonusPeriod) % listBonusLevels.size()];
    }
    engine::Assert(!listLevels.empty(),
                   "LevelManager needs at least one 'listLevels' template: set it in the Gameplay scene file");
    // The regular levels played before this one: bonus numbers are skipped.
    const int regularOrdinal = (L - 1) - (L - 1) / kBonusPeriod;
    const std::size_t index = static_cast<std::size_t>(regularOrdinal) % listLevels.size();
    if (index == kTutorialIndex) {
        switch (variant) {
            case Mode::dodge:
                engine::Assert(!tutoLevelDodge.empty(),
                               "LevelManager needs a 'tutoLevelDodge' template: set it in the Gameplay scene file");
                return tutoLevelDodge;
            case Mode::fulldunk:
            case Mode::fulldunkwithoutcrosspromo:
            case Mode::fulldunkhard:
                engine::Assert(!tutoLevelFullDunk.empty(),
                               "LevelManager needs a 'tutoLevelFullDunk' template: set it in the Gameplay scene file");
                return tutoLevelFullDunk;
            case Mode::none:  // no variant chosen plays like `normal`
            case Mode::normal: break;
        }
    }
    return listLevels[index];
}

bool LevelManager::KeepsKey(int levelNumber, int keysHeld, bool keyTakenOnLevel) {
    // With a period of 3 the keys lie on levels 2, 5, 8, 11, ...: never on a bonus level.
    return (levelNumber + 1) % GameManager::keys_rate == 0 && keysHeld < kMaxKeys && !keyTakenOnLevel;
}

void LevelManager::Awake() {
    Instance = this;
    // A new Gameplay scene starts out of play, whatever the previous one was doing.
    IsInGame = false;
    const Mode variant = SC_AbTestingManager::testing_value;
    dunkGameMode = variant == Mode::fulldunk || variant == Mode::fulldunkwithoutcrosspromo ||
                   variant == Mode::fulldunkhard;
}

void LevelManager::Start() {
    Listen(GameManager::OnGameReset, &LevelManager::CreateCurrentLevel);
    Listen(GameManager::OnGameStart, &LevelManager::OnGameStart);
    Listen(SC_UIManager::OnUiEndGame, &LevelManager::SCUIManager_OnUiEndGame);
    Listen(Basketter::OnDunkStart, &LevelManager::Player_OnDunkStart);
    Listen(Basketter::OnShotStart, &LevelManager::Player_OnDunkStart);
    CreateCurrentLevel();
}

void LevelManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (Basketter::levelBoundsSource == &LevelBounds) Basketter::levelBoundsSource = nullptr;
    CooldownBonusAvoidOppenentCoco = {};
}

void LevelManager::DestroyPastLevel() {
    engine::GameObject& container = engine::Require(
        gameContainerRef.Get(), "LevelManager needs a 'gameContainerRef': set it in the Gameplay scene file");
    // At once, so that the new level's lookups by name never find a piece of the old one.
    engine::Transform& t = container.transform();
    while (t.childCount() > 0) world().DestroyImmediate(t.GetChild(t.childCount() - 1)->gameObject());
}

void LevelManager::CreateCurrentLevel() {
    SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    currentLevel = progression.i_level;
    DestroyPastLevel();
    if (SC_UIManager::Instance) {
        if (StartScreen* start = SC_UIManager::Instance->start_screen.Get())
            start->ShowBonusText(IsBonusLevelNumber(std::max(currentLevel, 1)));  // as the choice below reads it
    }

    const engine::TemplateRef& chosen = ChooseTemplate(currentLevel, SC_AbTestingManager::testing_value);
    isBonusLevel = IsBonusLevelNumber(std::max(currentLevel, 1));
    engine::GameObject& built = world().Instantiate(chosen.name, &gameContainerRef.Get()->transform());
    level = engine::MakeHandle(built);

    // Only the first key counts: a level holds at most one.
    if (Key* key = world().FindObjectOfType<Key>();
        key && !KeepsKey(currentLevel, progression.i_key, progression.b_keyGetOnlevel))
        world().DestroyImmediate(key->gameObject());

    engine::GameObject& player = Landmark(built, "Player", chosen.name);
    engine::GameObject& dunkCamera = Landmark(built, "StartDunkCamera", chosen.name);
    engine::GameObject& wall = Landmark(built, "LevelWall", chosen.name);
    engine::GameObject& shots = Landmark(built, "Shot3Points", chosen.name);
    startDunkCamera = engine::MakeHandle(dunkCamera.GetComponent<engine::Camera>());
    if (CameraUtiles* rig = CameraUtiles::Instance) {
        rig->SetTarget(&player.transform());
        rig->startDunkCamera = startDunkCamera;
    }

    const engine::BoxCollider& box = engine::Require(
        wall.GetComponent<engine::BoxCollider>(),
        "the \"LevelWall\" of the level \"" + chosen.name + "\" needs a BoxCollider: add it to the level file");
    LevelBounds = box.bounds();
    Basketter::levelBoundsSource = &LevelBounds;
    shotsList = engine::MakeHandle(shots);

    Coin::ResetListCoins(world());
    OnLevelCreated.Raise();
    comboCount = 0;
    tutos.clear();
    for (Tuto* tuto : world().FindObjectsOfType<Tuto>()) tutos.push_back(engine::MakeHandle(*tuto));
    playersSkin.clear();
    for (PlayerSkin* skin : world().FindObjectsOfType<PlayerSkin>()) playersSkin.push_back(engine::MakeHandle(*skin));
    ApplySkin();
}

void LevelManager::OnGameStart() {
    endScreen = SC_UIManager::Instance ? SC_UIManager::Instance->sc_endScreen : engine::Handle<SC_EndScreen>{};
    IsInGame = true;
    if (!dunkGameMode) StartWaitAndGenerateRandomShotCircle();
}

void LevelManager::StartWaitAndGenerateRandomShotCircle() {
    const engine::GameObject* spots = shotsList.Get();
    if (!spots || spots->transform().childCount() == 0) return;
    // A wait already running (a revive starts play again, or one started before the level was
    // rebuilt) goes on beside the new one. The circle is built now, so that the wait only places
    // it: in the middle of play that reads no file and makes no object.
    if (!prefabCirlceShot.empty()) {
        waitingShotCircles.push_back(BuildWaitingShotCircle());
        // Any spot may receive every circle under way.
        for (engine::Transform* spot : spots->transform().children())
            spot->ReserveChildren(spot->childCount() + waitingShotCircles.size());
    }
    StartCoroutine(WaitAndGenerateRandomShotCircle());
}

engine::Handle<engine::GameObject> LevelManager::BuildWaitingShotCircle() {
    // Switched off inside the build, so none of its components wakes (no trigger, nothing drawn)
    // until it is placed; kept under this object, which outlives the level.
    engine::GameObject& circle = world().Instantiate(
        [this](engine::World& w, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& root = w.Instantiate(prefabCirlceShot.name, parent);
            root.SetActive(false);
            return root;
        },
        &transform());
    if (CircleShot* shot = circle.GetComponent<CircleShot>()) shot->GoWithTheFinalAnimation();
    return engine::MakeHandle(circle);
}

engine::Co LevelManager::WaitAndGenerateRandomShotCircle() {
    co_await engine::WaitForSeconds(world().random().Range(minTimeBeforeSpawn, maxTimeBeforeSpawn));
    engine::Handle<engine::GameObject> built;
    if (!waitingShotCircles.empty()) {
        built = waitingShotCircles.back();
        waitingShotCircles.pop_back();
    }
    engine::GameObject* spots = shotsList.Get();
    if (!spots || spots->transform().childCount() == 0 || prefabCirlceShot.empty()) {
        if (engine::GameObject* unused = built.Get()) world().Destroy(*unused);
        co_return;
    }
    const int count = static_cast<int>(spots->transform().childCount());
    // Spots 0 to count - 2: the last spot receives a circle only when it is the only one.
    const int spot = count == 1 ? 0 : world().random().Range(0, count - 1);
    engine::Transform* place = spots->transform().GetChild(static_cast<std::size_t>(spot));
    // Placed at the spot's origin, as a circle built there would be.
    if (engine::GameObject* circle = built.Get()) {
        circle->transform().SetParent(place, false);
        circle->SetActive(true);
    } else {
        world().Instantiate(prefabCirlceShot.name, place);
    }
}

void LevelManager::Player_OnDunkStart() {
    // The combo stays as it is until the next build; no more shot circles in this level.
    StopAllCoroutines();
    for (const engine::Handle<engine::GameObject>& circle : waitingShotCircles) {
        if (engine::GameObject* c = circle.Get()) world().Destroy(*c);
    }
    waitingShotCircles.clear();
    CooldownBonusAvoidOppenentCoco = {};
    for (const engine::Handle<Tuto>& tuto : tutos) {
        if (Tuto* t = tuto.Get()) t->Hide();
    }
}

void LevelManager::SCUIManager_OnUiEndGame(bool isVictory) {
    IsInGame = false;
    if (isVictory) ProgressToNextLevel();
}

void LevelManager::ProgressToNextLevel() {
    // Before the increment: the event names the level just won.
    Analytics::AnalyticsManager::LevelProgressionEvent(Analytics::AnalyticsManager::ProgressionStatus::Complete);
    int& levelNumber = SaveManager::saveContainer.progression.i_level;
    ++levelNumber;
    SaveManager::Save();
    if (levelNumber == kRatingPopupLevel && SC_SettingScreen::instance)
        SC_SettingScreen::instance->DisplayPopupNotation(true);
}

void LevelManager::AddCoins(int coinsNumber, bool displayOnUI) {
    Haptic::HapticManager::CallHaptic(Haptic::HapticManager::HapticTypes::LightImpact);
    if (displayOnUI) {
        ++comboCount;
        if (Instance) {
            if (CooldownBonusAvoidOppenentCoco) Instance->StopCoroutine(CooldownBonusAvoidOppenentCoco);
            CooldownBonusAvoidOppenentCoco = Instance->StartCoroutine(Instance->CloseComboAfterCooldown());
        }
        if (SC_UIManager::Instance) SC_UIManager::Instance->ShowAddCoinText(coinsNumber, comboCount - 1);
    }
    if (SC_EndScreen* end = endScreen.Get()) end->i_CollectedCoins += coinsNumber;
}

engine::Co LevelManager::CloseComboAfterCooldown() {
    co_await engine::WaitForSeconds(cooldownComboTimer);
    comboCount = 0;
    CooldownBonusAvoidOppenentCoco = {};
}

void LevelManager::ApplySkin() {
    const int skin = SaveManager::saveContainer.customize.currentSkin;
    for (const engine::Handle<PlayerSkin>& playerSkin : playersSkin) {
        if (PlayerSkin* s = playerSkin.Get()) s->ChangeSkin(skin);
    }
}

void LevelManager::EnablePerfectParticle() {
    if (engine::ParticleSystem* particle = perfectParticle.Get()) {
        // The effect lives in the scene, the ball in the level that is rebuilt each time: it is
        // brought to the ball when it plays, and its sparks stay in the world as the ball flies on.
        if (const Ball* ball = Ball::Instance()) particle->transform().SetPosition(ball->transform().position());
        particle->Play();
    }
    if (engine::Canvas* c = canvas.Get()) c->worldCamera = startDunkCamera;
}
