/*
 * Builds and animates the ranking of the player's current league. GenerateLeague reads the save,
 * makes rivals with evenly spread points plus the player's row, and ReorderLeague sorts them,
 * places the rows and reports whether the player leads. Generation is lazy: the first call that
 * needs the current league triggers it through EnsureLeague. Start hands the board's actions to
 * the UI screens as callbacks. BoardAnimation stores the result of the reorder in
 * isGoingToNextLeague, and CheckIfGoingToNewLeague later uses up that flag to promote the player,
 * save and build the next league.
 */
#include "game/meta/LeaderBoard.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/common.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/meta/LeagueTable.h"
#include "game/save/SaveManager.h"
#include "game/services/SC_LanguageManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"

namespace {

// Past the last league the table repeats harder; a save claiming more leagues past it than this
// (only a damaged or edited one) is taken as this many, so the rows stay few enough to build.
constexpr int kMaxLeaguesPastLast = 100;

void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

}  // namespace

void LeaderBoard::VisitFields(LeaderBoard& b, engine::FieldVisitor& f) {
    f.Field("_t_parent", b._t_parent);
    f.Field("rivalRowTemplate", b.rivalRowTemplate);
    f.Field("playerRowTemplate", b.playerRowTemplate);
    f.Field("containerAnimation", b.containerAnimation);
    f.Field("leagueNameText", b.leagueNameText);
    f.Field("leaguePointsObjective", b.leaguePointsObjective);
    f.Field("leagueImage", b.leagueImage);
}

// ---- the rows ---------------------------------------------------------------------------------------

LeaderBoard::League::LeaderboardUser::LeaderboardUser(const engine::TemplateRef& rowTemplate, engine::Transform& parent,
                                                      int pointsValue, bool player)
    : points(pointsValue), isPlayer(player) {
    // The player keeps a score of 0, while a rival at 0 is raised to kLowestRivalPoints.
    // RivalPoints gives 0 for i = 0, so this affects the lowest rival of a league.
    if (isPlayer) {
        name = kPlayerName;
        countryFlag = NamesGenerator::GetPlayerCountryFlag();
    } else {
        name = NamesGenerator::GetRandomName();
        countryFlag = NamesGenerator::GetRandomCountryFlag();
        if (points == 0) points = kLowestRivalPoints;
    }
    engine::World& world = parent.gameObject().world();
    // Without a template the entry still exists and takes part in the ranking; it just has no row,
    // and userObject stays empty.
    if (rowTemplate.empty() || !world.HasTemplate(rowTemplate.name)) return;
    engine::GameObject& row = world.Instantiate(rowTemplate.name, &parent);
    if (UserLeaderBoard* u = row.GetComponent<UserLeaderBoard>()) {
        userObject = engine::MakeHandle(*u);
        u->SetUp(countryFlag, name, points);
    }
}

// The points go along with the rank because ReorderLeague may have refreshed the player's score
// since SetUp.
void LeaderBoard::League::LeaderboardUser::ChangeRank(int rank) const {
    if (UserLeaderBoard* u = userObject.Get()) u->ChangeRank(rank, points);
}

// ---- generation -------------------------------------------------------------------------------------

void LeaderBoard::Awake() {
    // The board that woke last is the registered one. Only the table is loaded here; rows are made
    // on first need.
    instance = this;
    if (tableFrom) leagues = LeagueTable::Load(*tableFrom);
}

// Every access through CurrentLeague passes here, so even asking for the objective can build the
// rows.
void LeaderBoard::EnsureLeague() {
    if (!generated) GenerateLeague();
}

