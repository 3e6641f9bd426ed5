/*
 * Keeps one connection per registered screen and drives the frames of those that have a surface.
 * The manager fills its list from the platform's screens when it is built, then follows connect
 * and disconnect notifications, which also refresh the managed display list. A connection needs a
 * view before it can get a surface record, and recreateSurface then decides which buffers the
 * rendering API has to build. A requested resolution waits until the finished frame has been
 * presented. The engine-facing functions reach the connections through one shared instance.
 */
#include "Classes/Deroz/DisplayManager.h"

#include <cmath>

#include "Classes/UI/DerozView.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Platform/PlatformAccessors.h"
#include "Runtime/Platform/PlayerPause.h"

namespace
{
constexpr const char* kDisplayManagerFile = "Classes/Deroz/DisplayManager";

DisplayManager* gDisplayManager = nullptr;
DetachCamerasCallback gDetachCameras = nullptr;

// Single-precision rounding of a size before it is scaled, as the layer
// measurement does.
double RoundToFloat(const double value)
{
    // Goes through float and then to the nearest whole number, with halves away from zero: 375.5
    // becomes 376, which createWithWindowAndView turns into 752 at a scale of 2.
    return static_cast<double>(std::round(static_cast<float>(value)));
}
} // namespace

float GetScreenScale(const PlatformScreen* const screen)
{
    if (screen == nullptr)
        return 1.0F;
    if (screen->respondsToNativeScale())
    {
        const double scale = screen->nativeScale();
        // A NaN must not get through: recreateSurface multiplies the view's size by this scale and
        // converts the product to uint32_t, which is undefined for NaN.
        return std::isnan(scale) ? 1.0F : static_cast<float>(scale);
    }
    return static_cast<float>(screen->scale());
}

void SetDetachCamerasFromDisplayCallback(const DetachCamerasCallback callback)
{
    gDetachCameras = callback;
}

void DetachCamerasFromDisplay(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    if (gDetachCameras != nullptr)
        gDetachCameras(color, depth);
}

// --- DisplayConnection

DisplayConnection::DisplayConnection(PlatformScreen* const screen)
    : m_Screen(screen), m_Window(nullptr), m_View(nullptr), m_OwnsWindowAndView(false), m_ScreenSize{0.0, 0.0},
      m_Surface(nullptr), m_SurfaceAPI(nullptr), m_NeedRecreateSurface(false), m_RequestedRenderingSize{-1.0, -1.0}
{
    screen->setCurrentModeToPreferred();
    screen->setOverscanCompensation(UIScreenOverscanCompensationNone);
    m_ScreenSize = screen->currentModeSize();
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface != nullptr)
    {
        // The table saved by initRendering is used, not the current one, so the API that built the
        // record also takes it apart. destroyRecord comes last because it frees the record the
        // other calls still need.
        const DisplaySurfaceAPI* const api = m_SurfaceAPI;
        api->destroySystemBuffers(m_Surface);
        api->destroyTargetBuffers(m_Surface);
        api->destroyDepthBuffer(m_Surface);
        api->releaseEngineSurfaces(m_Surface);
        api->destroyRecord(m_Surface);
        m_Surface = nullptr;
    }
    if (m_OwnsWindowAndView)
    {
        // The window frees the view with it when the view was shown in it.
        if (m_View != nullptr && m_View->superview() == nullptr)
            UIView::Destroy(m_View);
        UIView::Destroy(m_Window);
    }
}

void DisplayConnection::createWithWindowAndView(UIWindow* const window, UIView* const view)
{
    m_Window = window;
    m_View = view;
    const CGRect& bounds = view->bounds();
    const double scale = view->contentScaleFactor();
    m_ScreenSize = CGSize{RoundToFloat(bounds.size.width) * scale, RoundToFloat(bounds.size.height) * scale};
}

