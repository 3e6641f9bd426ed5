/*
 * Describes the 3D and 2D physics raycasters to the managed runtime by name: parent, attributes,
 * fields and methods. The 3D class is registered first, since the 2D one names its class record as
 * parent. Both use the same attribute factories for their menu entry and for the camera they
 * require.
 */
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/UI/EventSystem/PhysicsRaycaster.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::EventSystems;
using namespace DerozEngine::UI::Registration;

// The menu paths are named arrays because NewComponentMenu takes its path as a template argument,
// which a string literal cannot be.
constexpr char kPhysicsRaycasterMenu[] = "Event/Physics Raycaster";
constexpr char kPhysics2DRaycasterMenu[] = "Event/Physics 2D Raycaster";

// Both raycasters cast through a camera on their object.
System::Object* NewRequiresCamera()
{
    // Every call makes a new attribute object; the registrations pass this function's address, not
    // a finished attribute.
    RequiresComponentsAttribute* const attribute = ManagedNew<RequiresComponentsAttribute>();
    attribute->Construct(SystemTypeOf<Camera>());
    return attribute;
}
} // namespace

void RegisterRaycasterClasses(ManagedImage* image)
{
    // The comparer field registered below has the type Comparison of RaycastHit, so that generic
    // instance is registered ahead of the class that uses it.
    RegisterManagedComparisonInstance<RaycastHit>();
    // Of the two instance fields, m_EventCamera is flagged as not serialized, while m_EventMask is
    // followed by SerializeField.
    RegisterManagedClass<PhysicsRaycaster>(image, kEventSystemsNamespace, "PhysicsRaycaster")
        .Parent(BaseRaycaster::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kPhysicsRaycasterMenu>)
        .Attribute(RequiresComponentsAttribute::s_Class, &NewRequiresCamera)
        .Field(DEROZ_FIELD(PhysicsRaycaster, m_EventCamera), kFieldAttributeFamily | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(PhysicsRaycaster, m_EventMask), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .StaticField("s_RaycastHitComparer", &PhysicsRaycaster::s_RaycastHitComparer,
                     TypeOf<System::Comparison<RaycastHit>*>(), kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&PhysicsRaycaster::Construct>(".ctor", 0x4)
        .Method<&PhysicsRaycaster::get_eventCamera>("get_eventCamera", kPublicVirtual)
        .Method<&PhysicsRaycaster::get_depth>("get_depth", kPublicVirtual)
        .Method<&PhysicsRaycaster::get_finalEventMask>("get_finalEventMask")
        .Method<&PhysicsRaycaster::get_eventMask>("get_eventMask")
        .Method<&PhysicsRaycaster::set_eventMask>("set_eventMask")
        .Method<&PhysicsRaycaster::Raycast>("Raycast", kPublicVirtual)
        .Method<&PhysicsRaycaster::CompareHitDistances>("CompareHitDistances",
                                                        kMethodAttributePrivate | kMethodAttributeStatic);
    // This block has to stay after the one above, whose class record it reads as parent. It
    // registers no fields, reuses the parent's Construct as its constructor and supplies only its
    // own Raycast.
    RegisterManagedClass<Physics2DRaycaster>(image, kEventSystemsNamespace, "Physics2DRaycaster")
        .Parent(PhysicsRaycaster::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kPhysics2DRaycasterMenu>)
        .Attribute(RequiresComponentsAttribute::s_Class, &NewRequiresCamera)
        .Method<&PhysicsRaycaster::Construct>(".ctor", 0x4)
        .Method<&Physics2DRaycaster::Raycast>("Raycast", kPublicVirtual);
}
