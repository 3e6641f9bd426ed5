#pragma once

#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace game
{
namespace framework
{
class StageDefinition;
} // namespace framework

namespace gameplay
{
// One level and its stages; it unlocks when every prerequisite is completed
// (and, when it needs the special unlock, once its state has it).
class LevelDefinition final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    int32_t get_Tier() const { return tier; }
    System::Object* get_Reference() const { return reference; }
    bool get_NeedsSpecialUnlock() const { return needsSpecialUnlock; }
    // 0-based.
    int32_t get_LevelNumber() const { return levelNumber; }
    System::Object* get_AssetA() const { return assetA; }
    System::Object* get_AssetB() const { return assetB; }
    System::Object* get_AssetC() const { return assetC; }
    System::ArrayOf<framework::StageDefinition*>* get_Stages() const { return stages; }
    System::ArrayOf<LevelDefinition*>* get_Prerequisites() const { return prerequisites; }

    int32_t tier;
    System::Object* reference;
    bool needsSpecialUnlock;
    int32_t levelNumber;
    System::Object* assetA;
    System::Object* assetB;
    System::Object* assetC;
    System::ArrayOf<framework::StageDefinition*>* stages;
    System::ArrayOf<LevelDefinition*>* prerequisites;
};
} // namespace gameplay
} // namespace game
