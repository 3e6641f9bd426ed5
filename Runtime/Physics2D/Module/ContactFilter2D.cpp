/*
 * Decides, for a pair of solver fixtures, whether they may collide at all. The tests run from
 * cheap body and collider state to the effectors and last to the layer matrix, and the first one
 * that settles the pair returns. When an effector governs filtering, its answer replaces the layer
 * test.
 */
#include "Runtime/Physics2D/Module/ContactFilter2D.h"

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Module/Effector2DHooks.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"

bool ContactFilter2D::ShouldCollide(SolverFixture* const fixtureA, SolverFixture* const fixtureB)
{
    // A kinematic body against a static one stops here when both fixtures are solid; if either is
    // a sensor, the pair goes on to the later tests.
    if (fixtureA->GetBody()->GetType() != kSolverDynamicBody && fixtureB->GetBody()->GetType() != kSolverDynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;

    const Collider2D* const colliderA = fixtureA->GetOwner();
    const Collider2D* const colliderB = fixtureB->GetOwner();
    // Tested before the missing-collider case below, so that a disabled collider is refused even
    // against a fixture without an owner.
    if ((colliderA != nullptr && !colliderA->GetEnabled()) || (colliderB != nullptr && !colliderB->GetEnabled()))
        return false;

    // Fixtures without a collider (made by the solver's own users) have no layer.
    if (colliderA == nullptr || colliderB == nullptr || colliderA->GetGameObjectPtr() == nullptr ||
        colliderB->GetGameObjectPtr() == nullptr)
        return true;
    if (Effector2DGovernsFiltering(*colliderA, *colliderB))
        return Effector2DShouldCollide(*colliderA, *colliderB);
    const Physics2DSettings* const settings = GetPhysics2DSettingsPtr();
    // Without settings there is no matrix to ask, so the pair collides.
    if (settings == nullptr)
        return true;
    return !settings->GetIgnoreLayerCollision(static_cast<int>(colliderA->GetGameObjectPtr()->GetLayer()),
                                              static_cast<int>(colliderB->GetGameObjectPtr()->GetLayer()));
}
