#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

struct ManagedClass;

namespace DerozEngine
{
// Boxes count values of one value type, stride bytes apart, into an object
// array and formats them with DerozString::Format: the ToString bodies of the
// engine's value types.
System::String* FormatBoxedValues(const char* format, ManagedClass* valueClass, const void* values, int32_t count,
                                  size_t stride);

// String helpers of the engine API.
class DerozString final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Composite formatting: "{index}" items take the argument's ToString (a
    // null argument gives nothing), "{index:format}" its formatted text
    // (ManagedFormattedText); "{{" and "}}" give braces. A null format
    // raises ArgumentNullException, a malformed item or an index past the
    // arguments ArgumentException (the class library's FormatException).
    static System::String* Format(System::String* format, System::ArrayOf<System::Object*>* args);
};
} // namespace DerozEngine
