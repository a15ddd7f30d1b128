// The game killed with SIGKILL at random moments while the bot plays and saves, then started again
// on the same data folder, over and over: after every kill the save must read back whole through
// the game's own reader (no repair, nothing lost in the round trip), and what only grows (the level,
// the league, the first gift, owned skins and hoops) must never go back. Several folders run side
// by side. The moments come from a seeded generator: the seed is printed, and DD_KILL_SEED repeats
// the same draws (the game's own timing still varies from run to run). DD_KILL_COUNT sets the
// number of kills in all and DD_KILL_FOLDERS the folders that share them.
//
// Kills aimed at nothing in particular mostly land in the middle of a level, where the file is not
// being touched; so two thirds of them are aimed at saves, seen through inotify on the data folder:
// within 2 ms of the n-th save beginning (its temporary created: inside the write and its fsync,
// before the rename), or within 0.4 s of the n-th save ending (while the screens after it go on
// editing the container). A third land anywhere in the first 8 s: the boot, the load and the
// removal of what an earlier kill left, the first level.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/FileStore.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "tests/support/Files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int EnvNumber(const char* name, int otherwise) {
    const char* v = std::getenv(name);
    if (!v || !*v) return otherwise;
    return static_cast<int>(std::strtol(v, nullptr, 10));
}

// ---- what only grows ----------------------------------------------------------------------------

struct Progress {
    int level = 1;
    int league = 0;
    bool firstGift = false;
    std::set<int> skins, hoops;
};

Progress ProgressOf(const SaveContainer& save) {
    Progress p;
    p.level = save.progression.i_level;
    p.league = save.progression.currentLeague;
    p.firstGift = save.progression.b_hasGotFirstGift;
    for (const auto& s : save.customize.skinUnlockedList)
        if (s.isUnlocked) p.skins.insert(s.id);
    for (const auto& h : save.customize.hoopsUnlocked)
        if (h.isUnlocked) p.hoops.insert(h.id);
    return p;
}

std::string Ids(const std::set<int>& ids) {
    std::string s;
    for (const int id : ids) s += (s.empty() ? "" : " ") + std::to_string(id);
    return "{" + s + "}";
}

// What went back from `before` to `now`; empty when nothing did.
std::string WentBack(const Progress& before, const Progress& now) {
    std::string why;
    if (now.level < before.level)
        why += " i_level " + std::to_string(before.level) + " -> " + std::to_string(now.level) + ";";
    if (now.league < before.league)
        why += " currentLeague " + std::to_string(before.league) + " -> " + std::to_string(now.league) + ";";
    if (before.firstGift && !now.firstGift) why += " b_hasGotFirstGift true -> false;";
    if (!std::includes(now.skins.begin(), now.skins.end(), before.skins.begin(), before.skins.end()))
        why += " owned skins " + Ids(before.skins) + " -> " + Ids(now.skins) + ";";
    if (!std::includes(now.hoops.begin(), now.hoops.end(), before.hoops.begin(), before.hoops.end()))
        why += " owned hoops " + Ids(before.hoops) + " -> " + Ids(now.hoops) + ";";
    return why;
}

TEST(KillTestProgress, AnyFieldThatGoesBackIsNamed) {
    Progress before;
    before.level = 7;
    before.league = 2;
    before.firstGift = true;
    before.skins = {0, 3};
    before.hoops = {0, 1};
    EXPECT_EQ(WentBack(before, before), "");
    Progress more = before;
    more.level = 8;
    more.skins.insert(5);
    EXPECT_EQ(WentBack(before, more), "");

    struct Case {
        const char* field;
        void (*edit)(Progress&);
    };
    const Case cases[] = {
        {"i_level 7 -> 6", [](Progress& p) { p.level = 6; }},
        {"currentLeague 2 -> 1", [](Progress& p) { p.league = 1; }},
        {"b_hasGotFirstGift", [](Progress& p) { p.firstGift = false; }},
        {"owned skins {0 3} -> {0 5}",
         [](Progress& p) {
             p.skins = {0, 5};
         }},
        {"owned hoops {0 1} -> {0}", [](Progress& p) { p.hoops.erase(1); }},
    };
    for (const Case& c : cases) {
        Progress now = more;
        c.edit(now);
        EXPECT_NE(WentBack(before, now).find(c.field), std::string::npos) << c.field << ": " << WentBack(before, now);
    }
}

