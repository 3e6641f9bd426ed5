/*
 * Registers the palette class with the managed runtime as a scriptable object whose one registered
 * field is the colour array.
 */
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void DecorationPalette::RegisterMembers()
{
    ManagedClassBuilder(DecorationPalette::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(DecorationPalette, colors));
}
} // namespace game::gameplay
