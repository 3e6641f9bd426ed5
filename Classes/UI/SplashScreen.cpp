/*
 * Shows the launch artwork over the window until the engine view takes its place, and an activity
 * indicator on request. ShowSplashScreen makes the controller, whose create method works out the
 * flags, builds the splash view and lets it find its artwork. The flags then decide what a
 * rotation does: artwork with orientations is looked up again, other artwork is turned back to its
 * launch orientation. The current splash, controller and indicator are file-level pointers that
 * are null while nothing is shown, and most entry points test them first.
 */
#include "Classes/UI/SplashScreen.h"

#include <sys/stat.h>

#include <cstring>

#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Platform/PlatformAccessors.h"

namespace
{
SplashScreen* gSplashScreen = nullptr;
SplashScreenController* gSplashController = nullptr;
ActivityIndicator* gActivityIndicator = nullptr;

// Only a regular file counts; a directory of the same name is treated as missing.
bool SplashFileExists(const EngineString& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Either side may match, because the bounds can be reported turned: 375 x 667 and 667 x 375 both
// have side 667.
bool ScreenSideIs(const SplashScreenDevice& device, const double side)
{
    return device.height == side || device.width == side;
}
} // namespace

SplashScreenDevice GetSplashScreenDevice()
{
    const CGRect bounds = UIScreen::bounds();
    SplashScreenDevice device{};
    // Any model without "iPad" in its name counts as a phone.
    device.phone = std::strstr(UIDevice::model(), "iPad") == nullptr;
    device.width = bounds.size.width;
    device.height = bounds.size.height;
    device.scale = UIScreen::scale();
    device.systemAtLeast7 = CompareVersionStrings(UIDevice::systemVersion(), "7.0") >= 0;
    device.systemAtLeast8 = CompareVersionStrings(UIDevice::systemVersion(), "8.0") >= 0;
    return device;
}

// Without per-orientation artwork one launch direction has to win, and portrait goes first. A 320
// x 568 phone supporting portrait and both landscapes keeps portrait only, mask 2. With both
// landscapes alone it keeps 8 | 16 = 24, or just 8 when the launch nib is used.
SplashScreenFlags ComputeSplashScreenFlags(const SplashScreenDevice& device, const bool portrait, const bool upsideDown,
                                           const bool landscapeRight, const bool landscapeLeft,
                                           const char* const storyboardName)
{
    SplashScreenFlags flags{};
    flags.portrait = portrait;
    flags.portraitUpsideDown = upsideDown;
    flags.landscapeRight = landscapeRight;
    flags.landscapeLeft = landscapeLeft;
    flags.perOrientationArtwork = !device.phone || ScreenSideIs(device, 736.0);
    flags.launchNib =
        storyboardName != nullptr && device.systemAtLeast8 && std::strcmp(storyboardName, SplashNibName(device)) == 0;
    // Uses the orientations passed in and the launchNib value just set, so it has to follow that
    // line.
    flags.landscapeLaunch = flags.launchNib && !portrait && !upsideDown;
    if (!flags.perOrientationArtwork)
    {
        if (flags.portrait || flags.portraitUpsideDown)
        {
            flags.landscapeRight = false;
            flags.landscapeLeft = false;
        }
        // The block above clears landscapeRight when any portrait is supported, so this applies to
        // landscape-only applications.
        if (flags.landscapeRight && flags.launchNib)
            flags.landscapeLeft = false;
    }
    return flags;
}

const char* SplashOrientationSuffix(const SplashScreenFlags& flags, const int orientation)
{
    if (!flags.perOrientationArtwork)
        return "";
    const bool portraitSupported = flags.portrait || flags.portraitUpsideDown;
    const bool landscapeSupported = flags.landscapeRight || flags.landscapeLeft;
    if ((orientation == 1 || orientation == 2) && portraitSupported)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscapeSupported)
        return "-Landscape";
    // An unsupported or unknown orientation falls back to a supported kind: orientation 3 with
    // portrait support only gives "-Portrait".
    return portraitSupported ? "-Portrait" : "-Landscape";
}

