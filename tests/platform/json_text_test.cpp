/*
 * Parses each sample text with platform::ParseJson under a depth limit of three and compares the
 * compact dump of what survives with the expected text, one parameterized test per case.
 */
#include "platform/services/json_text.hpp"

#include "support/case_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A text and what is left of it when nothing may nest more than three deep.
struct DepthCase {
    const char* name;
    std::string text;
    std::string kept;  ///< compact; empty: not JSON
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct's
// raw bytes.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, LeavesOutWhatNestsTooDeep) {
    const nlohmann::json value = platform::ParseJson(GetParam().text, 3);
    // A discarded value would dump as a placeholder word, so it is mapped to the empty string that
    // marks rejected text.
    EXPECT_EQ(value.is_discarded() ? std::string() : value.dump(), GetParam().kept);
}

// The outermost bracket is level one. In the second case the objects and array around b fill
// levels one to three, so b's array is the fourth and goes, while c stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDepth,
    ::testing::Values(DepthCase{"three deep is kept", R"({"a": [{"b": 1}]})", R"({"a":[{"b":1}]})"},
                      DepthCase{"a fourth level is dropped with its member", R"({"a": [{"b": [1], "c": 2}], "d": 3})",
                                R"({"a":[{"c":2}],"d":3})"},
                      DepthCase{"an element too deep is dropped", R"([[[1], [[2], 3]]])", R"([[[1],[3]]])"},
                      DepthCase{"brackets inside a string count for nothing", R"({"a": "[[[[{{{{"})",
                                R"({"a":"[[[[{{{{"})"},
                      DepthCase{"nesting 200000 deep", "{\"x\": " + std::string(200000, '[') +
                                                           std::string(200000, ']') + ", \"y\": 1}",
                                R"({"x":[[]],"y":1})"},
                      DepthCase{"unclosed brackets are no JSON", std::string(100000, '['), ""},
                      DepthCase{"text cut short is no JSON", R"({"a": [1, 2)", ""}),
    casenames::ByName{});

}  // namespace
