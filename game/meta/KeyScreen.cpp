/*
 * Deals a row of chests at the end of a level, lets the player open them with a few keys, then
 * leaves for the start screen. UIEndGame resets the visit and hands out the coins and the skin.
 * OnClick_OpenGift spends keys until none are left, then offers more for an ad or schedules the
 * close. The ways out meet in StartClosing, where the closing flag lets CloseSequence start once
 * per deal. That flag and keyCount decide whether a tap counts.
 */
#include "game/meta/KeyScreen.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphic.h"
#include "game/flow/LevelManager.h"
#include "game/meta/LLUtils.h"
#include "game/save/SaveManager.h"
#include "game/services/AdActionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/SC_FadeScreen.h"
#include "game/ui/SC_UIManager.h"

namespace {

constexpr const char* kProposed = "guiClick:rewardedAd:getAdditionalKeys:proposed";
constexpr const char* kTry = "guiClick:rewardedAd:getAdditionalKeys:try";
constexpr const char* kSuccess = "guiClick:rewardedAd:getAdditionalKeys:success";

void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

void ShowKeyMarks(const std::vector<engine::Handle<engine::Image>>& marks) {
    for (const engine::Handle<engine::Image>& mark : marks)
        if (engine::Image* m = mark.Get()) m->SetEnabled(true);
}

}  // namespace

void KeyScreen::VisitFields(KeyScreen& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("keyGifts", s.keyGifts);
    f.Field("coinRewards", s.coinRewards);
    f.Field("keyImages", s.keyImages);
    f.Field("topPrizeObject", s.topPrizeObject);
    f.Field("topPrizeImage", s.topPrizeImage);
    f.Field("topPrizeBallImage", s.topPrizeBallImage);
    f.Field("topPrizeSprites", s.topPrizeSprites);
    f.Field("topPrizeBallSprites", s.topPrizeBallSprites);
    f.Field("keysLeftObject", s.keysLeftObject);
    f.Field("getKeysAddObject", s.getKeysAddObject);
    f.Field("noThanksButton", s.noThanksButton);
}

void KeyScreen::Start() {
    // Said once, naming the field to fix; the screen deals what it can (the chests that have a
    // reward, the prizes that have both pictures) rather than refusing to open.
    const std::string who = "KeyScreen \"" + gameObject().name + "\" in the UI scene file: ";
    if (coinRewards.size() != keyGifts.size())
        engine::Log::Error(who + "'coinRewards' has " + std::to_string(coinRewards.size()) + " entries for " +
                           std::to_string(keyGifts.size()) +
                           " chests in 'keyGifts'; only the chests with an entry "
                           "are dealt");
    if (std::count(coinRewards.begin(), coinRewards.end(), kTopPrizeSlot) != 1)
        engine::Log::Error(who +
                           "'coinRewards' must hold exactly one -1 (the top-prize slot); a slot past the first "
                           "holds " +
                           std::to_string(kOwnedTopPrizeCoins) + " coins");
    if (topPrizeBallSprites.size() != topPrizeSprites.size())
        engine::Log::Error(who +
                           "'topPrizeSprites' and 'topPrizeBallSprites' differ in length; only the skins with "
                           "both pictures are prizes");
    if (keyImages.size() != static_cast<std::size_t>(kKeysPerVisit))
        engine::Log::Error(who + "'keyImages' should hold " + std::to_string(kKeysPerVisit) + " key marks");
    Listen(SC_UIManager::OnUiEndGame, &KeyScreen::UIEndGame);
}

// A prizeCount of 3 tries the ids 9, 10 and 11; if 10 is already unlocked, the result is 9 and 11.
// An empty result means no skin is left to win.
std::vector<int> KeyScreen::TopPrizeCandidates(int prizeCount) {
    std::vector<int> candidates;
    for (int id = kFirstTopPrizeSkin; id < kFirstTopPrizeSkin + prizeCount; ++id)
        if (!SaveManager::saveContainer.customize.CheckSkinIsUnlocked(id)) candidates.push_back(id);
    return candidates;
}

