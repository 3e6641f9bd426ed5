/*
 * Moves a chain of linked objects into view and keeps the lines and edge colliders between them
 * joined up. Start leads to ApproachTo, which gives the TweenRunner a glide and two delayed calls:
 * FireTrigger, then StartDrift. Until StartDrift sets the drifting flag, the tween moves the
 * transform; after that, Tick moves the rigid body. UpdateLinks runs every frame in both phases
 * and reads the links' current positions.
 */
#include "Game/Gameplay/Effects/EdgeLineChain.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

namespace
{
// Throws for a destroyed engine object as well as for a null pointer, and otherwise returns the
// pointer for chaining.
template <class T>
T* RequiredForChain(T* const instance)
{
    if (!DerozEngine::Object::op_Implicit(instance))
        ThrowNullReferenceException();
    return instance;
}

template <class T>
System::ArrayOf<T>* NewValueArray(const uintptr_t length)
{
    return System::ArrayOf<T>::From(System::Array::New(ManagedClassOf<T>(), length));
}
} // namespace

void EdgeLineChain::Construct()
{
    driftSpeed = 1.59f;
}

void EdgeLineChain::CacheComponents()
{
    animator = GetComponent<DerozEngine::Animator>();
    body = GetComponent<DerozEngine::Rigidbody2D>();
    // The order of this array decides which link joins to which, so the order of the objects in
    // the hierarchy is the order of the chain.
    lines = GetComponentsInChildren<DerozEngine::LineRenderer>();
    edges = GetComponentsInChildren<DerozEngine::EdgeCollider2D>();
}

void EdgeLineChain::EnterFromLeftEdge()
{
    const float halfWidth = RequiredForChain(GameSceneController::Instance)->get_ViewExtents().x;
    // With a half width of 5 the target is (-5, 0, 0), which is the left edge for a view centred
    // on x = 0.
    ApproachTo(Vector3(-halfWidth, 0.0f, 0.0f));
}

void EdgeLineChain::ApproachTo(const Vector3 target)
{
    TweenRunner* const runner = RequiredForChain(TweenRunner::Instance);
    runner->MoveTo(get_transform(), false, TweenRunner::EaseOutCurve(), MethodAction(this, "LogPosition"), 3.5f,
                   target.x, target.y, target.z);
    runner->DelayedCall(MethodAction(this, "StartDrift"), nullptr, 3.0f);
    runner->DelayedCall(MethodAction(this, "FireTrigger"), nullptr, 2.5f);
}

void EdgeLineChain::Tick()
{
    // Comes before the early return so that the links also follow during the glide.
    UpdateLinks();
    if (!drifting)
        return;
    DerozEngine::Rigidbody2D* const rigidbody = RequiredForChain(body);
    const Vector2 position = rigidbody->get_position();
    // The target is set one unit ahead again each frame, so the blend gives a steady speed instead
    // of slowing down on arrival. At the default rate a 0.02 s frame moves 0.0318 units. Lerp
    // limits its factor to 1, so even a very long frame moves one unit at most.
    driftTarget = position + Vector2(1.0f, 0.0f);
    rigidbody->MovePosition(Vector2::Lerp(position, driftTarget, DerozEngine::Time::get_deltaTime() * driftSpeed));
}

void EdgeLineChain::UpdateLinks()
{
    // Looks the lines up again if they haven't been cached yet.
    if (lines == nullptr)
        lines = GetComponentsInChildren<DerozEngine::LineRenderer>();
    const int32_t layer = DerozEngine::SortingLayer::NameToID(System::String::NewUtf8(literals::ChainSortingLayerName));
    // Stops one short because the last link has no next one: four lines give the pairs 0-1, 1-2
    // and 2-3, and a single line gives none.
    for (int32_t i = 0; i + 1 < lines->Length(); ++i)
    {
        DerozEngine::LineRenderer* const line = RequiredForChain((*lines)[i]);
        System::ArrayOf<Vector3>* const positions = NewValueArray<Vector3>(2);
        (*positions)[0] = line->get_transform()->get_position();
        (*positions)[1] = RequiredForChain((*lines)[i + 1])->get_transform()->get_position();
        line->SetPositions(positions);
        line->set_sortingLayerID(layer);
        // Later lines draw over earlier ones, at orders 0, 2, 4 and so on, which leaves the odd
        // orders between them free.
        line->set_sortingOrder(2 * i);
    }

    if (edges == nullptr)
        edges = GetComponentsInChildren<DerozEngine::EdgeCollider2D>();
    for (int32_t j = 0; j + 1 < edges->Length(); ++j)
    {
        DerozEngine::Transform* const link = RequiredForChain((*edges)[j])->get_transform();
        // Edge points are local to their collider, unlike the world positions given to the lines,
        // so the next link is converted first. For an unrotated, unscaled link at (2, 1) and the
        // next at (3, 1), the edge runs from (0, 0) to (1, 0).
        const Vector3 next =
            link->InverseTransformPoint(RequiredForChain((*edges)[j + 1])->get_transform()->get_position());
        System::ArrayOf<Vector2>* const points = NewValueArray<Vector2>(2);
        (*points)[0] = Vector2(0.0f, 0.0f);
        (*points)[1] = Vector2(next.x, next.y);
        (*edges)[j]->set_points(points);
    }
}

void EdgeLineChain::StartDrift()
{
    // Ends the glide before drifting starts; otherwise the tween would go on setting the transform
    // while Tick moves the body.
    RequiredForChain(TweenRunner::Instance)->EndTween(get_transform(), nullptr);
    drifting = true;
}

void EdgeLineChain::FireTrigger()
{
    // Runs half a second before the drift starts, while the glide is still under way.
    RequiredForChain(animator)->SetTrigger(System::String::NewUtf8(literals::ChainArrivedTrigger));
}

void EdgeLineChain::LogPosition()
{
    DerozEngine::Debug::Log(get_transform()->get_position().ToString());
}

void EdgeLineChain::RegisterMembers()
{
    ManagedClassBuilder members(EdgeLineChain::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, EdgeLineChain, kGameRunTime, lines, edges, body, drifting, driftTarget, animator);
    members.Field(DEROZ_FIELD(EdgeLineChain, driftSpeed));
    members.Method<&EdgeLineChain::Construct>(".ctor");
    members.Method<&EdgeLineChain::CacheComponents>("Awake");
    // Registered twice: as Start for the engine, and under its own name in the list below.
    members.Method<&EdgeLineChain::EnterFromLeftEdge>("Start");
    DEROZ_METHODS(members, EdgeLineChain, EnterFromLeftEdge, ApproachTo);
    members.Method<&EdgeLineChain::Tick>("Update");
    DEROZ_METHODS(members, EdgeLineChain, UpdateLinks, StartDrift, FireTrigger, LogPosition);
}
} // namespace game::gameplay