// ---- one kill -----------------------------------------------------------------------------------

enum class Aim { Anytime, AsSaveBegins, AfterSave };
const char* AimName(Aim a) {
    switch (a) {
        case Aim::Anytime: return "at any moment";
        case Aim::AsSaveBegins: return "as a save begins";
        case Aim::AfterSave: return "after a save";
    }
    return "";
}

struct KillPlan {
    Aim aim = Aim::Anytime;
    int nth = 1;                         // which save event (from 1), for the aimed kills
    std::chrono::microseconds delay{0};  // after the start (Anytime) or after the event
    unsigned gameSeed = 1;
};

KillPlan Draw(std::mt19937& random) {
    KillPlan plan;
    const int kind = std::uniform_int_distribution<int>(0, 2)(random);
    plan.aim = static_cast<Aim>(kind);
    plan.nth = std::uniform_int_distribution<int>(1, 4)(random);
    const auto upTo = [&](int us) {
        return std::chrono::microseconds(std::uniform_int_distribution<int>(0, us)(random));
    };
    switch (plan.aim) {
        case Aim::Anytime: plan.delay = upTo(8'000'000); break;   // boot, load, the first level
        case Aim::AsSaveBegins: plan.delay = upTo(2'000); break;  // write and fsync of a few KB
        case Aim::AfterSave: plan.delay = upTo(400'000); break;   // the screens after a save
    }
    plan.gameSeed = std::uniform_int_distribution<unsigned>(1, 1'000'000)(random);
    return plan;
}

// The inotify watch of one data folder: counts the saves begun (a temporary of the save created,
// or Save.s itself written to) and the saves done (a rename into Save.s, or Save.s closed after
// writing). The in-place kind is not how the game saves; it is watched so that a writer which
// stopped going through a temporary would be killed inside its writes as well.
class FolderWatch {
public:
    explicit FolderWatch(const fs::path& folder) {
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 &&
            ::inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE) < 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~FolderWatch() {
        if (fd >= 0) ::close(fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool ok() const { return fd >= 0; }

    void Reset() {
        Poll(0);
        begun = done = 0;
        writingInPlace = false;
    }
    // Reads what has happened, waiting at most `ms` for the first event.
    void Poll(int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                Count(e->mask, e->len ? e->name : "");
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    int begun = 0, done = 0;

private:
    void Count(std::uint32_t mask, const std::string& name) {
        const std::string& save = SaveManager::s_Filename;
        if ((mask & IN_CREATE) && engine::FileStore::IsLeftoverName(name, save)) ++begun;
        if ((mask & IN_MOVED_TO) && name == save) ++done;
        if (name != save) return;
        if ((mask & IN_MODIFY) && !writingInPlace) ++begun, writingInPlace = true;
        if ((mask & IN_CLOSE_WRITE) && writingInPlace) ++done, writingInPlace = false;
    }
    int fd = -1;
    bool writingInPlace = false;
};

struct Tally {
    int kills = 0;
    int byAim[3] = {0, 0, 0};
    int missedAim = 0;          // the aimed save did not come in time; killed anyway
    int cutWrites = 0;          // kills that came between a save's start and its end
    int savesSeen = 0;          // saves done
    int endedByThemselves = 0;  // runs that quit before their kill (a bot that found itself stuck)
    int firstLevel = 1, lastLevel = 1;
    std::vector<std::string> failures;
};

// One data folder's share of the kills, each run started on what the last one left.
class KillSeries {
public:
    KillSeries(fs::path dir, unsigned seed) : dir(std::move(dir)), random(seed) {}

    void Run(int kills) {
        fs::remove_all(dir);
        fs::create_directories(data());
        FolderWatch watch(data());
        if (!watch.ok()) return Fail("inotify is not available");
        for (int k = 0; k < kills && tally.failures.size() < 5; ++k) {
            const KillPlan plan = Draw(random);
            if (!KillOnce(plan, watch)) break;
            Check(plan, k);
        }
        if (tally.failures.empty()) fs::remove_all(dir);
    }
    Tally tally;

private:
    fs::path data() const { return dir / "data"; }
    fs::path log() const { return dir / "game.log"; }
    void Fail(const std::string& what) { tally.failures.push_back(dir.filename().string() + ": " + what); }

    // Starts the game, kills it as the plan says and reaps it. False when it could not be done or
    // the game died of something else.
    bool KillOnce(const KillPlan& plan, FolderWatch& watch) {
        watch.Reset();
        leftBefore = Leftovers();
        const std::string seed = std::to_string(plan.gameSeed);
        std::vector<std::string> args = {DD_BINARY, "--headless", "--autoplay", "--bot-shop", "--levels",
                                         "100000",  "--seed",     seed,         "--data-dir", data().string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, DD_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            Fail("cannot start " + std::string(DD_BINARY));
            return false;
        }

        const Clock::time_point start = Clock::now();
        // An aimed kill waits this long for its save at most; the bot saves several times a level.
        const Clock::time_point giveUp = start + std::chrono::seconds(90);
        int status = 0;
        bool reaped = false;
        const auto alive = [&] {
            if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) reaped = true;
            return !reaped;
        };
        if (plan.aim == Aim::Anytime) {
            while (alive() && Clock::now() - start < plan.delay) std::this_thread::sleep_for(milliseconds(5));
        } else {
            const auto reached = [&] {
                return plan.aim == Aim::AsSaveBegins ? watch.begun >= plan.nth : watch.done >= plan.nth;
            };
            while (!reached() && alive() && Clock::now() < giveUp) watch.Poll(50);
            if (!reached()) ++tally.missedAim;
            // The last two milliseconds spin: a sleep would oversleep the short delays inside a write.
            const Clock::time_point at = Clock::now() + plan.delay;
            std::this_thread::sleep_until(at - milliseconds(2));
            while (Clock::now() < at) {
            }
        }
        if (!reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        watch.Poll(0);
        tally.savesSeen += watch.done;
        if (watch.begun > watch.done) ++tally.cutWrites;
        savedThisRun = watch.done > 0;
        // A bot that finds itself stuck says so and quits cleanly; its save is checked all the same.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ++tally.endedByThemselves;
            return true;
        }
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            Fail("the game died of something else than the kill (" + std::string(AimName(plan.aim)) +
                 "): " + testfiles::ReadFile(log()).substr(0, 4000));
            return false;
        }
        ++tally.kills;
        ++tally.byAim[static_cast<int>(plan.aim)];
        return true;
    }

    void Check(const KillPlan& plan, int k) {
        const std::string event = plan.aim == Aim::Anytime ? "" : ", save event " + std::to_string(plan.nth);
        const std::string when = "kill " + std::to_string(k + 1) + " (" + AimName(plan.aim) + event + ", +" +
                                 std::to_string(plan.delay.count()) + " us, game seed " +
                                 std::to_string(plan.gameSeed) + "): ";
        const std::string out = testfiles::ReadFile(log());
        for (const char* bad : {"unreadable save", "ERROR: AddressSanitizer", "runtime error:", "cannot be written"})
            if (out.find(bad) != std::string::npos)
                Fail(when + "the game said \"" + bad + "\":\n" + out.substr(0, 4000));

        for (const fs::directory_entry& e : fs::directory_iterator(data())) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(SaveManager::s_Filename + ".corrupt"))
                Fail(when + "the save was kept aside as " + name);
        }
        // The game clears an earlier run's cut writes before it saves anything.
        if (savedThisRun)
            for (const std::string& name : Leftovers())
                if (leftBefore.contains(name))
                    Fail(when + "the temporary " + name + " of an earlier kill is still there");
        CheckAnalytics(when);

        const fs::path file = data() / SaveManager::s_Filename;
        if (!fs::exists(file)) {
            if (saved) Fail(when + "Save.s is gone");
            return;
        }
        const std::string bytes = testfiles::ReadFile(file);
        std::optional<SaveContainer> read;
        try {
            read = SaveContainer::FromXml(bytes, file.string());
        } catch (const SaveError& e) {
            return Fail(when + "the save does not read back: " + e.what() + "\n" + bytes.substr(0, 2000));
        }
        if (!read) return Fail(when + "the save's root is not SaveContainer:\n" + bytes.substr(0, 2000));
        // Whole: writing what was read gives the file again, so nothing in it was skipped or cut.
        if (read->ToXml() != bytes) Fail(when + "the save reads back different from its bytes:\n" + bytes);
        SaveContainer repaired = *read;
        SaveManager::ConvertAndRepair(repaired);
        if (repaired.ToXml() != read->ToXml()) Fail(when + "the save needed a repair:\n" + bytes);

        const Progress now = ProgressOf(*read);
        if (const std::string back = WentBack(last, now); !back.empty()) Fail(when + "went back:" + back);
        if (!saved) tally.firstLevel = now.level;
        saved = true;
        tally.lastLevel = now.level;
        last = now;
    }

    std::set<std::string> Leftovers() const {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(data()))
            if (engine::FileStore::IsLeftoverName(e.path().filename().string(), SaveManager::s_Filename))
                names.insert(e.path().filename().string());
        return names;
    }

    // Every event line is whole JSON: one write per line, so a kill drops a line or keeps it.
    void CheckAnalytics(const std::string& when) {
        std::istringstream lines(testfiles::ReadFile(data() / "analytics.jsonl"));
        int n = 0;
        for (std::string line; std::getline(lines, line);) {
            ++n;
            if (!nlohmann::json::accept(line)) {
                Fail(when + "analytics.jsonl line " + std::to_string(n) + " is not whole: " + line.substr(0, 200));
                return;
            }
        }
    }

    fs::path dir;
    std::mt19937 random;
    Progress last;
    bool saved = false;         // a Save.s has been seen in the folder
    bool savedThisRun = false;  // the last run renamed a save into place
    std::set<std::string> leftBefore;
};

