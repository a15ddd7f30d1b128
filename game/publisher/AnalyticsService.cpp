#include "game/publisher/AnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace publisher {
namespace {

// "2026-12-22T23:04:44.123Z": sortable, unambiguous across time zones.
std::string UtcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char full[40];
    std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
    return full;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file_) : file(std::move(file_)) {}

void JsonLinesAnalytics::RecordProgression(std::string_view status, std::string_view name) {
    Append("progression", status, name);
}

void JsonLinesAnalytics::RecordDesign(std::string_view name) { Append("design", {}, name); }

void JsonLinesAnalytics::Append(std::string_view kind, std::string_view status, std::string_view name) {
    if (failed) return;
    if (!out.is_open()) {
        out.open(file, std::ios::app | std::ios::binary);
        if (!out) {
            failed = true;
            engine::Log::Error("Analytics: cannot open ", file.string(), " for appending; events are dropped");
            return;
        }
    }
    // Ordered, so every line reads time, kind, status, name.
    nlohmann::ordered_json line = {
        {"time", UtcTimestamp()},
        {"kind", kind},
        {"status", status.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(status)},
        {"name", name},
    };
    // Names are the game's own, but one read from a damaged file may not be UTF-8: write it with
    // replacement characters rather than throw into the game loop.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.flush();
    if (!out) {
        failed = true;
        engine::Log::Error("Analytics: writing ", file.string(), " failed; later events are dropped");
    }
}

}  // namespace publisher
