#pragma once
// Small text helpers shared by every reader of text: the comma-separated tables (no quoting, no
// escaping), the save file, rich text tags and the command line split, trim and read numbers the
// same way, so they share these.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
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
inline constexpr std::string_view kBlanks = " \t\r\n\v\f";
inline bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

// `s` without the characters of `strip` at either end (blanks unless told: the CR an editor that
// writes CRLF leaves at line ends goes with them).
inline std::string_view Trim(std::string_view s, std::string_view strip = kBlanks) {
    while (!s.empty() && strip.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    while (!s.empty() && strip.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

// The number `text` spells out, blanks around it aside, or nothing when any other character is
// left over. Decimal only, with a point (never the system language's comma: from_chars does not
// look at the locale) and, for floating types, an optional exponent; one leading '+' is allowed, as
// other writers of the same files put it. A value out of the type's range is no number, nor are
// "inf" and "nan": a reader that has words for them checks those first.
template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
std::optional<T> ParseNumber(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// `s` with every blank removed, not only those at the ends.
inline std::string RemoveBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (!IsBlank(c)) out += c;
    return out;
}

}  // namespace engine
