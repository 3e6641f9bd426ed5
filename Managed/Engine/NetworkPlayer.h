#pragma once

#include <cstdint>

namespace DerozEngine
{
// A peer of the legacy networking: its index in the network manager, -1
// when unassigned.
struct NetworkPlayer
{
    int32_t index;
};
} // namespace DerozEngine
