/*
 * Runs the skin shop: pages that scroll sideways, a bottom panel that depends on the page, and a
 * lottery that sells a random skin. Awake derives page positions and prices, and ShowScreen resets
 * the view to the first page and connects the touches. A touch release or an arrow leads to
 * ClampPage, which settles the page picked and redraws on a change. canScroll gates paging: the
 * opening pin or an arrow's settle must finish before touches count. Coins, owned skins and the
 * worn skin live in the save; once prices are set, a prize leaving the lottery raises the price
 * one step.
 */
#include "game/meta/ShopScreen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "game/camera/CameraUtiles.h"
#include "game/flow/LevelManager.h"
#include "game/meta/LLUtils.h"
#include "game/player/Controller.h"
#include "game/save/SaveManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_UIManager.h"

namespace {

// The clear colour is white at alpha 0 rather than black, so a fade between the two changes
// opacity alone and the arrow does not darken on the way.
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kClear{1.0f, 1.0f, 1.0f, 0.0f};

// Like the two helpers below, does nothing when the handle gives no object, so callers need no
// test of their own.
void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

void SetCameraEnabled(const engine::Handle<engine::Camera>& camera, bool enabled) {
    if (engine::Camera* c = camera.Get()) c->SetEnabled(enabled);
}

void SetInteractable(const engine::Handle<engine::Button>& b, bool on) {
    if (engine::Button* button = b.Get()) button->interactable = on;
}

// The old fade is killed so that two tweens do not write the same colour. The new one starts from
// the colour reached so far, so a quick turn back reverses a half-done fade without a jump.
void FadeTo(engine::TweenManager& tweens, engine::Image* image, glm::vec4 colour, float seconds) {
    if (!image) return;
    tweens.Kill(image);
    tweens.To<glm::vec4>(
        image, [image] { return image->color; }, [image](glm::vec4 c) { image->color = c; }, colour, seconds);
}

// The spacing of the pages' rest positions; 0 with fewer than two pages.
float Spacing(const std::vector<float>& pagesValues) {
    // The first gap stands for all of them, because PagePosition spaces the pages evenly: 0, 0.5
    // and 1 for three pages give 0.5.
    return pagesValues.size() >= 2 ? pagesValues[1] - pagesValues[0] : 0.0f;
}

// The page whose rest position is nearest to `x` (halfway between two pages goes to the left
// one); at or past the left end the page stays `currentPage`.
int NearestPage(float x, int currentPage, const std::vector<float>& pagesValues) {
    // The last threshold passed wins, so the positions must ascend. With three pages the
    // thresholds are 0, 0.25 and 0.75: x = 0.6 passes the first two and gives page 1, while
    // exactly 0.25 does not pass the second and gives page 0.
    const float half = Spacing(pagesValues) * 0.5f;
    int candidate = currentPage;
    for (std::size_t i = 0; i < pagesValues.size(); ++i) {
        const float threshold = i == 0 ? pagesValues[0] : pagesValues[i] - half;
        if (x > threshold) candidate = static_cast<int>(i);
    }
    return candidate;
}

// `currentPage`, or its neighbour once `x` has left it by the swipe fraction of a page (the
// next page tested last, so it would win).
int SwipedPage(float x, int currentPage, const std::vector<float>& pagesValues) {
    const int n = static_cast<int>(pagesValues.size());
    // An index outside the pages comes back unchanged, before it can be used to read pagesValues.
    if (currentPage < 0 || currentPage >= n) return currentPage;
    // The distance is a share of the gap between pages, so a page turn takes the same part of the
    // screen's width however many pages there are.
    const float swipe = Spacing(pagesValues) * ShopScreen::kSwipeFraction;
    const float rest = pagesValues[static_cast<std::size_t>(currentPage)];
    int page = currentPage;
    if (currentPage > 0 && x < rest - swipe) page = currentPage - 1;
    if (currentPage < n - 1 && x > rest + swipe) page = currentPage + 1;
    return page;
}

}  // namespace

