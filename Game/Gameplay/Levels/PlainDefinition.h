#pragma once

#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
class String;
} // namespace System

namespace game::gameplay
{
// A small data asset of a number, a reference and three more numbers.
class PlainDefinition final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    System::String* get_Name() { return get_name(); }
    int32_t get_Number() const { return number; }
    System::Object* get_Reference() const { return reference; }
    int32_t get_ValueA() const { return valueA; }
    int32_t get_ValueB() const { return valueB; }
    int32_t get_ValueC() const { return valueC; }

    int32_t number;
    System::Object* reference;
    int32_t valueA;
    int32_t valueB;
    int32_t valueC;
};
} // namespace game::gameplay
