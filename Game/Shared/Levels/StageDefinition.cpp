/*
 * Publishes the stage asset's fields and getters to managed code under the engine's
 * ScriptableObject class.
 */
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void StageDefinition::RegisterMembers()
{

    ManagedClassBuilder members(StageDefinition::s_Class);
    members.Parent(ScriptableObject::s_Class);
    DEROZ_FIELDS(members, StageDefinition, SpecialObject, FloatSetting, ObjectSetting, EnemyLevel, Difficulty,
                 IntSetting, DisplayName, Icon, CompletedIcon, Description);
    // Only getters are registered, in keeping with an asset that is read-only at run time; a new
    // field needs its entry in both lists.
    DEROZ_METHODS(members, StageDefinition, get_SpecialObject, get_FloatSetting, get_ObjectSetting, get_EnemyLevel,
                  get_Difficulty, get_IntSetting, get_DisplayName, get_Icon, get_CompletedIcon, get_Description);
}
} // namespace game::framework