const char* SplashNibName(const SplashScreenDevice& device)
{
    return device.phone ? "LaunchScreen-iPhone" : "LaunchScreen-iPad";
}

const char* SplashAssetImageName(const SplashScreenDevice& device)
{
    if (!device.phone)
        return "LaunchImage~iPad";
    if (ScreenSideIs(device, 568.0))
        return "LaunchImage~568h";
    if (ScreenSideIs(device, 667.0))
        return "LaunchImage~667h";
    if (ScreenSideIs(device, 736.0))
        return "LaunchImage~736h";
    return "LaunchImage";
}

// Builds the name from version, orientation, size and scale, in that order for phones. A 568-point
// phone at scale 2 on system 7 gives "LaunchImage-700-568h@2x"; a 736-point phone at scale 3 in
// portrait gives "LaunchImage-800-Portrait-736h@3x". Other devices have no size part and end in
// "~ipad".
TempString SplashLaunchImageFileName(const SplashScreenDevice& device, const char* const orientationSuffix)
{
    const char* const version = device.systemAtLeast7 ? "-700" : "";
    if (!device.phone)
    {
        const char* const scale = device.scale > 1.0 ? "@2x" : "";
        return TempString(FormatString("LaunchImage%s%s%s~ipad", version, orientationSuffix, scale).c_str());
    }
    const char* phoneVersion = version;
    const char* size = "";
    const char* scale = device.scale <= 1.0 ? "" : device.scale <= 2.0 ? "@2x" : "@3x";
    if (ScreenSideIs(device, 568.0))
        size = "-568h";
    else if (ScreenSideIs(device, 667.0))
    {
        // These two larger sizes use "-800" whatever the system version found above.
        phoneVersion = "-800";
        size = "-667h";
        // The 667-point phones ship 2x artwork whatever their scale.
        if (device.scale > 2.0)
            scale = "@2x";
    }
    else if (ScreenSideIs(device, 736.0))
    {
        phoneVersion = "-800";
        size = "-736h";
    }
    return TempString(FormatString("LaunchImage%s%s%s%s", phoneVersion, orientationSuffix, size, scale).c_str());
}

int SplashSupportedOrientations(const SplashScreenFlags& flags)
{
    // Each bit is 1 << orientation, the form supportedInterfaceOrientations answers in.
    return (flags.portrait ? 2 : 0) | (flags.portraitUpsideDown ? 4 : 0) | (flags.landscapeRight ? 8 : 0) |
           (flags.landscapeLeft ? 16 : 0);
}

// --- SplashScreen

SplashScreen::SplashScreen(const CGRect& frame) : UIView(frame), m_ImageView(nullptr), m_XibView(nullptr), m_Flags{}
{
}

SplashScreen::~SplashScreen()
{
    // Clears the shared pointer only if it still names this view, so destroying another splash
    // leaves the current one registered.
    if (gSplashScreen == this)
        gSplashScreen = nullptr;
}

SplashScreen* SplashScreen::Instance()
{
    return gSplashScreen;
}

// Tries the nib, then the asset image on system 7.0 and later, then the launch image file. It
// relies on the flags, so setFlags has to come first: with zeroed flags the nib is never chosen
// and the suffix is always empty.
void SplashScreen::updateOrientation(const int orientation)
{
    const SplashScreenDevice device = GetSplashScreenDevice();
    const char* const suffix = SplashOrientationSuffix(m_Flags, orientation);
    const EngineString bundle(NSBundle::bundlePath() != nullptr ? NSBundle::bundlePath() : "");

    const EngineString nib = bundle + "/" + SplashNibName(device) + ".nib";
    // The file must exist and the storyboard name must have matched. The nib serves every
    // orientation, so later calls return without touching anything.
    if (SplashFileExists(nib) && m_Flags.launchNib)
    {
        if (m_XibView == nullptr)
        {
            m_XibView = NewWithLabel<UIView>(MemoryLabel::Default, bounds());
            addSubview(m_XibView);
            m_ArtworkPath = nib;
        }
        return;
    }

    EngineString image;
    if (device.systemAtLeast7)
    {
        const EngineString asset = bundle + "/Assets/" + SplashAssetImageName(device) + ".png";
        if (SplashFileExists(asset))
            image = asset;
    }
    // Also reached on system 7.0 and later when the asset is not in the bundle.
    if (image.empty())
    {
        const EngineString file = bundle + "/" + SplashLaunchImageFileName(device, suffix).c_str() + ".png";
        if (SplashFileExists(file))
            image = file;
    }
    // Replaced on every call, so the path follows the orientation and becomes empty if nothing was
    // found. The image view below is created once either way.
    m_ArtworkPath = image;
    if (m_ImageView == nullptr)
    {
        m_ImageView = NewWithLabel<UIView>(MemoryLabel::Default, bounds());
        addSubview(m_ImageView);
    }
}

