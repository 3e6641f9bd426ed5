#pragma once

#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
class Sprite;
} // namespace DerozEngine

namespace game::gameplay
{
// An award: its icon and label shown by the result screen, its coins added
// to the running total.
class DisplayEntry final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    DerozEngine::Sprite* get_Icon() const { return icon; }
    System::String* get_Label() const { return label; }
    int32_t get_Amount() const { return amount; }
    void set_Amount(int32_t coins) { amount = coins; }

    DerozEngine::Sprite* icon;
    System::String* label;
    int32_t amount;
};
} // namespace game::gameplay
