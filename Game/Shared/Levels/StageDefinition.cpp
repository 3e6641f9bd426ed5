#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void StageDefinition::RegisterMembers()
{
    using namespace DerozEngine;

    ManagedClassBuilder(StageDefinition::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(StageDefinition, SpecialObject))
        .Field(DEROZ_FIELD(StageDefinition, FloatSetting))
        .Field(DEROZ_FIELD(StageDefinition, ObjectSetting))
        .Field(DEROZ_FIELD(StageDefinition, EnemyLevel))
        .Field(DEROZ_FIELD(StageDefinition, Difficulty))
        .Field(DEROZ_FIELD(StageDefinition, IntSetting))
        .Field(DEROZ_FIELD(StageDefinition, DisplayName))
        .Field(DEROZ_FIELD(StageDefinition, Icon))
        .Field(DEROZ_FIELD(StageDefinition, CompletedIcon))
        .Field(DEROZ_FIELD(StageDefinition, Description))
        .Method<&StageDefinition::get_SpecialObject>("get_SpecialObject")
        .Method<&StageDefinition::get_FloatSetting>("get_FloatSetting")
        .Method<&StageDefinition::get_ObjectSetting>("get_ObjectSetting")
        .Method<&StageDefinition::get_EnemyLevel>("get_EnemyLevel")
        .Method<&StageDefinition::get_Difficulty>("get_Difficulty")
        .Method<&StageDefinition::get_IntSetting>("get_IntSetting")
        .Method<&StageDefinition::get_DisplayName>("get_DisplayName")
        .Method<&StageDefinition::get_Icon>("get_Icon")
        .Method<&StageDefinition::get_CompletedIcon>("get_CompletedIcon")
        .Method<&StageDefinition::get_Description>("get_Description");
}
} // namespace game::framework
