/*
 * Checks that PortNameLess orders port names as a person would: numeric tails compare by value, so
 * ttyUSB2 precedes ttyUSB10, a bare prefix comes before any numbered name, and a leading zero
 * sorts first.
 */
#include "link/PortNameOrder.h"

#include <gtest/gtest.h>

namespace {

struct OrderCase {
    const char* First;
    const char* Second;
};

void PrintTo(const OrderCase& Case, std::ostream* Out) {
    *Out << Case.First << "_" << Case.Second;
}

class PortNames : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PortNames, SortAsAPersonWould) {
    // Each pair is tested both ways, so the order must be strict.
    EXPECT_TRUE(PortNameLess(GetParam().First, GetParam().Second));
    EXPECT_FALSE(PortNameLess(GetParam().Second, GetParam().First));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PortNames,
    ::testing::Values(OrderCase{"ttyUSB0", "ttyUSB1"}, OrderCase{"ttyUSB2", "ttyUSB10"},
                      OrderCase{"ttyACM9", "ttyUSB0"}, OrderCase{"COM2", "COM10"},
                      OrderCase{"ttyUSB", "ttyUSB0"}, OrderCase{"ttyUSB01", "ttyUSB1"}));

TEST(PortNames, SameNameIsNotLess) {
    EXPECT_FALSE(PortNameLess("ttyUSB3", "ttyUSB3"));
}

} // namespace
