#pragma once
// The chest screen (screen name "KeyScreen"), shown by the collect sequence after a level that
// leaves exactly three keys in the save. A row of chests, more than three keys open: each tap on
// a closed chest spends a key and opens it. Every chest but one hides coins; that one hides the
// top prize, a skin not owned yet (35 coins when every prize skin is owned). When the keys run
// out with chests still closed, three more keys are offered for a rewarded video, and the way
// out ("No thanks") shows only 3 s later. Leaving sets the saved keys to 0, writes the save
// (coins and skin won here included) and returns to the start screen.
//
// The chests are dealt again at the end of every level, shown or not, so the screen always
// opens on a fresh row.
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/meta/KeyGift.h"
#include "game/ui/SC_UI_Screen.h"

class KeyScreen : public SC_UI_Screen {
public:
    // ---- scene data
    std::vector<engine::Handle<KeyGift>> keyGifts;  // a chest's index is its gift id
    // One per chest, dealt at random each visit: coins, or kTopPrizeSlot (exactly one).
    std::vector<int> coinRewards;
    std::vector<engine::Handle<engine::Image>> keyImages;  // the three key marks, in order
    engine::Handle<engine::GameObject> topPrizeObject;     // the banner
    engine::Handle<engine::Image> topPrizeImage, topPrizeBallImage;
    // Entry i belongs to skin kFirstTopPrizeSkin + i; their count fixes the prize skins.
    std::vector<std::shared_ptr<engine::Texture>> topPrizeSprites, topPrizeBallSprites;
    engine::Handle<engine::GameObject> keysLeftObject;
    engine::Handle<engine::GameObject> getKeysAddObject;  // the extra-keys offer
    engine::Handle<engine::Button> noThanksButton;

    // ---- state
    int keyCount = kKeysPerVisit;  // keys left on the screen
    engine::Handle<KeyGift> currentKeyGiftTopPrize;

    static constexpr int kKeysPerVisit = 3;
    static constexpr int kTopPrizeSlot = -1;
    static constexpr int kFirstTopPrizeSkin = 9;
    // What the top-prize slot holds once every prize skin is owned.
    static constexpr int kOwnedTopPrizeCoins = 35;
    // Real seconds: the way out appears kNoThanksDelay after the offer and fades in over
    // kNoThanksFade; the screen closes kCloseDelay after the last chest opens.
    static constexpr double kNoThanksDelay = 3.0;
    static constexpr float kNoThanksFade = 0.5f;
    static constexpr double kCloseDelay = 2.0;

    static void VisitFields(KeyScreen& s, engine::FieldVisitor& f);

    // Deals the chests for the next visit; heard at the end of every level. `isSuccess` is not used.
    void UIEndGame(bool isSuccess);
    void OnClick_OpenGift(int giftID);
    void OnClick_GetAdditionalKeys();
    // The extra-keys video was watched: three more keys.
    void PlannedAction();
    // Leaves the screen; also what an extra-keys video that was not watched does.
    void OnClick_NoThanks();

    // The skins a deal draws its top prize from: ids kFirstTopPrizeSkin to
    // kFirstTopPrizeSkin + prizeCount - 1 that the save does not hold unlocked.
    static std::vector<int> TopPrizeCandidates(int prizeCount);

    // Whether the closing sequence has begun (and the visit has ended) since the last deal.
    bool isClosing() const { return closing; }

    // Checks the scene data once and joins the end of every level.
    void Start() override;

private:
    engine::Co DelayedNoThanks();
    engine::Co DelayedClose();
    engine::Co CloseSequence();
    void StartClosing();
    // The screen manager's fade to black (`out`) or back; done at once where the scene has none.
    engine::Co Fade(bool out);

    bool closing = false;
    engine::Coroutine pendingNoThanks, pendingClose;
};
