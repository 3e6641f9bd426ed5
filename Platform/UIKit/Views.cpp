/*
 * Keeps a tree of views, the presentation links between controllers, and the windows that hold
 * them. Each view stores a raw pointer to its superview and the superview lists it in return, so
 * adding and removing always change both sides. Resizing only marks a view; layoutIfNeeded later
 * does the work from the top down. Controllers put their views into a window and run the
 * appearance calls synchronously, so callbacks execute in the middle of these methods and the
 * order of state changes around them matters.
 */
#include "Platform/UIKit/Views.h"

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Touch.h"

namespace
{
// One flag for the whole process; frame changes here take effect at once whatever its value.
bool gViewAnimationsEnabled = true;
} // namespace

UIView::UIView(const CGRect& frame)
    : m_Frame(frame), m_Bounds{{0.0, 0.0}, frame.size}, m_Transform(CGAffineTransformIdentity),
      m_ContentScaleFactor(1.0), m_FlexibleSize(false), m_NeedsLayout(true), m_Superview(nullptr),
      m_Subviews(MemoryLabel::Default)
{
}

UIView::~UIView()
{
    // Destroy detaches the last subview from m_Subviews, which is what shortens the list and ends
    // the loop.
    while (!m_Subviews.empty())
        Destroy(m_Subviews.back());
    PlatformTouches::ForgetView(this);
}

void UIView::Destroy(UIView* const view)
{
    if (view == nullptr)
        return;
    // Detaching first keeps the superview from holding a pointer to freed memory.
    view->removeFromSuperview();
    DeleteWithLabel(view, MemoryLabel::Default);
}

void UIView::setFrame(const CGRect& frame)
{
    const bool resized = frame.size.width != m_Frame.size.width || frame.size.height != m_Frame.size.height;
    m_Frame = frame;
    if (resized)
    {
        // Only the size follows the frame; a bounds origin set earlier stays. A pure move needs no
        // layout.
        m_Bounds.size = frame.size;
        m_NeedsLayout = true;
    }
}

void UIView::setBounds(const CGRect& bounds)
{
    if (bounds.size.width != m_Bounds.size.width || bounds.size.height != m_Bounds.size.height)
        m_NeedsLayout = true;
    m_Bounds = bounds;
}

void UIView::addSubview(UIView* const view)
{
    // Also covers a view already in this list: it is taken out and appended again, so it never
    // appears twice and ends up front-most.
    if (view->m_Superview != nullptr)
        view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void UIView::bringSubviewToFront(UIView* const view)
{
    if (view->m_Superview != this)
        return;
    view->removeFromSuperview();
    addSubview(view);
}

// Unlinks without freeing: the caller must add the view elsewhere or Destroy it.
void UIView::removeFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    dynamic_array<UIView*>& siblings = m_Superview->m_Subviews;
    for (size_t i = 0; i < siblings.size(); ++i)
    {
        if (siblings[i] == this)
        {
            siblings.erase(siblings.begin() + i);
            break;
        }
    }
    m_Superview = nullptr;
}

void UIView::layoutIfNeeded()
{
    if (!m_NeedsLayout)
        return;
    // Cleared before the call, so a setNeedsLayout made during layoutSubviews survives for the
    // next pass. A view that is not marked returns above without visiting its subviews.
    m_NeedsLayout = false;
    layoutSubviews();
}

void UIView::layoutSubviews()
{
    // Flexible subviews follow this view's size.
    for (UIView* const subview : m_Subviews)
    {
        // Resizing comes before the subview's own layout, since setFrame is what marks it when the
        // size changed.
        if (subview->m_FlexibleSize)
            subview->setFrame(CGRect{{0.0, 0.0}, m_Bounds.size});
        subview->layoutIfNeeded();
    }
}

UIView* UIView::hitTest(const CGPoint& point)
{
    // The far edges are exclusive: with origin 0 and width 100, x = 99.5 is inside and x = 100 is
    // not.
    if (m_Hidden || point.x < m_Bounds.origin.x || point.y < m_Bounds.origin.y ||
        point.x >= m_Bounds.origin.x + m_Bounds.size.width || point.y >= m_Bounds.origin.y + m_Bounds.size.height)
        return nullptr;
    // Back to front of the list, because later subviews lie on top.
    for (size_t i = m_Subviews.size(); i-- > 0;)
    {
        UIView* const subview = m_Subviews[i];
        // Example: point (15, 30), subview frame origin (10, 20) and bounds origin (0, 5) give (5,
        // 15).
        const CGPoint inSubview{point.x - subview->m_Frame.origin.x + subview->m_Bounds.origin.x,
                                point.y - subview->m_Frame.origin.y + subview->m_Bounds.origin.y};
        if (UIView* const hit = subview->hitTest(inSubview))
            return hit;
    }
    return this;
}