TEST(KillTest, EveryKillLeavesAWholeSaveAndNothingThatOnlyGrowsGoesBack) {
    const unsigned seed = static_cast<unsigned>(
        EnvNumber("DD_KILL_SEED", static_cast<int>(std::random_device{}() >> 1)));
    const int kills = std::max(1, EnvNumber("DD_KILL_COUNT", 90));
    const int folders = std::clamp(EnvNumber("DD_KILL_FOLDERS", 6), 1, kills);
    std::printf("kill test: seed %u (DD_KILL_SEED=%u repeats the draws), %d kills over %d folders\n", seed, seed, kills,
                folders);

    std::vector<std::unique_ptr<KillSeries>> series;
    std::vector<std::thread> threads;
    const fs::path base = fs::temp_directory_path() / ("dunkdash-kill-" + std::to_string(::getpid()));
    for (int f = 0; f < folders; ++f) {
        series.push_back(
            std::make_unique<KillSeries>(base / std::to_string(f), seed * 7919u + static_cast<unsigned>(f)));
        const int share = kills / folders + (f < kills % folders ? 1 : 0);
        threads.emplace_back([s = series.back().get(), share] { s->Run(share); });
    }
    for (std::thread& t : threads) t.join();

    Tally all;
    int levelsGained = 0;
    for (const auto& s : series) {
        const Tally& t = s->tally;
        all.kills += t.kills;
        for (int a = 0; a < 3; ++a) all.byAim[a] += t.byAim[a];
        all.missedAim += t.missedAim;
        all.cutWrites += t.cutWrites;
        all.savesSeen += t.savesSeen;
        all.endedByThemselves += t.endedByThemselves;
        levelsGained += t.lastLevel - t.firstLevel;
        for (const std::string& f : t.failures) ADD_FAILURE() << "seed " << seed << ", " << f;
    }
    std::printf(
        "kill test: %d kills (%d at any moment, %d as a save begins, %d after a save; %d aimed kills whose save did "
        "not "
        "come), %d cut a save short, %d saves written, %d levels gained over the folders, %d runs that quit by "
        "themselves\n",
        all.kills, all.byAim[0], all.byAim[1], all.byAim[2], all.missedAim, all.cutWrites, all.savesSeen, levelsGained,
        all.endedByThemselves);
    if (::testing::Test::HasFailure()) {
        std::printf("kill test: the failed folders are kept in %s\n", base.string().c_str());
        return;
    }
    EXPECT_EQ(all.kills + all.endedByThemselves, kills);
    // Progress has to build up across the kills, or the checks above compared nothing.
    EXPECT_GT(levelsGained, 0);
    fs::remove_all(base);
}

}  // namespace
