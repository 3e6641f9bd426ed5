#pragma once

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"

class Texture;
class Texture2D;

// The overlays drawn over each display after its cameras: the corner
// watermark of a development build and, during the first 4.5 seconds, the
// engine's splash screen (which covers the whole frame).

// Where the overlays get their time, textures and drawing; an entry left null
// uses the engine's own (time since start-up, the built-in resources, screen
// texture drawing, the player settings).
struct StartupOverlayServices
{
    double (*timeSinceStartup)();
    Texture2D* (*loadBuiltinTexture)(const char* name);
    void (*drawTexture)(const Rectf& rect, Texture* texture, ColorRGBA32 color);
    bool (*isSplashScreenEnabled)();
};
void SetStartupOverlayServices(const StartupOverlayServices& services);

// The per-display step (sRGB writes are off).
void DrawStartupOverlays();
// Draws the texture in the bottom-right corner; its data height, 0 without it.
int DrawCornerWatermark(Texture2D* watermark, int bottomOffset);
// One splash frame at the time since start-up, in seconds.
void DrawSplashScreen(double time);
bool IsSplashScreenEnabled();
// The cached built-in texture, looked up again while it is missing.
Texture2D* GetWatermarkTexture(const char* name);
// The splash's opacity at a time: 1 until 3.8 s, fading out by 4.5 s.
float GetSplashAlpha(double time);

// Test support: forgets the cached watermark.
void ResetStartupOverlaysForTests();
