/*
 * Gets the active colour space from a registered query, remembers the last real answer, and
 * converts single channel values between gamma and linear.
 */
#include "Runtime/Core/Math/ColorSpace.h"

#include <atomic>
#include <cmath>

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
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // registers a query in between.
    const ActiveColorSpaceQuery query = gActiveColorSpaceQuery.load();
    const int colorSpace = query != nullptr ? query() : -1;
    // Returning here keeps an earlier cached answer from being overwritten by -1.
    if (colorSpace == -1)
        return -1;
    gCachedActiveColorSpace.store(colorSpace);
    return colorSpace;
}

int GetCachedActiveColorSpace()
{
    return gCachedActiveColorSpace.load();
}

float GammaToLinearSpace(const float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    // For example, 0.5 becomes (0.555 / 1.055)^2.4, about 0.214.
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(const float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}
