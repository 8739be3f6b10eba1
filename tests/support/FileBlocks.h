#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The blocks of an Intel HEX file as (address, data) pairs, to compare a panel's flash with the
// image it was sent.
using Blocks = std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>>;
Blocks BlocksOf(const std::string& Path);