UIView* UIView::snapshotViewAfterScreenUpdates(bool)
{
    return NewWithLabel<UIView>(MemoryLabel::Default, m_Frame);
}

UIViewController::UIViewController() : m_View(nullptr), m_Presented(nullptr), m_WantsFullScreenLayout(false)
{
}

UIViewController::~UIViewController()
{
    // Each link is checked from the other side before clearing, because setPresentedViewController
    // writes only one direction.
    if (m_Presenting != nullptr && m_Presenting->m_Presented == this)
        m_Presenting->m_Presented = nullptr;
    if (m_Presented != nullptr && m_Presented->m_Presenting == this)
        m_Presented->m_Presenting = nullptr;
}

void UIViewController::viewWillAppear(bool)
{
}

void UIViewController::presentViewController(UIViewController* const controller, const bool animated)
{
    if (controller == nullptr || controller == this || m_Presented != nullptr || controller->m_Presenting != nullptr)
        return;
    m_Presented = controller;
    controller->m_Presenting = this;
    // Climbs to the topmost view. Without a view on either side nothing is attached, yet the links
    // and appearance calls still happen.
    UIView* window = m_View;
    while (window != nullptr && window->superview() != nullptr)
        window = window->superview();
    UIView* const view = controller->view();
    if (window != nullptr && view != nullptr)
    {
        window->addSubview(view);
        view->setFrame(CGRect{{0.0, 0.0}, window->bounds().size});
    }
    controller->m_BeingPresented = true;
    controller->viewWillAppear(animated);
    if (view != nullptr)
        view->layoutIfNeeded();
    controller->viewDidLayoutSubviews();
    controller->viewDidAppear(animated);
    controller->m_BeingPresented = false;
}

void UIViewController::dismissViewControllerAnimated(const bool animated)
{
    // If A presents B, calling this on A or on B dismisses B; if B also presents C, calling it on
    // B dismisses C.
    UIViewController* const dismissed = m_Presented != nullptr ? m_Presented : this;
    UIViewController* const presenter = dismissed->m_Presenting;
    if (presenter == nullptr || dismissed->m_BeingDismissed)
        return;
    // Set before the callbacks so that a nested dismissal from viewWillDisappear returns early.
    dismissed->m_BeingDismissed = true;
    dismissed->viewWillDisappear(animated);
    if (dismissed->view() != nullptr)
        dismissed->view()->removeFromSuperview();
    // Both links are cut before viewDidDisappear, so the presenter is already free to present
    // again there.
    presenter->m_Presented = nullptr;
    dismissed->m_Presenting = nullptr;
    dismissed->viewDidDisappear(animated);
    dismissed->m_BeingDismissed = false;
    UIViewControllerTransitioningDelegate* const delegate = dismissed->transitioningDelegate;
    if (delegate != nullptr)
        delegate->animationControllerForDismissedController(dismissed);
}

int UIViewController::interfaceOrientation() const
{
    return UIApplication::statusBarOrientation();
}

UIWindow::~UIWindow()
{
    // Runs before the base destructor frees the subviews, so the key window is already cleared by
    // then.
    if (UIApplication::keyWindow() == this)
        UIApplication::setKeyWindow(nullptr);
}

void UIWindow::makeKeyAndVisible()
{
    m_KeyAndVisible = true;
    UIApplication::setKeyWindow(this);
}

void UIWindow::setRootViewController(UIViewController* const controller)
{
    m_Root = controller;
    if (controller == nullptr || controller->view() == nullptr)
        return;
    UIView* const view = controller->view();
    if (view->superview() != this)
        addSubview(view);
    // The root controller's view fills the window.
    view->setFrame(CGRect{{0.0, 0.0}, bounds().size});
    controller->viewWillAppear(false);
    controller->viewDidLayoutSubviews();
    controller->viewDidAppear(false);
}

void UIWindow::applyInterfaceOrientation(const int orientation)
{
    CGRect screen = UIScreen::bounds();
    const bool landscape =
        orientation == UIInterfaceOrientationLandscapeRight || orientation == UIInterfaceOrientationLandscapeLeft;
    // Swaps only when the screen's shape disagrees: 320 x 480 becomes 480 x 320 for landscape,
    // while bounds already wide stay as they are.
    if (landscape != (screen.size.width > screen.size.height))
        screen.size = CGSize{screen.size.height, screen.size.width};
    setFrame(screen);
    layoutIfNeeded();
}

void UIViewSetAnimationsEnabled(const bool enabled)
{
    gViewAnimationsEnabled = enabled;
}

bool UIViewAreAnimationsEnabled()
{
    return gViewAnimationsEnabled;
}