void KeyScreen::UIEndGame(bool) {
    // What is still pending from the last visit belongs to it, not to the new row.
    StopCoroutine(pendingNoThanks);
    StopCoroutine(pendingClose);
    pendingNoThanks = {};
    pendingClose = {};
    closing = false;

    keyCount = kKeysPerVisit;
    ShowKeyMarks(keyImages);
    if (engine::Button* b = noThanksButton.Get()) b->gameObject().SetActive(false);
    SetActive(getKeysAddObject, false);
    SetActive(keysLeftObject, true);

    // Works on the scene's own list, so the amounts stay the same and only their places change
    // from deal to deal.
    LLUtils::Shuffle(coinRewards, world().random());
    // Counting by the shorter list gives each candidate both pictures, which keeps the slot
    // lookups below in range.
    const std::vector<int> candidates = TopPrizeCandidates(
        static_cast<int>(std::min(topPrizeSprites.size(), topPrizeBallSprites.size())));
    // The int range leaves out its maximum, so the index stays below the size. The 0 for an empty
    // list is a filler that is never dealt, because the loop tests candidates first.
    const int prize =
        candidates.empty()
            ? 0
            : candidates[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(candidates.size())))];

    currentKeyGiftTopPrize = {};
    // Lets the first top-prize slot take the skin and turns later ones into coins, so one skin is
    // not dealt twice.
    bool prizeDealt = false;
    for (std::size_t i = 0; i < coinRewards.size() && i < keyGifts.size(); ++i) {
        KeyGift* gift = keyGifts[i].Get();
        if (!gift) continue;
        const int entry = coinRewards[i];
        if (entry != kTopPrizeSlot) {
            gift->coinsReward = entry;
            gift->Initialisation();
        } else if (candidates.empty() || prizeDealt) {
            gift->coinsReward = kOwnedTopPrizeCoins;
            gift->Initialisation();
            // Hides the banner when there is no skin to win, but leaves it up for an extra slot
            // that follows the dealt prize.
            if (!prizeDealt) SetActive(topPrizeObject, false);
        } else {
            prizeDealt = true;
            currentKeyGiftTopPrize = keyGifts[i];
            // Initialisation makes a coin chest, so it has to run before ApplyBestReward; the
            // other way round the prize would be lost.
            gift->Initialisation();
            // Turns the skin id back into a picture index: skin 11 is entry 11 - 9 = 2.
            const auto slot = static_cast<std::size_t>(prize - kFirstTopPrizeSkin);
            gift->ApplyBestReward(topPrizeSprites[slot], topPrizeBallSprites[slot]);
            gift->skinRewardID = prize;
            SetActive(topPrizeObject, true);
            if (engine::Image* picture = topPrizeImage.Get()) picture->sprite = topPrizeSprites[slot];
            if (engine::Image* ball = topPrizeBallImage.Get()) ball->sprite = topPrizeBallSprites[slot];
        }
    }
}

void KeyScreen::OnClick_OpenGift(int giftID) {
    if (keyCount <= 0 || closing) return;
    if (giftID < 0 || static_cast<std::size_t>(giftID) >= keyGifts.size()) return;
    KeyGift* gift = keyGifts[static_cast<std::size_t>(giftID)].Get();
    // An opened chest's button is off, so its tap never reaches here; a call from elsewhere
    // must not spend a key on it either.
    if (!gift || !gift->isClosed()) return;

    // Counting down first makes keyCount the index of the mark to put out: going from 3 to 2
    // clears mark 2, and the last key clears mark 0.
    --keyCount;
    if (static_cast<std::size_t>(keyCount) < keyImages.size())
        if (engine::Image* mark = keyImages[static_cast<std::size_t>(keyCount)].Get()) mark->SetEnabled(false);
    gift->Open();
    if (keyCount > 0) return;

    // Must follow Open, which has switched the tapped chest's button off, so that chest no longer
    // counts as closed.
    const bool chestLeft = std::any_of(keyGifts.begin(), keyGifts.end(),
                                       [](const engine::Handle<KeyGift>& g) { return g.Get() && g->isClosed(); });
    if (chestLeft) {
        SetActive(keysLeftObject, false);
        SetActive(getKeysAddObject, true);
        if (engine::Button* b = noThanksButton.Get()) {
            // Stays off until DelayedNoThanks brings it in. On a second offer in one visit it may
            // still be showing from the first.
            b->SetEnabled(false);
            b->gameObject().SetActive(false);
        }
        Analytics::AnalyticsManager::NewDesignEvent(kProposed);
        // A timer left from an earlier offer would bring the button in too soon for this one.
        StopCoroutine(pendingNoThanks);
        pendingNoThanks = StartCoroutine(DelayedNoThanks());
    } else {
        pendingClose = StartCoroutine(DelayedClose());
    }
}

