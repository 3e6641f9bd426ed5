/*
 * Registers wind zones in a global list while they are active and answers how each one blows on a
 * given box. Adding a zone to its manager links its embedded node into the list, and summing walks
 * that list and adds direction times strength for the zones of one mode. Class start-up creates
 * the list and then the tree wind manager, whose frame update reads the zones; clean-up runs in
 * the opposite order.
 */
#include "Runtime/Graphics/Cameras/WindZone/WindZone.h"

#include <type_traits>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/WindZone/LocalWindManager.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
WindZoneList::Zones* g_WindZones = nullptr;

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

WindZoneList::Zones* WindZoneList::Get()
{
    return g_WindZones;
}

void WindZoneList::Initialize()
{
    if (g_WindZones == nullptr)
        g_WindZones = NewWithLabel<Zones>(MemoryLabel::Physics);
}

// The list is emptied before it is freed because its nodes are embedded in the zones, which can
// outlive it.
void WindZoneList::Cleanup()
{
    if (g_WindZones == nullptr)
        return;
    g_WindZones->clear();
    DeleteWithLabel(g_WindZones, MemoryLabel::Physics);
    g_WindZones = nullptr;
}

WindZone::WindZone(const MemoryLabel label)
    : Behaviour(label), m_Mode(kDirectional), m_Radius(20.0f), m_WindMain(1.0f), m_WindTurbulence(1.0f),
      m_WindPulseMagnitude(0.5f), m_WindPulseFrequency(0.01f), m_ListNode(this)
{
}

Object* WindZone::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<WindZone>(label, mode);
}

void WindZone::RegisterClassInfo()
{
    // The base class has to be registered first, since the registration below names it as the
    // parent.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "WindZone", sizeof(WindZone), &WindZone::Produce, false);
}

void WindZone::InitializeClass()
{
    WindZoneList::Initialize();
    LocalWindManager::Initialize();
}

void WindZone::CleanupClass()
{
    // The manager goes first: its update walks the zones, so it must be unhooked before the list
    // disappears.
    LocalWindManager::Shutdown();
    WindZoneList::Cleanup();
}

template <class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // A reference-remapping pass stops here, as the fields below are plain numbers and hold no
    // object references.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

IMPLEMENT_OBJECT_TRANSFERS(WindZone, "WindZone", 1)

void WindZone::AddToManager()
{
    // Unlinking first lets a repeated call move the zone to the front instead of linking its node
    // twice.
    m_ListNode.RemoveFromList();
    if (WindZoneList::Zones* zones = WindZoneList::Get())
        zones->push_front(m_ListNode);
}

void WindZone::RemoveFromManager()
{
    m_ListNode.RemoveFromList();
}

Vector3f WindZone::GetWorldPosition() const
{
    const Deroz::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// The axis carries the transform's scale, so callers normalize it. Without a transform the zone
// faces +Z.
Vector3f WindZone::GetWorldForward() const
{
    const Deroz::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform != nullptr ? transform->GetLocalToWorldMatrix().GetAxisZ() : Vector3f(0.0f, 0.0f, 1.0f);
}

bool WindZone::GetWindAt(const AABB& bounds, Vector3f& direction, float& strength) const
{
    if (m_Mode != kDirectional)
    {
        const Vector3f position = GetWorldPosition();
        const float sqrDistance = CalculateSqrDistance(position, bounds);
        // The distance is measured to the box, not its centre. With radius 20, a distance of 10
        // gives 1 - 100 / 400 = 0.75 and passes, while 20 gives 0 and fails. The negated test also
        // rejects the NaN of radius 0 at distance 0. On failure both outputs stay untouched.
        if (!(1.0f - sqrDistance / (m_Radius * m_Radius) > 0.0f))
            return false;
        // Aims half an extent above the centre: centre height 5 and extent 4 give 7.
        const Vector3f aim(bounds.m_Center.x, bounds.m_Center.y + bounds.m_Extent.y * 0.5f, bounds.m_Center.z);
        direction = NormalizeOrZero(aim - position);
    }
    else
    {
        direction = NormalizeOrZero(GetWorldForward());
    }
    // Strength doesn't fade with distance inside the radius, and a negative value reverses the
    // wind.
    strength = m_WindMain;
    return true;
}

Vector3f SumWindZones(const AABB& bounds, const int32_t mode)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    ForEachWindZone(
        [&](const WindZone& zone)
        {
            Vector3f direction;
            float strength = 0.0f;
            if (zone.m_Mode == mode && zone.GetWindAt(bounds, direction, strength))
                sum += direction * strength;
        });
    return sum;
}
