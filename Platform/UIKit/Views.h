#pragma once

#include "Platform/UIKit/Geometry.h"
#include "Runtime/Core/Containers/dynamic_array.h"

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

    // snapshotViewAfterScreenUpdates:YES: a plain view of the same frame.
    UIView* snapshotViewAfterScreenUpdates(bool afterUpdates);

private:
    CGRect m_Frame;
    CGRect m_Bounds;
    CGAffineTransform m_Transform;
    double m_ContentScaleFactor;
    bool m_FlexibleSize;
    bool m_Hidden = false;
    bool m_NeedsLayout;
    UIView* m_Superview;
    dynamic_array<UIView*> m_Subviews;
};

class UIViewController
{
public:
    UIViewController();
    virtual ~UIViewController() = default;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    UIView* view() const { return m_View; }
    // The controller does not own its view: the view's owner frees it.
    void setView(UIView* view) { m_View = view; }
    UIViewController* presentedViewController() const { return m_Presented; }
    void setPresentedViewController(UIViewController* controller) { m_Presented = controller; }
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
    bool m_WantsFullScreenLayout;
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
