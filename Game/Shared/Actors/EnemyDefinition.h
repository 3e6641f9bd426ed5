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
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// One kind of enemy: its prefab, name, the numbers the actor code reads and
// three variant objects chosen by the variant index, which spawners set.
class EnemyDefinition : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: spawnable.
    void Construct() { spawnable = true; }

    bool get_Spawnable() const { return spawnable; }
    int32_t get_ValueA() const { return valueA; }
    System::ArrayOf<int32_t>* get_Choices() const { return choices; }
    // A random element of choices; 5 when there is none.
    int32_t PickChoice();
    // The display name, the asset name when it is empty.
    System::String* get_DisplayName();
    System::String* get_Name() { return get_name(); }
    DerozEngine::GameObject* get_Prefab() const { return prefab; }
    System::Object* get_ObjectA() const { return objectA; }
    bool get_Tracked() const { return tracked; }
    int32_t get_ValueB() const { return valueB; }
    int32_t get_ValueC() const { return valueC; }
    int32_t get_ValueD() const { return valueD; }
    float get_FactorA() const { return factorA; }
    int32_t get_Variant() const { return variant; }
    void set_Variant(int32_t index) { variant = index; }
    System::Object* get_ObjectB() const { return objectB; }
    int32_t get_ValueE() const { return valueE; }
    int32_t get_ValueF() const { return valueF; }
    bool get_RewardReduction() const { return rewardReduction; }
    System::Object* get_Variant0() const { return variant0; }
    System::Object* get_Variant1() const { return variant1; }
    System::Object* get_Variant2() const { return variant2; }

    bool spawnable;
    int32_t valueA;
    System::ArrayOf<int32_t>* choices;
    System::String* displayName;
    DerozEngine::GameObject* prefab;
    System::Object* objectA;
    bool tracked;
    int32_t valueB;
    int32_t valueC;
    int32_t valueD;
    float factorA;
    int32_t variant;
    System::Object* objectB;
    int32_t valueE;
    int32_t valueF;
    bool rewardReduction;
    System::Object* variant0;
    System::Object* variant1;
    System::Object* variant2;
};
} // namespace game::gameplay
