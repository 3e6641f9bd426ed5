/*
 * Spawns a group of slots as one, with a minimum gap between groups. Construct makes the slots,
 * and the spawn, destroy and signal calls all walk that same array, so Construct has to come
 * first. The paused flag and the time of the last group decide whether a spawn goes ahead.
 */
#include "Game/Gameplay/Levels/SpawnGroupSet.h"

#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/SpawnSlot.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Managed/Engine/Core/Time.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void SpawnGroupSet::Construct(System::ArrayOf<EnemyDefinition*>* const definitions)
{
    // An empty array gives an empty group, for which TrySpawnAll still returns true and restarts
    // the gap.
    const int32_t count = NullCheck(definitions)->Length();
    slots = System::ArrayOf<SpawnSlot*>::From(System::Array::New(SpawnSlot::s_Class, count));
    for (int32_t index = 0; index < count; ++index)
    {
        SpawnSlot* const slot = ManagedNew<SpawnSlot>();
        slot->Construct((*definitions)[index]);
        (*slots)[index] = slot;
    }
}

bool SpawnGroupSet::TrySpawnAll()
{
    // After a group at 10 s, a call at 12 s is refused and one at 13 s goes ahead, because a gap
    // of exactly 3 s is enough.
    if (paused || DerozEngine::Time::get_time() - lastSpawnTime < kMinimumGap)
        return false;
    for (int32_t index = 0; index < NullCheck(slots)->Length(); ++index)
    {
        SpawnSlot* const slot = NullCheck((*slots)[index]);
        slot->Spawn(NullCheck(slot->get_Definition())->get_Variant(),
                    GameSceneController::RandomPointBeyondRightEdge());
    }
    // Written only after the whole loop, so neither a refused call nor one that throws on a null
    // slot restarts the gap.
    lastSpawnTime = DerozEngine::Time::get_time();
    return true;
}

void SpawnGroupSet::DestroyAll()
{
    for (int32_t index = 0; index < NullCheck(slots)->Length(); ++index)
        NullCheck((*slots)[index])->DestroyInstance();
    // Destroying the group also lifts a pause; the time of the last group stays, so the gap still
    // applies.
    paused = false;
}

void SpawnGroupSet::SignalAll(const bool flag)
{
    for (int32_t index = 0; index < NullCheck(slots)->Length(); ++index)
        NullCheck((*slots)[index])->Signal(flag);
}

void SpawnGroupSet::RegisterMembers()
{
    ManagedClassBuilder members(SpawnGroupSet::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, SpawnGroupSet, slots, lastSpawnTime, paused);
    members.Method<&SpawnGroupSet::Construct>(".ctor");
    DEROZ_METHODS(members, SpawnGroupSet, TrySpawnAll, DestroyAll, SignalAll, get_LastSpawnTime, set_LastSpawnTime,
                  get_Paused, set_Paused);
}
} // namespace game::gameplay
