/*
 * Supplies the view controllers that hold the engine's view and moves that one view between them
 * when the orientation changes. Controllers are built on first use and kept in
 * _viewControllerForOrientation, where slot 0 is the autorotating one and slots 1 to 4 are locked
 * to the orientation with that number. checkOrientationRequest is the entry for engine requests:
 * it either installs the autorotating controller or runs orientInterface, which turns view, window
 * and controller in a fixed order. _curOrientation and _rootController record the present state,
 * and _derozView must exist before an orientation is applied.
 */
#include "Classes/DerozAppController.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozView.h"
#include "Classes/UI/DerozViewControllerBaseiOS.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"

namespace
{
constexpr const char* kViewHandlingSource = "Classes/UI/DerozAppController+ViewHandling";
} // namespace

DerozView* DerozAppController::createDerozView()
{
    return DerozView::initFromMainScreen();
}

UIViewController* DerozAppController::createAutorotatingDerozViewController()
{
    return NewWithLabel<DerozDefaultViewController>(MemoryLabel::Default);
}

// Builds a new controller on every call; createRootViewControllerForOrientation keeps the result
// so that one per orientation is enough. A value outside the four cases reports an assertion and
// gives null.
UIViewController* DerozAppController::createDerozViewControllerForOrientation(const int orientation)
{
    switch (orientation)
    {
    case UIInterfaceOrientationPortrait:
        return NewWithLabel<DerozPortraitOnlyViewController>(MemoryLabel::Default);
    case UIInterfaceOrientationPortraitUpsideDown:
        return NewWithLabel<DerozPortraitUpsideDownOnlyViewController>(MemoryLabel::Default);
    case UIInterfaceOrientationLandscapeRight:
        return NewWithLabel<DerozLandscapeRightOnlyViewController>(MemoryLabel::Default);
    case UIInterfaceOrientationLandscapeLeft:
        return NewWithLabel<DerozLandscapeLeftOnlyViewController>(MemoryLabel::Default);
    default:
        HandleAssertionFailure("createDerozViewControllerForOrientation:", kViewHandlingSource, 62,
                               "bad UIInterfaceOrientation provided");
        return nullptr;
    }
}