// Without a UI manager the board stays unconnected, and nothing here tries again later.
void LeaderBoard::Start() {
    SC_UIManager* ui = SC_UIManager::Instance;
    if (!ui) return;
    // Through a handle: the screens may outlive the board, and then call on nothing.
    const engine::Handle<LeaderBoard> self = engine::MakeHandle(*this);
    SC_UIManager::CollectCalls& collect = ui->collectCalls;
    // The flag is a static member, readable without the board; the handle test makes the answer
    // false once the board is gone.
    collect.isGoingToNextLeague = [self] { return self.Get() != nullptr && isGoingToNextLeague; };
    collect.leagueObjective = [self] {
        LeaderBoard* b = self.Get();
        return b ? b->CurrentObjective() : 0;
    };
    collect.lerpPointsCollected = [self] {
        if (LeaderBoard* b = self.Get()) b->lerpPointsCollected();
    };
    collect.checkIfGoingToNewLeague = [self] {
        if (LeaderBoard* b = self.Get()) b->CheckIfGoingToNewLeague();
    };
    if (SC_EndScreen* end = ui->sc_endScreen.Get()) {
        end->calls.boardAnimation = [self] {
            if (LeaderBoard* b = self.Get()) b->CallBoardAnimationCoroutine();
        };
        end->calls.reorderLeague = [self] {
            if (LeaderBoard* b = self.Get()) b->ReorderLeague();
        };
    }
}

