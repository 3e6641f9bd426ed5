// The platform fakes an events file delivers to, as no-ops: the target only
// parses. Controller element names are those of a gamepad.
#include <cstring>
#include <string_view>

#include "Platform/CoreLocation/LocationManager.h"
#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/HardwareKeys.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/TextInput.h"
#include "Platform/UIKit/Touch.h"

namespace UIApplication
{
// No delegate: notification lines are parsed, never delivered.
UIApplicationDelegate* delegate()
{
    return nullptr;
}
} // namespace UIApplication

namespace GameControllerFake
{
GCController* ControllerNumbered(int)
{
    return nullptr;
}

bool IsButtonName(const char* name)
{
    return std::strcmp(name, "a") == 0 || std::strcmp(name, "leftShoulder") == 0;
}

bool IsAxisName(const char* name)
{
    return std::strcmp(name, "leftX") == 0 || std::strcmp(name, "rightY") == 0;
}

bool SetButton(GCController*, const char*, float)
{
    return false;
}

bool SetAxis(GCController*, const char*, float)
{
    return false;
}
} // namespace GameControllerFake

namespace LocationFake
{
void PostHeading(const CLHeading&)
{
}
} // namespace LocationFake

namespace MotionHardware
{
void PostAcceleration(double, double, double, double)
{
}
} // namespace MotionHardware

namespace PlatformHardwareKeys
{
void Post(const HardwareKeyEvent&)
{
}
} // namespace PlatformHardwareKeys

namespace PlatformScreens
{
PlatformScreen* connect(int, int)
{
    return nullptr;
}

bool disconnect(int)
{
    return false;
}
} // namespace PlatformScreens

namespace PlatformTouches
{
bool Begin(int, const CGPoint&, double, int, double)
{
    return false;
}

bool Update(int, UITouchPhase, const CGPoint&, double, int, double)
{
    return false;
}
} // namespace PlatformTouches

namespace UIKeyboard
{
void typeText(std::string_view)
{
}

void pressReturn()
{
}

void pressCancel()
{
}
} // namespace UIKeyboard

void SendPlatformEvent(PlatformEvent)
{
}
