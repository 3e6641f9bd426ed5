/*
 * Draws the debug build's corner watermark and, while enabled, the timed splash over the screen.
 * DrawStartupOverlays is the entry: it checks the device, then the build settings, then the splash
 * clock. Time, texture loading, drawing and the splash switch go through gOverlayServices, where a
 * null entry falls back to the Default function beside it. The watermark is cached by instance ID
 * between calls, while the splash textures are requested again for each splash frame.
 */
#include "Runtime/Graphics/Cameras/StartupOverlays.h"

#include <algorithm>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/GUITexture.h"
#include "Runtime/Graphics/Cameras/RenderTargetClears.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
constexpr const char* kWatermarkName = "DerozWaterMark-dev.png";
constexpr const char* kSplashLogoName = "DerozSplash-cube.png";
constexpr const char* kSplashTextName = "DerozSplash-text.png";
constexpr double kSplashDuration = 4.5;
// Fade start plus fade length equals the duration, 3.8 + 0.7 = 4.5, so the images reach zero alpha
// just as the splash ends. Change the three together.
constexpr double kSplashFadeStart = 3.8;
constexpr double kSplashFadeLength = 0.7;
constexpr int kWatermarkOffset = 3;

StartupOverlayServices gOverlayServices = {};
int32_t gWatermarkInstanceID = 0;
// The dynamic VBO's frame index the splash advances when it ends its own frame.
uint16_t gSplashVBOFrame = 0;

double DefaultTimeSinceStartup()
{
    return GetTimeSinceStartup();
}

Texture2D* DefaultLoadBuiltinTexture(const char* const name)
{
    BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    // The overlay textures are not in every resource table: an absent entry
    // skips its overlay without the lookup's error, which would repeat every frame.
    if (resources == nullptr || resources->GetResourceInstanceID(Texture2D::kClassID, name) == 0)
        return nullptr;
    Object* const object = resources->GetResource(Texture2D::kClassID, name);
    return object != nullptr && object->IsDerivedFromClass(Texture2D::kClassID) ? static_cast<Texture2D*>(object)
                                                                                : nullptr;
}

void DefaultDrawTexture(const Rectf& rect, Texture* const texture, const ColorRGBA32 color)
{
    DrawGUITexture(rect, texture, color, nullptr);
}

bool DefaultSplashScreenEnabled()
{
    // The stored player settings carry no splash flag: the scene shows from
    // the first frame unless a host turns the splash on.
    return false;
}

double TimeSinceStartup()
{
    return gOverlayServices.timeSinceStartup != nullptr ? gOverlayServices.timeSinceStartup()
                                                        : DefaultTimeSinceStartup();
}

Texture2D* LoadBuiltinTexture(const char* const name)
{
    return gOverlayServices.loadBuiltinTexture != nullptr ? gOverlayServices.loadBuiltinTexture(name)
                                                          : DefaultLoadBuiltinTexture(name);
}

void DrawOverlayTexture(const Rectf& rect, Texture* const texture, const ColorRGBA32 color)
{
    if (gOverlayServices.drawTexture != nullptr)
        gOverlayServices.drawTexture(rect, texture, color);
    else
        DefaultDrawTexture(rect, texture, color);
}

void ScreenSize(int& width, int& height)
{
    const ScreenManager* const screen = GetScreenManagerPtr();
    // Without a screen manager the size is 0 by 0, and callers carry on with that.
    width = screen != nullptr ? screen->GetWidth() : 0;
    height = screen != nullptr ? screen->GetHeight() : 0;
}

// The whole screen as viewport and a pixel projection over it.
void LoadScreenPixelMatrix(GfxDevice& device, const int width, const int height)
{
    const Rectf whole(0.0f, 0.0f, float(width), float(height));
    device.SetViewport(RectInt(0, 0, width, height));
    LoadPixelMatrix(whole, device, true, false);
}
} // namespace

void SetStartupOverlayServices(const StartupOverlayServices& services)
{
    // Replaces the whole table: an entry left null in services returns to its default even if it
    // was set before.
    gOverlayServices = services;
}

bool IsSplashScreenEnabled()
{
    return gOverlayServices.isSplashScreenEnabled != nullptr ? gOverlayServices.isSplashScreenEnabled()
                                                             : DefaultSplashScreenEnabled();
}

Texture2D* GetWatermarkTexture(const char* const name)
{
    // While the cached texture is alive it is returned whatever name is passed; the name counts
    // only when something has to be loaded.
    if (gWatermarkInstanceID != 0)
    {
        // Holding the ID rather than a pointer lets a destroyed texture be noticed here and loaded
        // again.
        Object* const object = Object::IDToPointer(gWatermarkInstanceID);
        if (object != nullptr && object->IsDerivedFromClass(Texture2D::kClassID))
            return static_cast<Texture2D*>(object);
        gWatermarkInstanceID = 0;
    }
    Texture2D* const texture = LoadBuiltinTexture(name);
    // A failed load stores 0, so the next call tries again.
    gWatermarkInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    return texture;
}

float GetSplashAlpha(const double time)
{
    // Clamping keeps alpha at 1 before the fade starts and at 0 after it ends.
    const float u = float(std::clamp((time - kSplashFadeStart) / kSplashFadeLength, 0.0, 1.0));
    // One minus a smoothstep, so the fade starts and ends gently. At time 4.15, u is 0.5 and alpha
    // is 1 - (0.75 - 0.25) = 0.5; at 3.975, u is 0.25 and alpha is about 0.84.
    return 1.0f - (3.0f * u * u - 2.0f * u * u * u);
}

