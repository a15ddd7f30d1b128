#pragma once
// Small text helpers for the game's comma-separated tables (no quoting, no escaping): each
// table reader splits rows and cells the same way, so they share these.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every piece between separators, empty pieces included: "a,,b" gives {"a", "", "b"} and a
// trailing separator gives a last empty piece. The views point into `text`.
inline std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) return parts;
        begin = end + 1;
    }
}

// The C locale's white space, whatever the system language.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// `s` with every blank removed, not only those at the ends.
inline std::string RemoveBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (!IsBlank(c)) out += c;
    return out;
}

}  // namespace engine
