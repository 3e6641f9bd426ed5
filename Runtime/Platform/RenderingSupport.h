#pragma once

#include <cstdint>

// What the application controller's frame loop and rendering-interface
// choice read from the engine's settings.

// The first `limit` entries of a graphics interface list (device types 16
// Metal, 11 OpenGL ES 3, 8 OpenGL ES 2) as rendering interfaces (the graphics
// device layer's numbers: 4 Metal, 3 OpenGL ES 3, 2 OpenGL ES 2), in order,
// other entries skipped; when nothing remains, the single entry OpenGL ES 2.
// Writes at most limit entries (at least one) and answers the count.
int MapGraphicsAPIsToRenderingAPIs(const int32_t* graphicsAPIs, int count, int limit, int* renderingAPIs);
// The same over the build settings' list (empty without build settings).
int GetPreferredRenderingAPIs(int limit, int* renderingAPIs);

// The engine's target frame rate for the display link: below 1 (unset)
// gives 30, above 60 gives 60.
int GetClampedTargetFrameRate();
// Display ticks per frame for a frame rate: below 1 gives 1; otherwise 60 / fps
// in single precision, truncated, at least 1.
int FrameIntervalForFrameRate(int framesPerSecond);

// The player setting iosAppInBackgroundBehavior: 0 and 1 pause the engine
// when the application resigns; other values leave it running.
int GetBackgroundBehavior();
