#pragma once

#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"

// The view the engine draws into. Its layer kind is chosen once at launch
// for the rendering interface.
class DerozRenderingView : public UIView
{
public:
    explicit DerozRenderingView(const CGRect& frame) : UIView(frame) {}

    // The layer kind for an interface: 2 and 3 a GL layer, 4 a Metal layer,
    // others none. Before the first call there is none.
    static void InitializeForAPI(int renderingAPI);
    // "CAEAGLLayer", "CAMetalLayer" or null.
    static const char* layerClass();
};

// Keeps the size of its rendering surface and the orientation of its content,
// and rebuilds the surface when either changes.
class DerozView : public DerozRenderingView
{
public:
    // The main screen's bounds at its scale.
    static DerozView* initFromMainScreen();
    // Scale 1.
    static DerozView* initWithFrame(const CGRect& frame);
    static DerozView* initWithFrameScaleFactor(const CGRect& frame, double scale);

    // Stores the size (points) and lets the screen state know its pixels.
    void onUpdateSurfaceSize(const CGSize& size);
    void layoutSubviews() override;
    void willRotateToOrientation(int to, int from);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    int contentOrientation() const { return m_CurOrientation; }
    const CGSize& surfaceSize() const { return m_SurfaceSize; }
    bool needsRecreate() const { return m_RecreateView; }
    bool multipleTouchEnabled() const { return m_MultipleTouch; }

    // The platform's touch callbacks: each hands the touches to the engine's
    // touch table.
    void touchesBegan(const UITouchSet& touches, const UIEvent& event);
    void touchesMoved(const UITouchSet& touches, const UIEvent& event);
    void touchesEnded(const UITouchSet& touches, const UIEvent& event);
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event);

    explicit DerozView(const CGRect& frame);

private:
    void initImpl(const CGRect& frame, double scale);

    CGSize m_SurfaceSize;
    int m_CurOrientation;
    bool m_RecreateView;
    bool m_MultipleTouch;
};
