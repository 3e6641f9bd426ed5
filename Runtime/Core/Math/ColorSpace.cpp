#include "Runtime/Core/Math/ColorSpace.h"

#include <atomic>

namespace
{
std::atomic<ActiveColorSpaceQuery> gActiveColorSpaceQuery{nullptr};
std::atomic<int> gCachedActiveColorSpace{-1};
} // namespace

void SetActiveColorSpaceQuery(const ActiveColorSpaceQuery query)
{
    gActiveColorSpaceQuery.store(query);
}

int GetActiveColorSpace()
{
    const ActiveColorSpaceQuery query = gActiveColorSpaceQuery.load();
    const int colorSpace = query != nullptr ? query() : -1;
    if (colorSpace == -1)
        return -1;
    gCachedActiveColorSpace.store(colorSpace);
    return colorSpace;
}

int GetCachedActiveColorSpace()
{
    return gCachedActiveColorSpace.load();
}