// Tests again after the wait, since by then the button may be gone or the visit ending.
engine::Co KeyScreen::DelayedNoThanks() {
    co_await engine::WaitForSecondsRealtime(kNoThanksDelay);
    engine::Button* b = noThanksButton.Get();
    if (!b || closing) co_return;
    b->SetEnabled(true);
    b->gameObject().SetActive(true);
    // Its graphic, a picture or the caption alone, comes in from transparent white.
    if (engine::Graphic* graphic = b->GetComponent<engine::Graphic>()) {
        engine::TweenManager& tweens = engine::TweenSystem::Of(world());
        tweens.Kill(graphic);
        graphic->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        tweens
            .To<glm::vec4>(
                graphic, [graphic] { return graphic->color; }, [graphic](glm::vec4 c) { graphic->color = c; },
                glm::vec4(1.0f), kNoThanksFade)
            .SetUpdate(true);
    }
}

// The wait lets the last chest show its reward, and lets its coins, due after 0.5 s, reach the
// save before it is written.
engine::Co KeyScreen::DelayedClose() {
    co_await engine::WaitForSecondsRealtime(kCloseDelay);
    StartClosing();
}

// The callbacks may come long after this returns, so they find the screen through a handle and do
// nothing once it is gone. The first grants the keys, the second leaves the screen.
void KeyScreen::OnClick_GetAdditionalKeys() {
    const engine::Handle<KeyScreen> self = engine::MakeHandle(*this);
    AdActionManager::AskForAd(
        [self] {
            if (KeyScreen* s = self.Get()) s->PlannedAction();
        },
        [self] {
            if (KeyScreen* s = self.Get()) s->OnClick_NoThanks();
        });
    Analytics::AnalyticsManager::NewDesignEvent(kTry);
}

// Takes the offer back and makes taps count again, with opened chests left open. Once closing has
// begun it does nothing, as the keys would go to a visit already ended.
void KeyScreen::PlannedAction() {
    if (closing) return;
    SetActive(getKeysAddObject, false);
    SetActive(keysLeftObject, true);
    keyCount = kKeysPerVisit;
    ShowKeyMarks(keyImages);
    Analytics::AnalyticsManager::NewDesignEvent(kSuccess);
}

void KeyScreen::OnClick_NoThanks() {
    if (engine::Button* b = noThanksButton.Get()) b->SetEnabled(false);
    StartClosing();
}

// Raising the flag before the sequence starts also makes OnClick_OpenGift and PlannedAction refuse
// from here on.
void KeyScreen::StartClosing() {
    // The way out and the last chest's close may both come; the visit ends once.
    if (closing) return;
    closing = true;
    StopCoroutine(pendingClose);
    pendingClose = {};
    StartCoroutine(CloseSequence());
}

// Saves before the first wait, so what has been won by then does not depend on the fades
// finishing. The screens are swapped between the two fades, while the picture is covered.
engine::Co KeyScreen::CloseSequence() {
    // Must come before Save, or the file would keep the keys that were just used.
    SaveManager::saveContainer.progression.i_key = 0;
    // The coins and the skin won on the screen go to the file with the keys.
    SaveManager::Save();
    co_await Fade(true);
    SC_UIManager::StaticShowScreen(false, "KeyScreen");
    SC_UIManager::StaticShowScreen(false, "HUDLow");
    SC_UIManager::StaticShowScreen(true, "StartScreen");
    // The top prize won here becomes an owned skin in the shop (and leaves its lottery).
    if (SC_UIManager* ui = SC_UIManager::Instance)
        if (ShopScreen* shop = ui->shopScreen.Get()) shop->CheckLockedSkin();
    if (LevelManager::Instance) LevelManager::Instance->ApplySkin();
    co_await engine::WaitForSeconds(SC_UIManager::kUnderBlack);
    co_await Fade(false);
}

// Awaits the fade screen's own coroutine, so the caller goes on when the fade has ended. Without a
// fade screen the close simply carries on.
engine::Co KeyScreen::Fade(bool out) {
    // Looked up at each fade: the screens may go with their scene while the close runs.
    SC_FadeScreen* fade = SC_UIManager::Instance ? SC_UIManager::Instance->sc_fadeScreen.Get() : nullptr;
    if (!fade) co_return;
    if (out) {
        co_await fade->FadeOut(SC_UIManager::kFadeSeconds, SC_UIManager::kFadeColour);
    } else {
        co_await fade->FadeIn(SC_UIManager::kFadeSeconds, SC_UIManager::kFadeColour);
    }
}
