#pragma once

#include <cstdint>

namespace DerozEngine
{
class Object;
class RectTransform;

// Records which properties of a rect transform a layout component drives, for
// the editor; at run time both operations return at once. Masks: 0x1000 size
// delta x, 0x2000 size delta y, 0x3F06 anchors, anchored position and size
// delta.
struct DrivenPropertyTracker
{
    void Add(Object*, RectTransform*, int32_t) {}
    void Clear() {}
};
} // namespace DerozEngine
