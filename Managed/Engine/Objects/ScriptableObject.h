#pragma once

#include "Managed/Engine/Objects/Object.h"

namespace DerozEngine
{
// Base class of the game's script assets. Scripts create them through
// CreateInstance; one made with the plain constructor works, but the engine
// warns about it.
class ScriptableObject : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: asks the engine for a native object unless a
    // creation call is making this wrapper.
    void Construct();

    static ScriptableObject* CreateInstance(System::String* className);
    static ScriptableObject* CreateInstance(System::Type* type) { return CreateInstanceFromType(type); }
    static ScriptableObject* CreateInstanceFromType(System::Type* type);
    // Strict cast of the non-generic form (GenericLookups.h).
    template <class T>
    static T* CreateInstance();

    static void Internal_CreateScriptableObject(ScriptableObject* self);
};
} // namespace DerozEngine
