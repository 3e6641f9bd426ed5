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

namespace game::framework
{
// One stage of a level, an asset read-only at run time. A stage whose
// definition holds the special object is a special stage.
class StageDefinition final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    System::Object* get_SpecialObject() const { return SpecialObject; }
    float get_FloatSetting() const { return FloatSetting; }
    // The stage's introduction text.
    System::String* get_ObjectSetting() const { return ObjectSetting; }
    // Given to every enemy the stage spawns.
    int32_t get_EnemyLevel() const { return EnemyLevel; }
    // 0, 1 or 2: the time limit's row.
    int32_t get_Difficulty() const { return Difficulty; }
    // The base coin reward.
    int32_t get_IntSetting() const { return IntSetting; }
    System::String* get_DisplayName() const { return DisplayName; }
    DerozEngine::Sprite* get_Icon() const { return Icon; }
    DerozEngine::Sprite* get_CompletedIcon() const { return CompletedIcon; }
    System::String* get_Description() const { return Description; }

    System::Object* SpecialObject;
    float FloatSetting;
    System::String* ObjectSetting;
    int32_t EnemyLevel;
    int32_t Difficulty;
    int32_t IntSetting;
    System::String* DisplayName;
    DerozEngine::Sprite* Icon;
    DerozEngine::Sprite* CompletedIcon;
    System::String* Description;
};
} // namespace game::framework
