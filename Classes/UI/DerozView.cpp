/*
 * Keeps the engine's surface in step with the view's size and orientation and passes touches on to
 * the input code. Layout only records that the size changed, in m_RecreateView; the rebuild
 * follows in didRotate or recreateGLESSurfaceIfNeeded, both through recreateGLESSurface. That
 * function refills the controller's main display surface record, rebuilds the display's buffers
 * and draws a frame into them. The renderingReady and engineReady flags of the shell state decide
 * how much of this takes place.
 */
#include "Classes/UI/DerozView.h"

#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurface.h"
#include "Classes/DerozAppController.h"
#include "Classes/Notifications/DerozNotifications.h"
#include "Classes/ShellState.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/RenderingSupport.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
const char* gDerozLayerClass = nullptr;
} // namespace

// Chooses the layer class by rendering API. Any other API leaves it null, so layerClass returns
// null until a known one has been set.
void DerozRenderingView::InitializeForAPI(const int renderingAPI)
{
    if (renderingAPI == kRenderingAPIOpenGLES2 || renderingAPI == kRenderingAPIOpenGLES3)
        gDerozLayerClass = "CAEAGLLayer";
    else if (renderingAPI == kRenderingAPIMetal)
        gDerozLayerClass = "CAMetalLayer";
    else
        gDerozLayerClass = nullptr;
}

const char* DerozRenderingView::layerClass()
{
    return gDerozLayerClass;
}

DerozView::DerozView(const CGRect& frame)
    : DerozRenderingView(frame), m_SurfaceSize{0.0, 0.0}, m_CurOrientation(0), m_RecreateView(false),
      m_MultipleTouch(false)
{
}

DerozView* DerozView::initFromMainScreen()
{
    return initWithFrameScaleFactor(UIScreen::bounds(), UIScreen::scale());
}

DerozView* DerozView::initWithFrame(const CGRect& frame)
{
    return initWithFrameScaleFactor(frame, 1.0);
}

DerozView* DerozView::initWithFrameScaleFactor(const CGRect& frame, const double scale)
{
    DerozView* const view = NewWithLabel<DerozView>(MemoryLabel::Default, frame);
    view->initImpl(frame, scale);
    return view;
}

void DerozView::initImpl(const CGRect& frame, const double scale)
{
    m_MultipleTouch = true;
    // The scale goes in before the size is reported, because onUpdateSurfaceSize reads it back to
    // work out pixels.
    setContentScaleFactor(scale);
    onUpdateSurfaceSize(frame.size);
}

// The size is stored in points but reported in pixels, with fractions cut off: 375 by 667 points
// at scale 2 are reported as 750 by 1334. The current orientation is handed over too, and the
// returned one replaces it.
void DerozView::onUpdateSurfaceSize(const CGSize& size)
{
    m_SurfaceSize = size;
    const double scale = contentScaleFactor();
    m_CurOrientation = NotifySurfaceSizeChanged(static_cast<int>(size.width * scale),
                                                static_cast<int>(size.height * scale), m_CurOrientation);
}

void DerozView::layoutSubviews()
{
    // The comparison must come before onUpdateSurfaceSize, which overwrites m_SurfaceSize and
    // would hide the change. The flag is only raised here, never lowered, so several layouts
    // before a rebuild lead to a single one.
    const CGSize& size = bounds().size;
    if (size.width != m_SurfaceSize.width || size.height != m_SurfaceSize.height)
        m_RecreateView = true;
    onUpdateSurfaceSize(size);
    for (UIView* const subview : subviews())
    {
        if (subview->respondsToDerozUpdateViewLayout())
            subview->onDerozUpdateViewLayout();
    }
    UIView::layoutSubviews();
}

// m_CurOrientation is turned by the same step as the interface instead of being set to the target,
// so a content orientation that differs from the interface's keeps its relation to it. With an
// origin of 0 there is no step to apply, and the target is taken as it is.
void DerozView::willRotateToOrientation(int to, int from)
{
    to = ClampOrientation(to);
    from = ClampOrientation(from);
    if (from == 0)
        m_CurOrientation = to;
    else
        m_CurOrientation = OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to));
}

