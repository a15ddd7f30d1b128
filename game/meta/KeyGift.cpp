/*
 * Takes one chest from closed, through its opening, to its reward. Initialisation resets it to a
 * closed coin chest and ApplyBestReward then turns that chest into the top prize, so the two have
 * to run in that order. Open disables the button, picks the reward by giftType and starts the
 * reveal; for coins it leaves the payout to the CoinBurst coroutine, which waits, adds to the save
 * container and flies the coins. Tweens are registered under the object they change, which lets a
 * later stage kill those of an earlier one before it starts its own.
 */
#include "game/meta/KeyGift.h"

#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/save/SaveManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_UIManager.h"

namespace {

// The reveal: the reward group fades in over kRevealFade after kRevealDelay while the chest
// fades out and grows to kOpenScale over kOpenSeconds.
constexpr float kRevealDelay = 0.1f;
constexpr float kRevealFade = 0.3f;
constexpr float kOpenSeconds = 0.3f;
constexpr float kOpenScale = 1.2f;
constexpr float kUnlockSkinVolume = 0.7f;
// Each burst coin flies out for d1 in [0.2, 0.4] s, then to the counter for d2 in [0.5, 0.6] s,
// shrinking to nothing over the second half of that flight.
constexpr float kOutMin = 0.2f, kOutMax = 0.4f;
// The longest flight, 0.4 + 0.6 = 1.0 s, just fits kBurstLife. Raising either maximum means
// raising kBurstLife too, or CoinBurst would destroy coins still on their way.
constexpr float kHomeMin = 0.5f, kHomeMax = 0.6f;
// The burst spreads over a tenth of the screen's height up and down and a fifth of its width
// left and right.
constexpr int kSpreadHeightDivisor = 20;
constexpr int kSpreadWidthDivisor = 10;

void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

// The bottom HUD's coin icon, where the burst's coins fly, and its total label. Without the
// bottom HUD the coins burst and shrink where they are.
SC_HudLow* HudLow() { return SC_UIManager::Instance ? SC_UIManager::Instance->sc_hudLowScreen.Get() : nullptr; }
engine::Transform* HudCoinIcon() {
    const SC_HudLow* hud = HudLow();
    const engine::Image* icon = hud ? hud->img_total_coins.Get() : nullptr;
    return icon ? &icon->transform() : nullptr;
}
void ShowHudCoinTotal(int total) {
    if (SC_HudLow* hud = HudLow()) hud->WriteTotalCoins(total);
}

}  // namespace

// Visits the scene data alone. giftType, coinsReward, isBestReward and skinRewardID are left out,
// so they have to be set at run time.
void KeyGift::VisitFields(KeyGift& g, engine::FieldVisitor& f) {
    f.Field("button", g.button);
    f.Field("chestImage", g.chestImage);
    f.Field("rewardObject", g.rewardObject);
    f.Field("rewardObjectGroup", g.rewardObjectGroup);
    f.Field("rewardImage", g.rewardImage);
    f.Field("rewardText", g.rewardText);
    f.Field("coinSprite", g.coinSprite);
    f.Field("coinRewardObject", g.coinRewardObject);
    f.Field("topPrizeImage", g.topPrizeImage);
    f.Field("topPrizeBallImage", g.topPrizeBallImage);
    f.Field("coinTemplate", g.coinTemplate);
    f.Field("idleChestCurve", g.idleChestCurve);
}

engine::Transform* KeyGift::ChestTransform() const {
    engine::Image* chest = chestImage.Get();
    return chest ? &chest->transform() : nullptr;
}

// The button's enabled flag is the one record of the closed state. A chest without a button counts
// as open.
bool KeyGift::isClosed() const {
    const engine::Button* b = button.Get();
    return b && b->enabled();
}

