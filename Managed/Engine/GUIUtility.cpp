/*
 * Forwards control identifier and copy buffer requests to engine functions found by their managed
 * signatures, and keeps no state of its own.
 */
#include "Managed/Engine/GUIUtility.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
using System::String;

int32_t GUIUtility::Internal_GetNextControlID2(const int32_t hint, const FocusType focus, const Rect& rect)
{
    // The engine function takes a non-const pointer, so it gets a local copy and the caller's
    // rectangle stays as it was.
    Rect copy = rect;
    return DEROZ_EXTERN(int32_t(*)(int32_t, FocusType, Rect*),
                        "DerozEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,"
                        "DerozEngine.FocusType,DerozEngine.Rect&)")(hint, focus, &copy);
}

String* GUIUtility::get_systemCopyBuffer()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.GUIUtility::get_systemCopyBuffer()")();
}

void GUIUtility::set_systemCopyBuffer(String* value)
{
    DEROZ_EXTERN(void (*)(String*), "DerozEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value);
}
} // namespace DerozEngine
