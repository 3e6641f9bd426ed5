#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// String helpers of the engine API.
class DerozString final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Composite formatting: "{index}" items take the argument's ToString (a
    // null argument gives nothing); "{{" and "}}" give braces. A null format
    // raises ArgumentNullException, a malformed item or an index past the
    // arguments ArgumentException (the class library's FormatException).
    static System::String* Format(System::String* format, System::ArrayOf<System::Object*>* args);
};
} // namespace DerozEngine
