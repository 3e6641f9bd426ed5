/*
 * Forwards the screen's density query and its sleep timeout to engine functions, each looked up by
 * its managed signature text.
 */
#include "Managed/Engine/Platform/Screen.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
float Screen::get_dpi()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Screen::get_dpi()")();
}

void Screen::set_sleepTimeout(const int32_t value)
{
    DEROZ_EXTERN(void (*)(int32_t), "DerozEngine.Screen::set_sleepTimeout(System.Int32)")(value);
}
} // namespace DerozEngine
