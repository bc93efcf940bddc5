#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

/// Readable names for the cases of parameterised suites, so `ctest -N` reads as sentences.
namespace casenames {

/// A case's description as a test-name part: letters and digits are kept, and every other run
/// of characters starts a new capitalised word ("first card is both" -> "FirstCardIsBoth").
inline std::string Identifier(std::string_view text) {
    std::string out;
    bool startWord = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0) {
            startWord = true;
            continue;
        }
        out += startWord ? static_cast<char>(std::toupper(u)) : c;
        startWord = false;
    }
    return out.empty() ? std::string("Unnamed") : out;
}

/// Name generator for case structs with a `name` member.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return Identifier(info.param.name);
    }
};

}  // namespace casenames
