/*
 * Grows a portal from nothing towards full size, then starts a tween that draws the player's body
 * to it. Open starts a coroutine on the portal; the coroutine rescales the transform once a frame
 * and, when the gap is small enough, calls PullPlayer, which switches input off and asks for the
 * tween. The arrival action is handed on unchanged through each step, and nothing here invokes it
 * before the tween has it.
 */
#include "Game/Gameplay/Levels/ExitPortal.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
using DerozEngine::Vector3;

namespace
{
ManagedIterator GrowBody(ExitPortal* const portal, System::Action<>* const onArrived)
{
    const Vector3 full(1.0f, 1.0f, 1.0f);
    DerozEngine::Transform* const transform = portal->get_transform();
    // Lerp by a fixed fraction comes ever closer to the target without landing on it, so the loop
    // stops at a distance and not at equality. From scale 0 the gap is about 1.73 (all three axes
    // count) and shrinks to nine tenths a step, so it drops below 0.1 after 28 steps. The steps
    // are counted in frames, not in seconds.
    while (Vector3::Magnitude(Vector3::op_Subtraction(transform->get_localScale(), full)) >= ExitPortal::kGrownDistance)
    {
        transform->set_localScale(Vector3::Lerp(transform->get_localScale(), full, ExitPortal::kGrowStep));
        co_yield ManagedNew<DerozEngine::WaitForEndOfFrame>();
    }
    portal->PullPlayer(onArrived);
}
} // namespace

void ExitPortal::Start()
{
    get_transform()->set_localScale(Vector3(0.0f, 0.0f, 0.0f));
    // The portal started last is the one found here.
    Instance = this;
}

void ExitPortal::Open()
{
    GrowAndPull(MethodAction(this, "LogArrival"));
}

void ExitPortal::LogArrival()
{
    DerozEngine::Debug::Log(System::String::NewUtf8(literals::PortalArrivedMessage));
}

void ExitPortal::GrowAndPull(System::Action<>* const onArrived)
{
    StartCoroutineWithoutHandle(GrowRoutine(onArrived));
}

System::Collections::IEnumerator* ExitPortal::GrowRoutine(System::Action<>* const onArrived)
{
    return GrowBody(this, onArrived);
}

void ExitPortal::PullPlayer(System::Action<>* const onArrived)
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    RequireAlive(ManagerBehaviour::Instance->get_PlayerInput())->SetInputEnabled(false);
    // Only x and y are passed on, so the portal's depth plays no part in the pull.
    const Vector3 position = get_transform()->get_position();
    RequireAlive(ManagerBehaviour::Instance->get_PlayerMovement())
        ->TweenTo(DerozEngine::Vector2(position.x, position.y), onArrived, kPullSeconds);
}

void ExitPortal::RegisterMembers()
{
    ManagedClassBuilder members(ExitPortal::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.StaticField("Instance", &ExitPortal::Instance, TypeOf<ExitPortal*>());
    DEROZ_METHODS(members, ExitPortal, Start, Open, LogArrival, GrowAndPull, GrowRoutine, PullPlayer);
}
} // namespace game::gameplay
