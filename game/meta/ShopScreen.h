#pragma once
// The skin shop (screen name "ShopScreen"): every skin as a ShopButton on horizontally scrolling
// pages, each page exactly one canvas wide. Owned skins are selected with a tap; the first page
// sells a random locked skin for coins (the lottery), at a price one step higher after each win;
// the other pages hold the chests' top prizes and show the player's keys instead.
//
// Pages. The scroll view follows the finger by itself; the shop only settles it on a page when
// the touch controller reports the release, and from the arrows. Page k of n rests at the
// normalised position k / (n - 1) (`pagesValues`). A release settles on the nearest page, or on
// the next one over once the content has moved a sixth of a page from its page (the swipe).
// For half a second after opening the pages are pinned to the first one and ignore paging.
//
// Prices live in memory only: the lottery costs basePriceItem x (1 + purchasable skins owned)
// and is exhausted at basePriceItem x (purchasable skins + 1). Owned skins leave the lottery
// whenever ownership is read again (CheckLockedSkin: at creation, after a chest's or a gift's
// skin), so a draw never sells a skin already owned and the price is the one a relaunch gives.
//
// The screen is opened from the start screen's shop button; the scene data binds its close
// control to the screen manager's show and hide.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/meta/ShopButton.h"
#include "game/ui/SC_UI_Screen.h"

class ShopScreen : public SC_UI_Screen {
public:
    // ---- scene data
    int basePriceItem = 50;  // coins: the first lottery's price and each step after a win
    std::vector<engine::Handle<engine::RectTransform>> shopPagesParents;  // in page order, at least two
    std::vector<engine::Handle<engine::Image>> pointsMarkPageImages;      // one mark per page
    engine::Handle<engine::RectTransform> contentPageParent;              // the pages side by side
    engine::Handle<engine::ScrollRect> pageScrollRect;
    std::vector<engine::Handle<ShopButton>> shopButtons;  // every skin; index = skin id
    // The skins the lottery can win, a subset of shopButtons; owned ones leave it.
    std::vector<engine::Handle<ShopButton>> shopButtonsPurchasable;
    engine::Handle<engine::Button> randomSkinButton;
    engine::Handle<engine::Image> randomSkinButtonImage;
    std::shared_ptr<engine::Texture> randomSkinButtonSpriteOn;   // affordable
    std::shared_ptr<engine::Texture> randomSkinButtonSpriteOff;  // not affordable, or drawing
    engine::Handle<engine::Text> randomSkinPriceText;
    engine::Handle<engine::GameObject> randomSkinPriceParent;     // while skins remain to be won
    engine::Handle<engine::GameObject> endRandomSkinPriceParent;  // once all are won
    engine::Handle<engine::GameObject> keyPanel;                  // every page but the first
    std::vector<engine::Handle<engine::GameObject>> keysObject;   // one mark per key slot, at least three
    glm::vec4 pointMarkColorOff{1.0f, 1.0f, 1.0f, 0.35f};
    engine::Handle<engine::Image> leftArrow, rightArrow;
    engine::Handle<engine::Button> leftArrowButton, rightArrowButton;

    // ---- run-time state
    int currentPriceItem = 0;
    int maxPriceItem = 0;
    bool hasTouchEnter = false;  // the touch under way began while paging was allowed
    bool canScroll = false;      // paging by touch and arrows allowed
    int currentPage = 0;
    int lastPage = -1;               // the page arrows and marks were last drawn for; -1 redraws
    std::vector<float> pagesValues;  // page i's rest position, i / (n - 1)
    float valueBetweenPage = 0.0f;   // one page of scroll, 1 / (n - 1)
    engine::UiRect canvasRect;

    // Game seconds the pages stay pinned after opening; the longest settle.
    static constexpr double kPinSeconds = 0.5;
    static constexpr float kMaxSettleSeconds = 0.3f;
    // A release this fraction of a page away from its page goes on to the next one.
    static constexpr float kSwipeFraction = 1.0f / 6.0f;
    // The lottery: nine flashes over the purchasable skins, kFlashSpacing game seconds apart.
    static constexpr int kLotteryFlashes = 9;
    static constexpr double kFlashSpacing = 0.2;
    static constexpr float kUnlockVolume = 0.7f;
    static constexpr const char* kUnlockSound = "UnlockSkin";
    static constexpr const char* kUnlockEvent = "guiClick:shop:randomUnlockSkin:success";
    // Fades of the arrows and the page marks, and the bottom panel's pop in and shrink away.
    static constexpr float kArrowFade = 0.2f;
    static constexpr float kMarkFade = 0.3f;
    static constexpr float kPanelPop = 0.3f;
    static constexpr float kPanelShrink = 0.2f;

    static void VisitFields(ShopScreen& s, engine::FieldVisitor& f);

    // The rest position of `page` of `pageCount` (at least two): page / (pageCount - 1).
    static float PagePosition(int page, int pageCount);
    // The page a release at scroll position `x` settles on, from `currentPage`, with the pages
    // resting at `pagesValues`: the nearest page, or the next one over past the swipe threshold.
    static int ReleasePage(float x, int currentPage, const std::vector<float>& pagesValues);

    void ShowScreen(bool _b) override;
    // Reads skin ownership from the save again: every button's state, and the owned skins out of
    // the lottery with the price raised a step for each.
    void CheckLockedSkin();
    void OnClick_LeftArrow();
    void OnClick_RightArrow();
    // Puts on the owned skin `itemID`.
    void OnClick_Item(int itemID);
    void OnClick_UnlockRandom();
    void Controller_TouchEnter(glm::vec3 position);
    void Controller_TouchRelease(glm::vec3 position);
    // Moves to `pageID` (settling, or at once when `forceFirstPage`) and redraws the arrows, the
    // marks and the bottom panel when the page changed. A release's page (neither flag) goes on
    // to the next page past the swipe threshold.
    void ClampPage(int pageID, bool forceFirstPage, bool isArrow);

    engine::Co RandomUnlockSkin();
    engine::Co WaitToActiveScroll();
    engine::Co MoveClampPage();

    int pageCount() const { return static_cast<int>(shopPagesParents.size()); }
    bool isDrawing() const { return drawing; }
    float scrollPosition() const;

    // Creation: the pages' positions, the buttons' states and the prices.
    void Awake() override;
    // Lays the pages out one canvas wide each.
    void Start() override;
    void OnDestroy() override;

private:
    void SetScrollPosition(float x);
    void LayOutPages();
    // The price label, or the end group once every step is used; the lottery's look when shown.
    void ShowPrice();
    void RedrawPage();
    void StopSettle();
    // The lottery's button is on page 0; the key panel on the others.
    void ShowBottomPanel(bool lottery);
    int SkinIdOf(const ShopButton* button) const;

    engine::Connection touchEnter, touchRelease;
    engine::Coroutine pin, settle;
    bool drawing = false;  // a lottery draw runs
};
