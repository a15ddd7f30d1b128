#include "game/meta/GiftManager.h"

#include <cstddef>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/characters/PlayerSkin.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/ShopScreen.h"
#include "game/save/SaveManager.h"
#include "game/services/AdActionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_UIManager.h"

namespace {

constexpr const char* kProposed = "guiClick:rewardedAd:getGiftReward:proposed";
constexpr const char* kTry = "guiClick:rewardedAd:getGiftReward:try";
constexpr const char* kSuccess = "guiClick:rewardedAd:getGiftReward:success";

void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

void SetAnimatorOn(const engine::Handle<engine::Animator>& a, bool on) {
    if (engine::Animator* animator = a.Get()) animator->SetEnabled(on);
}

void Trigger(const engine::Handle<engine::Animator>& a, const char* name) {
    if (engine::Animator* animator = a.Get()) animator->SetTrigger(name);
}

}  // namespace

void GiftManager::VisitFields(GiftManager& g, engine::FieldVisitor& f) {
    f.Field("chanceToWinSkins", g.chanceToWinSkins);
    f.Field("parentContainer", g.parentContainer);
    f.Field("gift", g.gift);
    f.Field("claimButton", g.claimButton);
    f.Field("noThanksButton", g.noThanksButton);
    f.Field("clickToCloseScreen", g.clickToCloseScreen);
    f.Field("whiteFade", g.whiteFade);
    f.Field("animator", g.animator);
    f.Field("coinsParticles", g.coinsParticles);
    f.Field("coinIcon", g.coinIcon);
    f.Field("jersey", g.jersey);
    f.Field("jerseySprites", g.jerseySprites);
}

// ---- creation and the level's lifecycle ----------------------------------------------------------

void GiftManager::Awake() {
    Listen(GameManager::OnGameStart, &GiftManager::GameManager_OnGameStart);
    Listen(GameManager::OnGameStop, &GiftManager::GameManager_OnGameStop);
    // The closing clip's end: the window hidden, then put back closed for the next gift.
    AddAnimationEvent("DisableAll", [this] { DisableAll(); });
    AddAnimationEvent("ResetGiftWindow", [this] { ResetGiftWindow(); });
    giftReady = false;
    ResetGiftWindow();
    DoAction = nullptr;
    const SaveContainer& save = SaveManager::saveContainer;
    timeBeforeGift = save.progression.b_hasGotFirstGift ? GameManager::gifts_rate : timeBeforeGiftFirstLaunch;
    gaugeAtLevelStart = save.customize.newHoopJauge;
}

void GiftManager::Update() {
    // A plain pointer to the mode, read once: a mode may replace itself while it runs, and a
    // copy of a std::function every frame would be paid for nothing.
    if (const auto mode = DoAction) (this->*mode)();
}

void GiftManager::GameManager_OnGameStart() {
    gaugeAtLevelStart = SaveManager::saveContainer.customize.newHoopJauge;
    SetModeInGame();
}

void GiftManager::GameManager_OnGameStop() {
    SetModeVoid();
    // The gauge of the end screen fills by gaugeRate with this level (a lost one too, for this
    // rule): a gift window would stand in the way of the hoop-skin offer.
    const bool gaugeFillsNow = gaugeAtLevelStart + GameManager::gaugeRate / 100.0f >= kGaugeNearlyFull;
    if (LevelManager::isBonusLevel || gaugeFillsNow || !giftReady) return;
    // The count restarts before the window opens: the first opening writes the save, and a player
    // who leaves the game then must not carry this gift's time toward the next.
    SaveManager::saveContainer.progression.inGameTime = 0.0f;
    timeBeforeGift = GameManager::gifts_rate;
    OpenGiftWindow();
}

// ---- the per-frame mode --------------------------------------------------------------------------

void GiftManager::SetModeInGame() { DoAction = &GiftManager::DoActionInGame; }

void GiftManager::SetModeVoid() { DoAction = nullptr; }

void GiftManager::DoActionInGame() {
    // Game time: the slow motion of a dunk counts slowly, a frozen revive offer not at all. The
    // time reaches the file at the next save point (every level's collection writes the save).
    float& played = SaveManager::saveContainer.progression.inGameTime;
    played += world().time().deltaTime();
    if (played >= timeBeforeGift) giftReady = true;
}

// ---- the window ----------------------------------------------------------------------------------

bool GiftManager::isOpen() const {
    const engine::GameObject* window = parentContainer.Get();
    return window && window->activeSelf();
}

