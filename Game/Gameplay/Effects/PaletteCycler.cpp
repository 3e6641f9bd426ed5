/*
 * Paints the child sprites from one of three colour arrays and lets two keys step through them.
 * Begin gathers the sprites once; Tick reapplies the current set every frame, so a colour that
 * other code gives these sprites lasts only until the next Tick.
 */
#include "Game/Gameplay/Effects/PaletteCycler.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
namespace
{
constexpr int32_t kNextSetKey = 116;     // T
constexpr int32_t kPreviousSetKey = 114; // R
} // namespace

void PaletteCycler::Begin()
{
    sprites = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    SelectSet(currentSet);
}

void PaletteCycler::Tick()
{
    if (DerozEngine::Input::GetKeyDownInt(kNextSetKey))
        currentSet = (currentSet + 1) % 3;
    // Wraps backwards without a negative remainder: 0 goes to 2, and 2 to 1. Both keys in one
    // frame cancel out, as 2 goes to 0 and back to 2.
    if (DerozEngine::Input::GetKeyDownInt(kPreviousSetKey))
        currentSet = currentSet <= 0 ? 2 : (currentSet - 1) % 3;
    SelectSet(currentSet);
}

void PaletteCycler::SelectSet(const int32_t set)
{
    switch (set)
    {
    case 0:
        Apply(setA);
        break;
    case 1:
        Apply(setB);
        break;
    case 2:
        Apply(setC);
        break;
    default:
        break;
    }
}

void PaletteCycler::Apply(Colours* const colours)
{
    System::ArrayOf<DerozEngine::SpriteRenderer*>* const list = NullCheck(sprites);
    // Sprite i + 1 takes colour i, so four sprites need at least three colours. Extra colours are
    // ignored; a shorter array throws after the earlier sprites are painted. With fewer than two
    // sprites the array is not even null-checked.
    for (int32_t i = 0; i + 1 < list->Length(); ++i)
    {
        if (i >= NullCheck(colours)->Length())
            ThrowIndexOutOfRangeException();
        (*list)[i + 1]->set_color((*colours)[i]);
    }
}

void PaletteCycler::RegisterMembers()
{
    ManagedClassBuilder members(PaletteCycler::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, PaletteCycler, setA, setB, setC);
    members.Field(DEROZ_FIELD(PaletteCycler, sprites), kGameRunTime);
    members.Field(DEROZ_FIELD(PaletteCycler, currentSet));
    members.Method<&PaletteCycler::Begin>("Start");
    members.Method<&PaletteCycler::Tick>("Update");
    members.Method<&PaletteCycler::SelectSet>("SelectSet");
}
} // namespace game::gameplay