void DerozView::didRotate()
{
    // A turn that left the size unchanged needs no new surface and draws nothing here.
    if (!m_RecreateView)
        return;
    recreateGLESSurface();
    const ShellState& state = GetShellState();
    // recreateGLESSurface has already drawn one frame with skipPresent set; this second one is
    // drawn after the flag is down again. A paused player draws neither.
    if (state.engineReady && !IsPlayerPaused())
        RenderFrame();
}

void DerozView::recreateGLESSurfaceIfNeeded()
{
    DerozAppController* const controller = GetAppController();
    if (controller == nullptr)
        return;
    // The record holds what the last build used. Even without the flag, a different requested size
    // or depth setting causes a rebuild: a surface built at 750 by 1334 is replaced once 375 by
    // 667 is requested. Missing player settings count as depth and stencil being wanted.
    const MainDisplaySurface& surface = controller->mainDisplaySurface();
    int width = 0;
    int height = 0;
    GetRequestedRenderSize(&width, &height);
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    const bool noDepth = settings != nullptr && settings->disableDepthAndStencilBuffers;
    if (!m_RecreateView && surface.width == width && surface.height == height &&
        surface.disableDepthAndStencil == noDepth)
        return;
    recreateGLESSurface();
}

void DerozView::recreateGLESSurface()
{
    ShellState& state = GetShellState();
    DerozAppController* const controller = GetAppController();
    // Before rendering is ready nothing is built, yet the flag is still cleared at the end. A size
    // that differs from the record is then found by the comparison in recreateGLESSurfaceIfNeeded.
    if (state.renderingReady && controller != nullptr)
    {
        MainDisplaySurface& surface = controller->mainDisplaySurface();
        GetRequestedRenderSize(&surface.width, &surface.height);
        surface.sampleCount = 1;
        surface.srgb = false;
        const PlayerSettings* const settings = GetPlayerSettingsPtr();
        surface.disableDepthAndStencil = settings != nullptr && settings->disableDepthAndStencilBuffers;
        RenderPluginDelegate* const delegate = controller->renderDelegate();
        // Copied from the record just filled in, so the plug-in delegate and the display get the
        // same values. The delegate receives a pointer to this local, which is valid only during
        // the call.
        const RenderingSurfaceParams params{surface.sampleCount,
                                            surface.width,
                                            surface.height,
                                            surface.srgb ? 1 : 0,
                                            surface.disableDepthAndStencil ? 1 : 0,
                                            0};
        if (delegate != nullptr &&
            delegate->respondsToRenderSelector(RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate))
            delegate->onBeforeMainDisplaySurfaceRecreate(&params);
        ++surface.builds;
        // The main display's surface becomes the device's back buffer; without
        // one (no rendering interface, no device) the screen still takes the
        // requested size.
        DisplayConnection* const main = DisplayManager::Instance()->mainDisplay();
        // The display rebuilds first, and its surface is fetched afterwards so that the colour and
        // depth buffers passed on come from the new build.
        if (main != nullptr)
            main->recreateSurface(params);
        DerozDisplaySurfaceBase* const record = main != nullptr ? main->surface() : nullptr;
        if (record == nullptr || !RecreateMainRenderSurfaces(record->renderColorBuffer, record->renderDepthBuffer))
            SetScreenSizeFromSurface(surface.width, surface.height);
        // The delegate is told only after the buffers are connected or the screen size is set, and
        // before the first frame is drawn.
        if (delegate != nullptr &&
            delegate->respondsToRenderSelector(RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate))
            delegate->onAfterMainDisplaySurfaceRecreate();
        if (state.engineReady)
        {
            // skipPresent covers just this frame and must drop again, or later frames would not be
            // shown.
            state.skipPresent = true;
            if (!IsPlayerPaused())
                RenderFrame();
            state.skipPresent = false;
        }
    }
    m_RecreateView = false;
}

// The four touch overrides keep nothing themselves; each passes its set and event unchanged to the
// input function of the same name with a capital T.
void DerozView::touchesBegan(const UITouchSet& touches, const UIEvent& event)
{
    TouchesBegan(touches, event);
}

void DerozView::touchesMoved(const UITouchSet& touches, const UIEvent& event)
{
    TouchesMoved(touches, event);
}

void DerozView::touchesEnded(const UITouchSet& touches, const UIEvent& event)
{
    TouchesEnded(touches, event);
}

void DerozView::touchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    TouchesCancelled(touches, event);
}
