#pragma once

#include "Classes/Deroz/DisplaySurface.h"
#include "Platform/UIKit/Geometry.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class PlatformScreen;
class UIView;
class UIWindow;
class GLContext;
struct NSNotification;

// One screen the device shows: its window and view, and the surface record
// the engine renders the screen's frames into. Main thread only.
class DisplayConnection
{
public:
    // Takes the screen's preferred mode and no overscan compensation.
    explicit DisplayConnection(PlatformScreen* screen);
    // Destroys the surface's buffers, engine surfaces and record, then the
    // view and window the connection made.
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The main screen's window and view come from the application
    // controller, which keeps owning them.
    void createWithWindowAndView(UIWindow* window, UIView* view);
    // A secondary screen's own window and view (a rendering view when
    // renderingView is set), shown at once when showRightAway is set. An
    // existing view is kept. The main screen asserts.
    void createView(bool renderingView, bool showRightAway);
    void createView(bool renderingView) { createView(renderingView, true); }
    void shouldShowWindow(bool show);

    // Creates the surface record once.
    void initRendering();
    // Rebuilds what the request changes; see the source for the decisions.
    // False when there is no record or a rebuilt buffer is not usable.
    bool recreateSurface(const RenderingSurfaceParams& params);
    // Resolves and presents the frame, then applies a requested rendering
    // resolution.
    void present();
    // Another rendering resolution, applied at the next present.
    void requestRenderingResolution(const CGSize& size);

    PlatformScreen* screen() const { return m_Screen; }
    UIWindow* window() const { return m_Window; }
    UIView* view() const { return m_View; }
    const CGSize& screenSize() const { return m_ScreenSize; }
    DerozDisplaySurfaceBase* surface() const { return m_Surface; }
    bool needRecreateSurface() const { return m_NeedRecreateSurface; }
    const CGSize& requestedRenderingSize() const { return m_RequestedRenderingSize; }

private:
    const DisplaySurfaceAPI* SurfaceAPI() const;

    PlatformScreen* m_Screen;
    UIWindow* m_Window;
    UIView* m_View;
    // The window and view were made here (secondary screens).
    bool m_OwnsWindowAndView;
    CGSize m_ScreenSize;
    DerozDisplaySurfaceBase* m_Surface;
    const DisplaySurfaceAPI* m_SurfaceAPI;
    bool m_NeedRecreateSurface;
    CGSize m_RequestedRenderingSize;
};

// The connections of every screen, following connects and disconnects.
class DisplayManager
{
public:
    // Creates the instance; a second call asserts and keeps the first.
    static void Initialize();
    // The instance, created on first use.
    static DisplayManager* Instance();
    // Destroys the instance and its connections (shutdown, tests).
    static void Destroy();

    DisplayConnection* display(const PlatformScreen* screen) const;
    bool displayAvailable(const PlatformScreen* screen) const { return display(screen) != nullptr; }
    int displayCount() const { return static_cast<int>(m_Connections.size()); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    // Connections in registration order.
    DisplayConnection* displayAt(int index) const;

    // Calls the function for every connection that has a surface.
    template <typename Function>
    void enumerateDisplays(Function function) const
    {
        for (const Entry& entry : m_Connections)
        {
            if (entry.connection->surface() != nullptr)
                function(*entry.connection);
        }
    }
    void startFrameRendering();
    void endFrameRendering();
    void present();

    void registerScreen(PlatformScreen* screen);
    void screenDidConnect(PlatformScreen* screen);
    void screenDidDisconnect(PlatformScreen* screen);
    void updateDisplayListInDeroz();

    // Made through Initialize or Instance only.
    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

private:
    struct Entry
    {
        PlatformScreen* screen;
        DisplayConnection* connection;
    };
    static void OnScreenConnected(void* manager, const NSNotification& notification);
    static void OnScreenDisconnected(void* manager, const NSNotification& notification);

    dynamic_array<Entry> m_Connections;
    DisplayConnection* m_MainDisplay;
};

// The display interface the engine calls.
int GetDisplayCount();
bool IsDisplayAvailable(const PlatformScreen* screen);
// Makes a secondary display ready for rendering: a view, then its buffers.
void ActivateDisplay(DisplayConnection* connection);
// Activates the screen's display and writes its target size; a screen
// without a connection leaves the outputs unchanged.
void GetDisplaySize(const PlatformScreen* screen, int* width, int* height);
// The main display's GL context: its record's, or the device's (master)
// context while it has none; null on Metal.
GLContext* GetMainDisplayEAGLContext();
void StartFrameRendering();
// Flags the displays-updated event and hands the managed display list the
// handles of the screens that have a connection, in screen-list order.
void UpdateDisplayList();
// The screen's pixel scale: its native scale when it answers one (1 when
// that is not a number), else its scale.
float GetScreenScale(const PlatformScreen* screen);

// Installs the display manager as the engine's source of display counts and
// sizes (indices 0 to 7 name the platform's screen list).
void InstallDisplayManagerSizeSource();

// The engine's camera detachment from a display's surfaces (set by the
// shell; nothing happens before).
using DetachCamerasCallback = void (*)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetDetachCamerasFromDisplayCallback(DetachCamerasCallback callback);
void DetachCamerasFromDisplay(RenderSurfaceBase* color, RenderSurfaceBase* depth);