void SplashScreen::layoutSubviews()
{
    UIView* const existing = m_XibView != nullptr ? m_XibView : m_ImageView;
    if (existing != nullptr)
        existing->setFrame(bounds());
}

// Clearing the pointers makes layoutSubviews skip them and lets a later updateOrientation create
// them again.
void SplashScreen::FreeSubviews()
{
    if (m_ImageView != nullptr)
        UIView::Destroy(m_ImageView);
    if (m_XibView != nullptr)
        UIView::Destroy(m_XibView);
    m_ImageView = nullptr;
    m_XibView = nullptr;
}

// --- SplashScreenController

SplashScreenController* SplashScreenController::Instance()
{
    return gSplashController;
}

int SplashScreenController::supportedInterfaceOrientations() const
{
    return gSplashScreen != nullptr ? SplashSupportedOrientations(gSplashScreen->flags()) : 0;
}

void SplashScreenController::OrientToLaunchOrientation()
{
    // The nib of a landscape-only application is shown in orientation 3, all other fixed artwork
    // in 1.
    if (gSplashScreen != nullptr)
        OrientView(this, gSplashScreen, gSplashScreen->flags().landscapeLaunch ? 3 : 1);
}

bool SplashScreenController::viewWillTransitionToSize(const CGSize&, const CGAffineTransform& targetTransform)
{
    const int target = OrientationAfterTransform(ViewControllerOrientation(this), targetTransform);
    // Also false when no splash exists; the window and status bar are still turned then.
    const bool perOrientation = gSplashScreen != nullptr && gSplashScreen->flags().perOrientationArtwork;
    if (perOrientation)
        gSplashScreen->updateOrientation(target);
    // The system turns the window and lays the root view out upright over it;
    // then the coordinator's completion runs.
    if (m_Window != nullptr)
    {
        m_Window->applyInterfaceOrientation(ClampOrientation(target));
        if (view() != nullptr)
        {
            // The view may still carry the rotation from OrientView. A UIKit frame is only
            // meaningful with an identity transform, so the reset has to come before setFrame.
            view()->setTransform(CGAffineTransformIdentity);
            view()->setFrame(CGRect{{0.0, 0.0}, m_Window->bounds().size});
        }
    }
    UIApplication::setStatusBarOrientation(ClampOrientation(target));
    // OrientView reads the controller's current orientation, so this waits until the interface has
    // turned. On system 8.0 with the interface at 3 and portrait artwork, the view is turned by
    // -pi/2, which keeps the artwork as launched.
    if (!perOrientation)
        OrientToLaunchOrientation();
    return true;
}

// The older handlers split the same choice: artwork with orientations changes before the turn,
// fixed artwork is turned back after it.
void SplashScreenController::willRotateToInterfaceOrientation(const int orientation)
{
    if (gSplashScreen != nullptr && gSplashScreen->flags().perOrientationArtwork)
        gSplashScreen->updateOrientation(ClampOrientation(orientation));
}

void SplashScreenController::didRotateFromInterfaceOrientation(int)
{
    if (gSplashScreen != nullptr && !gSplashScreen->flags().perOrientationArtwork)
        OrientToLaunchOrientation();
}

