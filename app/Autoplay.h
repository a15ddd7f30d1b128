#pragma once
// `--autoplay`: a bot that plays level after level through the input layer only, as a person
// would with one finger. It reads the world to decide (where the player, the defenders, the hoop,
// a shot circle or a trampoline stand) but acts only by touches.
//
// Over a revive offer it taps revive while a video can be had (whose --ads outcome then decides),
// else no-thanks. On the end screen it takes the hoop skin, the skip and the triple offer when
// videos are watched to the end (--ads watched, the default), else declines them: no-thanks to
// the hoop skin, collect after a loss, the triple offer's late no-thanks after a win. Over the
// timed gift's window, which opens as a level ends, it claims the gift while a video can be had
// (watched: it taps the reveal away; closed early: the window closes by itself), else no-thanks.
//
// With `botShop`, whenever the start screen's shop button shows its can-buy badge it opens the
// shop, draws the lottery while its button takes taps and the coins pay for it, waiting out each
// draw, then closes the shop and plays on. Playing for the shop, it also goes for a level's key
// lying ahead on its way, so three keys bring it to the chests; without it the bot leaves the
// keys it does not run through, and its play of the levels stays as it was.
//
// On the court it holds a finger down and steers by dragging: toward a shot circle when one has
// come, else toward the hoop by way of a trampoline on the line, on the heading its steering
// (BotSteering) finds clear of the defenders' rushes and dives; in the dunk-only variants it taps
// the gauge when the needle nears a value it picked. Its skill (0..1) sets how often it looks
// again (a reaction delay), how far ahead it reads the defenders, how far its aim wanders and how
// close to the gauge's centre it aims. It draws every random choice from a generator of its own
// seeded from --seed, never from the game's, so a run repeats exactly.
//
// After `levels` level ends it writes the report (one CSV row per level number played) and asks
// the world to quit.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/BotSteering.h"
#include "engine/core/Component.h"

namespace engine {
class Input;
}

class Autoplay : public engine::Component {
public:
    // ---- set by the driver
    float skill = 1.0f;      // 0: clumsy, 1: sharp
    int levels = 0;          // level ends before it stops; 0: never
    std::string reportPath;  // empty: no report
    std::uint32_t seed = 1;
    bool videosWatched = true;  // --ads watched: the offers' videos are taken
    bool botShop = false;       // --bot-shop: buys in the shop whenever the badge shows
    bool seeksKeys = false;     // goes for a level's key lying ahead (--bot-shop: it plays for the chests too)

    // What it saw of one level number, over its attempts.
    struct LevelRecord {
        std::string templateName;
        int attempts = 0;
        int wins = 0;
        int deaths = 0;
        std::map<std::string, int> dunks;  // by outcome word: perfect, good, fail, fullfail
        int shots = 0;
        int coins = 0;
        // The skin worn in its last attempt; the league and the count of skins owned once that
        // attempt was collected (its league points and a gift's skin counted), else at its end.
        int skin = 0;
        int league = 0;
        int skinsOwned = 0;
    };
    const std::map<int, LevelRecord>& records() const { return played; }
    int levelEnds() const { return ends; }

    // The report as CSV text: level, template, attempts, wins, deaths, dunks, shots, coins, skin,
    // league, skins.
    std::string Report() const;

    void Start() override;
    void Update() override;

private:
    enum class Step { WaitForLevel, Tapped, Playing, Ended, Collecting, Shopping, Done };

    void SCUIManager_OnUiStartGame();
    void SCUIManager_OnUiEndGame(bool isVictory);
    void GameManager_OnGameReset();
    void Play(engine::Input& input, glm::vec2 screen);
    // While the revive offer is open: taps its revive button when a video can be had, else its
    // no-thanks button, as they are drawn. True while the offer holds the bot.
    bool AnswerReviveOffer(engine::Input& input, glm::vec2 tap);
    // Taps the end screen's answer once it shows at full size; false while none does.
    bool AnswerEndScreen(engine::Input& input);
    // Over the timed gift's window: claims it while a video can be had, else no-thanks, and taps
    // the reveal away. True while the window holds the bot.
    bool AnswerGift(engine::Input& input);
    // Whether the start screen's shop button shows its can-buy badge.
    bool ShopBadgeShows() const;
    // In the open shop: draws while the lottery takes taps and the coins pay for it, waiting out
    // each draw, then closes the shop.
    void Shop(engine::Input& input);
    // Taps the shown, interactable button `name` at its centre; false when none shows.
    bool Tap(engine::Input& input, std::string_view name, bool fullSize = false);
    // The save's skin, league and owned skins into the record of the level under way.
    void RecordMeta(LevelRecord& r, bool withSkin) const;
    // The ground direction (x, z) the player should run now.
    glm::vec2 ChooseHeading();
    void Finish();

    std::mt19937 random;
    BotSteering steering;
    Step step = Step::WaitForLevel;
    int framesInStep = 0;
    int ends = 0;
    std::map<int, LevelRecord> played;
    // The level under way.
    int levelNumber = 0;
    bool fingerDown = false;
    bool won = false;
    bool shotTaken = false;
    bool gaugeTapped = false;
    bool gaugePicked = false;
    int coinsAtStart = 0;      // the end screen's count when the level started
    float gaugeTarget = 0.9f;  // the needle value it taps at, picked at each dunk
    glm::vec2 heading{0.0f, 1.0f};
    int framesToLookAgain = 0;
    // Headway on the run: the target it last ran for, the closest it has come to it, and the frame
    // of its last gain. Without headway for a while it stops waiting for a safe way (a waiting
    // defender can bar every safe heading for good) and runs straight for the hoop.
    glm::vec2 headwayTarget{0.0f};
    float closestToTarget = 0.0f;
    int lastHeadwayFrame = 0;
    bool impatient = false;  // for the rest of the attempt: no key, and a straight run when barred
    int offerFrames = 0;     // frames the revive offer has been looked at since its last tap
    int giftFrames = 0;      // frames the gift window has been looked at since its last tap
    double drawEnds = 0.0;   // game time at which the shop's last draw has ended
};
