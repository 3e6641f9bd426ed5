#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Animator;
class EdgeCollider2D;
class LineRenderer;
class Rigidbody2D;
} // namespace DerozEngine

namespace game::gameplay
{
// A chain of links, its object's children: a line and an edge collider from
// each link to the next, rebuilt every frame from the links' world positions.
// The chain glides in to the left edge of the view, then drifts right on its
// rigid body.
class EdgeLineChain final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the drift rate 1.59.
    void Construct();
    // Awake: the animator, the body, and every line and edge in the chain.
    void CacheComponents();
    // Start: the approach to the view's left edge.
    void EnterFromLeftEdge();
    // The 3.5 s ease-out glide; the trigger fires after 2.5 s, near the
    // edge, and the drift starts after 3 s, ending the glide early, so the
    // glide's completion (the position's log line) never comes.
    void ApproachTo(DerozEngine::Vector3 target);
    // Every frame: the links, then the drift step while drifting.
    void Tick();
    void UpdateLinks();
    void StartDrift();
    void FireTrigger();
    void LogPosition();

    System::ArrayOf<DerozEngine::LineRenderer*>* lines;
    System::ArrayOf<DerozEngine::EdgeCollider2D*>* edges;
    DerozEngine::Rigidbody2D* body;
    bool drifting;
    DerozEngine::Vector2 driftTarget;
    DerozEngine::Animator* animator;
    float driftSpeed;
};
} // namespace game::gameplay