// Needs a window. The view must be registered, given its flags and made the controller's view
// before the last steps, which look up its artwork and turn it.
void SplashScreenController::create(UIWindow* const window)
{
    m_Window = window;
    const SplashScreenDevice device = GetSplashScreenDevice();
    const char* const key = "UISupportedInterfaceOrientations";
    const SplashScreenFlags flags = ComputeSplashScreenFlags(
        device, NSBundle::InfoArrayContains(key, "UIInterfaceOrientationPortrait"),
        NSBundle::InfoArrayContains(key, "UIInterfaceOrientationPortraitUpsideDown"),
        NSBundle::InfoArrayContains(key, "UIInterfaceOrientationLandscapeRight"),
        NSBundle::InfoArrayContains(key, "UIInterfaceOrientationLandscapeLeft"), GetLaunchStoryboardName());

    // The old view goes before the new one is registered, so its destructor clears the pointer
    // while it still names that view.
    if (gSplashScreen != nullptr)
        UIView::Destroy(gSplashScreen);
    SplashScreen* const splash = NewWithLabel<SplashScreen>(MemoryLabel::Default, UIScreen::bounds());
    gSplashScreen = splash;
    splash->setFlags(flags);
    splash->setContentScaleFactor(UIScreen::scale());
    if (flags.perOrientationArtwork)
        splash->setFlexibleSize(true);

    setView(splash);
    setWantsFullScreenLayout(true);
    window->addSubview(splash);
    window->setRootViewController(this);
    window->bringSubviewToFront(splash);

    const int orientation = ViewControllerOrientation(this);
    splash->updateOrientation(orientation);
    OrientView(this, splash, flags.perOrientationArtwork ? orientation : flags.landscapeLaunch ? 3 : 1);
}

// A second call replaces the controller here and the old splash view inside create.
void ShowSplashScreen(UIWindow* const window)
{
    if (gSplashController != nullptr)
        DeleteWithLabel(gSplashController, MemoryLabel::Default);
    gSplashController = NewWithLabel<SplashScreenController>(MemoryLabel::Default);
    gSplashController->create(window);
}

// Can be called with nothing shown. The view leaves its window and gives up its artwork before it
// is destroyed.
void HideSplashScreen()
{
    if (gSplashScreen != nullptr)
    {
        gSplashScreen->removeFromSuperview();
        gSplashScreen->FreeSubviews();
        UIView::Destroy(gSplashScreen);
        gSplashScreen = nullptr;
    }
    if (gSplashController != nullptr)
        DeleteWithLabel(gSplashController, MemoryLabel::Default);
    gSplashController = nullptr;
}

// --- ActivityIndicator

ActivityIndicator::ActivityIndicator(const int style)
    : UIView(CGRect{{0.0, 0.0}, {20.0, 20.0}}), m_Parent(nullptr), m_Style(style), m_Animating(false)
{
}

// The parent has to be stored before layoutSubviews, which does nothing without one, and must not
// be null.
void ActivityIndicator::show(UIView* const parent)
{
    m_Parent = parent;
    parent->addSubview(this);
    m_Animating = true;
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (m_Parent == nullptr)
        return;
    const CGRect& parentBounds = m_Parent->bounds();
    CGRect frame = this->frame();
    // Half of the space left over on each side: a 20 x 20 indicator in a 320 x 480 parent lands at
    // 150, 230.
    frame.origin.x = (parentBounds.size.width - frame.size.width) / 2.0;
    frame.origin.y = (parentBounds.size.height - frame.size.height) / 2.0;
    setFrame(frame);
}

void ShowActivityIndicator(UIView* const parent, const int style)
{
    // While an indicator is shown, a further call is ignored, including its parent and style.
    if (gActivityIndicator != nullptr || style < 0 || parent == nullptr)
        return;
    gActivityIndicator = NewWithLabel<ActivityIndicator>(MemoryLabel::Default, style);
    gActivityIndicator->setContentScaleFactor(UIScreen::scale());
    gActivityIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (gActivityIndicator == nullptr)
        return;
    gActivityIndicator->stopAnimating();
    UIView::Destroy(gActivityIndicator);
    // Null again, so that the next ShowActivityIndicator is accepted.
    gActivityIndicator = nullptr;
}

ActivityIndicator* GetActivityIndicator()
{
    return gActivityIndicator;
}
