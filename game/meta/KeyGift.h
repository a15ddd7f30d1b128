#pragma once
// One chest of the chest screen. A chest is closed while its button is enabled; opening it
// disables the button, reveals the reward group under the chest and fades the chest away. A coin
// chest adds its coins 0.5 s after the tap, as its five coins burst out toward the coin counter;
// the top-prize chest gives its skin and puts it on at once. Coins and skin are in the save
// container only in memory until the chest screen closes and writes it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class KeyGift : public engine::Component {
public:
    enum class eGiftType { coins = 0, topPrize = 1 };

    // ---- scene data
    engine::Handle<engine::Button> button;
    engine::Handle<engine::Image> chestImage;  // wobbles while closed; turned, faded and grown on opening
    engine::Handle<engine::GameObject> rewardObject;
    engine::Handle<engine::CanvasGroup> rewardObjectGroup;
    engine::Handle<engine::Image> rewardImage;
    engine::Handle<engine::Text> rewardText;
    std::shared_ptr<engine::Texture> coinSprite;
    engine::Handle<engine::GameObject> coinRewardObject;
    engine::Handle<engine::Image> topPrizeImage, topPrizeBallImage;
    engine::TemplateRef coinTemplate;  // one coin of the burst, a screen-space image
    engine::AnimationCurve idleChestCurve;

    // ---- state
    eGiftType giftType = eGiftType::coins;
    int coinsReward = 0;
    bool isBestReward = false;
    int skinRewardID = 0;

    // The idle wobble: to kIdleAngle degrees about the view axis over kIdleSeconds, back and
    // forth without end, after a delay drawn from [0, kIdleSeconds] so the row never sways as one.
    static constexpr float kIdleAngle = 5.0f;
    static constexpr float kIdleSeconds = 5.0f;
    // Real seconds from the tap to the coins; the burst's coins last kBurstLife after it.
    static constexpr double kCoinDelay = 0.5;
    static constexpr double kBurstLife = 1.0;
    static constexpr int kBurstCoins = 5;

    static void VisitFields(KeyGift& g, engine::FieldVisitor& f);

    // A closed coin chest showing `coinsReward`.
    void Initialisation();
    // Makes this the top-prize chest, showing the skin's picture and its ball.
    void ApplyBestReward(std::shared_ptr<engine::Texture> spriteToApply,
                         std::shared_ptr<engine::Texture> ballSpriteToApply);
    void Open();

    bool isClosed() const;

private:
    engine::Co CoinBurst();
    // The chest image's transform: what wobbles, turns and grows.
    engine::Transform* ChestTransform() const;
};
