#include "settings/RateList.h"

#include "settings/ConversionError.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(RateList, ConvertsEveryIndexBothWays) {
    const std::int32_t rates[] = {9600, 19200, 38400, 57600, 115200};
    for (std::int32_t index = 0; index < 5; ++index) {
        EXPECT_EQ(RateFromIndex(index), rates[index]);
        EXPECT_EQ(IndexFromRate(rates[index]), index);
    }
}

TEST(RateList, IndexOutsideListFailsAsEmptyTextConversion) {
    for (const std::int32_t index : {-1, 5, 9, INT_MIN, INT_MAX}) {
        try {
            RateFromIndex(index);
            ADD_FAILURE() << "index " << index << " gave a rate";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), "'' is not a valid integer value");
        }
    }
}

TEST(RateList, RateNotOfferedHasNoIndex) {
    for (const std::int32_t rate : {0, -9600, 4800, 14400, 230400})
        EXPECT_EQ(IndexFromRate(rate), std::nullopt) << rate;
}

} // namespace