void GiftManager::ResetGiftWindow() {
    closing = false;
    SetAnimatorOn(animator, false);
    if (engine::Image* j = jersey.Get()) j->gameObject().SetActive(false);
    SetActive(coinsParticles, false);
    SetActive(coinIcon, false);
    SetActive(clickToCloseScreen, false);
    SetActive(whiteFade, false);
    SetActive(claimButton, true);
    SetActive(noThanksButton, true);
    SetActive(gift, true);
    SetActive(parentContainer, false);
}

void GiftManager::OpenGiftWindow() {
    SetAnimatorOn(animator, true);
    Trigger(animator, "Popin");
    SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    if (!progression.b_hasGotFirstGift) {
        progression.b_hasGotFirstGift = true;
        SaveManager::Save();
    }
    giftReady = false;
    closing = false;
    SetActive(parentContainer, true);
    Analytics::AnalyticsManager::NewDesignEvent(kProposed);
}

void GiftManager::CloseGiftWindow() {
    // A second tap while the window closes would start the closing over from full size.
    if (closing) return;
    closing = true;
    SetActive(whiteFade, true);
    SetAnimatorOn(animator, true);
    Trigger(animator, "Popout");
}

void GiftManager::DisableAll() { SetActive(parentContainer, false); }

// ---- the buttons and the reward ------------------------------------------------------------------

void GiftManager::OnClick_ClaimReward() {
    const engine::Handle<GiftManager> self = engine::MakeHandle(*this);
    AdActionManager::AskForAd(
        [self] {
            if (GiftManager* g = self.Get()) g->PlannedAction();
        },
        [self] {
            if (GiftManager* g = self.Get()) g->OnClick_NoThanks();
        });
    Analytics::AnalyticsManager::NewDesignEvent(kTry);
}

void GiftManager::OnClick_NoThanks() { CloseGiftWindow(); }

int GiftManager::SkinCandidate(int jerseyCount) {
    const SaveContainer::Customize& customize = SaveManager::saveContainer.customize;
    for (int skin = 1; skin <= jerseyCount; ++skin)
        if (!customize.CheckSkinIsUnlocked(skin)) return skin;
    return 0;
}

void GiftManager::PlannedAction() {
    // A video that ends once the window has gone gives nothing more: the gift was answered.
    if (!isOpen()) return;
    Analytics::AnalyticsManager::NewDesignEvent(kSuccess);
    const int candidate = SkinCandidate(static_cast<int>(PlayerSkin::alljerseyTextures.size()));
    // Drawn whatever the candidate, so a seeded run draws the same numbers after it. At a chance
    // of 1 every gift with a candidate holds it, the draw's upper end included.
    const float draw = world().random().value();
    if (candidate > 0 && (draw < chanceToWinSkins || chanceToWinSkins >= 1.0f)) {
        ShowJersey(candidate);
        SaveContainer::Customize& customize = SaveManager::saveContainer.customize;
        customize.UnlockSkin(candidate, true);
        customize.currentSkin = candidate;
        // The shop's buttons and lottery follow the new ownership; the characters wear the skin
        // from the next level build.
        if (SC_UIManager* ui = SC_UIManager::Instance)
            if (ShopScreen* shop = ui->shopScreen.Get()) shop->CheckLockedSkin();
    } else {
        GiveCoins();
    }
    SaveManager::Save();
    Trigger(animator, "SurpriseOpened");
    SetActive(gift, false);
}

void GiftManager::ShowJersey(int skin) {
    engine::Image* picture = jersey.Get();
    if (!picture) return;
    const auto index = static_cast<std::size_t>(skin - 1);
    if (index < jerseySprites.size() && jerseySprites[index]) {
        picture->sprite = jerseySprites[index];
    } else if (index < PlayerSkin::alljerseyTextures.size()) {
        picture->sprite = PlayerSkin::alljerseyTextures[index];
    }
    picture->gameObject().SetActive(true);
}

void GiftManager::GiveCoins() {
    SetActive(coinIcon, true);
    SetActive(coinsParticles, true);
    SC_UIManager* ui = SC_UIManager::Instance;
    SC_EndScreen* end = ui ? ui->sc_endScreen.Get() : nullptr;
    if (!end) {
        // No end screen to count them: the coins still go into the total.
        SaveManager::saveContainer.progression.i_Coins += kGiftCoins;
        return;
    }
    // On the manager, as the collection runs them: the window and the screens may hide meanwhile.
    ui->StartCoroutine(end->ForceCollectCoinsCoutdownEnd(kGiftCoins));
    if (SC_HudLow* hud = ui->sc_hudLowScreen.Get()) ui->StartCoroutine(hud->ForceCoinMoveAnimation());
}
