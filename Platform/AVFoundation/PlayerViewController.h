#pragma once

#include "Platform/UIKit/Views.h"

class AVPlayer;

// A stand-in for the platform's player view controller, which lives in a
// framework opened at run time: its class is found by name only while the
// framework is installed (the fake of the stand-in system installs it), and
// one of its methods can be replaced for the class. Main thread only.

constexpr const char* kAVKitFrameworkPath = "/System/Library/Frameworks/AVKit.framework";

constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

// The class record that the lookup answers.
struct AVKitClass
{
    const char* name;
};

// The framework's class of that name, or null (unknown name, or the
// framework is not installed).
const AVKitClass* AVKitClassNamed(const char* name);

class AVPlayerViewController : public UIViewController
{
public:
    // An implementation of supportedInterfaceOrientations for the class.
    using SupportedOrientationsImp = int (*)(const UIViewController* self);
    // Replaces the class's supportedInterfaceOrientations (null restores the
    // class's own, every orientation).
    static void SetSupportedInterfaceOrientationsImp(SupportedOrientationsImp imp);

    // The controller owns its view (black background), freed with it.
    AVPlayerViewController();
    ~AVPlayerViewController() override;

    AVPlayer* player() const { return m_Player; }
    // Retains the player.
    void setPlayer(AVPlayer* player);
    bool showsPlaybackControls = true;
    const char* videoGravity() const { return m_VideoGravity; }
    // One of the gravity constants (kept as given).
    void setVideoGravity(const char* gravity) { m_VideoGravity = gravity; }

    int supportedInterfaceOrientations() const override;

    // Tests: the controllers alive.
    static int GetLiveCount();

private:
    AVPlayer* m_Player = nullptr;
    const char* m_VideoGravity = AVLayerVideoGravityResizeAspect;
};

namespace AVKitFake
{
void InstallFramework();
void RemoveFramework();
// The installed framework lacks the player view controller class.
void SetPlayerViewControllerClassMissing(bool missing);
} // namespace AVKitFake