UIViewController* DerozAppController::createRootViewControllerForOrientation(const int orientation)
{
    // Unknown is refused although slot 0 exists, because that slot belongs to the autorotating
    // controller. The range test also keeps the index inside slots 1 to 4.
    if (orientation == UIInterfaceOrientationUnknown || orientation < 0 || orientation > 4)
    {
        HandleAssertionFailure("createRootViewControllerForOrientation:", kViewHandlingSource, 68,
                               "Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    if (_viewControllerForOrientation[orientation] == nullptr)
        _viewControllerForOrientation[orientation] = createDerozViewControllerForOrientation(orientation);
    return _viewControllerForOrientation[orientation];
}

UIViewController* DerozAppController::createRootViewController()
{
    UIViewController* controller = nullptr;
    if (IsAutoRotationEnabled())
    {
        if (_viewControllerForOrientation[0] == nullptr)
            _viewControllerForOrientation[0] = createAutorotatingDerozViewController();
        controller = _viewControllerForOrientation[0];
    }
    else
        controller = createRootViewControllerForOrientation(ClampOrientation(GetScreenOrientationRequestedByEngine()));

    // Only while no orientation is known does the chosen controller supply the first one.
    // updateAppOrientation uses _derozView, so the view has to be created before this point.
    if (_curOrientation == UIInterfaceOrientationUnknown && controller != nullptr)
        updateAppOrientation(ViewControllerOrientation(controller));
    return controller;
}

// Follows the chain of presented controllers from the window's root to its end. With no window or
// no root controller the result is null.
UIViewController* DerozAppController::topMostController() const
{
    UIViewController* controller = _window != nullptr ? _window->rootViewController() : nullptr;
    while (controller != nullptr && controller->presentedViewController() != nullptr)
        controller = controller->presentedViewController();
    return controller;
}

void DerozAppController::willStartWithViewController(UIViewController* controller)
{
    _derozView->setContentScaleFactor(UIScreen::scale());
    _derozView->setFlexibleSize(true);
    _rootView = _derozView;
    // The view is set up even when no controller is given; it then becomes _rootView without being
    // attached to one.
    if (controller != nullptr)
    {
        controller->setView(_rootView);
        controller->setWantsFullScreenLayout(true);
    }
}

void DerozAppController::willTransitionToViewController(UIViewController* toController,
                                                        UIViewController* fromController)
{
    // The old controller lets go of the view before the new one takes it, so the two never hold it
    // together. If both are the same controller, the second call simply gives the view back.
    if (fromController != nullptr)
        fromController->setView(nullptr);
    toController->setView(_rootView);
}

void DerozAppController::transitionToViewController(UIViewController* controller)
{
    // A null controller leaves the current root in place, which covers a refused orientation from
    // createRootViewControllerForOrientation.
    if (controller == nullptr)
        return;
    willTransitionToViewController(controller, _rootController);
    _rootController = controller;
    _window->setRootViewController(controller);
    // Layout is forced now instead of at the next pass, because layoutSubviews is what notices a
    // changed size and didRotate, called later in orientInterface, acts on it.
    _rootView->setNeedsLayout();
    _rootView->layoutIfNeeded();
}

void DerozAppController::interfaceWillChangeOrientationTo(const int orientation)
{
    const int previous = static_cast<int>(_curOrientation);
    _curOrientation = orientation;
    _derozView->willRotateToOrientation(orientation, previous);
}

void DerozAppController::interfaceDidChangeOrientationFrom(int)
{
    _derozView->didRotate();
}

// Applies an orientation without a turn from an earlier one: passing Unknown as the origin makes
// the view adopt the value directly. Window and controller are left alone.
void DerozAppController::updateAppOrientation(const int orientation)
{
    _curOrientation = orientation;
    _derozView->willRotateToOrientation(orientation, UIInterfaceOrientationUnknown);
    _derozView->didRotate();
}

void DerozAppController::orientInterface(const int orientation)
{
    // The same orientation is skipped only if a locked controller is already the root. With
    // current 3 and request 3, a root from slot 3 returns here, while the autorotating root from
    // slot 0 goes on and is replaced by the locked one.
    if (orientation == _curOrientation && _rootController != _viewControllerForOrientation[0])
        return;
    // Rendering is finished before the turn because didRotate may replace the surfaces that
    // earlier frames drew to. The test is needed since a request can come before the engine or the
    // device is up.
    if (GetShellState().engineReady && IsGfxDeviceAvailable())
        GetGfxDevice().FinishRendering();
    // Saved first, as interfaceWillChangeOrientationTo overwrites _curOrientation. The keyboard
    // calls bracket the whole turn, so both must be reached once the early return is passed.
    const int previous = static_cast<int>(_curOrientation);
    KeyboardStartReorientation();
    interfaceWillChangeOrientationTo(orientation);
    // The window turns with the interface; the new controller's view takes its bounds.
    _window->applyInterfaceOrientation(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(previous);
    UIApplication::setStatusBarOrientation(orientation);
    KeyboardFinishReorientation();
}

void DerozAppController::orientDeroz(const int orientation)
{
    orientInterface(orientation);
}

void DerozAppController::checkOrientationRequest()
{
    if (IsAutoRotationEnabled())
    {
        // The null test matters at the start: with neither a root nor an autorotating controller
        // the two pointers are equal, and the comparison alone would install nothing.
        if (_viewControllerForOrientation[0] == nullptr || _rootController != _viewControllerForOrientation[0])
            transitionToViewController(createRootViewController());
        return;
    }
    // With autorotation off, asking again for the current orientation ends at the early return in
    // orientInterface once its locked controller is installed.
    orientDeroz(ClampOrientation(GetScreenOrientationRequestedByEngine()));
}

UIView* DerozAppController::createSnapshotView()
{
    // Callers must accept null, which they get on systems before 8.0 or before a root view is set.
    if (!GetShellState().systemAtLeast8_0 || _rootView == nullptr)
        return nullptr;
    return _rootView->snapshotViewAfterScreenUpdates(true);
}
