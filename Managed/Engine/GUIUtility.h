#pragma once

#include <cstdint>

#include "Managed/Engine/Rect.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

// Control identifiers and the system copy buffer of the immediate-mode GUI,
// answered by the engine.
class GUIUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static int32_t Internal_GetNextControlID2(int32_t hint, FocusType focus, const Rect& rect);
    static System::String* get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* value);
};
} // namespace DerozEngine
