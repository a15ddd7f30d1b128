#pragma once
// Checks for programming errors: a required reference left unset, a call made in the wrong
// state. The message says how to fix the cause, not only what is wrong:
//
//   engine::Assert(fadeScreen != nullptr, "SC_UIManager needs a 'fadeScreen': set it in the UI scene file");
//   Image& fade = engine::Require(fadeScreen, "SC_UIManager needs a 'fadeScreen': set it in the UI scene file");
//
// A failed check logs the message with the file and line of the check and throws AssertionError.
// Out of a component's hook that is a fault: the world switches the component off and the game
// goes on (World::Fault), so one broken piece does not end the run.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class AssertionError : public std::logic_error {
public:
    AssertionError(std::string message, std::string fileName, unsigned line)
        : std::logic_error(std::move(message)), file(std::move(fileName)), lineNumber(line) {}
    // The check's file name (no folders) and line.
    const std::string& fileName() const { return file; }
    unsigned line() const { return lineNumber; }

private:
    std::string file;
    unsigned lineNumber;
};

// Where a check is written, taken at the call as std::source_location takes it. The library's own
// needs a compiler builtin that clang 14 (the fuzz build's compiler) lacks; these two it has.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return SourceLocation(file, line);
    }
    constexpr const char* file_name() const { return file; }
    constexpr unsigned line() const { return lineNumber; }

private:
    constexpr SourceLocation(const char* file, unsigned line) : file(file), lineNumber(line) {}
    const char* file;
    unsigned lineNumber;
};

// Logs "<file>:<line>: <howToFix>" as an error and throws AssertionError with that text.
[[noreturn]] void FailAssertion(std::string_view howToFix, SourceLocation where = SourceLocation::current());

inline void Assert(bool condition, std::string_view howToFix, SourceLocation where = SourceLocation::current()) {
    if (!condition) FailAssertion(howToFix, where);
}

// The pointed-to object, for a reference that must be set.
template <class T>
T& Require(T* pointer, std::string_view howToFix, SourceLocation where = SourceLocation::current()) {
    if (!pointer) FailAssertion(howToFix, where);
    return *pointer;
}

}  // namespace engine
