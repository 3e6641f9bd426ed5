/*
 * Stores what the engine wants from the screen and hands it to the platform at a chosen moment.
 * Resolution requests wait in four fields until ApplyPendingResolution fills the gaps from the
 * current state, calls SetResolutionImmediate and clears them. That call and the getters are
 * virtual, so a platform class decides what really happens; many base versions answer a neutral
 * default or do nothing. The functions at the end keep the one process-wide instance and whether
 * it is owned here.
 */
#include "Runtime/Player/Screen/ScreenManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Screen/ScreenPlatform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
// Whether gScreenManager was made by CreateScreenManager and is freed here.
bool gScreenManagerOwned = false;

constexpr int kNotRequested = -1;
} // namespace

ScreenManager::ScreenManager()
    : m_RequestedWidth(kNotRequested), m_RequestedHeight(kNotRequested), m_RequestedFullScreen(kNotRequested),
      m_RequestedRefreshRate(kNotRequested), m_AllowCursorLock(true), m_CursorInsideWindow(false), m_FullScreen(false),
      m_AllowedOrientations(0), m_ScreenOrientation(kPortrait), m_RequestedOrientation(kScreenOrientationUnknown),
      m_LowerResBlitTexture(nullptr)
{
}

ScreenManager::~ScreenManager()
{
    if (m_LowerResBlitTexture != nullptr && GetLowerResBlitTextureFactory().destroy != nullptr)
        GetLowerResBlitTextureFactory().destroy(m_LowerResBlitTexture);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    // A create that answers null is tried again on the next call, since only a non-null texture is
    // kept.
    if (m_LowerResBlitTexture == nullptr && GetLowerResBlitTextureFactory().create != nullptr)
        m_LowerResBlitTexture = GetLowerResBlitTextureFactory().create(MemoryLabel::Renderer);
    return m_LowerResBlitTexture;
}