// Set coinsReward before calling this, because the label's text is made from it here. May be
// called again on an opened chest: it undoes what Open and ApplyBestReward changed on the chest
// and its pictures.
void KeyGift::Initialisation() {
    if (engine::Button* b = button.Get()) b->SetEnabled(true);
    if (engine::Image* chest = chestImage.Get()) {
        chest->SetEnabled(true);
        chest->color = glm::vec4(1.0f);
    }
    SetActive(rewardObject, false);
    if (engine::Image* picture = rewardImage.Get()) picture->sprite = coinSprite;
    giftType = eGiftType::coins;
    if (engine::Text* amount = rewardText.Get()) amount->text = std::to_string(coinsReward);
    isBestReward = false;

    if (engine::Transform* t = ChestTransform()) {
        engine::TweenManager& tweens = engine::TweenSystem::Of(world());
        // The transform carries the wobble and the growth, the image the fade, so both are
        // cleared. A tween left from an earlier opening would go on writing over the values set
        // here.
        tweens.Kill(t);
        tweens.Kill(chestImage.Get());
        // The identity rotation, as glm takes w first. Starting upright makes the wobble swing
        // between 0 and kIdleAngle, not to both sides.
        t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The opening grew the chest; a chest prepared again for the next visit starts at its size.
        t->SetLocalScale(glm::vec3(1.0f));
        engine::Tween wobble = tweens
                                   .ToRotation(
                                       t, [t] { return t->localRotation(); },
                                       [t](glm::quat q) { t->SetLocalRotation(q); }, glm::vec3(0.0f, 0.0f, kIdleAngle),
                                       kIdleSeconds)
                                   .SetDelay(world().random().Range(0.0f, kIdleSeconds))
                                   .SetLoops(-1, engine::LoopType::Yoyo)
                                   .SetUpdate(true);
        // With an empty curve the wobble keeps the tween system's default ease.
        if (idleChestCurve.Length() > 0) wobble.SetEase(idleChestCurve);
    }
    if (engine::Image* prize = topPrizeImage.Get()) prize->SetEnabled(false);
    if (engine::Image* ball = topPrizeBallImage.Get()) ball->SetEnabled(false);
    SetActive(coinRewardObject, true);
}

// Call after Initialisation, which would set the chest back to coins. The skin itself is not
// passed here: skinRewardID has to be set separately before Open.
void KeyGift::ApplyBestReward(std::shared_ptr<engine::Texture> spriteToApply,
                              std::shared_ptr<engine::Texture> ballSpriteToApply) {
    isBestReward = true;
    giftType = eGiftType::topPrize;
    if (engine::Image* prize = topPrizeImage.Get()) {
        prize->SetEnabled(true);
        prize->sprite = std::move(spriteToApply);
    }
    if (engine::Image* ball = topPrizeBallImage.Get()) {
        ball->SetEnabled(true);
        ball->sprite = std::move(ballSpriteToApply);
    }
    SetActive(coinRewardObject, false);
}