// Returns the height drawn in pixels, or 0 when there is no texture.
int DrawCornerWatermark(Texture2D* const watermark, const int bottomOffset)
{
    if (watermark == nullptr)
        return 0;
    const int width = watermark->GetDataWidth();
    const int height = watermark->GetDataHeight();
    int screenWidth = 0;
    int screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices savedMatrices(device);
    LoadScreenPixelMatrix(device, screenWidth, screenHeight);
    // The negative height makes the rectangle run downwards from its y. A 100x20 watermark with
    // offset 3 on a 1920 wide screen covers x 1819 to 1919 and y 23 down to 3, leaving one pixel
    // free at the right.
    const Rectf rect(float(screenWidth - width - 1), float(bottomOffset + height), float(width), float(-height));
    DrawOverlayTexture(rect, watermark, ColorRGBA32(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)));
    return height;
}

void DrawSplashScreen(const double time)
{
    Texture2D* const logo = LoadBuiltinTexture(kSplashLogoName);
    Texture2D* const wordMark = LoadBuiltinTexture(kSplashTextName);
    // Both textures are needed. Leaving here, before a frame is opened, means there is nothing to
    // undo.
    if (logo == nullptr || wordMark == nullptr)
        return;

    int screenWidth = 0;
    int screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    // The threshold is 1177.6 pixels on the shorter side: a 1920x1080 screen gets the 256 logo, a
    // 2560x1440 one the 512 logo.
    const int logoSize = std::min(screenWidth, screenHeight) >= 512 * 2.3 ? 512 : 256;
    // Truncated to whole pixels: a 256 logo gives a word mark of 307 by 65, a 512 logo one of 614
    // by 130.
    const int wordMarkWidth = int(logoSize * 1.2);
    const int wordMarkHeight = int(wordMarkWidth * 0.213);
    const float alpha = GetSplashAlpha(time);

    GfxDevice& device = GetGfxDevice();
    // The splash may be drawn inside a frame the caller has already begun. Only a frame opened
    // here is ended here, on the invalid-state path as well.
    const bool openedFrame = !device.IsInsideFrame();
    if (openedFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        if (openedFrame)
            device.EndFrame();
        return;
    }

    const float background[4] = {34.0f / 255.0f, 44.0f / 255.0f, 55.0f / 255.0f, 1.0f};
    // The clear takes a context by reference, so an empty one stands in when no default context
    // exists.
    if (ShaderPassContext* const context = GetDefaultPassContextPtr())
    {
        ClearRenderTarget(kClearAll, background, 1.0f, 0, *context);
    }
    else
    {
        ShaderPassContext emptyContext;
        ClearRenderTarget(kClearAll, background, 1.0f, 0, emptyContext);
    }
    {
        SavedDeviceMatrices savedMatrices(device);
        LoadScreenPixelMatrix(device, screenWidth, screenHeight);
        const float halfWidth = float(screenWidth) / 2.0f;
        const float halfHeight = float(screenHeight) / 2.0f;
        // On a 1920x1080 screen with the 256 logo, y starts at 540 + 128 + 28 = 696 and runs down
        // to 440. The divisions are done in integers, so 256 / 9 counts as 28.
        const Rectf logoRect(halfWidth - float(logoSize / 2), halfHeight + float(logoSize / 2 + logoSize / 9),
                             float(logoSize), float(-logoSize));
        DrawOverlayTexture(logoRect, logo, ColorRGBA32(ColorRGBAf(0.5f, 0.5f, 0.5f, alpha)));
        // In the same case y starts at 540 + 32 - 85 = 487 and runs down to 422, setting the word
        // mark lower than the logo.
        const Rectf wordMarkRect(halfWidth - float(wordMarkWidth / 2),
                                 halfHeight + float(wordMarkHeight / 2 - logoSize / 3), float(wordMarkWidth),
                                 float(-wordMarkHeight));
        DrawOverlayTexture(wordMarkRect, wordMark, ColorRGBA32(ColorRGBAf(1.0f, 1.0f, 1.0f, alpha)));
        if (openedFrame)
            device.EndFrame();
        // The cast wraps the index from 65535 back to 0.
        gSplashVBOFrame = uint16_t(gSplashVBOFrame + 1);
        device.SetDynamicVBOFrameIndex(gSplashVBOFrame);
    }
}

void DrawStartupOverlays()
{
    if (!IsGfxDeviceAvailable())
        return;
    const BuildSettings* const build = GetBuildSettingsPtr();
    // Without build settings the build is treated as not being a debug one, and no watermark is
    // drawn.
    if (build != nullptr && build->isDebugBuild)
        DrawCornerWatermark(GetWatermarkTexture(kWatermarkName), kWatermarkOffset);
    if (IsSplashScreenEnabled())
    {
        const double time = TimeSinceStartup();
        // The time is counted from start-up, not from the first splash frame, so a slow start
        // shortens what is seen of the splash.
        if (time < kSplashDuration)
            DrawSplashScreen(time);
    }
}

void ResetStartupOverlaysForTests()
{
    // Only the watermark cache is dropped; the installed services and the splash frame index keep
    // their values.
    gWatermarkInstanceID = 0;
}
