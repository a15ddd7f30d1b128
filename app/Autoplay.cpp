#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "app/ButtonFinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/characters/Opponent.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/meta/ShopScreen.h"
#include "game/player/Key.h"
#include "game/player/Player.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenReviveOrSkip.h"

namespace {

// Fingers of its own, so they never meet a real pointer's.
constexpr int kRunFinger = 80;
constexpr int kTapFinger = 81;
// Frames it waits before acting on a new screen or a new level, as a person takes in what shows.
constexpr int kSettleFrames = 30;
// Frames between the level's start and the press that runs: the start screen has gone by then.
constexpr int kRunDelayFrames = 20;
// Frames it looks at an ended level before collecting it.
constexpr int kEndedFrames = 60;
// Frames without the level it waits for, before it says so and stops (a stuck screen).
constexpr int kStuckFrames = 60 * 120;
// Frames without half a metre of headway on the target before the bot runs straight for it, and
// the frames of that straight run before it looks for a safe way again.
constexpr int kNoHeadwayFrames = 60 * 4;
constexpr int kStraightRunFrames = 60;
// How far the steering finger stands from where it pressed, in screen fractions along each axis
// (the controller reads the drag in those units): inside the controller's leash (0.12), so the
// anchor stays where it pressed and the drag points exactly where the bot means, whichever way it
// pointed before. The run's speed does not depend on the drag's length.
constexpr float kSteerReach = 0.08f;
// Metres a dive has lifted a defender's feet after its first frame (it rises at 1 m/s).
constexpr float kDiveLift = 0.01f;
// Aim noise (degrees) and the frames between two looks, from skill 1 to skill 0: even a sharp
// player's hand wanders a little and reacts in a tenth of a second, so one attempt is not the
// exact copy of the last; a clumsy one is slow more than wild (at 0.3 it looks about every 0.6 s
// with some 12 degrees of wander), since a slow look is what a rush and its dive punish; and the
// farthest its gauge target strays below the centre.
constexpr float kMinAimNoise = 4.0f;
constexpr float kMaxAimNoise = 15.0f;
constexpr int kMinLookFrames = 4;
constexpr int kMaxLookFrames = 50;
// Seconds ahead it plays each heading before it picks one, from skill 1 to skill 0: a sharp player
// reads a rush and the dive that follows it; a clumsy one sees the defender only once it comes.
constexpr float kMaxForesight = 1.5f;
constexpr float kMinForesight = 0.5f;
constexpr float kMaxGaugeMiss = 0.85f;
constexpr const char* kShotTag = "Shot";
constexpr const char* kTrampolineTag = "Trampoline";

// The start screen's tap-to-play button.
constexpr std::string_view kStartButton = "TapToPlay";
// The buttons it answers whenever one shows, in this order: a popup over the start screen first.
// "ConsentAccept" accepts the consent dialog over the start screen at the first launch.
// "Later" closes the rating popup (it never rates). On the chest screen it opens closed chests
// while it has keys, and leaves by "NoThanks" once that shows (the keys spent).
constexpr std::string_view kAnswers[] = {"ConsentAccept", "Later",  "NoThanks", "Chest0", "Chest1", "Chest2",
                                         "Chest3",        "Chest4", "Chest5",   "Chest6", "Chest7", "Chest8"};

glm::vec2 Ground(const glm::vec3& v) { return {v.x, v.z}; }

glm::vec2 Rotate(glm::vec2 v, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The end screen's answers, the first shown taken. With videos watched: the hoop skin, the skip,
// the triple offer, else collect. Without: no to the hoop skin, collect (the skip declined by
// playing the level again), and the triple offer's no-thanks once it has come.
constexpr std::string_view kEndAnswersWatched[] = {"GetIt", "SkipLevel", "TripleCollect", "Collect"};
constexpr std::string_view kEndAnswersDeclined[] = {"NoThanksHoop", "Collect", "NoThanksTriple"};

// The timed gift's window: its claim and no-thanks buttons, and the tap-to-close area the reveal
// brings.
constexpr std::string_view kGiftClaim = "GiftClaim";
constexpr std::string_view kGiftNoThanks = "GiftNoThanks";
constexpr std::string_view kGiftClose = "GiftClose";

// The start screen's shop button and the can-buy badge inside it; in the shop, the lottery and
// the way back to the start screen.
constexpr std::string_view kShopButton = "Shop";
constexpr std::string_view kShopBadge = "CanBuy";
constexpr std::string_view kLotteryButton = "RandomSkin";
constexpr std::string_view kCloseShop = "CloseShop";
// Game seconds a draw lasts: nine flashes 0.2 s apart.
constexpr double kDrawSeconds = 1.8;

}  // namespace

void Autoplay::Start() {
    random.seed(seed);
    Listen(SC_UIManager::OnUiStartGame, &Autoplay::SCUIManager_OnUiStartGame);
    Listen(SC_UIManager::OnUiEndGame, &Autoplay::SCUIManager_OnUiEndGame);
    Listen(GameManager::OnGameReset, &Autoplay::GameManager_OnGameReset);
    Listen(Basketter::OnShotStart, [this] { shotTaken = true; });
}

void Autoplay::SCUIManager_OnUiStartGame() {
    if (step != Step::Tapped && step != Step::WaitForLevel) return;
    step = Step::Playing, framesInStep = 0;
    fingerDown = false;
    shotTaken = gaugeTapped = gaugePicked = won = false;
    impatient = false, lastHeadwayFrame = 0, headwayTarget = glm::vec2(1e6f);
    levelNumber = LevelManager::Instance ? LevelManager::Instance->currentLevel : 0;
    const SC_EndScreen* end = LevelManager::endScreen.Get();
    coinsAtStart = end ? end->i_CollectedCoins : 0;
}

void Autoplay::SCUIManager_OnUiEndGame(bool isVictory) {
    if (step != Step::Playing) return;
    won = isVictory;
    LevelRecord& r = played[levelNumber];
    if (r.templateName.empty() && LevelManager::Instance) {
        const std::string path =
            LevelManager::Instance->ChooseTemplate(levelNumber, SC_AbTestingManager::testing_value).name;
        const std::size_t slash = path.find_last_of('/');
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        r.templateName = file.substr(0, file.rfind(".json"));
    }
    ++r.attempts;
    r.wins += isVictory ? 1 : 0;
    if (const Player* player = Player::Instance()) {
        // Knocked down by a defender: the only way to lose but a full-fail dunk.
        if (!isVictory && !player->onDunk()) ++r.deaths;
        if (player->onDunk()) ++r.dunks[std::string(DunkGaugeValue::OutcomeWord(player->endState))];
    }
    r.shots += shotTaken ? 1 : 0;
    // The end screen counts on until its countdown banks the coins: this level's are the growth.
    if (const SC_EndScreen* end = LevelManager::endScreen.Get()) {
        r.coins += end->i_CollectedCoins >= coinsAtStart ? end->i_CollectedCoins - coinsAtStart : end->i_CollectedCoins;
    }
    RecordMeta(r, /*withSkin=*/true);
    ++ends;
    step = Step::Ended, framesInStep = 0;
}

void Autoplay::GameManager_OnGameReset() {
    // A collection's reset, or a granted skip's straight from the end screen.
    if (step != Step::Collecting && step != Step::Ended) return;
    if (const auto it = played.find(levelNumber); it != played.end()) RecordMeta(it->second, /*withSkin=*/false);
    step = Step::WaitForLevel, framesInStep = 0;
}

void Autoplay::RecordMeta(LevelRecord& r, bool withSkin) const {
    const SaveContainer& save = SaveManager::saveContainer;
    if (withSkin) r.skin = save.customize.currentSkin;
    r.league = save.progression.currentLeague;
    // Each id once, owned as the game reads it (its first entry).
    std::vector<int> ids;
    for (const SaveContainer::Customize::SkinUnlocked& entry : save.customize.skinUnlockedList)
        if (std::find(ids.begin(), ids.end(), entry.id) == ids.end()) ids.push_back(entry.id);
    r.skinsOwned = static_cast<int>(
        std::count_if(ids.begin(), ids.end(), [&](int id) { return save.customize.CheckSkinIsUnlocked(id); }));
}

void Autoplay::Update() {
    engine::Input* input = world().GetSystem<engine::Input>();
    if (!input || step == Step::Done) return;
    ++framesInStep;
    const glm::vec2 screen = engine::Renderer::Of(world()).drawableSize();
    const glm::vec2 tap(screen.x * 0.5f, screen.y * 0.3f);

    // A popup first: whatever it covers waits for its answer.
    if (step != Step::Playing && framesInStep > kSettleFrames) {
        for (std::string_view name : kAnswers) {
            glm::vec2 at;
            if (!app::FindButton(world(), name, at)) continue;
            input->Press(kTapFinger, at);
            input->Release(kTapFinger, at);
            framesInStep = 0;
            // A popup over the start screen took the start tap, if there was one: the start is
            // tapped again once the popup has gone.
            if (step == Step::Tapped) step = Step::WaitForLevel;
            return;
        }
    }
    if (AnswerReviveOffer(*input, tap)) return;
    switch (step) {
        case Step::WaitForLevel:
            if (framesInStep == kSettleFrames) {
                if (botShop && ShopBadgeShows() && Tap(*input, kShopButton)) {
                    step = Step::Shopping, framesInStep = 0;
                    drawEnds = 0.0;
                    break;
                }
                // The start screen's tap-to-play button, tapped where it is drawn.
                glm::vec2 at;
                if (app::FindButton(world(), kStartButton, at)) {
                    input->Press(kTapFinger, at);
                    input->Release(kTapFinger, at);
                }
                step = Step::Tapped, framesInStep = 0;
            } else if (framesInStep > kStuckFrames) {
                engine::Log::Error("autoplay: no level to start after ", kStuckFrames, " frames; stopping");
                Finish();
            }
            break;
        case Step::Tapped:
            // The tap did not start the level (no button showed yet, or something took it): look
            // again.
            if (framesInStep > kSettleFrames) step = Step::WaitForLevel, framesInStep = 0;
            break;
        case Step::Playing:
            // A level that neither ends nor lets the bot on (stuck against a corner, a screen over
            // the court) is said and stops the run, rather than playing out the frame cap.
            if (framesInStep > kStuckFrames) {
                engine::Log::Error("autoplay: level ", levelNumber, " did not end in ", kStuckFrames,
                                   " frames; stopping");
                Finish();
                break;
            }
            Play(*input, screen);
            break;
        case Step::Ended:
            if (fingerDown) {
                input->Release(kRunFinger, tap);
                fingerDown = false;
            }
            if (framesInStep < kEndedFrames) break;
            if (levels > 0 && ends >= levels) {
                Finish();
                break;
            }
            if (SC_UIManager::Instance && SC_UIManager::Instance->IsCollecting()) {
                step = Step::Collecting, framesInStep = 0;
            } else if (AnswerGift(*input)) {
                // The gift's window covers the end screen until it has been answered.
                framesInStep = kEndedFrames;
            } else if (AnswerEndScreen(*input)) {
                framesInStep = kEndedFrames - kSettleFrames;
            } else if (framesInStep > kStuckFrames) {
                engine::Log::Error("autoplay: no answer on the end screen after ", kStuckFrames, " frames; stopping");
                Finish();
            }
            break;
        case Step::Collecting:
            if (framesInStep > kStuckFrames) {
                engine::Log::Error("autoplay: the collected level was not rebuilt; stopping");
                Finish();
            }
            break;
        case Step::Shopping: Shop(*input); break;
        case Step::Done: break;
    }
}

bool Autoplay::ShopBadgeShows() const {
    const engine::Button* shop = app::ShownButton(world(), kShopButton);
    const engine::Transform* badge = shop ? shop->transform().FindDeep(kShopBadge) : nullptr;
    return badge && badge->gameObject().activeInHierarchy();
}

void Autoplay::Shop(engine::Input& input) {
    if (framesInStep > kStuckFrames) {
        engine::Log::Error("autoplay: the shop could not be closed after ", kStuckFrames, " frames; stopping");
        Finish();
        return;
    }
    // The settle frames count from the draw's end, when the lottery button takes taps again.
    if (world().time().time < drawEnds) framesInStep = 0;
    if (framesInStep < kSettleFrames) return;
    const SC_UIManager* ui = SC_UIManager::Instance;
    const ShopScreen* shop = ui ? ui->shopScreen.Get() : nullptr;
    const bool affordable = shop && shop->currentPriceItem < shop->maxPriceItem &&
                            SaveManager::saveContainer.progression.i_Coins >= shop->currentPriceItem;
    if (affordable && app::ShownButton(world(), kLotteryButton)) {
        // Tapped once it has grown in to its size.
        if (Tap(input, kLotteryButton, /*fullSize=*/true)) {
            drawEnds = world().time().time + kDrawSeconds;
            framesInStep = 0;
        }
    } else if (Tap(input, kCloseShop)) {
        step = Step::WaitForLevel, framesInStep = 0;
    } else if (app::ShownButton(world(), kShopButton)) {
        // The tap did not open the shop (a popup took it, or the screen was still fading in): the
        // popups are answered and the start screen looked at again, as after a start tap.
        step = Step::Tapped, framesInStep = 0;
    }
}

void Autoplay::Play(engine::Input& input, glm::vec2 screen) {
    Player* player = Player::Instance();
    SC_UIManager* ui = SC_UIManager::Instance;
    if (!player || !ui) return;
    const glm::vec2 anchor(screen.x * 0.5f, screen.y * 0.3f);
    const float skillGap = 1.0f - std::clamp(skill, 0.0f, 1.0f);

    if (player->onDunk()) {
        // In the air: the run's finger stays down, a second finger taps the gauge.
        if (!ui->IsDunkGaugeWaiting() || gaugeTapped) return;
        if (!gaugePicked) {
            std::uniform_real_distribution<float> miss(0.0f, kMaxGaugeMiss * skillGap);
            gaugeTarget = 0.95f - miss(random);
            gaugePicked = true;
        }
        if (ui->GetArrowValue() >= gaugeTarget) {
            input.Press(kTapFinger, anchor);
            input.Release(kTapFinger, anchor);
            gaugeTapped = true;
        }
        return;
    }
    if (framesInStep < kRunDelayFrames) return;
    if (!fingerDown) {
        input.Press(kRunFinger, anchor);
        fingerDown = true;
        framesToLookAgain = 0;
        return;
    }
    if (framesToLookAgain > 0) {
        --framesToLookAgain;
    } else {
        steering.horizon = kMaxForesight - (kMaxForesight - kMinForesight) * skillGap;
        heading = ChooseHeading();
        std::normal_distribution<float> aim(0.0f, kMinAimNoise + (kMaxAimNoise - kMinAimNoise) * skillGap);
        heading = Rotate(heading, aim(random));
        framesToLookAgain = kMinLookFrames +
                            static_cast<int>(std::lround((kMaxLookFrames - kMinLookFrames) * skillGap));
    }
    // Up the screen is down the court (+z), right is +x.
    input.Move(kRunFinger, anchor + heading * screen * kSteerReach);
}

bool Autoplay::AnswerEndScreen(engine::Input& input) {
    // A video on screen is watched (or closed) by the ad service's setting; the screen waits.
    SDKs::Manager* sdk = SDKs::Manager::Instance();
    if (sdk && sdk->services().rewardedVideos().IsShowing()) return false;
    const std::span<const std::string_view> answers = videosWatched
                                                          ? std::span<const std::string_view>(kEndAnswersWatched)
                                                          : std::span<const std::string_view>(kEndAnswersDeclined);
    for (std::string_view name : answers) {
        glm::vec2 at;
        if (!app::FindButton(world(), name, at, true)) continue;
        input.Press(kTapFinger, at);
        input.Release(kTapFinger, at);
        return true;
    }
    return false;
}

bool Autoplay::AnswerGift(engine::Input& input) {
    glm::vec2 at;
    const bool reveal = app::FindButton(world(), kGiftClose, at);
    if (!reveal && !app::FindButton(world(), kGiftClaim, at) && !app::FindButton(world(), kGiftNoThanks, at)) {
        giftFrames = 0;
        return false;
    }
    // A video on screen is watched (or closed) by the ad service's setting; the window waits.
    SDKs::Manager* sdk = SDKs::Manager::Instance();
    publisher::AdService* ads = sdk ? &sdk->services().rewardedVideos() : nullptr;
    if (ads && ads->IsShowing()) return true;
    if (++giftFrames < kSettleFrames) return true;
    // The reveal is tapped away; else the gift is claimed while a video can be had (one closed
    // early closes the window), and declined when none can.
    const bool ready = ads && ads->IsRewardedVideoReady();
    if (Tap(input, reveal ? kGiftClose : ready ? kGiftClaim : kGiftNoThanks, !reveal)) giftFrames = 0;
    return true;
}

bool Autoplay::Tap(engine::Input& input, std::string_view name, bool fullSize) {
    glm::vec2 at;
    if (!app::FindButton(world(), name, at, fullSize)) return false;
    input.Press(kTapFinger, at);
    input.Release(kTapFinger, at);
    return true;
}

bool Autoplay::AnswerReviveOffer(engine::Input& input, glm::vec2 tap) {
    ScreenReviveOrSkip* offer = ScreenReviveOrSkip::Instance;
    if (!offer || !offer->isOffering()) {
        offerFrames = 0;
        return false;
    }
    if (fingerDown) {
        input.Release(kRunFinger, tap);
        fingerDown = false;
    }
    if (++offerFrames < kSettleFrames) return true;
    // A video on screen is watched (or closed) by the ad service's setting; the offer waits.
    SDKs::Manager* sdk = SDKs::Manager::Instance();
    publisher::AdService* ads = sdk ? &sdk->services().rewardedVideos() : nullptr;
    if (ads && ads->IsShowing()) return true;
    // Revive while a video can be had, else no-thanks once it has come in.
    const bool ready = ads && ads->IsRewardedVideoReady();
    const engine::GameObject* button = (ready ? offer->reviveGameObject : offer->noThanksGameObject).Get();
    glm::vec2 at;
    if (!button || !button->activeInHierarchy() || !app::WidgetCentre(*button, at)) return true;
    input.Press(kTapFinger, at);
    input.Release(kTapFinger, at);
    offerFrames = 0;
    return true;
}

glm::vec2 Autoplay::ChooseHeading() {
    const Player& player = *Player::Instance();
    const glm::vec2 p = Ground(player.transform().position());
    // A shot circle wins from where it stands; a trampoline ahead dunks over the defenders behind it.
    // The hoop's trigger lies on the floor before the rim: aiming at the rim itself ends against
    // the court's end behind the trigger.
    const engine::GameObject* basket = world().FindWithTag(player.basketTag);
    glm::vec2 target = basket           ? Ground(basket->transform().position())
                       : player.hoopPos ? Ground(player.hoopPos->transform().position())
                                        : p + glm::vec2(0.0f, 10.0f);
    const engine::GameObject* level = LevelManager::Instance ? LevelManager::Instance->level.Get() : nullptr;
    const Key* key = seeksKeys && !impatient && level && !SaveManager::saveContainer.progression.b_keyGetOnlevel
                         ? level->GetComponentInChildren<Key>()
                         : nullptr;
    if (const engine::GameObject* circle = world().FindWithTag(kShotTag)) {
        target = Ground(circle->transform().position());
    } else if (key && key->transform().position().z > p.y + 0.5f) {
        // A key still ahead is on the way; once it lies behind, the hoop.
        target = Ground(key->transform().position());
    } else if (const engine::GameObject* trampoline = world().FindWithTag(kTrampolineTag)) {
        const glm::vec2 t = Ground(trampoline->transform().position());
        if (t.y > p.y + 1.0f) target = t;
    }

    // A new target starts its headway afresh.
    const float distance = glm::distance(p, target);
    if (glm::distance(target, headwayTarget) > 1.0f || distance < closestToTarget - 0.5f) {
        headwayTarget = target, closestToTarget = distance, lastHeadwayFrame = framesInStep;
    }
    if (framesInStep - lastHeadwayFrame > kNoHeadwayFrames) {
        impatient = true;
        if (framesInStep - lastHeadwayFrame > kNoHeadwayFrames + kStraightRunFrames) lastHeadwayFrame = framesInStep;
        if (distance > 1e-3f) return (target - p) / distance;
    }

    BotSteering::Situation s;
    s.player = p;
    s.playerSpeed = player.speed;
    s.playerMaxSpeed = player.maxSpeed;
    s.playerAccelerationTime = player.accelerationTime;
    s.target = target;
    const engine::Bounds& bounds = LevelManager::LevelBounds;
    if (bounds.extents.x > 0.0f) s.boundsMin = Ground(bounds.min()), s.boundsMax = Ground(bounds.max());
    if (level) {
        for (const Opponent* o : level->GetComponentsInChildren<Opponent>()) {
            if (o->isDead) continue;
            BotSteering::Defender d;
            const glm::vec3 at = o->transform().position();
            d.position = Ground(at);
            d.forward = Ground(o->transform().forward());
            if (glm::length(d.forward) > 1e-4f) d.forward = glm::normalize(d.forward);
            d.speed = o->speed;
            // A dive lifts the body off the floor; a running defender is pressed onto it.
            d.mode = at.y > kDiveLift ? BotSteering::Defender::Mode::Diving
                     : o->speed > 0.0f || glm::distance(d.position, p) <= o->detectionRange
                         ? BotSteering::Defender::Mode::Rushing
                         : BotSteering::Defender::Mode::Waiting;
            d.detectionRange = o->detectionRange;
            d.jumpRange = o->jumpRange;
            d.maxSpeed = o->maxSpeed;
            d.accelerationTime = o->accelerationTime;
            s.defenders.push_back(d);
        }
    }
    return steering.Choose(s, heading);
}

std::string Autoplay::Report() const {
    std::ostringstream out;
    out << "level,template,attempts,wins,deaths,dunks,shots,coins,skin,league,skins\n";
    for (const auto& [level, r] : played) {
        std::string dunks;
        for (const auto& [word, count] : r.dunks)
            dunks += (dunks.empty() ? "" : " ") + word + ":" + std::to_string(count);
        out << level << ',' << r.templateName << ',' << r.attempts << ',' << r.wins << ',' << r.deaths << ',' << dunks
            << ',' << r.shots << ',' << r.coins << ',' << r.skin << ',' << r.league << ',' << r.skinsOwned << '\n';
    }
    return out.str();
}

void Autoplay::Finish() {
    step = Step::Done;
    if (!reportPath.empty()) {
        std::ofstream file(reportPath, std::ios::binary | std::ios::trunc);
        file << Report();
        if (!file) engine::Log::Error("autoplay: cannot write the report ", reportPath);
    }
    int wins = 0;
    for (const auto& [level, r] : played) wins += r.wins;
    engine::Log::Info("autoplay: ", ends, " level ends, ", wins, " won");
    world().RequestQuit();
}
