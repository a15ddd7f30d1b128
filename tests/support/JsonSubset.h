#pragma once
// Whether every value of `expected` is in `actual` at the same place (objects may hold more keys,
// lists must match in length, numbers within 1e-4): what a file read and written back must keep.
// Keys starting with "notes" are the editors' own and are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

inline std::string JsonMismatch(const nlohmann::json& expected, const nlohmann::json& actual, const std::string& at) {
    if (expected.is_object()) {
        if (!actual.is_object()) return at + ": not an object in " + actual.dump();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (it.key().starts_with("notes")) continue;
            if (!actual.contains(it.key())) return at + "/" + it.key() + ": missing from " + actual.dump();
            std::string m = JsonMismatch(*it, actual[it.key()], at + "/" + it.key());
            if (!m.empty()) return m;
        }
        return {};
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size())
            return at + ": " + actual.dump() + " for " + expected.dump();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            std::string m = JsonMismatch(expected[i], actual[i], at + "/" + std::to_string(i));
            if (!m.empty()) return m;
        }
        return {};
    }
    if (expected.is_number() && actual.is_number()) {
        if (std::fabs(expected.get<double>() - actual.get<double>()) <= 1e-4) return {};
    } else if (expected == actual) {
        return {};
    }
    return at + ": " + actual.dump() + " for " + expected.dump();
}

inline ::testing::AssertionResult JsonContains(const nlohmann::json& expected, const nlohmann::json& actual) {
    const std::string m = JsonMismatch(expected, actual, "");
    if (m.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << m;
}

}  // namespace testsupport
