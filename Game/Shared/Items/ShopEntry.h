#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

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
// One upgrade offer of an item; its values come from the item definitions.
// upgradeType (1..3) is the number written to the save file.
class ShopEntry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    System::String* get_Title() const { return title; }
    int32_t get_UpgradeType() const { return upgradeType; }
    int32_t get_Price() const { return price; }
    int32_t get_Amount() const { return amount; }
    float get_Value() const { return value; }
    DerozEngine::Sprite* get_Icon() const { return icon; }
    System::String* get_Description() const { return description; }

    System::String* title;
    int32_t upgradeType;
    int32_t price;
    int32_t amount;
    float value;
    DerozEngine::Sprite* icon;
    System::String* description;
};
} // namespace game::gameplay
