/*
 * Keeps the run's screens in one fixed array, the main screen at index 0 and external ones after
 * it without gaps. Counting, lookup and connecting first fill the list from the device profile
 * when it is empty, so no start-up call is needed; indexOf and disconnect work on the list as it
 * stands. The list owns its screens: a pointer handed out ends with that screen's disconnect or
 * with Reset.
 */
#include "Platform/UIKit/Screens.h"

#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Notifications.h"
#include "Runtime/Core/Memory/MemoryManager.h"

const char* const UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

// The size is in points and the modes in pixels: 320 x 480 at scale 2 gives modes of 640 x 960.
// The native scale equals the scale until setNativeScale changes it.
PlatformScreen::PlatformScreen(const double width, const double height, const double scale)
    : m_Size{width, height}, m_Scale(scale), m_NativeScale(scale),
      m_HasNativeScale(true), m_CurrentMode{width * scale, height * scale}, m_PreferredMode{width * scale,
                                                                                            height * scale},
      m_Overscan(UIScreenOverscanCompensationScale)
{
}

namespace
{
// A count of 0 means the list has not been built yet.
struct ScreenList
{
    PlatformScreen* screens[PlatformScreens::kMaxScreens] = {};
    int count = 0;
};

ScreenList gScreenList;

void EnsureMainScreen()
{
    if (gScreenList.count > 0)
        return;
    const DeviceProfile& profile = GetDeviceProfile();
    gScreenList.screens[0] = NewWithLabel<PlatformScreen>(MemoryLabel::Default, profile.screenWidth,
                                                          profile.screenHeight, profile.screenScale);
    gScreenList.count = 1;
    // Screens attached at launch are in the list before anyone observes it:
    // no connect notification.
    const int externalCount = profile.externalScreenCount < DeviceProfile::kMaxExternalScreens
                                  ? profile.externalScreenCount
                                  : DeviceProfile::kMaxExternalScreens;
    for (int i = 0; i < externalCount && gScreenList.count < PlatformScreens::kMaxScreens; ++i)
    {
        // A skipped entry leaves no gap: with 0 x 0 followed by 1280 x 720, the second one takes
        // index 1.
        const DeviceProfile::ExternalScreen& external = profile.externalScreens[i];
        if (external.width < 1 || external.height < 1)
            continue;
        gScreenList.screens[gScreenList.count++] =
            NewWithLabel<PlatformScreen>(MemoryLabel::Default, external.width, external.height, 1.0);
    }
}
} // namespace

namespace PlatformScreens
{
int count()
{
    EnsureMainScreen();
    return gScreenList.count;
}

PlatformScreen* screenAt(const int index)
{
    EnsureMainScreen();
    return index >= 0 && index < gScreenList.count ? gScreenList.screens[index] : nullptr;
}

PlatformScreen* mainScreen()
{
    EnsureMainScreen();
    return gScreenList.screens[0];
}

int indexOf(const PlatformScreen* const screen)
{
    for (int i = 0; i < gScreenList.count; ++i)
    {
        if (gScreenList.screens[i] == screen)
            return i;
    }
    return -1;
}

PlatformScreen* connect(const int width, const int height)
{
    EnsureMainScreen();
    if (width < 1 || height < 1 || gScreenList.count >= kMaxScreens)
        return nullptr;
    PlatformScreen* const screen = NewWithLabel<PlatformScreen>(MemoryLabel::Default, width, height, 1.0);
    gScreenList.screens[gScreenList.count++] = screen;
    // The screen is already in the list here, so an observer can find it with indexOf or count.
    NSNotificationCenter::postNotification(UIScreenDidConnectNotification, screen, nullptr);
    return screen;
}

bool disconnect(const int index)
{
    // Index 0 is refused, which keeps the main screen. Before the list is built the count is 0, so
    // every index is refused.
    if (index < 1 || index >= gScreenList.count)
        return false;
    PlatformScreen* const screen = gScreenList.screens[index];
    // Later screens move down one place and keep their order: of four screens, disconnecting 1
    // turns 2 and 3 into 1 and 2.
    for (int i = index; i + 1 < gScreenList.count; ++i)
        gScreenList.screens[i] = gScreenList.screens[i + 1];
    gScreenList.screens[--gScreenList.count] = nullptr;
    // Observers see the screen while it is being removed; it is freed after.
    NSNotificationCenter::postNotification(UIScreenDidDisconnectNotification, screen, nullptr);
    DeleteWithLabel(screen, MemoryLabel::Default);
    return true;
}

void Reset()
{
    for (int i = 0; i < gScreenList.count; ++i)
        DeleteWithLabel(gScreenList.screens[i], MemoryLabel::Default);
    // The zero count makes the next use build the list again. No disconnect notifications are
    // posted.
    gScreenList = ScreenList();
}
} // namespace PlatformScreens
