#pragma once

#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
// The engine image's JSON reader and writer. Reading gives objects as
// Dictionary<string, object> (members in text order), arrays as
// List<object>, integers as boxed 64-bit integers, other numbers as boxed
// doubles, true/false as boxed booleans, strings and null.
class Json final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using Members = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
    using Elements = System::Collections::Generic::List<System::Object*>;

    // Text that is not one JSON value (or null) raises ArgumentException.
    static System::Object* Deserialize(System::String* text);
    // The non-throwing form: false, with a null result, for text that does
    // not parse.
    static bool TryDeserialize(System::String* text, System::Object** result);
    // Written without spaces: null, strings, booleans, boxed numbers (doubles
    // in their shortest round-trip form, decimals as their text), the
    // generic dictionary of strings to objects and the keyed collection
    // (keys as their text, members in order), the generic list and the
    // object list; any other object as the string of its ToString.
    // Non-finite doubles are written as null.
    static System::String* Serialize(System::Object* value);
};

// The dictionary and list instances the reader makes (once per process).
void RegisterJsonClasses(ManagedImage* image);
} // namespace DerozEngine
