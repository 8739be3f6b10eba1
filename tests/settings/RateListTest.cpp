/*
 * Checks that RateFromIndex and IndexFromRate map the five offered rates to indexes 0 to 4 and
 * back, that any index outside that range throws ConversionError with the message of an empty-text
 * integer conversion, and that a rate not in the list has no index.
 */
#include "settings/RateList.h"

#include "settings/ConversionError.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(RateList, ConvertsEveryIndexBothWays) {
    const std::int32_t Rates[] = {9600, 19200, 38400, 57600, 115200};
    for (std::int32_t Index = 0; Index < 5; ++Index) {
        EXPECT_EQ(RateFromIndex(Index), Rates[Index]);
        EXPECT_EQ(IndexFromRate(Rates[Index]), Index);
    }
}

TEST(RateList, IndexOutsideListFailsAsEmptyTextConversion) {
    // Each index is one past either end, further out, or an integer extreme, and every one of them
    // must throw rather than return a rate.
    for (const std::int32_t Index : {-1, 5, 9, INT_MIN, INT_MAX}) {
        try {
            RateFromIndex(Index);
            ADD_FAILURE() << "index " << Index << " gave a rate";
        } catch (const ConversionError& E) {
            EXPECT_STREQ(E.what(), "'' is not a valid integer value");
        }
    }
}

TEST(RateList, RateNotOfferedHasNoIndex) {
    for (const std::int32_t Rate : {0, -9600, 4800, 14400, 230400})
        EXPECT_EQ(IndexFromRate(Rate), std::nullopt) << Rate;
}

} // namespace