// Does not test isClosed itself, so the caller has to; a second call on a coin chest would start a
// second payout.
void KeyGift::Open() {
    if (engine::Button* b = button.Get()) b->SetEnabled(false);
    if (giftType == eGiftType::topPrize) {
        // UnlockSkin also puts the skin on.
        SaveManager::saveContainer.customize.UnlockSkin(skinRewardID, true);
        SaveManager::saveContainer.customize.currentSkin = skinRewardID;
        SoundManager::PlaySoundEffect("UnlockSkin", false, kUnlockSkinVolume);
    } else {
        // CoinBurst reads coinsReward only after its delay, so the value must stay unchanged until
        // kCoinDelay has passed.
        StartCoroutine(CoinBurst());
    }

    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    SetActive(rewardObject, true);
    if (engine::CanvasGroup* group = rewardObjectGroup.Get()) {
        tweens.Kill(group);
        // Hidden before the delayed fade begins; otherwise the group, just made active, could show
        // at its old alpha during kRevealDelay.
        group->alpha = 0.0f;
        tweens
            .To<float>(
                group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, kRevealFade)
            .SetDelay(kRevealDelay)
            .SetUpdate(true);
    }

    engine::Image* chest = chestImage.Get();
    engine::Transform* t = ChestTransform();
    // The reward is already given and revealed at this point, so a missing chest image costs only
    // the animation.
    if (!chest || !t) return;
    // The wobble loops without end and would keep turning the chest against the reset below.
    tweens.Kill(t);
    tweens.Kill(chest);
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    tweens
        .To<glm::vec4>(
            chest, [chest] { return chest->color; }, [chest](glm::vec4 c) { chest->color = c; },
            glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), kOpenSeconds)
        .SetEase(engine::Ease::OutSine)
        .SetUpdate(true);
    // OutBack overshoots kOpenScale a little before settling on it. This tween lasts as long as
    // the fade, so disabling the image on its completion does not cut the fade short.
    tweens
        .To<glm::vec3>(
            t, [t] { return t->localScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, glm::vec3(kOpenScale),
            kOpenSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete([image = chestImage] {
            if (engine::Image* c = image.Get()) c->SetEnabled(false);
        });
}

engine::Co KeyGift::CoinBurst() {
    co_await engine::WaitForSecondsRealtime(kCoinDelay);
    // Paid before any coin is made, so the amount does not depend on the coin template, the canvas
    // or the HUD.
    SaveManager::saveContainer.progression.i_Coins += coinsReward;
    ShowHudCoinTotal(SaveManager::saveContainer.progression.i_Coins);
    SoundManager::PlaySoundEffect("CoinExplosion", false, 1.0f);

    std::vector<engine::Handle<engine::GameObject>> coins;
    if (!coinTemplate.empty()) {
        glm::ivec2 screen(0);
        // Canvas size times scale factor gives pixels; adding 0.5 turns the cut to int into
        // rounding.
        if (const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>())
            screen = glm::ivec2(canvas->size() * canvas->scaleFactor() + 0.5f);
        engine::Random& random = world().random();
        engine::TweenManager& tweens = engine::TweenSystem::Of(world());
        const engine::Transform* target = HudCoinIcon();
        for (int i = 0; i < kBurstCoins; ++i) {
            engine::GameObject& coin = world().Instantiate(coinTemplate.name, &transform());
            engine::Transform& t = coin.transform();
            t.SetPosition(transform().position());
            t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            coins.push_back(engine::MakeHandle(coin));
            const float d1 = random.Range(kOutMin, kOutMax);
            const float d2 = random.Range(kHomeMin, kHomeMax);
            // On a 1080 by 1920 screen, h = 1920 / 20 = 96 and w = 1080 / 10 = 108, so a coin
            // lands at most 96 pixels above or below the chest and 108 to either side.
            const int h = screen.y / kSpreadHeightDivisor, w = screen.x / kSpreadWidthDivisor;
            const float a = static_cast<float>(random.Range(-h, h));
            const float b = static_cast<float>(random.Range(-w, w));
            // Screen space: up is +y, right is +x, in pixels.
            tweens
                .To<glm::vec3>(
                    &t, [&t] { return t.position(); }, [&t](glm::vec3 p) { t.SetPosition(p); }, glm::vec3(b, a, 0.0f),
                    d1)
                .SetRelative()
                .SetUpdate(true);
            // Both moves write the same position, so this one waits d1 for the first to end. The
            // icon's position is read once, at launch.
            if (target)
                tweens
                    .To<glm::vec3>(
                        &t, [&t] { return t.position(); }, [&t](glm::vec3 p) { t.SetPosition(p); }, target->position(),
                        d2)
                    .SetDelay(d1)
                    .SetUpdate(true);
            // With d1 = 0.3 and d2 = 0.5 the shrink starts at 0.3 + 0.25 = 0.55 s, lasts 0.25 s
            // and ends with the flight at 0.8 s.
            tweens
                .To<glm::vec3>(
                    &t, [&t] { return t.localScale(); }, [&t](glm::vec3 s) { t.SetLocalScale(s); }, glm::vec3(0.0f),
                    d2 / 2.0f)
                .SetDelay(d1 + d2 / 2.0f)
                .SetUpdate(true);
        }
    }
    co_await engine::WaitForSecondsRealtime(kBurstLife);
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    for (const engine::Handle<engine::GameObject>& coin : coins) {
        if (engine::GameObject* c = coin.Get()) {
            // The tweens hold a reference to this transform, so they have to go before the coin
            // does.
            tweens.Kill(&c->transform());
            world().Destroy(*c);
        }
    }
}
