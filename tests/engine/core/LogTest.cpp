// What reaches the log from a line that quotes outside input: escapes a terminal would obey are
// written out, text in UTF-8 stays readable, and a huge value cannot make a huge line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::Log;

TEST(LogLine, ControlCharactersAndBrokenUtf8AreWrittenOut) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"save: \"\x1b[2J\x1b]0;owned\x07\"", "save: \"\\x1b[2J\\x1b]0;owned\\x07\""},  // clear screen, retitle, bell
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"Müller, 日本, 🏀", "Müller, 日本, 🏀"},  // well-formed UTF-8 passes as it is
        {"csi \xc2\x9b"
         "31m",
         "csi \\xc2\\x9b31m"},                           // a C1 control, written as UTF-8
        {"lone \xff and \x80", "lone \\xff and \\x80"},  // not UTF-8 at all
        {"cut \xe6\x97", "cut \\xe6\\x97"},              // a sequence cut short by the file's end
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},    // a slash in disguise
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
    };
    for (const auto& k : cases) EXPECT_EQ(Log::Printable(k.in), k.out) << k.in;
}

TEST(LogLine, AHugeValueKeepsTheLineShortWithItsStartAndItsEnd) {
    // A 5 MB cell of a table quoted in an error, multibyte characters all along, so that both cuts
    // fall inside one unless they are moved off it.
    std::string cell;
    while (cell.size() < 5'000'000) cell += "ü日";
    const std::string line = "names.csv: row 2: \"" + cell + "\"; the cells past column 3 are ignored";
    const std::string printed = Log::Printable(line);
    EXPECT_LE(printed.size(), Log::kMaxLineBytes + 64);
    EXPECT_EQ(printed.rfind("names.csv: row 2: \"", 0), 0u);
    EXPECT_TRUE(printed.ends_with("\"; the cells past column 3 are ignored"));
    EXPECT_NE(printed.find(" bytes left out ...] "), std::string::npos);
    EXPECT_EQ(Log::Printable(printed), printed) << "the cuts split a character";
}

TEST(LogLine, TheSinkReceivesThePrintableLine) {
    std::vector<std::string> lines;
    Log::Sink previous = Log::SetSink([&](Log::Level, std::string_view m) { lines.emplace_back(m); });
    Log::Error("version \"", std::string("1.0\x1b[31m"), "\"");
    Log::SetSink(std::move(previous));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "version \"1.0\\x1b[31m\"");
}

}  // namespace
