// Assertions: the fix in the message, the place of the check, an engine error rather than an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "tests/support/LogCapture.h"

using namespace engine;

using test_support::LogCapture;

TEST(Assert, AFailedCheckLogsOnceWithItsPlaceAndThrowsTheFix) {
    LogCapture log;
    const char* fix = "SC_UIManager needs a 'fadeScreen': set it in the UI scene file";
    EXPECT_NO_THROW(Assert(true, fix));
    EXPECT_TRUE(log.errors.empty());

    const unsigned line = __LINE__ + 2;
    try {
        Assert(false, fix);
        FAIL() << "no throw";
    } catch (const AssertionError& e) {
        EXPECT_EQ(e.fileName(), "AssertTest.cpp");
        EXPECT_EQ(e.line(), line);
        EXPECT_EQ(std::string(e.what()), "AssertTest.cpp:" + std::to_string(line) + ": " + fix);
    }
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "AssertTest.cpp:" + std::to_string(line) + ": " + fix);
}

TEST(Assert, RequireGivesTheReferenceOrFails) {
    LogCapture log;
    int value = 7;
    int* set = &value;
    int* unset = nullptr;
    EXPECT_EQ(&Require(set, "never shown"), &value);
    EXPECT_THROW(Require(unset, "Ball needs a 'rigidbody': add one to the ball template"), AssertionError);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Ball needs a 'rigidbody'"), std::string::npos);
    // An engine error a caller can catch as a logic error, never an abort.
    EXPECT_THROW(Assert(false, "x"), std::logic_error);
}
