/*
 * Keeps class-wide state in one global record: the orientation replacement, a missing-class flag
 * and the live count. The lookup by name consults that flag and the system framework list, while
 * constructing a controller directly checks neither. Each controller holds one reference to its
 * player and gives it up on destruction.
 */
#include "Platform/AVFoundation/PlayerViewController.h"

#include <cstring>

#include "Platform/AVFoundation/Media.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr AVKitClass kPlayerViewControllerClass = {"AVPlayerViewController"};

struct AVKitState
{
    AVPlayerViewController::SupportedOrientationsImp supportedOrientations = nullptr;
    bool classMissing = false;
    int liveControllers = 0;
};

AVKitState gAVKit;
} // namespace

const AVKitClass* AVKitClassNamed(const char* const name)
{
    if (name == nullptr || gAVKit.classMissing || !NSBundle::IsSystemFramework(kAVKitFrameworkPath))
        return nullptr;
    return std::strcmp(name, kPlayerViewControllerClass.name) == 0 ? &kPlayerViewControllerClass : nullptr;
}

void AVPlayerViewController::SetSupportedInterfaceOrientationsImp(const SupportedOrientationsImp imp)
{
    gAVKit.supportedOrientations = imp;
}

AVPlayerViewController::AVPlayerViewController()
{
    UIView* const view = NewWithLabel<UIView>(MemoryLabel::Default, UIScreen::bounds());
    view->setBackgroundColor(UIColorBlack);
    setView(view);
    ++gAVKit.liveControllers;
}

AVPlayerViewController::~AVPlayerViewController()
{
    setPlayer(nullptr);
    UIView::Destroy(view());
    --gAVKit.liveControllers;
}

void AVPlayerViewController::setPlayer(AVPlayer* const player)
{
    // Retaining first matters when the same player is set again: with a count of 1, releasing
    // first would drop it to 0 before the retain.
    AVObject::Retain(player);
    AVObject::Release(m_Player);
    m_Player = player;
}

int AVPlayerViewController::supportedInterfaceOrientations() const
{
    // Looked up on each call, so a replacement also applies to controllers that already exist.
    return gAVKit.supportedOrientations != nullptr ? gAVKit.supportedOrientations(this)
                                                   : UIViewController::supportedInterfaceOrientations();
}

int AVPlayerViewController::GetLiveCount()
{
    return gAVKit.liveControllers;
}

namespace AVKitFake
{
void InstallFramework()
{
    NSBundle::AddSystemFramework(kAVKitFrameworkPath);
}

void RemoveFramework()
{
    NSBundle::RemoveSystemFramework(kAVKitFrameworkPath);
    // The flag and the replacement go back to their defaults for a later install; the live count
    // stays, as controllers may still exist.
    gAVKit.classMissing = false;
    gAVKit.supportedOrientations = nullptr;
}

void SetPlayerViewControllerClassMissing(const bool missing)
{
    gAVKit.classMissing = missing;
}
} // namespace AVKitFake
