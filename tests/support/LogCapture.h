#pragma once
// Collects what is logged at error level while it lives, and hides everything from standard error.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace test_support {

struct LogCapture {
    std::vector<std::string> errors;
    engine::Log::Sink previous = engine::Log::SetSink([this](engine::Log::Level level, std::string_view message) {
        if (level == engine::Log::Level::Error) errors.emplace_back(message);
    });
    LogCapture() = default;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { engine::Log::SetSink(std::move(previous)); }
};

}  // namespace test_support
