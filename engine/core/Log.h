#pragma once
// Plain leveled logging to standard error. Tests can swap the sink to read what was logged.
#include <cstddef>
#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };
    using Sink = std::function<void(Level, std::string_view)>;

    // Messages below this level are dropped before they are formatted.
    static void SetLevel(Level level);
    static Level GetLevel();
    // Replaces the standard-error sink; an empty sink restores it. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // The message of a caught exception, for a log line: what() of a std::exception, else a
    // phrase saying it was none.
    static std::string Describe(const std::exception_ptr& error);

    // What a line becomes before it reaches the sink. Log lines quote values read from files, and a
    // file is outside input: control characters (a terminal's escape sequences among them) and
    // bytes that are not UTF-8 are written as \xNN (\n, \r and \t by name), and a line longer
    // than kMaxLineBytes keeps its start and its end (where the consequence is said) around a
    // note of how much was left out.
    static std::string Printable(std::string_view message);
    static constexpr std::size_t kMaxLineBytes = 1024;

    template <class... A>
    static void Debug(const A&... parts) {
        Write(Level::Debug, parts...);
    }
    template <class... A>
    static void Info(const A&... parts) {
        Write(Level::Info, parts...);
    }
    template <class... A>
    static void Warning(const A&... parts) {
        Write(Level::Warning, parts...);
    }
    template <class... A>
    static void Error(const A&... parts) {
        Write(Level::Error, parts...);
    }

    template <class... A>
    static void Write(Level level, const A&... parts) {
        if (level < threshold) return;
        std::ostringstream out;
        (out << ... << parts);
        Emit(level, out.str());
    }

private:
    static void Emit(Level level, std::string_view message);
    static inline Level threshold = Level::Info;
};

}  // namespace engine
