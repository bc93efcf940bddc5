/*
 * Runs tables of operand pairs through the Coins add, subtract and multiply functions: a result
 * that fits in an int must be exact, and one that does not must stop at INT_MAX or INT_MIN.
 */
#include "match/coins.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Case {
    int a;
    int b;
    int expected;
};

}  // namespace

TEST(Coins, AddSaturatesAtBothLimits) {
    for (const Case c : {Case{2000, 500, 2500}, Case{-3, 2, -1}, Case{INT_MAX, 1, INT_MAX}, Case{INT_MAX - 5, 5, INT_MAX},
                         Case{INT_MAX - 5, 6, INT_MAX}, Case{INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN, -1, INT_MIN},
                         Case{INT_MIN, INT_MIN, INT_MIN}, Case{INT_MIN, INT_MAX, -1}}) {
        EXPECT_EQ(Coins::Add(c.a, c.b), c.expected) << c.a << " + " << c.b;
    }
}

TEST(Coins, SubSaturatesAtBothLimits) {
    // 0 - INT_MIN is 2147483648, one above INT_MAX, so it clamps, while -1 - INT_MIN is exactly
    // INT_MAX.
    for (const Case c : {Case{2000, 500, 1500}, Case{0, 1, -1}, Case{INT_MIN, 1, INT_MIN}, Case{INT_MIN + 1, 1, INT_MIN},
                         Case{INT_MAX, -1, INT_MAX}, Case{0, INT_MIN, INT_MAX}, Case{-1, INT_MIN, INT_MAX},
                         Case{INT_MIN, INT_MAX, INT_MIN}}) {
        EXPECT_EQ(Coins::Sub(c.a, c.b), c.expected) << c.a << " - " << c.b;
    }
}

TEST(Coins, MulSaturatesAtBothLimits) {
    // 65536 * 65536 is 2^32, whose low 32 bits are 0, so a wrapped product would show up here.
    // -65536 * 32768 is exactly INT_MIN.
    for (const Case c : {Case{250, 2, 500}, Case{-7, 3, -21}, Case{0, INT_MIN, 0}, Case{INT_MAX, 2, INT_MAX},
                         Case{INT_MIN, -1, INT_MAX}, Case{INT_MIN, 2, INT_MIN}, Case{INT_MAX, -2, INT_MIN},
                         Case{INT_MIN, INT_MIN, INT_MAX}, Case{65536, 65536, INT_MAX}, Case{-65536, 32768, INT_MIN}}) {
        EXPECT_EQ(Coins::Mul(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
}
