#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// The device screen, as the platform's screen manager reports it.
class Screen final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Inline: the layout run reads both on every layout event.
    static int32_t get_width() { return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Screen::get_width()")(); }
    static int32_t get_height() { return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Screen::get_height()")(); }
    static float get_dpi();
    // What the value means (a duration, or a value that never dims) is the
    // platform layer's decision.
    static void set_sleepTimeout(int32_t value);
};
} // namespace DerozEngine
