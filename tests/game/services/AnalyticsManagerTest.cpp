// Analytics: nothing leaves without consent, levels from 50 on report only the "game" events,
// and the local sink writes one ordered JSON line per event.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/publisher/AnalyticsService.h"
#include "game/save/SaveManager.h"
#include "game/services/AnalyticsManager.h"

namespace fs = std::filesystem;
using Analytics::AnalyticsManager;
using Status = AnalyticsManager::ProgressionStatus;
using Event = publisher::RecordingAnalytics::Event;

namespace {

// The manager owns the recording sink and the tests read it through the raw pointer `recorded`,
// which is valid only while the "Services" object exists. A test that destroys that object must
// not touch `recorded` afterwards. SetUp also replaces the save container, because consent and
// level are read from that static state.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = engine::Log::SetSink(
            [this](engine::Log::Level, std::string_view line) { logged.emplace_back(line); });
        SaveManager::NewContainer();
        auto sink = std::make_unique<publisher::RecordingAnalytics>();
        // The pointer has to be taken before the move on the next line, which leaves `sink` null.
        recorded = sink.get();
        world.CreateGameObject("Services").AddComponent<AnalyticsManager>(std::move(sink));
    }
    void TearDown() override { engine::Log::SetSink(previousSink); }

    engine::Log::Sink previousSink;
    std::vector<std::string> logged;
    engine::World world;
    publisher::RecordingAnalytics* recorded = nullptr;
};

TEST_F(AnalyticsTest, WithoutConsentNothingIsSent) {
    SaveManager::saveContainer.gdpr_accepted = false;
    AnalyticsManager::NewProgressionEvent(Status::Start, "first_app_launch");
    AnalyticsManager::NewDesignEvent("AbTesting:normal");
    AnalyticsManager::LevelProgressionEvent(Status::Start);
    AnalyticsManager::LevelProgressionEvent(Status::Fail);
    EXPECT_TRUE(recorded->events.empty());

    SaveManager::saveContainer.gdpr_accepted = true;
    AnalyticsManager::NewDesignEvent("AbTesting:normal");
    // The list holds this one event, so the four calls made without consent were dropped and not
    // kept for later sending. A design event has no status, which the recorder shows as an empty
    // string.
    EXPECT_EQ(recorded->events, (std::vector<Event>{{"design", "", "AbTesting:normal"}}));
}

TEST_F(AnalyticsTest, LevelEventsFollowTheStatusAndStopAtLevelFifty) {
    struct Case {
        int level;
        Status status;
        std::vector<Event> expected;
    };
    // Rows at 49 and 50 pin both sides of the limit. Start and Complete send "game" first and then
    // the level name, while Fail has no "game" event. At level 50 the level name falls away, so
    // Start still sends one event and Fail sends none. The order inside each list is compared too.
    const std::vector<Case> cases = {
        {1, Status::Start, {{"progression", "Start", "game"}, {"progression", "Start", "Level1"}}},
        {49, Status::Complete, {{"progression", "Complete", "game"}, {"progression", "Complete", "Level49"}}},
        {49, Status::Fail, {{"progression", "Fail", "Level49"}}},
        {50, Status::Start, {{"progression", "Start", "game"}}},
        {50, Status::Fail, {}},
        {120, Status::Complete, {{"progression", "Complete", "game"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + AnalyticsManager::StatusName(c.status));
        recorded->events.clear();
        // Only the level is set here. Consent comes from the fresh container, whose default must
        // allow sending or these cases would record nothing.
        SaveManager::saveContainer.progression.i_level = c.level;
        AnalyticsManager::LevelProgressionEvent(c.status);
        EXPECT_EQ(recorded->events, c.expected);
    }
}

TEST_F(AnalyticsTest, WithoutAManagerEventsAreDroppedQuietly) {
    // The immediate form is used because the next line expects `Instance()` to be null without a
    // Tick in between.
    world.DestroyImmediate(*world.Find("Services"));
    EXPECT_EQ(AnalyticsManager::Instance(), nullptr);
    AnalyticsManager::NewDesignEvent("dunk:doubleClick");  // must not crash
}

TEST(JsonLinesAnalyticsTest, AppendsOneOrderedLinePerEventAndSurvivesAnUnwritableFile) {
    // The process id keeps test processes running side by side out of each other's folder. Ids get
    // reused, so the folder is also emptied first: the sink appends, and a leftover file would
    // break the count of three lines below.
    const fs::path folder = fs::temp_directory_path() / ("dunkdash-analytics-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "analytics.jsonl";
    {
        // The inner block ends this sink before the next one opens the same file, as separate runs
        // of the game would.
        publisher::JsonLinesAnalytics sink(file);
        sink.RecordProgression("Start", "first_app_launch");
    }
    {
        // A second run appends rather than replacing the history.
        publisher::JsonLinesAnalytics sink(file);
        sink.RecordDesign("guiClick:rewardedAd:revive:try");
    }
    {
        // A name that is not UTF-8 (a gauge or variant name from a damaged file) is written with
        // replacement characters; the sink must not throw into the game loop.
        publisher::JsonLinesAnalytics sink(file);
        // Neither byte can occur in valid UTF-8. A hex escape takes in every hex digit that
        // follows it, and here the colon ends the second one.
        EXPECT_NO_THROW(sink.RecordDesign("dunk:\xff\xfe:good"));
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A fatal check, because the lines below index up to `lines[2]`.
    ASSERT_EQ(lines.size(), 3u);
    // The raw text is tested because parsing would lose the order: nlohmann::json keeps object
    // keys sorted. `rfind` with position 0 matches at the start of the line only.
    EXPECT_EQ(lines[0].rfind("{\"time\":\"", 0), 0u) << lines[0];
    const auto first = nlohmann::json::parse(lines[0]);
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(first["kind"], "progression");
    EXPECT_EQ(first["status"], "Start");
    EXPECT_EQ(first["name"], "first_app_launch");
    EXPECT_EQ(second["kind"], "design");
    // In the file the missing status of a design event is a JSON null, not an empty string.
    EXPECT_TRUE(second["status"].is_null());
    EXPECT_EQ(second["name"], "guiClick:rewardedAd:revive:try");
    // The two bad bytes become two replacement characters, one for each, and the text around them
    // is kept.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "dunk:\uFFFD\uFFFD:good");

    std::vector<std::string> logged;
    auto previous = engine::Log::SetSink([&](engine::Log::Level, std::string_view l) { logged.emplace_back(l); });
    // The parent folder does not exist and the sink does not create it, so the file cannot be
    // opened. Constructing the sink and recording two events must together log a single line.
    publisher::JsonLinesAnalytics broken(folder / "missing-folder" / "analytics.jsonl");
    broken.RecordDesign("a");
    broken.RecordDesign("b");
    // The sink captures the local `logged`, so it is taken out before the ASSERT below, which can
    // leave the function early.
    engine::Log::SetSink(previous);
    ASSERT_EQ(logged.size(), 1u) << "the failure is reported once, not per event";
    EXPECT_NE(logged[0].find("missing-folder"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
