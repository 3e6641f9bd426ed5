#pragma once

#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class AudioClip;
class GameObject;
class Sprite;
} // namespace DerozEngine

namespace game
{
namespace gameplay
{
class ShopEntry;
} // namespace gameplay

// The definition asset of a sellable item; kinds 0 to 3 (0-2 worn by the
// character, 3 by the weapon) are its subclasses. Serialized fields in
// declaration order.
class ItemData : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // The kind this definition describes; the base answers 0.
    virtual int32_t get_Kind() { return 0; }

    System::String* get_DisplayName() { return get_name(); }
    int32_t get_ItemId() const { return itemId; }
    DerozEngine::GameObject* get_Prefab() const { return prefab; }
    DerozEngine::Sprite* get_AssetRef1() const { return assetRef1; }
    DerozEngine::Sprite* get_AssetRef2() const { return assetRef2; }
    int32_t get_Price() const { return price; }
    System::String* get_AssetRef3() const { return assetRef3; }
    int32_t get_IntValue() const { return intValue; }
    float get_FloatValue() const { return floatValue; }
    int32_t get_SortOrder() const { return sortOrder; }
    DerozEngine::AudioClip* get_AssetRef4() const { return assetRef4; }
    void set_AssetRef4(DerozEngine::AudioClip* clip) { assetRef4 = clip; }
    System::ArrayOf<gameplay::ShopEntry*>* get_Upgrades() const { return upgrades; }
    System::Object* get_AssetRef5() const { return assetRef5; }
    void set_AssetRef5(System::Object* object) { assetRef5 = object; }

    System::Object* unusedReference;
    int32_t itemId;
    DerozEngine::GameObject* prefab;
    DerozEngine::Sprite* assetRef1;
    DerozEngine::Sprite* assetRef2;
    int32_t price;
    System::String* assetRef3;
    int32_t intValue;
    float floatValue;
    int32_t sortOrder;
    DerozEngine::AudioClip* assetRef4;
    System::ArrayOf<gameplay::ShopEntry*>* upgrades;
    System::Object* assetRef5;
};
} // namespace game
