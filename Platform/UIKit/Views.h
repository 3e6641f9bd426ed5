#pragma once

#include "Platform/UIKit/Geometry.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class UITouch;
struct UIEvent;

// Views, windows and view controllers as plain records: a view hierarchy with
// frames, bounds and transforms, laid out on request; nothing is drawn.
// Main thread only. Objects are made with NewWithLabel (label Default) and
// freed with Destroy; a view frees its subviews with it.

// Interface orientations: 0 unknown, 1 portrait, 2 portrait upside down,
// 3 landscape right, 4 landscape left; the mask of o is 1 << o.
enum UIInterfaceOrientation : int
{
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};
constexpr int UIInterfaceOrientationMaskAll = 30;

// Components from 0 to 1.
struct UIColor
{
    double red;
    double green;
    double blue;
    double alpha;
};
constexpr UIColor UIColorClear = {0.0, 0.0, 0.0, 0.0};
constexpr UIColor UIColorBlack = {0.0, 0.0, 0.0, 1.0};

class UIView
{
public:
    explicit UIView(const CGRect& frame);
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // Removes the view from its superview and frees it with its subviews.
    static void Destroy(UIView* view);

    const CGRect& frame() const { return m_Frame; }
    void setFrame(const CGRect& frame);
    const CGRect& bounds() const { return m_Bounds; }
    void setBounds(const CGRect& bounds);
    const CGAffineTransform& transform() const { return m_Transform; }
    void setTransform(const CGAffineTransform& transform) { m_Transform = transform; }
    double contentScaleFactor() const { return m_ContentScaleFactor; }
    void setContentScaleFactor(double scale) { m_ContentScaleFactor = scale; }
    bool flexibleSize() const { return m_FlexibleSize; }
    void setFlexibleSize(bool flexible) { m_FlexibleSize = flexible; }
    bool hidden() const { return m_Hidden; }
    void setHidden(bool hidden) { m_Hidden = hidden; }
    const UIColor& backgroundColor() const { return m_BackgroundColor; }
    void setBackgroundColor(const UIColor& color) { m_BackgroundColor = color; }

    UIView* superview() const { return m_Superview; }
    const dynamic_array<UIView*>& subviews() const { return m_Subviews; }
    // Moves the view to the top of this view's subviews.
    void addSubview(UIView* view);
    void bringSubviewToFront(UIView* view);
    void removeFromSuperview();

    // Marks the view for layout; layoutIfNeeded runs layoutSubviews once.
    void setNeedsLayout() { m_NeedsLayout = true; }
    void layoutIfNeeded();
    virtual void layoutSubviews();
    // Sent by the engine view's layout to subviews that answer it.
    virtual bool respondsToDerozUpdateViewLayout() const { return false; }
    virtual void onDerozUpdateViewLayout() {}

    // The front-most, deepest visible view whose frame holds the point (in
    // this view's bounds coordinates): this view when no subview does, null
    // when this view is hidden or the point lies outside it.
    UIView* hitTest(const CGPoint& point);
    // Responders: a view answering handlesTouches receives the touches that
    // begin on it or on a subview that does not answer it; the others go on
    // up the superviews to the engine's touch target.
    virtual bool handlesTouches() const { return false; }
    virtual void touchesBegan(const dynamic_array<UITouch*>&, const UIEvent&) {}
    virtual void touchesMoved(const dynamic_array<UITouch*>&, const UIEvent&) {}
    virtual void touchesEnded(const dynamic_array<UITouch*>&, const UIEvent&) {}
    virtual void touchesCancelled(const dynamic_array<UITouch*>&, const UIEvent&) {}

    // snapshotViewAfterScreenUpdates:YES: a plain view of the same frame.
    UIView* snapshotViewAfterScreenUpdates(bool afterUpdates);

private:
    CGRect m_Frame;
    CGRect m_Bounds;
    CGAffineTransform m_Transform;
    double m_ContentScaleFactor;
    bool m_FlexibleSize;
    bool m_Hidden = false;
    UIColor m_BackgroundColor = UIColorClear;
    bool m_NeedsLayout;
    UIView* m_Superview;
    dynamic_array<UIView*> m_Subviews;
};

class UIViewController;

// The transitioning delegate's dismissal question: the animation controller
// for the dismissal, null for the default animation.
class UIViewControllerTransitioningDelegate
{
public:
    virtual ~UIViewControllerTransitioningDelegate() = default;
    virtual void* animationControllerForDismissedController(UIViewController* dismissed) = 0;
};

class UIViewController
{
public:
    UIViewController();
    // Leaves the presentation it takes part in.
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    UIView* view() const { return m_View; }
    // The controller does not own its view: the view's owner frees it.
    void setView(UIView* view) { m_View = view; }
    UIViewController* presentedViewController() const { return m_Presented; }
    void setPresentedViewController(UIViewController* controller) { m_Presented = controller; }
    UIViewController* presentingViewController() const { return m_Presenting; }
    // Presents the controller over this one: its view joins the window of
    // this controller's view, filling it, on top; the appearance calls run
    // while isBeingPresented answers true. Nothing animates: the transition
    // is complete on return. Ignored while this controller presents another
    // or when the controller is already presented.
    void presentViewController(UIViewController* controller, bool animated);
    // Dismisses the controller this one presents, or, when it presents none,
    // this controller from its presenter: the view leaves the window, the
    // disappearance calls run while isBeingDismissed answers true, then the
    // dismissed controller's transitioning delegate is asked for the
    // animation controller, last (it may free the dismissed controller).
    void dismissViewControllerAnimated(bool animated);
    bool isBeingPresented() const { return m_BeingPresented; }
    bool isBeingDismissed() const { return m_BeingDismissed; }
    // Not owned.
    UIViewControllerTransitioningDelegate* transitioningDelegate = nullptr;
    void setWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }
    bool wantsFullScreenLayout() const { return m_WantsFullScreenLayout; }

    virtual int supportedInterfaceOrientations() const { return UIInterfaceOrientationMaskAll; }
    virtual bool shouldAutorotate() const { return true; }
    // Sent by the window to its new root controller, in this order.
    virtual void viewWillAppear(bool animated);
    virtual void viewDidLayoutSubviews() {}
    virtual void viewDidAppear(bool) {}
    // For controllers whose views leave the screen (not sent by the window).
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    // The orientation the application's interface is shown in.
    int interfaceOrientation() const;

private:
    UIView* m_View;
    UIViewController* m_Presented;
    UIViewController* m_Presenting = nullptr;
    bool m_WantsFullScreenLayout;
    bool m_BeingPresented = false;
    bool m_BeingDismissed = false;
};

class UIWindow : public UIView
{
public:
    explicit UIWindow(const CGRect& frame) : UIView(frame), m_Root(nullptr), m_KeyAndVisible(false) {}
    ~UIWindow() override;

    UIViewController* rootViewController() const { return m_Root; }
    // The controller's view joins the window (when it is not already in it),
    // takes the window's bounds and appears.
    void setRootViewController(UIViewController* controller);
    // Also becomes the application's key window.
    void makeKeyAndVisible();
    // The interface turned: the window takes the screen's bounds in that
    // orientation (sides swapped for landscape) and lays itself out.
    void applyInterfaceOrientation(int orientation);
    bool isKeyAndVisible() const { return m_KeyAndVisible; }

private:
    UIViewController* m_Root;
    bool m_KeyAndVisible;
};

// +[UIView setAnimationsEnabled:] and its reader.
void UIViewSetAnimationsEnabled(bool enabled);
bool UIViewAreAnimationsEnabled();
