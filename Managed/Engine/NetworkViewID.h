#pragma once

#include <cstdint>

namespace DerozEngine
{
// The identifier of a replicated object; all zero when unassigned. A type of
// 1 marks an identifier saved with a scene.
struct NetworkViewID
{
    uint32_t levelPrefix;
    uint32_t id;
    uint32_t type;
};
} // namespace DerozEngine
