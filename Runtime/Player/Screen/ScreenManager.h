#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/STLLabelAllocator.h"

class LowerResBlitTexture;

// Orientation codes shared with the platform layer. The bit of an orientation
// in the allowed-orientation mask is 1 << (code - 1).
enum ScreenOrientation : int32_t
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

enum ScreenOrientationBit : int32_t
{
    kPortraitBit = 1,
    kPortraitUpsideDownBit = 2,
    kLandscapeLeftBit = 4,
    kLandscapeRightBit = 8,
};

struct Resolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

using ResolutionList = std::vector<Resolution, STLLabelAllocator<Resolution, MemoryLabel::Manager>>;

// The engine's view of the screen: current and requested resolution,
// full-screen state, orientation and the orientations the device may turn to,
// cursor visibility and locking, sleep timeout and dots per inch. A platform
// implements the abstract operations; exactly one instance exists per
// process. Resolution requests are stored at any time and applied once per
// frame by the player loop. Main thread only.
class ScreenManager
{
public:
    ScreenManager();
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // -1 leaves a value as it is. A later request before the next apply
    // overwrites the earlier one field by field.
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies the pending request: false when there is none.
    virtual bool ApplyPendingResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    virtual void SelectDisplay(int displayIndex);
    virtual ResolutionList GetResolutions() const;
    virtual Resolution GetResolution() const;
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetCursorVisible() const;
    virtual void SetSystemCursorVisible(bool visible);
    // 1 = locked.
    virtual int GetCursorLockMode() const;
    virtual void SetCursorLockMode(int mode);
    // The reserved slots have no callers in the player; a platform may answer them.
    virtual bool GetReservedFlagA() const { return true; }
    virtual void SetReservedFlagA(bool) {}
    // Seconds, or -1 for never.
    virtual int GetSleepTimeout() const;
    virtual void SetSleepTimeout(int timeout);
    virtual bool GetReservedFlagB() const { return true; }
    virtual void SetReservedFlagB(bool) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Requests the present state again, so that the next apply re-creates the
    // back buffer.
    virtual void ReapplyResolution();
    virtual float GetDPI() const;
    virtual bool IsFullScreen() const { return m_FullScreen; }
    virtual bool IsStereoscopic3D() const;
    virtual bool QueryReservedC() const { return false; }
    virtual void RequestOrientation(int orientation);
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation);
    // bit is one of ScreenOrientationBit.
    virtual void SetAllowedOrientation(int bit, bool enabled);
    virtual void NotifyReservedD() {}

    // When false the cursor lock mode is forced to 0.
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    bool IsOrientationAllowed(int bit) const { return (m_AllowedOrientations & bit) != 0; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }

    // Made on first use through the textures layer's factory and kept; null
    // without a factory.
    LowerResBlitTexture* GetLowerResBlitTexture();

    // The player settings' allowed rotations become the mask.
    void SetOrientationsFromPlayerSettings();
    // Player-settings orientation index 0..3 to a request; others are ignored.
    void RequestOrientationFromIndex(int index);

protected:
    // The state a request leaves unchanged, filled in from the current one.
    void ResolveRequest(int& width, int& height, bool& fullScreen, int& refreshRate) const;

    int32_t m_RequestedWidth;
    int32_t m_RequestedHeight;
    int32_t m_RequestedFullScreen; // 1 full screen, other values windowed
    int32_t m_RequestedRefreshRate;
    bool m_AllowCursorLock;
    bool m_CursorInsideWindow;
    bool m_FullScreen;
    int32_t m_AllowedOrientations;
    int32_t m_ScreenOrientation;
    int32_t m_RequestedOrientation;
    LowerResBlitTexture* m_LowerResBlitTexture;
};

// The textures layer makes and frees the screen's blit texture (hide flags
// 61, a run-time instance ID).
struct LowerResBlitTextureFactory
{
    LowerResBlitTexture* (*create)(MemoryLabel label);
    void (*destroy)(LowerResBlitTexture* texture);
};
void SetLowerResBlitTextureFactory(const LowerResBlitTextureFactory& factory);
const LowerResBlitTextureFactory& GetLowerResBlitTextureFactory();

// Creates the process-wide instance (the phone's screen manager); engine
// initialisation calls it, engine clean-up releases it.
void CreateScreenManager();
void ReleaseScreenManager();
// Installs an instance made elsewhere (the platform layer, tests); the caller
// keeps ownership and installs null before deleting it.
void SetScreenManager(ScreenManager* manager);
ScreenManager& GetScreenManager();
// Null before creation and after release.
ScreenManager* GetScreenManagerPtr();
