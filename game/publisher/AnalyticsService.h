#pragma once
// Where the game's analytics events go. The game only records; transport and batching belong
// to the service. The desktop build keeps events in a local JSON-lines file so a player (or a
// test) can read exactly what would have been reported.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace publisher {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // `status` is the progression status by name ("Start", "Complete", "Fail", "Undefined").
    virtual void RecordProgression(std::string_view status, std::string_view name) = 0;
    virtual void RecordDesign(std::string_view name) = 0;
};

// Appends one line per event, {"time":…,"kind":…,"status":…,"name":…}, flushed at once so a
// crash loses nothing already recorded. A file that cannot be opened is reported once; the
// game goes on without analytics.
class JsonLinesAnalytics : public AnalyticsService {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);

    void RecordProgression(std::string_view status, std::string_view name) override;
    void RecordDesign(std::string_view name) override;

    const std::filesystem::path& path() const { return file; }

private:
    void Append(std::string_view kind, std::string_view status, std::string_view name);

    std::filesystem::path file;
    std::ofstream out;
    bool failed = false;
};

// Keeps events in memory, for tests.
class RecordingAnalytics : public AnalyticsService {
public:
    struct Event {
        std::string kind;    // "progression" or "design"
        std::string status;  // empty for design events
        std::string name;
        bool operator==(const Event&) const = default;
    };

    void RecordProgression(std::string_view status, std::string_view name) override {
        events.push_back({"progression", std::string(status), std::string(name)});
    }
    void RecordDesign(std::string_view name) override { events.push_back({"design", "", std::string(name)}); }

    std::vector<Event> events;
};

}  // namespace publisher
