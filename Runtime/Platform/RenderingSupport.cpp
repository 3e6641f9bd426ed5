/*
 * Turns engine settings into the plain integers a frame loop works with: rendering interfaces, a
 * frame rate, a display interval and a background behavior. Missing settings objects and
 * out-of-range rates give fixed fallbacks rather than errors.
 */
#include "Runtime/Platform/RenderingSupport.h"

#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

int MapGraphicsAPIsToRenderingAPIs(const int32_t* graphicsAPIs, const int count, const int limit, int* renderingAPIs)
{
    int written = 0;
    // The limit bounds the entries looked at, not those written: with limit 2, the list {99, 16,
    // 8} gives just 4, since 8 is not reached.
    const int looked = count < limit ? count : limit;
    for (int i = 0; i < looked; ++i)
    {
        switch (graphicsAPIs[i])
        {
        case 16:
            renderingAPIs[written++] = 4;
            break;
        case 11:
            renderingAPIs[written++] = 3;
            break;
        case 8:
            renderingAPIs[written++] = 2;
            break;
        default:
            break;
        }
    }
    if (written == 0 && limit > 0)
        renderingAPIs[written++] = 2;
    return written;
}

int GetPreferredRenderingAPIs(const int limit, int* renderingAPIs)
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    if (build == nullptr)
        return MapGraphicsAPIsToRenderingAPIs(nullptr, 0, limit, renderingAPIs);
    return MapGraphicsAPIsToRenderingAPIs(build->m_GraphicsAPIs.data(), static_cast<int>(build->m_GraphicsAPIs.size()),
                                          limit, renderingAPIs);
}

int GetClampedTargetFrameRate()
{
    const int rate = GetTargetFrameRate();
    if (rate < 1)
        return 30;
    return rate > 60 ? 60 : rate;
}

int FrameIntervalForFrameRate(const int framesPerSecond)
{
    if (framesPerSecond < 1)
        return 1;
    // 25 frames per second gives 2.4, truncated to 2; a rate above 60 truncates to 0, which the
    // next line raises to 1.
    const int interval = static_cast<int>(60.0f / static_cast<float>(framesPerSecond));
    return interval < 1 ? 1 : interval;
}

int GetBackgroundBehavior()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}
