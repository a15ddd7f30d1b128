#pragma once
// The league board on the end screen: the player among generated rivals of the league reached.
// A league's rivals hold fixed points spread evenly from 0 to the league's objective, so the
// player leads once their league points (the coins collected on the end screen) reach the
// objective, and the collect sequence then pays the objective in coins and moves the player one
// league up with 0 points. The leagues come from data/leagues.json (LeagueTable reads it); past
// the last one the last league repeats, harder each time.
//
// The list: rows of kRowHeight stacked from the top of `_t_parent` (highest points first), whose
// bottom is pinned to the bottom of a viewport kViewportHeight tall. A player ranked 6th or lower
// scrolls their row to the viewport's bottom edge, so the rivals just ahead show above it; ranks 1
// to 5 show the top of the list.
//
// Sections of LeaderBoard.cpp: the rows, generation, ordering and scrolling, promotion, the
// board animation and its steps, the objective's count-down.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/UserLeaderBoard.h"
#include "game/services/NamesGenerator.h"

class LeaderBoard : public engine::Component {
public:
    class League {
    public:
        // One row's data: a rival, or the player.
        class LeaderboardUser {
        public:
            // Builds the row from `rowTemplate` under `parent`: the player is "You" with the
            // device language's flag; a rival gets a generated name and an independent random
            // flag, and 0 points become kLowestRivalPoints.
            LeaderboardUser(const engine::TemplateRef& rowTemplate, engine::Transform& parent, int points,
                            bool isPlayer);

            // Writes the row's rank and points.
            void ChangeRank(int rank) const;

            std::string name;
            FlagPicture countryFlag;
            int points = 0;
            engine::Handle<UserLeaderBoard> userObject;  // null when the template could not be built
            bool isPlayer = false;
        };

        int name = 0;  // the league's name as a text id of the localization table
        glm::vec4 leagueColor{1.0f};
        int pointsObjectives = 1;               // the top rival's points, and the coins a promotion pays
        int numberOfPlayers = 2;                // rivals; the player comes on top of them
        std::vector<LeaderboardUser> ennemies;  // (sic) the rows, rivals and player; built at run time
    };

    // ---- scene data
    engine::Handle<engine::RectTransform> _t_parent;  // the list content the rows go under
    engine::TemplateRef rivalRowTemplate, playerRowTemplate;
    // The overlay that holds the moving copy of the player's row during the animation; its
    // image's alpha fades in under the copy.
    engine::Handle<engine::Image> containerAnimation;
    engine::Handle<engine::Text> leagueNameText, leaguePointsObjective;
    engine::Handle<engine::Image> leagueImage;  // the badge, tinted with the league's colour

    // The league table, in order: data/leagues.json, not the scene.
    std::vector<League> leagues;

    // ---- class-wide state
    static inline LeaderBoard* instance = nullptr;
    static inline int currentLeagueID = 0;  // index into `leagues` of the league shown
    // The last reorder of the board animation put the player first.
    static inline bool isGoingToNextLeague = false;

    // ---- the list's layout, canvas units of the list's parent
    static constexpr float kRowHeight = 77.4f;
    static constexpr float kViewportHeight = 452.73f;
    // Ranks down to this one show the top of the list; lower ones scroll to the player's row.
    static constexpr int kTopRanksShown = 5;
    // Rivals never show 0 points: the lowest rival has this many instead.
    static constexpr int kLowestRivalPoints = 3;
    // Past the last league, k leagues on: objective kPastLastObjective + k * kPastLastObjectiveStep
    // and kPastLastPlayers + k * kPastLastPlayersStep rivals.
    static constexpr int kPastLastObjective = 400, kPastLastObjectiveStep = 50;
    static constexpr int kPastLastPlayers = 43, kPastLastPlayersStep = 5;

    // ---- the board animation, game seconds
    static constexpr double kPopSeconds = 0.1;  // the copy's scale and the overlay's fade, each way
    static constexpr float kPopScale = 1.05f;
    static constexpr double kAfterReorder = 0.1;
    static constexpr double kMoveSeconds = 0.4;
    static constexpr double kAfterMoveStart = 0.75;  // from the move's start; the move ends within it
    static constexpr double kObjectiveCountdown = 0.5;

    static constexpr const char* kPlayerName = "You";
    static constexpr const char* kCoinTag = "<sprite index=0>";

    LeaderBoard() = default;
    // The game's board reads the league table under `tableAssets` when it wakes (a scene that is
    // only built, as --check-data builds it, never reads it).
    explicit LeaderBoard(engine::Assets tableAssets) : tableFrom(std::move(tableAssets)) {}

    static void VisitFields(LeaderBoard& b, engine::FieldVisitor& f);

    // The points of rival `i` of `n` in a league of `objective`: objective * i / (n - 1) rounded
    // to the nearest integer, halves to even (before 0 becomes kLowestRivalPoints). n >= 2.
    static int RivalPoints(int objective, int i, int n);

    // The league of progression.currentLeague (the last one, harder, when past it), its labels and
    // rows; no league table, no rows.
    void GenerateLeague();
    // Generates the league the first time the board is asked for it (the end screen's first
    // showing, a query): the rivals' names are drawn from the world's seeded generator, and
    // drawing them at load would shift every draw of the first level's build and play.
    void EnsureLeague();
    void ClearLeague();
    // The player's points from the save, a stable sort, ranks and the scroll; true when the player
    // is first. Nothing to order (no league, no rows): false.
    bool ReorderLeague();
    // Moves the player one league up with 0 points, saved, when the last reorder put them first.
    void CheckIfGoingToNewLeague();
    // The player's row data in the league shown, or null.
    League::LeaderboardUser* GetPlayer();
    // The league shown, or null without a league table.
    League* CurrentLeague();
    // The objective of the league shown; 0 without one.
    int CurrentObjective();

    void CallBoardAnimationCoroutine();
    // The objective label counts down to 0.
    void lerpPointsCollected();

    // The list's anchored y for the player at index `p` from the bottom among `rows` rows.
    static float ScrollPosition(int p, int rows);

    // Timed sequences.
    engine::Co BoardAnimation();
    engine::Co MoveClonedPlayer(engine::Handle<engine::GameObject> row, glm::vec3 destination, double duration);
    engine::Co AlphaFade(engine::Handle<engine::Image> image, double duration, float fromAlpha, float toAlpha);
    engine::Co Scale(engine::Handle<engine::GameObject> object, double duration, float fromScale, float toScale);
    engine::Co PointsCount(engine::Handle<engine::Text> label, int fromValue, int toValue, double duration,
                           std::string suffix);
    // A copy of the player's row under containerAnimation, of the row's size at its world position.
    engine::GameObject* AnimationClonePlayer();

    void Awake() override;
    // Joins the screens that call on the board: the end screen's animation and reorder, and the
    // collect sequence's promotion.
    void Start() override;
    void OnDestroy() override;

private:
    std::optional<engine::Assets> tableFrom;
    bool generated = false;
    // The rows top down from the highest points; the list as tall as its rows.
    void LayOutRows();
};
