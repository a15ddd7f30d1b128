// Text helpers every reader shares: Trim takes off blanks (or the characters it is given) at the
// ends only, and ParseNumber reads a whole number or nothing, the same way for every type.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Strings.h"

using namespace engine;

namespace {

TEST(Strings, TrimTakesOffBlanksOrTheGivenCharactersAtTheEndsOnly) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim("\v\f"), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("x"), "x");
    EXPECT_EQ(Trim(" \"'40' \"", " \"'"), "40");
    EXPECT_EQ(Trim("\t40\t", " \"'"), "\t40\t");  // only what it is given
}

template <class T>
struct NumberCase {
    std::string_view text;
    std::optional<T> expected;
};

TEST(Strings, ParseNumberReadsTheWholeTrimmedTextAsAnInteger) {
    const NumberCase<int> cases[] = {
        {"42", 42},
        {" 42\r\n", 42},
        {"+7", 7},
        {"-3", -3},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},  // one past int
        {std::string_view("1000000000000000000000000000000000000000000000000000000000000000000000000"), std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"4x", std::nullopt},
        {"4 4", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumber<int>(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseNumber<std::uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(ParseNumber<std::uint32_t>("-1"), std::nullopt);
}

TEST(Strings, ParseNumberReadsFiniteDecimalsWithAPointWhateverTheLocale) {
    // A system language that writes a comma for the point must not change what is read.
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    const NumberCase<float> cases[] = {
        {"0.25", 0.25f},       {" 0.25\t", 0.25f},     {"+1.5", 1.5f},          {"-1.5", -1.5f},
        {"3", 3.0f},           {".5", 0.5f},           {"1E3", 1000.0f},        {"1e-3", 0.001f},
        {"1,5", std::nullopt}, {"1.5f", std::nullopt}, {"1e400", std::nullopt},  // past float
        {"inf", std::nullopt}, {"-INF", std::nullopt}, {"nan", std::nullopt},   {"", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumber<float>(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseNumber<double>("1e300"), 1e300);
    EXPECT_EQ(ParseNumber<double>("1e400"), std::nullopt);
    if (german) std::setlocale(LC_ALL, "C");
}

}  // namespace