void ShopScreen::VisitFields(ShopScreen& s, engine::FieldVisitor& f) {
    // The base screen's fields are visited as well. Page positions and the current and highest
    // price are absent from the list because Awake computes them.
    SC_UI_Screen::VisitFields(s, f);
    f.Field("basePriceItem", s.basePriceItem);
    f.Field("shopPagesParents", s.shopPagesParents);
    f.Field("pointsMarkPageImages", s.pointsMarkPageImages);
    f.Field("contentPageParent", s.contentPageParent);
    f.Field("pageScrollRect", s.pageScrollRect);
    f.Field("shopButtons", s.shopButtons);
    f.Field("shopButtonsPurchasable", s.shopButtonsPurchasable);
    f.Field("randomSkinButton", s.randomSkinButton);
    f.Field("randomSkinButtonImage", s.randomSkinButtonImage);
    f.Field("randomSkinButtonSpriteOn", s.randomSkinButtonSpriteOn);
    f.Field("randomSkinButtonSpriteOff", s.randomSkinButtonSpriteOff);
    f.Field("randomSkinPriceText", s.randomSkinPriceText);
    f.Field("randomSkinPriceParent", s.randomSkinPriceParent);
    f.Field("endRandomSkinPriceParent", s.endRandomSkinPriceParent);
    f.Field("keyPanel", s.keyPanel);
    f.Field("keysObject", s.keysObject);
    f.Colour("pointMarkColorOff", s.pointMarkColorOff);
    f.Field("leftArrow", s.leftArrow);
    f.Field("rightArrow", s.rightArrow);
    f.Field("leftArrowButton", s.leftArrowButton);
    f.Field("rightArrowButton", s.rightArrowButton);
}

// ---- page rules -----------------------------------------------------------------------------------

float ShopScreen::PagePosition(int page, int pageCount) {
    // The scroll's travel is the content's width less one page, so page k sits k pages along it.
    return pageCount >= 2 ? static_cast<float>(page) / static_cast<float>(pageCount - 1) : 0.0f;
}

// Gives the page that Controller_TouchRelease and ClampPage reach together, without moving
// anything. With three pages, x = 0.3 from page 0 is already nearest to page 1; x = 0.2 is still
// nearest to page 0, so the swipe distance decides.
int ShopScreen::ReleasePage(float x, int currentPage, const std::vector<float>& pagesValues) {
    const int nearest = NearestPage(x, currentPage, pagesValues);
    return nearest == currentPage ? SwipedPage(x, currentPage, pagesValues) : nearest;
}

// ---- creation -------------------------------------------------------------------------------------

void ShopScreen::Awake() {
    SC_UI_Screen::Awake();
    const std::string who = "ShopScreen \"" + gameObject().name + "\" in the UI scene file: ";
    const int n = pageCount();
    if (n < 2) engine::Log::Error(who + "'shopPagesParents' needs at least two pages; the pages do not scroll");
    if (keysObject.size() < static_cast<std::size_t>(LevelManager::kMaxKeys))
        engine::Log::Error(who + "'keysObject' has " + std::to_string(keysObject.size()) + " key marks for up to " +
                           std::to_string(LevelManager::kMaxKeys) + " keys");
    const std::size_t before = shopButtonsPurchasable.size();
    // SkinIdOf gives -1 for an empty handle as well as for an unlisted button, so both leave. This
    // must happen before maxPriceItem is computed, which counts the remaining prizes.
    std::erase_if(shopButtonsPurchasable,
                  [this](const engine::Handle<ShopButton>& b) { return SkinIdOf(b.Get()) < 0; });
    if (shopButtonsPurchasable.size() != before)
        engine::Log::Error(who +
                           "'shopButtonsPurchasable' names buttons that are not in 'shopButtons'; the lottery "
                           "leaves them out");

    // Three pages rest at 0, 0.5 and 1. A single page rests at 0, and the spacing is then 0.
    pagesValues.clear();
    for (int i = 0; i < n; ++i) pagesValues.push_back(PagePosition(i, n));
    valueBetweenPage = Spacing(pagesValues);

    currentPriceItem = basePriceItem;
    // The price that means sold out. With a base of 100 and 8 prizes it is 900: the price starts
    // at 100, the last prize costs 800, and its removal brings the price to 900. Both prices must
    // be set before CheckLockedSkin adds its steps.
    maxPriceItem = basePriceItem * (static_cast<int>(shopButtonsPurchasable.size()) + 1);
    // Takes the owned skins out of the lottery, a price step each.
    CheckLockedSkin();
}