void LeaderBoard::OnDestroy() {
    // A newer board may have taken over the pointer, and destroying an older one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

// Spreads n rivals evenly from 0 to the objective, so the last one, i = n - 1, holds exactly the
// objective. Needs n of at least 2, as it divides by n - 1.
int LeaderBoard::RivalPoints(int objective, int i, int n) {
    // Exact in integers: objective * i / (n - 1) as a quotient and a remainder, the remainder
    // deciding the rounding; a tie goes to the even neighbour.
    const long long num = static_cast<long long>(objective) * i, den = n - 1;
    // For objective 50 and n = 5, i = 1 gives 50 / 4 = 12 remainder 2, a tie, and the even 12
    // stays; i = 3 gives 150 / 4 = 37 remainder 2, and the odd 37 goes up to 38.
    long long q = num / den;
    const long long twice = 2 * (num % den);
    if (twice > den || (twice == den && q % 2 != 0)) ++q;
    return static_cast<int>(q);
}

// Null when the table is empty. The pointer leads into the leagues vector, so it must not be kept
// across a change to that vector.
LeaderBoard::League* LeaderBoard::CurrentLeague() {
    EnsureLeague();
    if (leagues.empty()) return nullptr;
    return &leagues[static_cast<std::size_t>(std::clamp(currentLeagueID, 0, static_cast<int>(leagues.size()) - 1))];
}

int LeaderBoard::CurrentObjective() {
    const League* league = CurrentLeague();
    return league ? league->pointsObjectives : 0;
}

void LeaderBoard::GenerateLeague() {
    // Set before anything else: ReorderLeague at the end asks for CurrentLeague, which would
    // otherwise call back into this method without end.
    generated = true;
    ClearLeague();
    if (leagues.empty()) return;
    const SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    const int last = static_cast<int>(leagues.size()) - 1;
    // A negative league can only come from a damaged save: the player starts in the first.
    currentLeagueID = std::max(progression.currentLeague, 0);
    // With ten leagues, last is 9; a saved league of 11 gives k = 2, so the objective becomes
    // kPastLastObjective + 2 * kPastLastObjectiveStep. The values are written into the last table
    // entry in memory, which keeps its name and colour, and the save keeps its own number.
    if (currentLeagueID > last) {
        const int k = std::min(currentLeagueID - last, kMaxLeaguesPastLast);
        currentLeagueID = last;
        leagues[static_cast<std::size_t>(last)].pointsObjectives = kPastLastObjective + kPastLastObjectiveStep * k;
        leagues[static_cast<std::size_t>(last)].numberOfPlayers = kPastLastPlayers + kPastLastPlayersStep * k;
    }
    League& league = leagues[static_cast<std::size_t>(currentLeagueID)];

    SetLabel(leagueNameText, SC_LanguageManager::GetText(league.name));
    SetLabel(leaguePointsObjective, std::to_string(league.pointsObjectives) + " " + kCoinTag);
    if (engine::Image* badge = leagueImage.Get()) badge->color = league.leagueColor;

    engine::RectTransform* list = _t_parent.Get();
    // The name, objective and badge are already up to date here. Without a list the league has no
    // entries, and ReorderLeague then returns false.
    if (!list) return;
    league.ennemies.clear();
    const int n = league.numberOfPlayers;
    // Room for the rivals and the player, so adding them does not reallocate.
    league.ennemies.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        league.ennemies.emplace_back(rivalRowTemplate, list->transform(), RivalPoints(league.pointsObjectives, i, n),
                                     false);
    // Last, so that a rival with the same points stays below the player after the stable sort.
    league.ennemies.emplace_back(playerRowTemplate, list->transform(), progression.currentLeagePoints, true);
    ReorderLeague();
}

// Clears by two routes: the list's children first, then rows still reachable through the entries,
// which also covers rows that no longer hang under the list.
void LeaderBoard::ClearLeague() {
    if (engine::RectTransform* list = _t_parent.Get()) {
        // A copy: outside a frame a destroy takes effect at once and leaves the list.
        const std::vector<engine::Transform*> children = list->transform().children();
        for (engine::Transform* child : children) world().Destroy(child->gameObject());
    }
    for (League& league : leagues) {
        for (const League::LeaderboardUser& user : league.ennemies)
            if (UserLeaderBoard* row = user.userObject.Get()) world().Destroy(row->gameObject());
        league.ennemies.clear();
    }
}

// The entry pointed to is good only until the next sort or regeneration, since sorting moves the
// entries. Ask again after ReorderLeague.
LeaderBoard::League::LeaderboardUser* LeaderBoard::GetPlayer() {
    League* league = CurrentLeague();
    if (!league) return nullptr;
    for (League::LeaderboardUser& user : league->ennemies)
        if (user.isPlayer) return &user;
    return nullptr;
}

// ---- ordering and scrolling -------------------------------------------------------------------------

float LeaderBoard::ScrollPosition(int p, int rows) {
    // p counts from the bottom, so the rank is rows - p: with 20 rows, p = 17 is rank 3. Lower
    // ranks scroll by one row height for each row below the player; the top kTopRanksShown ranks
    // share one fixed position that no longer depends on p.
    if (rows - p > kTopRanksShown) return -kRowHeight * static_cast<float>(p);
    return kViewportHeight - kRowHeight * static_cast<float>(rows);
}

// Returns true when the player is first. The player's score is taken anew from the save, so points
// won since generation count; the rivals keep theirs.
bool LeaderBoard::ReorderLeague() {
    League* league = CurrentLeague();
    if (!league || league->ennemies.empty()) return false;
    if (League::LeaderboardUser* player = GetPlayer())
        player->points = SaveManager::saveContainer.progression.currentLeagePoints;
    // Ascending and stable, the player above every rival with the same points: the top rival
    // holds exactly the objective, and a player who reaches it leads whatever the last order
    // was (a plain stable sort would leave a player who was below that rival below it).
    std::stable_sort(league->ennemies.begin(), league->ennemies.end(),
                     [](const League::LeaderboardUser& a, const League::LeaderboardUser& b) {
                         return a.points < b.points || (a.points == b.points && !a.isPlayer && b.isPlayer);
                     });

    const int rows = static_cast<int>(league->ennemies.size());
    int p = -1;
    for (int i = 0; i < rows; ++i) {
        const League::LeaderboardUser& user = league->ennemies[static_cast<std::size_t>(i)];
        // Going from worst to best and putting each row first leaves the leader as the first
        // child. With 4 rows, i = 0 gets rank 4 and i = 3 gets rank 1.
        if (UserLeaderBoard* row = user.userObject.Get()) row->transform().SetAsFirstSibling();
        user.ChangeRank(rows - i);
        if (user.isPlayer) p = i;
    }
    LayOutRows();
    if (engine::RectTransform* list = _t_parent.Get())
        // Without a player row the top of the list shows.
        list->SetAnchoredPosition(glm::vec2(0.0f, ScrollPosition(p < 0 ? rows - 1 : p, rows)));
    // Without a player p is -1, and as there is at least one row here, the result is false.
    return p == rows - 1;
}

// The leader sits at 0 and the others follow downward: with 3 rows, i = 2 is at 0 and i = 0 at -2
// * kRowHeight. The list's height grows with the rows; its width is kept.
void LeaderBoard::LayOutRows() {
    engine::RectTransform* list = _t_parent.Get();
    const League* league = CurrentLeague();
    if (!list || !league) return;
    // By the league's own order, not the list's children: rows a regeneration let go of stay
    // among them until the frame ends.
    const int rows = static_cast<int>(league->ennemies.size());
    for (int i = 0; i < rows; ++i)
        if (UserLeaderBoard* row = league->ennemies[static_cast<std::size_t>(i)].userObject.Get())
            if (auto* rect = row->GetComponent<engine::RectTransform>())
                rect->SetAnchoredPosition(glm::vec2(0.0f, -kRowHeight * static_cast<float>(rows - 1 - i)));
    list->SetSizeDelta({list->sizeDelta().x, kRowHeight * static_cast<float>(rows)});
}

// ---- promotion --------------------------------------------------------------------------------------

void LeaderBoard::CheckIfGoingToNewLeague() {
    if (!isGoingToNextLeague) return;
    // Cleared first, so a repeated call cannot promote twice for one win.
    isGoingToNextLeague = false;
    SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    progression.currentLeague += 1;
    progression.currentLeagePoints = 0;
    // GenerateLeague reads the league and points from the save container, so it has to come after
    // the changes above.
    SaveManager::Save();
    GenerateLeague();
}

void LeaderBoard::lerpPointsCollected() {
    StartCoroutine(PointsCount(leaguePointsObjective, CurrentObjective(), 0, kObjectiveCountdown, kCoinTag));
}

// ---- the board animation ----------------------------------------------------------------------------

void LeaderBoard::CallBoardAnimationCoroutine() { StartCoroutine(BoardAnimation()); }

engine::GameObject* LeaderBoard::AnimationClonePlayer() {
    const League::LeaderboardUser* player = GetPlayer();
    engine::Image* overlay = containerAnimation.Get();
    UserLeaderBoard* row = player ? player->userObject.Get() : nullptr;
    if (!row || !overlay || playerRowTemplate.empty() || !world().HasTemplate(playerRowTemplate.name)) return nullptr;
    // A fresh row of the player's template filled as the row is: the same picture, without
    // copying whatever else hangs on the row.
    engine::GameObject& copy = world().Instantiate(playerRowTemplate.name, &overlay->transform());
    copy.name = "PlayerCopy";
    if (UserLeaderBoard* u = copy.GetComponent<UserLeaderBoard>()) {
        u->SetUp(player->countryFlag, player->name, player->points);
        // SetUp receives no rank, so the text is copied over; the copy shows the rank held before
        // the reorder.
        if (engine::Text* from = row->rank.Get())
            if (engine::Text* to = u->rank.Get()) to->text = from->text;
    }
    const auto* rowRect = row->GetComponent<engine::RectTransform>();
    if (auto* rect = copy.GetComponent<engine::RectTransform>(); rect && rowRect) {
        // With both anchors at one point the size delta is the full size, so the copy matches the
        // row whatever the overlay measures. Sharing the pivot makes equal positions mean equal
        // places.
        rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        rect->SetPivot(rowRect->pivot());
        rect->SetSizeDelta(rowRect->size());
        // Laid out once first, so that the move below is the one the next layout keeps.
        rect->Apply();
    }
    copy.transform().SetPosition(row->transform().position());
    return &copy;
}

engine::Co LeaderBoard::BoardAnimation() {
    engine::GameObject* made = AnimationClonePlayer();
    if (!made) {
        // Nothing to animate (no player row, no overlay): the order still counts.
        isGoingToNextLeague = ReorderLeague();
        co_return;
    }
    const engine::Handle<engine::GameObject> copy = engine::MakeHandle(*made);
    // Started without waiting, so the growth runs beside the fade that is awaited next; both last
    // kPopSeconds.
    StartCoroutine(Scale(copy, kPopSeconds, 1.0f, kPopScale));
    co_await AlphaFade(containerAnimation, kPopSeconds, 0.0f, 1.0f);

    // Reordered only once the overlay has reached full alpha, while the copy still stands at the
    // player's old place.
    isGoingToNextLeague = ReorderLeague();
    co_await engine::WaitForSeconds(kAfterReorder);

    // The canvas has laid the reordered list out by now: the row stands where it will stay.
    glm::vec3 destination = made->transform().position();
    // Looked up again because the sort has moved the entries since the copy was made.
    if (const League::LeaderboardUser* player = GetPlayer())
        if (const UserLeaderBoard* row = player->userObject.Get()) destination = row->transform().position();
    // The move runs on its own; the wait after it alone decides when the copy starts to shrink
    // back.
    StartCoroutine(MoveClonedPlayer(copy, destination, kMoveSeconds));
    co_await engine::WaitForSeconds(kAfterMoveStart);

    co_await Scale(copy, kPopSeconds, kPopScale, 1.0f);
    co_await AlphaFade(containerAnimation, kPopSeconds, 1.0f, 0.0f);
    if (engine::GameObject* c = copy.Get()) world().Destroy(*c);
    // A destroy during a frame takes effect as it ends, so the animation finishes only once the
    // copy is gone.
    co_await engine::NextFrame();
}

engine::Co LeaderBoard::MoveClonedPlayer(engine::Handle<engine::GameObject> row, glm::vec3 destination,
                                         double duration) {
    engine::GameObject* start = row.Get();
    if (!start) co_return;
    const glm::vec3 from = start->transform().position();
    // Has to be a reference: the loop watches the clock advance through it, and a copy would stand
    // still and never end the loop.
    const engine::Time& time = world().time();
    const double began = time.time;
    while (time.time - began < duration) {
        const float t = std::clamp(static_cast<float>((time.time - began) / duration), 0.0f, 1.0f);
        // The object is looked up each frame, since it may be destroyed while the coroutine is
        // suspended.
        if (engine::GameObject* r = row.Get()) r->transform().SetPosition(glm::mix(from, destination, t));
        co_await engine::NextFrame();
    }
    // Inside the loop t stays below 1, so this last step is what reaches the destination exactly.
    // A duration of 0 skips the loop, and its division, and jumps straight here.
    if (engine::GameObject* r = row.Get()) r->transform().SetPosition(destination);
}

// Changes alpha alone and leaves the image's colour as it is. At t = 0 it writes fromAlpha,
// whatever the alpha was before.
engine::Co LeaderBoard::AlphaFade(engine::Handle<engine::Image> image, double duration, float fromAlpha,
                                  float toAlpha) {
    const engine::Time& time = world().time();
    const double began = time.time;
    while (time.time - began < duration) {
        const float t = static_cast<float>((time.time - began) / duration);
        if (engine::Image* i = image.Get()) i->color.a = fromAlpha + (toAlpha - fromAlpha) * t;
        co_await engine::NextFrame();
    }
    if (engine::Image* i = image.Get()) i->color.a = toAlpha;
}

// Keeps its full duration even if the object disappears, so BoardAnimation, which awaits it, stays
// in step.
engine::Co LeaderBoard::Scale(engine::Handle<engine::GameObject> object, double duration, float fromScale,
                              float toScale) {
    const engine::Time& time = world().time();
    const double began = time.time;
    while (time.time - began < duration) {
        const float t = std::clamp(static_cast<float>((time.time - began) / duration), 0.0f, 1.0f);
        if (engine::GameObject* o = object.Get())
            o->transform().SetLocalScale(glm::vec3(fromScale + (toScale - fromScale) * t));
        co_await engine::NextFrame();
    }
    if (engine::GameObject* o = object.Get()) o->transform().SetLocalScale(glm::vec3(toScale));
}

// ---- the objective's count-down ---------------------------------------------------------------------

engine::Co LeaderBoard::PointsCount(engine::Handle<engine::Text> label, int fromValue, int toValue, double duration,
                                    std::string suffix) {
    const engine::Time& time = world().time();
    const double began = time.time;
    while (time.time - began < duration) {
        const double t = (time.time - began) / duration;
        // Counting from 200 to 0, a quarter of the way in gives 200 - 200 * 0.25 = 150. Kept in
        // floating point and rounded only for display, so rounding errors do not add up.
        const double value = fromValue + (toValue - fromValue) * t;
        if (engine::Text* l = label.Get())
            l->text = std::to_string(static_cast<long long>(std::nearbyint(value))) + suffix;
        co_await engine::NextFrame();
    }
    if (engine::Text* l = label.Get()) l->text = std::to_string(toValue);
}
