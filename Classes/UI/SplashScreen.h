#pragma once

#include "Classes/UI/DerozViewControllerBaseiOS.h"
#include "Runtime/Core/Containers/LabelledString.h"

class UIWindow;

// What decides the launch artwork, read once when the splash is created.
struct SplashScreenFlags
{
    bool portrait;
    bool portraitUpsideDown;
    bool landscapeRight;
    bool landscapeLeft;
    // Non-phone devices and 736-point phones have artwork per orientation.
    bool perOrientationArtwork;
    // The launch storyboard is named for this device (system 8.0 and later).
    bool launchNib;
    // Launch nib, and neither portrait orientation is supported.
    bool landscapeLaunch;
};

// The device facts the artwork names depend on.
struct SplashScreenDevice
{
    bool phone;
    // The main screen's bounds in points and its scale.
    double width;
    double height;
    double scale;
    bool systemAtLeast7;
    bool systemAtLeast8;
};

SplashScreenDevice GetSplashScreenDevice();
// The flags from the device, the supported orientations and the launch
// storyboard name (null: none), after the rules that drop landscape when
// there is no per-orientation artwork.
SplashScreenFlags ComputeSplashScreenFlags(const SplashScreenDevice& device, bool portrait, bool upsideDown,
                                           bool landscapeRight, bool landscapeLeft, const char* storyboardName);
// "", "-Portrait" or "-Landscape" for content orientation o.
const char* SplashOrientationSuffix(const SplashScreenFlags& flags, int orientation);
// "LaunchScreen-iPad" or "LaunchScreen-iPhone".
const char* SplashNibName(const SplashScreenDevice& device);
// The asset catalog's image name, on system 7.0 and later.
const char* SplashAssetImageName(const SplashScreenDevice& device);
// The launch image file of the main bundle (without ".png").
TempString SplashLaunchImageFileName(const SplashScreenDevice& device, const char* orientationSuffix);
// The supported-orientation mask of the flags (portrait 2, upside down 4,
// landscape right 8, landscape left 16).
int SplashSupportedOrientations(const SplashScreenFlags& flags);

// The launch artwork over the whole screen: the nib's first view or a launch
// image; at most one of them exists.
class SplashScreen : public UIView
{
public:
    explicit SplashScreen(const CGRect& frame);
    ~SplashScreen() override;

    static SplashScreen* Instance();
    void updateOrientation(int orientation);
    void layoutSubviews() override;
    void FreeSubviews();

    // The artwork shown: the nib or image path, empty when none was found.
    const char* artworkPath() const { return m_ArtworkPath.c_str(); }
    UIView* imageView() const { return m_ImageView; }
    UIView* xibView() const { return m_XibView; }
    const SplashScreenFlags& flags() const { return m_Flags; }
    void setFlags(const SplashScreenFlags& flags) { m_Flags = flags; }

private:
    UIView* m_ImageView;
    UIView* m_XibView;
    EngineString m_ArtworkPath;
    SplashScreenFlags m_Flags;
};

// The splash's root controller. Its rotation handlers replace the engine
// controllers' ones: the artwork follows the interface (per-orientation
// artwork) or stays as launched, turned against the interface; the engine is
// not told.
class SplashScreenController : public DerozViewControllerBase
{
public:
    static SplashScreenController* Instance();
    void create(UIWindow* window);
    bool shouldAutorotate() const override { return true; }
    int supportedInterfaceOrientations() const override;

    // The interface turns by the transform; the window follows and, on
    // completion, the artwork is turned back when it has no orientations.
    // Always runs (true).
    bool viewWillTransitionToSize(const CGSize& size, const CGAffineTransform& targetTransform) override;
    void willRotateToInterfaceOrientation(int orientation) override;
    void didRotateFromInterfaceOrientation(int orientation) override;

private:
    // Turns the splash view to show the launch orientation (artwork without
    // orientations).
    void OrientToLaunchOrientation();

    UIWindow* m_Window = nullptr;
};

void ShowSplashScreen(UIWindow* window);
void HideSplashScreen();

// A spinning indicator centred over its parent.
class ActivityIndicator : public UIView
{
public:
    explicit ActivityIndicator(int style);
    void show(UIView* parent);
    void layoutSubviews() override;
    int style() const { return m_Style; }
    bool isAnimating() const { return m_Animating; }
    void stopAnimating() { m_Animating = false; }

private:
    UIView* m_Parent;
    int m_Style;
    bool m_Animating;
};

// Only when none is shown and style is 0 or more.
void ShowActivityIndicator(UIView* parent, int style);
void HideActivityIndicator();
ActivityIndicator* GetActivityIndicator();
