/*
 * Converts between a position in RateList and the rate stored there, in both directions.
 */
#include "settings/RateList.h"

#include "settings/ConversionError.h"

#include <algorithm>
#include <cstddef>

std::int32_t RateFromIndex(std::int32_t Index) {
    // Index 5 or -1 throws. The negative test runs before the cast, so -1 never becomes a huge
    // size_t.
    if (Index < 0 || static_cast<std::size_t>(Index) >= RateList.size())
        throw ConversionError("");
    return RateList[static_cast<std::size_t>(Index)];
}

std::optional<std::int32_t> IndexFromRate(std::int32_t BitsPerSecond) {
    // This is a linear search for an exact match: 57600 gives 3, and 56000 gives nullopt.
    const auto Found = std::find(RateList.begin(), RateList.end(), BitsPerSecond);
    if (Found == RateList.end())
        return std::nullopt;
    return static_cast<std::int32_t>(Found - RateList.begin());
}
