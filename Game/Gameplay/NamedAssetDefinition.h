#pragma once

#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
class String;
} // namespace System

namespace game::gameplay
{
// A data asset naming two objects; its name is the asset's own.
class NamedAssetDefinition final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    System::String* GetName() { return get_name(); }
    System::Object* get_Primary() const { return primary; }
    System::Object* get_Secondary() const { return secondary; }

    System::Object* primary;
    System::Object* secondary;
};

// A data asset holding one object reference.
class AssetReference final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    System::Object* get_Target() const { return target; }
    void set_Target(System::Object* value) { target = value; }

    System::Object* target;
};
} // namespace game::gameplay