void ScreenManager::RequestResolution(const int width, const int height, const int fullScreen, const int refreshRate)
{
    // All four fields are overwritten, so -1 also drops an earlier pending value: a width of 1280
    // followed by a request with width -1 leaves the width unrequested.
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

// Each field falls back by itself: with a width of 1280 as the only pending value on a 1920 x 1080
// screen the result is 1280 x 1080, with the present full-screen state and refresh rate.
void ScreenManager::ResolveRequest(int& width, int& height, bool& fullScreen, int& refreshRate) const
{
    width = m_RequestedWidth != kNotRequested ? m_RequestedWidth : GetWidth();
    height = m_RequestedHeight != kNotRequested ? m_RequestedHeight : GetHeight();
    fullScreen = m_RequestedFullScreen != kNotRequested ? m_RequestedFullScreen == 1 : IsFullScreen();
    refreshRate = m_RequestedRefreshRate != kNotRequested ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (m_RequestedWidth == kNotRequested && m_RequestedHeight == kNotRequested &&
        m_RequestedFullScreen == kNotRequested && m_RequestedRefreshRate == kNotRequested)
        return false;

    int width = 0;
    int height = 0;
    bool fullScreen = false;
    int refreshRate = 0;
    ResolveRequest(width, height, fullScreen, refreshRate);
    SetResolutionImmediate(width, height, fullScreen, refreshRate);

    // Cleared only after ResolveRequest has read them. The true below means that a request
    // existed, whatever SetResolutionImmediate answered.
    m_RequestedWidth = kNotRequested;
    m_RequestedHeight = kNotRequested;
    m_RequestedFullScreen = kNotRequested;
    m_RequestedRefreshRate = kNotRequested;
    return true;
}

void ScreenManager::ReapplyResolution()
{
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    int refreshRate = 0;
    ResolveRequest(width, height, fullScreen, refreshRate);
    // The full-screen field is now 0 or 1, never -1, so the next ApplyPendingResolution does not
    // take its early exit. The call is virtual: a platform's own record of the request is updated
    // as well.
    RequestResolution(width, height, fullScreen ? 1 : 0, refreshRate);
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

void ScreenManager::SelectDisplay(int)
{
}

ResolutionList ScreenManager::GetResolutions() const
{
    return ResolutionList();
}

Resolution ScreenManager::GetResolution() const
{
    return GetCurrentResolution();
}

Resolution ScreenManager::GetCurrentResolution() const
{
    return Resolution{GetWidth(), GetHeight(), 0};
}

bool ScreenManager::GetCursorVisible() const
{
    return true;
}

void ScreenManager::SetSystemCursorVisible(bool)
{
}

int ScreenManager::GetCursorLockMode() const
{
    return 0;
}

void ScreenManager::SetCursorLockMode(int)
{
}

int ScreenManager::GetSleepTimeout() const
{
    return -1;
}

void ScreenManager::SetSleepTimeout(int)
{
}

void ScreenManager::SetCursorInsideWindow(const bool inside)
{
    m_CursorInsideWindow = inside;
    // A locked cursor (mode 1) stays hidden even when it is marked visible.
    SetSystemCursorVisible(GetCursorVisible() && GetCursorLockMode() != 1);
}

float ScreenManager::GetDPI() const
{
    return 0.0f;
}

bool ScreenManager::IsStereoscopic3D() const
{
    return false;
}

void ScreenManager::RequestOrientation(const int orientation)
{
    m_RequestedOrientation = orientation;
}

void ScreenManager::SetScreenOrientation(const int orientation)
{
    m_ScreenOrientation = orientation;
}

void ScreenManager::SetAllowedOrientation(const int bit, const bool enabled)
{
    if (enabled)
        m_AllowedOrientations |= bit;
    else
        m_AllowedOrientations &= ~bit;
    // Called even when the mask did not change, so SetOrientationsFromPlayerSettings triggers four
    // attempts.
    GetScreenPlatform().attemptRotationToDeviceOrientation();
}

void ScreenManager::SetAllowCursorLock(const bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetCursorLockMode(0);
}

void ScreenManager::SetOrientationsFromPlayerSettings()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    // Player-settings indices: 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    SetAllowedOrientation(kPortraitBit, settings->GetAutorotationAllowed(0));
    SetAllowedOrientation(kPortraitUpsideDownBit, settings->GetAutorotationAllowed(1));
    SetAllowedOrientation(kLandscapeRightBit, settings->GetAutorotationAllowed(2));
    SetAllowedOrientation(kLandscapeLeftBit, settings->GetAutorotationAllowed(3));
}

void ScreenManager::RequestOrientationFromIndex(const int index)
{
    // Indices 2 and 3 run against the codes: index 2 gives landscape right (4), index 3 landscape
    // left (3).
    static constexpr int kOrientationOfIndex[4] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    if (index < 0 || index > 3)
        return;
    RequestOrientation(kOrientationOfIndex[index]);
}

void CreateScreenManager()
{
    // An instance installed through SetScreenManager also counts, and the screen state is then not
    // reset.
    if (gScreenManager != nullptr)
        return;
    ResetScreenStateIPhone();
    gScreenManager = NewWithLabel<ScreenManagerIPhone>(MemoryLabel::Manager);
    gScreenManagerOwned = true;
}

void ReleaseScreenManager()
{
    if (gScreenManager != nullptr && gScreenManagerOwned)
        DeleteWithLabel(gScreenManager, MemoryLabel::Manager);
    gScreenManager = nullptr;
    gScreenManagerOwned = false;
}

void SetScreenManager(ScreenManager* const manager)
{
    // Frees an owned instance first and clears the ownership flag, so a manager installed here is
    // merely forgotten by a later release.
    ReleaseScreenManager();
    gScreenManager = manager;
}

ScreenManager& GetScreenManager()
{
    // Needs an instance: unlike GetScreenManagerPtr this cannot report that there is none.
    return *gScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}
