/*
 * Scatters debris using two parallel arrays, where one index stands for a piece and its velocity.
 * Begin sizes both arrays and schedules one DebrisPieceSpawn for each slot; when its delay ends,
 * Run calls back into SpawnPiece, which fills that slot. Tick moves whatever slots are filled by
 * then, so pieces start moving while others are still waiting.
 */
#include "Game/Gameplay/Effects/DebrisSpawner.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Random;
using DerozEngine::Vector3;
using framework::TweenRunner;

void DebrisSpawner::Begin()
{
    // A negative count becomes zero here; cast straight to an unsigned type it would ask for a
    // huge array.
    const uintptr_t slots = static_cast<uintptr_t>(count > 0 ? count : 0);
    pieces =
        System::ArrayOf<DerozEngine::GameObject*>::From(System::Array::New(DerozEngine::GameObject::s_Class, slots));
    velocities = System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), slots));
    for (int32_t i = 0; i < count; ++i)
    {
        // Each delayed call gets its own small object, which keeps the slot index until the call
        // runs.
        auto* const spawn = ManagedNew<DebrisPieceSpawn>();
        spawn->spawner = this;
        spawn->index = i;
        NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(spawn, "Run"), nullptr, Random::Range(0.2f, 2.0f));
    }
}

void DebrisSpawner::SpawnPiece(const int32_t index)
{
    // The upper bound is left out, so three prefabs give 0 to 2. The list must hold at least one
    // prefab, as an empty one has no item to fetch.
    const int32_t choice = Random::Range(0, NullCheck(prefabs)->get_Count());
    DerozEngine::Object* const piece = DerozEngine::Object::Instantiate(prefabs->get_Item(choice));
    auto* const object = static_cast<DerozEngine::GameObject*>(piece);
    (*pieces)[index] = object;
    // Uses the spawner's position at this moment, not at the start. The velocity below goes to
    // either side but always upwards, and Tick applies the speed.
    object->get_transform()->set_position(get_transform()->get_position());
    (*velocities)[index] = Vector3(Random::Range(-1.0f, 1.0f), Random::Range(0.5f, 1.0f), 0.0f);
}

void DebrisSpawner::Tick()
{
    // The arrays don't exist until Begin has run.
    if (pieces == nullptr)
        return;
    for (int32_t i = 0; i < pieces->Length(); ++i)
    {
        DerozEngine::GameObject* const piece = (*pieces)[i];
        // Skips slots still waiting for their delay and pieces that have since been destroyed.
        if (!DerozEngine::Object::op_Implicit(piece))
            continue;
        DerozEngine::Transform* const transform = piece->get_transform();
        // With velocity (0.5, 1, 0), pieceSpeed 2 and a 0.02 s frame the factor is 0.04, so the
        // piece moves by (0.02, 0.04, 0). The velocity itself isn't changed, so the path is
        // straight.
        transform->set_position(transform->get_position() +
                                (*velocities)[i] * (pieceSpeed * DerozEngine::Time::get_deltaTime()));
    }
}

void DebrisPieceSpawn::Run()
{
    NullCheck(spawner)->SpawnPiece(index);
}

void DebrisSpawner::RegisterMembers()
{
    ManagedClassBuilder members(DebrisSpawner::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(DebrisSpawner, prefabs));
    DEROZ_FIELDS_FLAGGED(members, DebrisSpawner, kGameRunTime, pieces, velocities);
    DEROZ_FIELDS(members, DebrisSpawner, pieceSpeed, count);
    members.Method<&DebrisSpawner::Begin>("Start");
    members.Method<&DebrisSpawner::SpawnPiece>("SpawnPiece");
    members.Method<&DebrisSpawner::Tick>("Update");
}

void DebrisPieceSpawn::RegisterMembers()
{
    ManagedClassBuilder members(DebrisPieceSpawn::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, DebrisPieceSpawn, spawner, index);
    members.Method<&DebrisPieceSpawn::Run>("Run");
}
} // namespace game::gameplay