void ShopScreen::Start() { LayOutPages(); }

// The handlers capture this screen while the signals belong to the Controller class, so the
// connections have to end with the screen.
void ShopScreen::OnDestroy() {
    touchEnter.Disconnect();
    touchRelease.Disconnect();
}

// Runs at Start and again at each opening, so the pages follow the canvas width of that moment.
// The search starts at this object and goes up to the nearest canvas; without one the layout stays
// as it was.
void ShopScreen::LayOutPages() {
    const engine::Canvas* canvas = nullptr;
    for (const engine::Transform* t = &transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<engine::Canvas>();
    if (!canvas) return;
    canvasRect = engine::RectTransform::RectOf(canvas->gameObject());
    const float width = canvasRect.size.x;
    const int n = pageCount();
    // Pinned to the left and stretched to the full height: the pages side by side from the
    // content's left edge, the content as wide as all of them.
    const auto leftColumn = [](engine::RectTransform& r) {
        // With both x anchors at 0 the size delta's x is the width itself, and with y stretched
        // from 0 to 1 a delta of 0 means full height. The pivot at the left edge makes the
        // anchored x that edge's position.
        r.SetAnchors(glm::vec2(0.0f, 0.0f), glm::vec2(0.0f, 1.0f));
        r.SetPivot(glm::vec2(0.0f, 0.5f));
    };
    if (engine::RectTransform* content = contentPageParent.Get()) {
        leftColumn(*content);
        content->SetSizeDelta(glm::vec2(width * static_cast<float>(n), 0.0f));
    }
    for (int i = 0; i < n; ++i) {
        engine::RectTransform* page = shopPagesParents[static_cast<std::size_t>(i)].Get();
        if (!page) continue;
        leftColumn(*page);
        page->SetSizeDelta(glm::vec2(width, 0.0f));
        // At a width of 1000, three pages start at 0, 1000 and 2000 in a content 3000 wide. The
        // scroll travels 2000, so page 1 rests at 1000 / 2000 = 0.5, as PagePosition says.
        page->SetAnchoredPosition(glm::vec2(width * static_cast<float>(i), 0.0f));
    }
}

int ShopScreen::SkinIdOf(const ShopButton* button) const {
    // Tested first because an empty slot in shopButtons also gives null and would otherwise match,
    // handing a missing button a valid id.
    if (!button) return -1;
    for (std::size_t i = 0; i < shopButtons.size(); ++i)
        if (shopButtons[i].Get() == button) return static_cast<int>(i);
    return -1;
}

void ShopScreen::CheckLockedSkin() {
    const SaveContainer::Customize& customize = SaveManager::saveContainer.customize;
    for (std::size_t i = 0; i < shopButtons.size(); ++i) {
        ShopButton* b = shopButtons[i].Get();
        if (!b) continue;
        const int id = static_cast<int>(i);
        // The worn skin is handled before the save's list is read, so it shows as selected whether
        // or not it has an entry there.
        if (id == customize.currentSkin) {
            b->Selected();
            continue;
        }
        // Locked is the starting point and a matching entry lifts it. An entry with isUnlocked
        // false leaves the skin locked, and a duplicate entry just repeats the same state.
        b->Locked();
        for (const SaveContainer::Customize::SkinUnlocked& entry : customize.skinUnlockedList)
            if (entry.id == id && entry.isUnlocked) b->Unlocked();
    }
    // A skin owned by now (the current one included) is no prize: it leaves the lottery and the
    // price goes up the step a win would have cost, as at a fresh launch.
    for (std::size_t i = shopButtonsPurchasable.size(); i-- > 0;) {
        // The walk runs from the end so that an erase shifts only slots already looked at. The
        // loop condition compares before it decrements, so the unsigned index is valid in the body
        // down to 0.
        const ShopButton* b = shopButtonsPurchasable[i].Get();
        if (b && b->isUnlocked) {
            // The step and the erase go together: a skin gone from the list cannot raise the price
            // a second time when this method runs again.
            currentPriceItem += basePriceItem;
            shopButtonsPurchasable.erase(shopButtonsPurchasable.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    ShowPrice();
}

void ShopScreen::ShowPrice() {
    // Price and prize list move in step, so comparing prices tells whether a prize is left without
    // looking at the list.
    const bool skinsLeft = currentPriceItem < maxPriceItem;
    SetActive(randomSkinPriceParent, skinsLeft);
    SetActive(endRandomSkinPriceParent, !skinsLeft);
    if (skinsLeft)
        if (engine::Text* label = randomSkinPriceText.Get()) label->text = std::to_string(currentPriceItem);
    // A draw keeps its own look (the button off) until it ends.
    if (drawing) return;
    if (engine::Image* image = randomSkinButtonImage.Get())
        image->sprite = skinsLeft && SaveManager::saveContainer.progression.i_Coins >= currentPriceItem
                            ? randomSkinButtonSpriteOn
                            : randomSkinButtonSpriteOff;
    // Stays clickable while skins are left, even when the off sprite shows that the coins fall
    // short; OnClick_UnlockRandom checks the coins itself.
    SetInteractable(randomSkinButton, skinsLeft);
}

// ---- showing --------------------------------------------------------------------------------------

void ShopScreen::ShowScreen(bool _b) {
    // Read before the base class changes it, since the closing branch needs to know whether the
    // shop was open until now.
    const bool wasShown = isShown();
    SC_UI_Screen::ShowScreen(_b);
    CameraUtiles* rig = CameraUtiles::Instance;
    if (!_b) {
        // Only a shop that was open hands the picture back: hiding every screen (a skip) must
        // not switch the run camera on over a dunk camera.
        if (wasShown && rig) {
            SetCameraEnabled(rig->shopCamera, false);
            SetCameraEnabled(rig->mainCamera, true);
        }
        touchEnter.Disconnect();
        touchRelease.Disconnect();
        // WaitToActiveScroll and MoveClampPage both end by setting canScroll, so clearing the flag
        // is not enough: they are stopped too, or they would turn paging on again in a closed
        // shop.
        canScroll = false;
        hasTouchEnter = false;
        StopCoroutine(pin);
        StopSettle();
        return;
    }
    if (rig) {
        SetCameraEnabled(rig->shopCamera, true);
        SetCameraEnabled(rig->mainCamera, false);
    }
    // The test keeps one connection per signal when an open shop is shown again, so a touch is not
    // handled twice.
    if (!touchEnter.connected())
        touchEnter = Controller::onTouchEnter.Connect([this](glm::vec3 p) { Controller_TouchEnter(p); });
    if (!touchRelease.connected())
        touchRelease = Controller::onTouchRelease.Connect([this](glm::vec3 p) { Controller_TouchRelease(p); });

    // The layout comes before the scroll position, because a normalised position is a share of the
    // content's width.
    LayOutPages();
    StopCoroutine(pin);
    pin = StartCoroutine(WaitToActiveScroll());
    SetScrollPosition(0.0f);

    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    for (engine::Image* arrow : {leftArrow.Get(), rightArrow.Get()}) {
        if (!arrow) continue;
        // Arrows and marks jump straight to the first page's look. A fade left from the last
        // showing is killed first, or it would keep writing its colour; the fades RedrawPage
        // starts below then have nothing visible to do.
        tweens.Kill(arrow);
        arrow->color = arrow == leftArrow.Get() ? kClear : kWhite;
    }
    for (std::size_t i = 0; i < pointsMarkPageImages.size(); ++i) {
        if (engine::Image* mark = pointsMarkPageImages[i].Get()) {
            tweens.Kill(mark);
            mark->color = i == 0 ? kWhite : pointMarkColorOff;
        }
    }
    const int keys = SaveManager::saveContainer.progression.i_key;
    // With 2 keys, marks 0 and 1 light up; keys beyond the number of marks have no mark to show.
    for (std::size_t i = 0; i < keysObject.size(); ++i) SetActive(keysObject[i], static_cast<int>(i) < keys);
    if (engine::Button* lottery = randomSkinButton.Get()) lottery->gameObject().SetActive(true);
    SetActive(keyPanel, false);
    ShowPrice();

    // No page has index -1, so ClampPage sees a change and redraws even when the shop was last
    // closed on page 0.
    lastPage = -1;
    ClampPage(0, true, false);
}

engine::Co ShopScreen::WaitToActiveScroll() {
    // Kept as a reference: the loop ends because time.time moves on between frames, which a copy
    // would not do.
    const engine::Time& time = world().time();
    const double start = time.time;
    // Pinned every frame, so the first frames' layout of the newly shown pages cannot leave it
    // elsewhere and a finger already down cannot page.
    while (time.time - start < kPinSeconds) {
        SetScrollPosition(0.0f);
        co_await engine::NextFrame();
    }
    SetScrollPosition(0.0f);
    canScroll = true;
}

// ---- paging ---------------------------------------------------------------------------------------

float ShopScreen::scrollPosition() const {
    const engine::ScrollRect* scroll = pageScrollRect.Get();
    return scroll ? scroll->horizontalNormalizedPosition() : 0.0f;
}

void ShopScreen::SetScrollPosition(float x) {
    if (engine::ScrollRect* scroll = pageScrollRect.Get()) scroll->SetHorizontalNormalizedPosition(x);
}

// A stopped settle never reaches its last line, which sets canScroll. A caller that has cleared
// the flag must therefore start a new settle, as the arrows do through ClampPage.
void ShopScreen::StopSettle() {
    StopCoroutine(settle);
    settle = {};
}

void ShopScreen::Controller_TouchEnter(glm::vec3) {
    if (!canScroll) return;
    // Remembers that this touch began while paging was on; the release needs it. The running
    // settle stops so that it does not pull the pages against the finger.
    hasTouchEnter = true;
    StopSettle();
}

void ShopScreen::Controller_TouchRelease(glm::vec3) {
    // A touch that began while the pages were pinned or settling after an arrow is not a page
    // turn, whatever it did since.
    if (!canScroll || !hasTouchEnter) return;
    // When the nearest page is the current one, ClampPage goes on to test the swipe distance, so a
    // short but clear drag still turns the page.
    ClampPage(NearestPage(scrollPosition(), currentPage, pagesValues), false, false);
    hasTouchEnter = false;
}

void ShopScreen::OnClick_LeftArrow() {
    if (!canScroll) return;
    // Blocks further arrow taps and touches until MoveClampPage sets the flag again, so one tap
    // moves one page.
    canScroll = false;
    StopSettle();
    ClampPage(currentPage - 1, false, true);
}

void ShopScreen::OnClick_RightArrow() {
    if (!canScroll) return;
    canScroll = false;
    StopSettle();
    ClampPage(currentPage + 1, false, true);
}

void ShopScreen::ClampPage(int pageID, bool forceFirstPage, bool isArrow) {
    const int n = pageCount();
    if (n == 0) return;
    // Reached by a release that ended nearest to its own page. On page 1 of three, at rest on 0.5,
    // a release at 0.6 is below the 0.75 needed for page 2, so the turn depends on whether 0.1
    // exceeds the swipe distance. An arrow or a forced page skips this.
    if (pageID == currentPage && !forceFirstPage && !isArrow)
        pageID = SwipedPage(scrollPosition(), currentPage, pagesValues);
    currentPage = std::clamp(pageID, 0, n - 1);
    if (forceFirstPage) {
        StopSettle();
        // Opening the shop jumps to the page; the other cases glide there.
        SetScrollPosition(pagesValues[static_cast<std::size_t>(currentPage)]);
    } else {
        StopSettle();
        settle = StartCoroutine(MoveClampPage());
    }
    // A page that did not change still settles back to its rest position, but its arrows, marks
    // and bottom panel do not play again.
    if (currentPage == lastPage) return;
    lastPage = currentPage;
    RedrawPage();
}

void ShopScreen::RedrawPage() {
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    const int n = pageCount();
    // A single page counts as the first and not as the last, which is why the right arrow's button
    // below also tests n > 1.
    const bool first = currentPage == 0, last = currentPage == n - 1 && !first;
    FadeTo(tweens, leftArrow.Get(), first ? kClear : kWhite, kArrowFade);
    FadeTo(tweens, rightArrow.Get(), last ? kClear : kWhite, kArrowFade);
    // The arrows at the ends take no tap, which keeps the page inside 0..n - 1.
    SetInteractable(leftArrowButton, !first);
    SetInteractable(rightArrowButton, !last && n > 1);

    for (std::size_t i = 0; i < pointsMarkPageImages.size(); ++i)
        FadeTo(tweens, pointsMarkPageImages[i].Get(), static_cast<int>(i) == currentPage ? kWhite : pointMarkColorOff,
               kMarkFade);
    ShowBottomPanel(first);
}

void ShopScreen::ShowBottomPanel(bool lottery) {
    engine::Button* lotteryButton = randomSkinButton.Get();
    // The lottery button belongs to the first page and the key panel to the others; whichever is
    // not shown shrinks away.
    engine::GameObject* shown = lottery ? (lotteryButton ? &lotteryButton->gameObject() : nullptr) : keyPanel.Get();
    engine::GameObject* gone = lottery ? keyPanel.Get() : (lotteryButton ? &lotteryButton->gameObject() : nullptr);
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    if (shown) {
        engine::Transform& t = shown->transform();
        shown->SetActive(true);
        // Ends a shrink still running from a quick turn back, whose completion would switch this
        // panel off after it is shown. The scale is then set to 1 because the From tween ends at
        // the scale it finds, and a cut shrink leaves a smaller one.
        tweens.Kill(&t);
        t.SetLocalScale(glm::vec3(1.0f));
        tweens.From<glm::vec3>(
            &t, [&t] { return t.localScale(); }, [&t](glm::vec3 s) { t.SetLocalScale(s); }, glm::vec3(0.0f), kPanelPop);
    }
    if (gone) {
        engine::Transform& t = gone->transform();
        tweens.Kill(&t);
        tweens
            .To<glm::vec3>(
                &t, [&t] { return t.localScale(); }, [&t](glm::vec3 s) { t.SetLocalScale(s); }, glm::vec3(0.0f),
                kPanelShrink)
            .OnComplete([gone = engine::MakeHandle(*gone)] {
                // Switched off only now, so the shrink stays visible to its end. The handle is
                // looked up again because the panel may be gone by then.
                if (engine::GameObject* g = gone.Get()) g->SetActive(false);
            });
    }
}

engine::Co ShopScreen::MoveClampPage() {
    const engine::Time& time = world().time();
    const float start = scrollPosition();
    // ClampPage has set currentPage within the pages before starting this, so the index is valid.
    const float target = pagesValues.empty() ? 0.0f : pagesValues[static_cast<std::size_t>(currentPage)];
    // Seconds as long as the normalised way to go, at most kMaxSettleSeconds: a settle that
    // starts on its page ends at once.
    const float duration = std::clamp(std::abs(start - target), 0.0f, kMaxSettleSeconds);
    const double startTime = time.time;
    while (time.time - startTime < duration) {
        // No division by 0 here: with a duration of 0 the loop is not entered. A way from 0 to 0.5
        // takes 0.5 seconds if the cap allows, and after 0.25 seconds f is 0.5 and the position
        // 0.25.
        const float f = static_cast<float>(time.time - startTime) / duration;
        SetScrollPosition(start + (target - start) * f);
        co_await engine::NextFrame();
    }
    // The last step inside the loop has f below 1, so the exact rest position is set here before
    // paging opens again.
    SetScrollPosition(target);
    canScroll = true;
}

// ---- skins ----------------------------------------------------------------------------------------

void ShopScreen::OnClick_Item(int itemID) {
    if (itemID < 0 || static_cast<std::size_t>(itemID) >= shopButtons.size()) return;
    const ShopButton* clicked = shopButtons[static_cast<std::size_t>(itemID)].Get();
    // A tap on a locked or missing button changes neither the save nor the other buttons.
    if (!clicked || !clicked->isUnlocked) return;
    // Takes the border off the skin worn before. Locked buttons are left out because Unlocked
    // would reveal their picture, and the clicked one because DoSelected, bound to the same tap,
    // gives it its look.
    for (const engine::Handle<ShopButton>& handle : shopButtons)
        if (ShopButton* b = handle.Get(); b && b != clicked && b->isUnlocked) b->Unlocked();
    SaveManager::saveContainer.customize.currentSkin = itemID;
    SaveManager::Save();
    if (LevelManager* level = LevelManager::Instance) level->ApplySkin();
}

void ShopScreen::OnClick_UnlockRandom() {
    // A reference into the save data, so the subtraction below changes the player's coins
    // directly.
    int& coins = SaveManager::saveContainer.progression.i_Coins;
    // Repeats the conditions the button's look only hints at: no second payment during a draw,
    // enough coins, and a prize left to win.
    if (drawing || coins < currentPriceItem || currentPriceItem >= maxPriceItem) return;
    coins -= currentPriceItem;
    if (SC_UIManager* ui = SC_UIManager::Instance)
        if (SC_HudLow* hud = ui->sc_hudLowScreen.Get()) hud->WriteTotalCoins(coins);
    SetInteractable(randomSkinButton, false);
    if (engine::Image* image = randomSkinButtonImage.Get()) image->sprite = randomSkinButtonSpriteOff;
    // Set before the coroutine starts, so that ShowPrice leaves the button off for the whole draw.
    // Nothing is saved here; the Save after the win stores the payment together with the skin.
    drawing = true;
    StartCoroutine(RandomUnlockSkin());
}

engine::Co ShopScreen::RandomUnlockSkin() {
    // The world's seeded generator, so a --seed run draws the same skins again.
    LLUtils::Shuffle(shopButtonsPurchasable, world().random());
    // The index wraps around the shuffled list: with 3 prizes the flashes go 0, 1, 2, 0, 1 and so
    // on, so a skin does not flash again before the others have had their turn.
    for (int i = 0; i < kLotteryFlashes; ++i) {
        if (!shopButtonsPurchasable.empty())
            if (ShopButton* b =
                    shopButtonsPurchasable[static_cast<std::size_t>(i) % shopButtonsPurchasable.size()].Get())
                b->LoterySkin();
        co_await engine::WaitForSeconds(kFlashSpacing);
    }
    SaveContainer& save = SaveManager::saveContainer;
    if (shopButtonsPurchasable.empty()) {
        // Every prize went elsewhere during the flashes (nothing does so today): the coins come back.
        save.progression.i_Coins += currentPriceItem;
        drawing = false;
        ShowPrice();
        co_return;
    }
    // Drawn on its own: the last flash does not give the winner away.
    const auto w = static_cast<std::size_t>(world().random().Range(0, static_cast<int>(shopButtonsPurchasable.size())));
    ShopButton* winner = shopButtonsPurchasable[w].Get();
    const int id = SkinIdOf(winner);
    // Read before currentSkin is overwritten below. The old skin loses its border and becomes
    // clickable before the winner is selected, so the two are not both shown as worn.
    const int worn = save.customize.currentSkin;
    if (worn >= 0 && static_cast<std::size_t>(worn) < shopButtons.size())
        if (ShopButton* b = shopButtons[static_cast<std::size_t>(worn)].Get()) b->Unlocked();
    winner->DoLoterySelected();
    // Ownership and the worn skin are both written before the one Save, so the stored data does
    // not name a worn skin that is missing from the owned ones.
    save.customize.UnlockSkin(id, true);
    save.customize.currentSkin = id;
    SaveManager::Save();
    if (LevelManager* level = LevelManager::Instance) level->ApplySkin();
    SoundManager::PlaySoundEffect(kUnlockSound, false, kUnlockVolume);
    Analytics::AnalyticsManager::NewDesignEvent(kUnlockEvent);

    // Erasing the prize and raising the price keep the sold-out rule true: with a base of 100,
    // winning the last prize at 800 leaves an empty list and a price of 900, the maximum.
    shopButtonsPurchasable.erase(shopButtonsPurchasable.begin() + static_cast<std::ptrdiff_t>(w));
    currentPriceItem += basePriceItem;
    // Cleared before ShowPrice, which would otherwise return early and leave the button off.
    drawing = false;
    ShowPrice();
}
