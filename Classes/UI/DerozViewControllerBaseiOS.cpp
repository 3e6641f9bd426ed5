/*
 * Handles rotation, status bar and appearance events for the controllers above the engine view. A
 * rotation is a bracket: view animations are set from the player settings, the keyboard and the
 * application controller are told it starts, the view is laid out, then both are told it has ended
 * and animations go back on. The size-transition handler runs the whole bracket in one call, while
 * the older pair of handlers splits it over two calls that must come in order. The status bar
 * answers are cached in file-level variables that all these controllers share.
 */
#include "Classes/UI/DerozViewControllerBaseiOS.h"

#include <cstring>

#include "Classes/DerozAppController.h"
#include "Classes/Notifications/DerozNotifications.h"
#include "Classes/ShellState.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Bundle.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// -1 until read.
int gStatusBarHidden = -1;
int gStatusBarStyle = -1;

// The animation switch is global to UIKit, so a rotation that calls this must end with
// UIViewSetAnimationsEnabled(true). Missing settings count as no autorotation and turn animations
// off.
void EnableViewAnimationsForRotation()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    UIViewSetAnimationsEnabled(settings != nullptr && settings->useOSAutorotation);
}
} // namespace

void ResetViewControllerStatusBarCache()
{
    gStatusBarHidden = -1;
    gStatusBarStyle = -1;
}

DerozViewControllerBase::DerozViewControllerBase() = default;

bool DerozViewControllerBase::prefersStatusBarHidden() const
{
    if (gStatusBarHidden < 0)
    {
        bool hidden = true;
        // A failed lookup gives hidden, whatever the call left in the variable.
        if (!NSBundle::InfoBool("UIStatusBarHidden", &hidden))
            hidden = true;
        gStatusBarHidden = hidden ? 1 : 0;
    }
    return gStatusBarHidden == 1;
}

int DerozViewControllerBase::preferredStatusBarStyle() const
{
    if (gStatusBarStyle < 0)
    {
        const char* style = nullptr;
        // The && keeps strcmp away from a null style when the key is absent. An absent or
        // different style gives 0, which is cached as well, since only a negative value counts as
        // unread.
        gStatusBarStyle = NSBundle::InfoString("UIStatusBarStyle", &style) &&
                                  (std::strcmp(style, "UIStatusBarStyleBlackOpaque") == 0 ||
                                   std::strcmp(style, "UIStatusBarStyleBlackTranslucent") == 0)
                              ? 1
                              : 0;
    }
    return gStatusBarStyle;
}

bool DerozViewControllerBase::viewWillTransitionToSize(const CGSize&, const CGAffineTransform& targetTransform)
{
    // Read before the window turns, because the end of the rotation has to report the orientation
    // that was left.
    const int before = ClampOrientation(interfaceOrientation());
    const int target = ClampOrientation(OrientationAfterTransform(before, targetTransform));
    // Nothing has been changed yet, so a refusal needs no undoing. A controller locked to 3 has
    // mask 8; a turn to 1 tests bit 2 and is refused.
    if ((supportedInterfaceOrientations() & (1 << target)) == 0)
        return false;
    DerozAppController* const controller = GetAppController();
    EnableViewAnimationsForRotation();
    KeyboardStartReorientation();
    controller->interfaceWillChangeOrientationTo(target);
    // The system turns the window to the new size; then the coordinator's
    // completion runs.
    if (UIWindow* const window = controller->window())
        window->applyInterfaceOrientation(target);
    UIApplication::setStatusBarOrientation(target);
    if (view() != nullptr)
    {
        // Marking the view and then forcing the pass lays it out now rather than later, so the
        // application controller hears of the end only after layout.
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    controller->interfaceDidChangeOrientationFrom(before);
    KeyboardFinishReorientation();
    // Without this, animations would stay off for the whole application after a rotation with
    // autorotation disabled.
    UIViewSetAnimationsEnabled(true);
    return true;
}

// Opens the bracket that didRotateFromInterfaceOrientation closes; until then the keyboard stays
// in reorientation and animations keep the state set here.
void DerozViewControllerBase::willRotateToInterfaceOrientation(const int orientation)
{
    EnableViewAnimationsForRotation();
    GetAppController()->interfaceWillChangeOrientationTo(orientation);
    KeyboardStartReorientation();
    PostViewControllerNotification(kDerozInterfaceWillChangeOrientation);
}

// The argument is the orientation that was left, not the new one. The notification goes out last,
// when layout, keyboard and animations are settled.
void DerozViewControllerBase::didRotateFromInterfaceOrientation(const int orientation)
{
    if (view() != nullptr)
    {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    GetAppController()->interfaceDidChangeOrientationFrom(orientation);
    KeyboardFinishReorientation();
    UIViewSetAnimationsEnabled(true);
    PostViewControllerNotification(kDerozInterfaceDidChangeOrientation);
}

void DerozViewControllerBase::viewWillAppear(const bool animated)
{
    UIViewController::viewWillAppear(animated);
    PostViewControllerNotification(kDerozViewWillAppear);
}

void DerozViewControllerBase::viewDidAppear(const bool animated)
{
    UIViewController::viewDidAppear(animated);
    PostViewControllerNotification(kDerozViewDidAppear);
}

void DerozViewControllerBase::viewWillDisappear(const bool animated)
{
    UIViewController::viewWillDisappear(animated);
    PostViewControllerNotification(kDerozViewWillDisappear);
}

void DerozViewControllerBase::viewDidDisappear(const bool animated)
{
    UIViewController::viewDidDisappear(animated);
    PostViewControllerNotification(kDerozViewDidDisappear);
}

void DerozViewControllerBase::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    PostViewControllerNotification(kDerozViewDidLayoutSubviews);
}

int DerozDefaultViewController::supportedInterfaceOrientations() const
{
    if (!IsAutoRotationEnabled())
        HandleAssertionFailure("supportedInterfaceOrientations", "Classes/UI/DerozViewControllerBaseiOS", 112,
                               "DerozDefaultViewController should be used only if deroz is set to autorotate");
    int mask = 0;
    // Bit n stands for orientation n, the same form as 1 << target in the transition handler. With
    // 1 and 3 allowed the mask is 2 | 8 = 10.
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        if (IsOrientationAllowed(orientation))
            mask |= 1 << orientation;
    }
    return mask;
}

template <int kOrientation>
void DerozLockedViewController<kOrientation>::viewWillAppear(const bool animated)
{
    // With no application controller the update is skipped, but the base handling and its
    // notification still run.
    if (DerozAppController* const controller = GetAppController())
        controller->updateAppOrientation(kOrientation);
    DerozViewControllerBase::viewWillAppear(animated);
}

// The member above is defined in this source file, so other files can link only against the
// orientations instantiated here. A lock to a further value would need its own line.
template class DerozLockedViewController<1>;
template class DerozLockedViewController<2>;
template class DerozLockedViewController<3>;
template class DerozLockedViewController<4>;
