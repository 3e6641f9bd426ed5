/*
 * Applies a one-off area hit and offers a curve helper. Explode spawns the effect, asks 2D physics
 * for the colliders around the point and passes the damage on through the IDamageable interface.
 * QuadraticBezier is independent of it and uses no state of the object.
 */
#include "Game/Framework/AreaBlast.h"

#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
bool AreaBlast::Explode(const DerozEngine::Vector2 point)
{
    if (DerozEngine::Vector2::op_Equality(point, DerozEngine::Vector2(0.0f, 0.0f)))
    {
        DerozEngine::Object::Destroy(get_gameObject());
        return false;
    }
    DerozEngine::Object::Instantiate(blastEffectPrefab, DerozEngine::Vector3(point.x, point.y, 0.0f),
                                     DerozEngine::Quaternion::get_identity());
    System::ArrayOf<DerozEngine::Collider2D*>* const hits = DerozEngine::Physics2D::OverlapCircleAll(point, kRadius);
    // A null array counts as no hits. The loop goes by collider, so an object with two colliders
    // in the circle gets two TakeDamage calls.
    for (int32_t index = 0; hits != nullptr && index < hits->Length(); ++index)
    {
        // Through the typed cast: an interface sits at an offset in its component.
        IDamageable* const damageable = DerozEngine::StrictCast<IDamageable>(
            (*hits)[index]->get_gameObject()->GetComponent(DerozEngine::SystemTypeOf<IDamageable>()));
        if (damageable != nullptr)
            damageable->TakeDamage(team, get_gameObject(), kDamage);
    }
    // True even when nothing was hit: it tells that the point was accepted.
    return true;
}

DerozEngine::Vector3 AreaBlast::QuadraticBezier(const float t, const DerozEngine::Vector3 p0,
                                                const DerozEngine::Vector3 p1, const DerozEngine::Vector3 p2)
{
    const float u = 1.0f - t;
    // The weights add up to 1: t = 0.5 gives 0.25, 0.5 and 0.25, while t = 0 gives p0 and t = 1
    // gives p2. t is not clamped, so values outside 0 to 1 run past the end points.
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

void AreaBlast::RegisterMembers()
{
    ManagedClassBuilder members(AreaBlast::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, AreaBlast, blastEffectPrefab, team);
    members.Method<&AreaBlast::Explode>("Explode");
    members.Method<&AreaBlast::QuadraticBezier>("QuadraticBezier", kGamePublicStatic);
}
} // namespace game::framework