void DisplayConnection::createView(const bool renderingView, const bool showRightAway)
{
    if (m_Screen == PlatformScreens::mainScreen())
    {
        HandleAssertionFailure("createView:showRightAway:", kDisplayManagerFile, __LINE__,
                               "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_View != nullptr)
        return;
    const CGRect bounds = m_Screen->bounds();
    UIWindow* const window = NewWithLabel<UIWindow>(MemoryLabel::Default, bounds);
    UIView* const view = renderingView ? NewWithLabel<DerozRenderingView>(MemoryLabel::Default, bounds)
                                       : NewWithLabel<UIView>(MemoryLabel::Default, bounds);
    // The scale has to be on the view before createWithWindowAndView runs, since that reads
    // contentScaleFactor to work out m_ScreenSize: bounds of 960 by 540 at scale 2 give 1920 by
    // 1080.
    view->setContentScaleFactor(GetScreenScale(m_Screen));
    m_OwnsWindowAndView = true;
    createWithWindowAndView(window, view);
    if (showRightAway)
    {
        window->addSubview(view);
        window->makeKeyAndVisible();
    }
}

void DisplayConnection::shouldShowWindow(const bool show)
{
    if (m_Window != nullptr)
        m_Window->setHidden(!show);
}

const DisplaySurfaceAPI* DisplayConnection::SurfaceAPI() const
{
    return m_SurfaceAPI;
}

void DisplayConnection::initRendering()
{
    // An existing record is kept, so recreateSurface can call this every time. Without a view or a
    // chosen API m_Surface stays null, and a later call tries again.
    if (m_Surface != nullptr || m_View == nullptr)
        return;
    const DisplaySurfaceAPI* const api = GetCurrentDisplaySurfaceAPI();
    if (api == nullptr)
        return;
    m_Surface = api->createRecord(m_View, m_Screen == PlatformScreens::mainScreen());
    if (m_Surface == nullptr)
        return;
    // Stored only once the record exists, so a non-null m_Surface implies a non-null m_SurfaceAPI,
    // which present and the destructor rely on.
    m_SurfaceAPI = api;
    m_Surface->api = GetDisplayRenderingAPI();
}

bool DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    initRendering();
    if (m_Surface == nullptr)
        return false;
    DerozDisplaySurfaceBase& surface = *m_Surface;
    const DisplaySurfaceAPI& api = *m_SurfaceAPI;

    const CGRect& bounds = m_View->bounds();
    const double scale = GetScreenScale(m_Screen);
    m_ScreenSize = CGSize{bounds.size.width * scale, bounds.size.height * scale};
    // The products are cut, not rounded, when converted: a width of 414 at scale 2.608 is about
    // 1079.7 pixels and becomes 1079.
    const uint32_t systemWidth = static_cast<uint32_t>(m_ScreenSize.width);
    const uint32_t systemHeight = static_cast<uint32_t>(m_ScreenSize.height);

    // Decisions against the record as it stands, before any update.
    const bool multisampling = IsDisplayMultisamplingSupported();
    const bool systemSizeChanged = surface.systemWidth != systemWidth || surface.systemHeight != systemHeight;
    const bool sampleCountChanged = multisampling && surface.sampleCount != params.sampleCount;
    // A request of 0 or less is compared with the recorded screen size; if that size is outdated,
    // systemSizeChanged forces the rebuild anyway. A target of 1280 by 720 on a 1920 by 1080
    // screen, asked for -1 by -1, differs and goes back to full size.
    const bool targetSizeChanged =
        (params.renderWidth > 0 && surface.targetWidth != static_cast<uint32_t>(params.renderWidth)) ||
        (params.renderHeight > 0 && surface.targetHeight != static_cast<uint32_t>(params.renderHeight)) ||
        (params.renderWidth <= 0 && surface.targetWidth != surface.systemWidth) ||
        (params.renderHeight <= 0 && surface.targetHeight != surface.systemHeight);
    const bool cacheChanged = surface.useVideoTextureCache != params.useVideoTextureCache;
    const bool depthChanged = surface.noDepthAndStencil != params.noDepthAndStencil;

    surface.noDepthAndStencil = params.noDepthAndStencil;
    surface.systemWidth = systemWidth;
    surface.systemHeight = systemHeight;
    surface.targetWidth = params.renderWidth > 0 ? static_cast<uint32_t>(params.renderWidth) : systemWidth;
    surface.targetHeight = params.renderHeight > 0 ? static_cast<uint32_t>(params.renderHeight) : systemHeight;
    // Without multisampling the count is stored as 0 and left out of the comparison, so repeated
    // requests for 4 samples rebuild nothing. Once support is switched on, 0 differs from 4 and
    // the next request rebuilds target and depth.
    surface.sampleCount = multisampling ? params.sampleCount : 0;
    surface.useVideoTextureCache = params.useVideoTextureCache;
    surface.srgb = params.srgb;

    // A new record is zeroed, so on a screen with a nonzero size systemSizeChanged is true and all
    // three groups are built the first time. hasSystemBuffers catches the case where the size is
    // the same but the buffers are gone.
    const bool systemBuffers = systemSizeChanged || !api.hasSystemBuffers(m_Surface);
    const bool targetBuffers = systemSizeChanged || targetSizeChanged || sampleCountChanged || cacheChanged;
    const bool depthBuffer = systemSizeChanged || targetSizeChanged || sampleCountChanged || depthChanged;
    bool usable = true;
    // The create call stands left of && so that it runs even after an earlier failure; the other
    // way round, one unusable buffer would keep the remaining ones from being built.
    if (systemBuffers)
        usable = api.createSystemBuffers(m_Surface) && usable;
    if (targetBuffers)
        usable = api.createTargetBuffers(m_Surface) && usable;
    if (depthBuffer)
        usable = api.createDepthBuffer(m_Surface) && usable;
    if (systemBuffers || targetBuffers)
        api.bindEngineSurfaces(m_Surface);
    return usable;
}

void DisplayConnection::present()
{
    if (m_Surface == nullptr)
        return;
    // The finished frame goes out at its old size first; rebuilding before this point could
    // destroy the buffers that hold it.
    m_SurfaceAPI->preparePresent(m_Surface);
    m_SurfaceAPI->present(m_Surface);
    if (!m_NeedRecreateSurface)
        return;
    const RenderingSurfaceParams params{m_Surface->sampleCount,
                                        static_cast<int32_t>(m_RequestedRenderingSize.width),
                                        static_cast<int32_t>(m_RequestedRenderingSize.height),
                                        m_Surface->srgb,
                                        m_Surface->noDepthAndStencil,
                                        m_Surface->cvTextureCache != nullptr ? 1 : 0};
    recreateSurface(params);
    m_NeedRecreateSurface = false;
    // The request is replaced by the size in use: -1 by -1 on a 1920 by 1080 screen is stored as
    // 1920 by 1080, so requestedRenderingSize() then reports real pixels.
    m_RequestedRenderingSize =
        CGSize{static_cast<double>(m_Surface->targetWidth), static_cast<double>(m_Surface->targetHeight)};
}

void DisplayConnection::requestRenderingResolution(const CGSize& size)
{
    // Several requests between two presents collapse into the last one, as only one size and a
    // flag are kept.
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

// --- DisplayManager

void DisplayManager::Initialize()
{
    if (gDisplayManager != nullptr)
    {
        HandleAssertionFailure("+[DisplayManager Initialize]", kDisplayManagerFile, __LINE__,
                               "[DisplayManager Initialize] called after creating handler");
        return;
    }
    gDisplayManager = NewWithLabel<DisplayManager>(MemoryLabel::Default);
}

DisplayManager* DisplayManager::Instance()
{
    if (gDisplayManager == nullptr)
        gDisplayManager = NewWithLabel<DisplayManager>(MemoryLabel::Default);
    return gDisplayManager;
}

void DisplayManager::Destroy()
{
    if (gDisplayManager != nullptr)
        DeleteWithLabel(gDisplayManager, MemoryLabel::Default);
    // Cleared so that a later Instance() or Initialize() builds a new manager instead of using the
    // freed one.
    gDisplayManager = nullptr;
}

DisplayManager::DisplayManager() : m_Connections(MemoryLabel::Default), m_MainDisplay(nullptr)
{
    NSNotificationCenter::addObserver(this, &OnScreenConnected, UIScreenDidConnectNotification, nullptr);
    NSNotificationCenter::addObserver(this, &OnScreenDisconnected, UIScreenDidDisconnectNotification, nullptr);
    const int screenCount = PlatformScreens::count();
    // registerScreen is called directly rather than screenDidConnect: that one ends in
    // UpdateDisplayList, which asks Instance() for the manager while gDisplayManager is still
    // null, and would start building another.
    for (int i = 0; i < screenCount; ++i)
        registerScreen(PlatformScreens::screenAt(i));
    m_MainDisplay = display(PlatformScreens::mainScreen());
}

DisplayManager::~DisplayManager()
{
    NSNotificationCenter::removeObserver(this, nullptr);
    for (const Entry& entry : m_Connections)
        DeleteWithLabel(entry.connection, MemoryLabel::Default);
}

void DisplayManager::OnScreenConnected(void* const manager, const NSNotification& notification)
{
    static_cast<DisplayManager*>(manager)->screenDidConnect(static_cast<PlatformScreen*>(notification.object));
}

void DisplayManager::OnScreenDisconnected(void* const manager, const NSNotification& notification)
{
    static_cast<DisplayManager*>(manager)->screenDidDisconnect(static_cast<PlatformScreen*>(notification.object));
}

DisplayConnection* DisplayManager::display(const PlatformScreen* const screen) const
{
    for (const Entry& entry : m_Connections)
    {
        if (entry.screen == screen)
            return entry.connection;
    }
    return nullptr;
}

DisplayConnection* DisplayManager::displayAt(const int index) const
{
    return index >= 0 && index < displayCount() ? m_Connections[index].connection : nullptr;
}

void DisplayManager::registerScreen(PlatformScreen* const screen)
{
    if (screen == nullptr)
        return;
    DisplayConnection* const connection = NewWithLabel<DisplayConnection>(MemoryLabel::Default, screen);
    for (Entry& entry : m_Connections)
    {
        if (entry.screen == screen)
        {
            // The main pointer moves over before the old connection is deleted, otherwise it would
            // dangle. Replacing the entry in place keeps one entry per screen and leaves the order
            // seen by displayAt unchanged.
            if (m_MainDisplay == entry.connection)
                m_MainDisplay = connection;
            DeleteWithLabel(entry.connection, MemoryLabel::Default);
            entry.connection = connection;
            return;
        }
    }
    m_Connections.push_back(Entry{screen, connection});
}

void DisplayManager::startFrameRendering()
{
    enumerateDisplays(
        [](DisplayConnection& display)
        {
            // The table is looked up by the number in the record, not by the current selection.
            // surface() is not null here because enumerateDisplays skips connections without one.
            const DisplaySurfaceAPI* const api = GetDisplaySurfaceAPI(display.surface()->api);
            if (api != nullptr)
                api->startFrame(display.surface());
        });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplays(
        [](DisplayConnection& display)
        {
            const DisplaySurfaceAPI* const api = GetDisplaySurfaceAPI(display.surface()->api);
            if (api != nullptr)
                api->endFrame(display.surface());
        });
}

void DisplayManager::present()
{
    enumerateDisplays([](DisplayConnection& display) { display.present(); });
}

void DisplayManager::screenDidConnect(PlatformScreen* const screen)
{
    registerScreen(screen);
    updateDisplayListInDeroz();
}

void DisplayManager::screenDidDisconnect(PlatformScreen* const screen)
{
    for (size_t i = 0; i < m_Connections.size(); ++i)
    {
        if (m_Connections[i].screen != screen)
            continue;
        DisplayConnection* const connection = m_Connections[i].connection;
        // Cameras have to let go of the engine surfaces while these still exist; deleting the
        // connection below releases them.
        if (connection->surface() != nullptr)
            DetachCamerasFromDisplay(connection->surface()->renderColorBuffer,
                                     connection->surface()->renderDepthBuffer);
        m_Connections.erase(m_Connections.begin() + i);
        // With the entry erased and this pointer cleared, the manager can no longer hand out the
        // connection once it is deleted.
        if (m_MainDisplay == connection)
            m_MainDisplay = nullptr;
        DeleteWithLabel(connection, MemoryLabel::Default);
        break;
    }
    updateDisplayListInDeroz();
}

void DisplayManager::updateDisplayListInDeroz()
{
    UpdateDisplayList();
}

// --- The display interface

int GetDisplayCount()
{
    return DisplayManager::Instance()->displayCount();
}

bool IsDisplayAvailable(const PlatformScreen* const screen)
{
    return DisplayManager::Instance()->displayAvailable(screen);
}

void ActivateDisplay(DisplayConnection* const connection)
{
    if (connection == nullptr)
        return;
    // For the main screen createView asserts and makes nothing, so its view must have been
    // supplied earlier; without one recreateSurface gets no record and returns false.
    if (connection->view() == nullptr)
        connection->createView(true);
    const DerozDisplaySurfaceBase* const surface = connection->surface();
    const DisplaySurfaceAPI* const current = GetCurrentDisplaySurfaceAPI();
    const bool active = surface != nullptr && current != nullptr && current->isActive(surface);
    if (active)
        return;
    const RenderingSurfaceParams params{0, -1, -1, 0, GetDisableDepthAndStencilBuffers() ? 1 : 0, 0};
    connection->recreateSurface(params);
    if (current == nullptr)
        return;
    // Building another display's buffers may leave its context current, so the main one is
    // restored and the main display's frame started again. The check against connection leaves
    // this out when the main display was the one activated.
    current->restoreMainContext();
    DisplayConnection* const main = DisplayManager::Instance()->mainDisplay();
    if (main != nullptr && main != connection && main->surface() != nullptr)
        current->startFrame(main->surface());
}

void GetDisplaySize(const PlatformScreen* const screen, int* const width, int* const height)
{
    DisplayConnection* const connection = DisplayManager::Instance()->display(screen);
    if (connection == nullptr)
        return;
    // The query has a side effect: a secondary screen not yet in use gets a window, which is
    // shown, and buffers. The target size is only known after that.
    ActivateDisplay(connection);
    if (connection->surface() == nullptr)
        return;
    *width = static_cast<int>(connection->surface()->targetWidth);
    *height = static_cast<int>(connection->surface()->targetHeight);
}

void StartFrameRendering()
{
    DisplayManager::Instance()->startFrameRendering();
}

void UpdateDisplayList()
{
    // Raised before the early returns, so the event is also flagged when there is no managed list
    // to fill.
    MarkDisplaysUpdated();
    int available = 0;
    const int screenCount = PlatformScreens::count();
    for (int i = 0; i < screenCount; ++i)
        available += IsDisplayAvailable(PlatformScreens::screenAt(i)) ? 1 : 0;

    // Without the managed runtime (or its display class) there is no list.
    const ScriptingManager* const manager = GetScriptingManager();
    const CommonScriptingClasses* const common = manager != nullptr ? manager->GetCommonScriptingClasses() : nullptr;
    if (common == nullptr)
        return;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.displayRecreateDisplayList.IsNull())
        return;
    const ScriptingArray handles =
        ScriptingArrayNew(common->intPtr, sizeof(intptr_t), static_cast<uintptr_t>(available));
    if (handles == nullptr)
        return;
    int written = 0;
    // This pass applies the same test as the count, so the handles stay packed: with three screens
    // and no connection for the middle one, available is 2 and the array holds the first and
    // third. The check on written keeps the writes inside the array.
    for (int i = 0; i < screenCount && written < available; ++i)
    {
        PlatformScreen* const screen = PlatformScreens::screenAt(i);
        if (!IsDisplayAvailable(screen))
            continue;
        *static_cast<intptr_t*>(ScriptingArrayElementPtr(handles, written++, sizeof(intptr_t))) =
            reinterpret_cast<intptr_t>(screen);
    }
    ScriptingInvocation invocation(core.displayRecreateDisplayList);
    invocation.AddArray(handles);
    invocation.InvokeChecked();
}

namespace
{
int DisplayManagerDisplayCount()
{
    return GetDisplayCount();
}

bool DisplayManagerDisplaySize(const int displayIndex, int& width, int& height)
{
    // displayIndex counts platform screens, not connections, so it is not interchangeable with the
    // index displayAt takes.
    const PlatformScreen* const screen = PlatformScreens::screenAt(displayIndex);
    if (screen == nullptr || !IsDisplayAvailable(screen))
        return false;
    DisplayConnection* const connection = DisplayManager::Instance()->display(screen);
    if (connection == DisplayManager::Instance()->mainDisplay())
    {
        // The main display's surface comes from the engine view's layout,
        // never from a size query (activation is for secondary displays).
        const DerozDisplaySurfaceBase* const surface = connection->surface();
        const DisplaySurfaceAPI* const api = GetCurrentDisplaySurfaceAPI();
        if (surface != nullptr && api != nullptr && api->isActive(surface))
        {
            width = static_cast<int>(surface->targetWidth);
            height = static_cast<int>(surface->targetHeight);
            return true;
        }
        // Until then, the screen's pixels.
        const double scale = GetScreenScale(screen);
        width = static_cast<int>(screen->bounds().size.width * scale);
        height = static_cast<int>(screen->bounds().size.height * scale);
        return true;
    }
    GetDisplaySize(screen, &width, &height);
    return true;
}
} // namespace

void InstallDisplayManagerSizeSource()
{
    // Passes two function pointers that look the manager up when called, so the manager may be
    // created after this.
    SetDisplaySizeSource(DisplaySizeSource{&DisplayManagerDisplayCount, &DisplayManagerDisplaySize});
}
