/*
 * Describes the physics query types, and a few small value types used beside them, to the managed
 * runtime, so that scripts can find their fields and methods by name. The layout checks come first
 * and stop the build if a record that native code fills in place has moved. Registration then runs
 * from the function at the end of the file: component classes, value and message records, the
 * static query classes, and last RectOffset. Each step adds to the same image, and each class
 * entry ties a script-visible string to a C++ member pointer or field offset, so renaming one side
 * leaves the other unchanged.
 */
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Plane.h"
#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics/CharacterController.h"
#include "Managed/Engine/Physics/Collider.h"
#include "Managed/Engine/Physics/Collision.h"
#include "Managed/Engine/Physics/ControllerColliderHit.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Physics/RaycastHit.h"
#include "Managed/Engine/Physics/Rigidbody.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Collision2D.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozEngine
{
// The physics queries write whole records in place at these offsets.
static_assert(sizeof(Ray) == 24 && offsetof(Ray, m_Direction) == 12, "ray: origin, direction");
// The two vectors take 12 bytes each, so the face index lands at 24 and the distance at 28. The UV
// pair fills 32 to 39, which puts the 8-byte collider pointer on an aligned 40 with no padding and
// ends the record at 48. Results of RaycastAll are arrays of this record, so its size is also the
// step from one hit to the next.
static_assert(offsetof(RaycastHit, m_Normal) == 12 && offsetof(RaycastHit, m_FaceID) == 24 &&
                  offsetof(RaycastHit, m_Distance) == 28 && offsetof(RaycastHit, m_UV) == 32 &&
                  offsetof(RaycastHit, m_Collider) == 40 && sizeof(RaycastHit) == 48,
              "3D hit record layout");
// The centroid has no check of its own, but the point at 8 leaves exactly the first eight bytes
// for it. Three two-float vectors reach 24, two floats reach 32, and the collider pointer closes
// the record at 40.
static_assert(offsetof(RaycastHit2D, m_Point) == 8 && offsetof(RaycastHit2D, m_Normal) == 16 &&
                  offsetof(RaycastHit2D, m_Distance) == 24 && offsetof(RaycastHit2D, m_Fraction) == 28 &&
                  offsetof(RaycastHit2D, m_Collider) == 32 && sizeof(RaycastHit2D) == 40,
              "2D hit record layout");
// 2D collision records are filled by the engine field by field in this order.
static_assert(offsetof(ContactPoint2D, m_Normal) == 8 && offsetof(ContactPoint2D, m_Collider) == 16 &&
                  offsetof(ContactPoint2D, m_OtherCollider) == 24 && sizeof(ContactPoint2D) == 32,
              "2D contact layout");
// The 3D physics fills its records in this layout.
static_assert(offsetof(ContactPoint, m_Normal) == 12 && offsetof(ContactPoint, m_ThisColliderInstanceID) == 24 &&
                  offsetof(ContactPoint, m_OtherColliderInstanceID) == 28 && sizeof(ContactPoint) == 32,
              "3D contact layout");
// Collision is an object rather than a value, so its fields start at 16, behind the part inherited
// from System::Object. Impulse covers 16 to 27 and relative velocity 28 to 39, then three 8-byte
// pointers follow. Swapping the two vectors in the header would still compile there but fails
// here.
static_assert(offsetof(Collision, m_Impulse) == 16 && offsetof(Collision, m_RelativeVelocity) == 28 &&
                  offsetof(Collision, m_Rigidbody) == 40 && offsetof(Collision, m_Collider) == 48 &&
                  offsetof(Collision, m_Contacts) == 56,
              "3D collision layout");
// Two pointers, three 12-byte vectors, then the length at 68 and the push flag at 72. The flag is
// a 32-bit integer, not a bool, so changing its type would alter the width that native code sees
// even though its offset stayed the same.
static_assert(offsetof(ControllerColliderHit, m_Controller) == 16 &&
                  offsetof(ControllerColliderHit, m_Collider) == 24 && offsetof(ControllerColliderHit, m_Point) == 32 &&
                  offsetof(ControllerColliderHit, m_Normal) == 44 &&
                  offsetof(ControllerColliderHit, m_MoveDirection) == 56 &&
                  offsetof(ControllerColliderHit, m_MoveLength) == 68 && offsetof(ControllerColliderHit, m_Push) == 72,
              "controller hit layout");
// Enlarging Keyframe breaks the build here instead of letting a block copy cut off the new data.
static_assert(sizeof(Keyframe) == 16, "a key is copied as one 16-byte block");
// A 12-byte normal followed by a 4-byte distance, with no padding between or after them.
static_assert(sizeof(Plane) == 16, "plane: normal, distance");

// The engine reads the native record pointer as the first field.
struct RectOffsetRegistration
{
    // Offset 16 is the first place after the object header, the same start as Collision's impulse.
    // A field declared ahead of the pointer would push it away from where the engine looks.
    static_assert(offsetof(RectOffset, m_Ptr) == 16, "native record pointer at 16");
    // Directly after the 8-byte pointer: 16 + 8 = 24.
    static_assert(offsetof(RectOffset, m_SourceStyle) == 24, "source style at 24");

    // Three constructors share the name ".ctor" and differ only by parameters: none, four
    // integers, or an object with a native pointer. The casts pick the overload whose address is
    // taken; without them the expression would be ambiguous. ToString carries the virtual flag
    // along with the public one, because passing flags explicitly replaces the default rather than
    // adding to it.
    static void Register(ManagedImage* image)
    {
        // The pointer field is entered by hand with void* as its recorded type, while the source
        // style goes through DEROZ_FIELD like the fields of the other types here.
        RegisterManagedClass<RectOffset>(image, "DerozEngine", "RectOffset")
            .Finalizer()
            .Field("m_Ptr", offsetof(RectOffset, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(RectOffset, m_SourceStyle), kFieldAttributePrivate)
            .Method<static_cast<void (RectOffset::*)()>(&RectOffset::Construct)>(".ctor")
            .Method<static_cast<void (RectOffset::*)(int32_t, int32_t, int32_t, int32_t)>(&RectOffset::Construct)>(
                ".ctor")
            .Method<static_cast<void (RectOffset::*)(System::Object*, void*)>(&RectOffset::Construct)>(".ctor")
            .Method<&RectOffset::get_left>("get_left")
            .Method<&RectOffset::set_left>("set_left")
            .Method<&RectOffset::get_right>("get_right")
            .Method<&RectOffset::set_right>("set_right")
            .Method<&RectOffset::get_top>("get_top")
            .Method<&RectOffset::set_top>("set_top")
            .Method<&RectOffset::get_bottom>("get_bottom")
            .Method<&RectOffset::set_bottom>("set_bottom")
            .Method<&RectOffset::get_horizontal>("get_horizontal")
            .Method<&RectOffset::get_vertical>("get_vertical")
            .Method<&RectOffset::Remove>("Remove")
            .Method<&RectOffset::ToString>("ToString", kMethodAttributePublic | kMethodAttributeVirtual);
    }
};
} // namespace DerozEngine

namespace
{
using namespace DerozEngine;

// Passed for the static methods registered below. Instance methods leave the argument out, so a
// static method added without it would be entered with the default flags instead.
constexpr uint16_t kQueryPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;

// Order matters: a class passes its base's s_Class to Parent, so the base has to be registered
// first. Collider precedes CharacterController, Collider2D precedes its box and edge forms, and
// Renderer precedes LineRenderer. Component and Behaviour are used as bases but not registered
// here, so their s_Class must be set before this function is called.
void RegisterQueryComponentClasses(ManagedImage* image)
{
    RegisterManagedClass<Collider>(image, "DerozEngine", "Collider")
        .Parent(Component::s_Class)
        .Method<&Collider::get_attachedRigidbody>("get_attachedRigidbody");
    // Adds no methods of its own; get_attachedRigidbody belongs to the Collider entry and is
    // reached through the parent link.
    RegisterManagedClass<CharacterController>(image, "DerozEngine", "CharacterController").Parent(Collider::s_Class);
    // Entered with a parent and no members. The class still has to exist, since Collider,
    // Collision and ControllerColliderHit return it from their getters.
    RegisterManagedClass<Rigidbody>(image, "DerozEngine", "Rigidbody").Parent(Component::s_Class);
    RegisterManagedClass<Rigidbody2D>(image, "DerozEngine", "Rigidbody2D").Parent(Component::s_Class);
    // The 2D collider sits under Behaviour, while the 3D Collider hangs directly under Component.
    // Code that walks parent links therefore sees one more level on the 2D side if Behaviour
    // itself derives from Component.
    RegisterManagedClass<Collider2D>(image, "DerozEngine", "Collider2D")
        .Parent(Behaviour::s_Class)
        .Method<&Collider2D::get_attachedRigidbody>("get_attachedRigidbody")
        .Method<&Collider2D::get_bounds>("get_bounds");
    RegisterManagedClass<BoxCollider2D>(image, "DerozEngine", "BoxCollider2D")
        .Parent(Collider2D::s_Class)
        .Method<&BoxCollider2D::get_size>("get_size");
    RegisterManagedClass<EdgeCollider2D>(image, "DerozEngine", "EdgeCollider2D")
        .Parent(Collider2D::s_Class)
        .Method<&EdgeCollider2D::set_points>("set_points");
    RegisterManagedClass<ConstantForce2D>(image, "DerozEngine", "ConstantForce2D")
        .Parent(Behaviour::s_Class)
        .Method<&ConstantForce2D::set_relativeForce>("set_relativeForce")
        .Method<&ConstantForce2D::set_torque>("set_torque");
    RegisterManagedClass<Joint2D>(image, "DerozEngine", "Joint2D")
        .Parent(Behaviour::s_Class)
        .Method<&Joint2D::set_connectedBody>("set_connectedBody");
    // Needed as the parent of LineRenderer below, even though no Renderer method is exposed here.
    RegisterManagedClass<Renderer>(image, "DerozEngine", "Renderer").Parent(Component::s_Class);
    RegisterManagedClass<LineRenderer>(image, "DerozEngine", "LineRenderer")
        .Parent(Renderer::s_Class)
        .Method<&LineRenderer::SetWidth>("SetWidth")
        .Method<&LineRenderer::SetColors>("SetColors")
        .Method<&LineRenderer::SetVertexCount>("SetVertexCount")
        .Method<&LineRenderer::SetPosition>("SetPosition")
        .Method<&LineRenderer::SetPositions>("SetPositions");
}

// Value types and message objects are registered together. Ray, ContactPoint, Plane, Keyframe and
// LayerMask have hasReferences cleared because they hold plain numbers; RaycastHit, RaycastHit2D
// and ContactPoint2D carry collider pointers and keep the setting they were registered with.
// Giving one of the first group an object pointer means removing its line that clears the flag, or
// the runtime is told that no reference is there.
void RegisterQueryRecords(ManagedImage* image)
{
    // The builder is kept in a local so that the class record can be adjusted through Get() before
    // the members are chained on.
    ManagedClassBuilder ray = RegisterManagedValueType<Ray>(image, "DerozEngine", "Ray");
    ray.Get()->hasReferences = false;
    ray.Field(DEROZ_FIELD(Ray, m_Origin), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Ray, m_Direction), kFieldAttributePrivate)
        .Method<&Ray::get_origin>("get_origin")
        .Method<&Ray::get_direction>("get_direction")
        .Method<&Ray::GetPoint>("GetPoint")
        .Method<&Ray::ToString>("ToString", kMethodAttributePublic | kMethodAttributeVirtual);
    // The face index and UV are described as fields but have no getter entries, so scripts reach
    // only point, normal, distance and collider by method. The fields stay listed so the described
    // type covers the whole 48-byte record.
    RegisterManagedValueType<RaycastHit>(image, "DerozEngine", "RaycastHit")
        .Field(DEROZ_FIELD(RaycastHit, m_Point), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit, m_Normal), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit, m_FaceID), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit, m_Distance), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit, m_UV), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit, m_Collider), kFieldAttributePrivate)
        .Method<&RaycastHit::get_point>("get_point")
        .Method<&RaycastHit::get_normal>("get_normal")
        .Method<&RaycastHit::get_distance>("get_distance")
        .Method<&RaycastHit::get_collider>("get_collider");
    // get_rigidbody and get_transform have no matching field, so they are worked out on call
    // rather than read from the record. The centroid and distance are the reverse: stored, but
    // without a getter entry.
    RegisterManagedValueType<RaycastHit2D>(image, "DerozEngine", "RaycastHit2D")
        .Field(DEROZ_FIELD(RaycastHit2D, m_Centroid), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit2D, m_Point), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit2D, m_Normal), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit2D, m_Distance), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit2D, m_Fraction), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastHit2D, m_Collider), kFieldAttributePrivate)
        .Method<&RaycastHit2D::get_point>("get_point")
        .Method<&RaycastHit2D::get_normal>("get_normal")
        .Method<&RaycastHit2D::get_fraction>("get_fraction")
        .Method<&RaycastHit2D::get_collider>("get_collider")
        .Method<&RaycastHit2D::get_rigidbody>("get_rigidbody")
        .Method<&RaycastHit2D::get_transform>("get_transform");
    // Unlike the 3D contact, this one names both colliders by pointer, so hasReferences is not
    // cleared.
    RegisterManagedValueType<ContactPoint2D>(image, "DerozEngine", "ContactPoint2D")
        .Field(DEROZ_FIELD(ContactPoint2D, m_Point), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ContactPoint2D, m_Normal), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ContactPoint2D, m_Collider), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ContactPoint2D, m_OtherCollider), kFieldAttributePrivate)
        .Method<&ContactPoint2D::get_point>("get_point")
        .Method<&ContactPoint2D::get_normal>("get_normal")
        .Method<&ContactPoint2D::get_collider>("get_collider")
        .Method<&ContactPoint2D::get_otherCollider>("get_otherCollider");
    // A reference class, not a value type: a script receives the object itself, and the engine's
    // writes to its fields are what the getters return.
    RegisterManagedClass<Collision2D>(image, "DerozEngine", "Collision2D")
        .Field(DEROZ_FIELD(Collision2D, m_Rigidbody), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision2D, m_Collider), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision2D, m_Contacts), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision2D, m_RelativeVelocity), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision2D, m_Enabled), kFieldAttributePrivate)
        .Method<&Collision2D::Construct>(".ctor")
        .Method<&Collision2D::get_enabled>("get_enabled")
        .Method<&Collision2D::get_rigidbody>("get_rigidbody")
        .Method<&Collision2D::get_collider>("get_collider")
        .Method<&Collision2D::get_contacts>("get_contacts")
        .Method<&Collision2D::get_relativeVelocity>("get_relativeVelocity")
        .Method<&Collision2D::get_transform>("get_transform")
        .Method<&Collision2D::get_gameObject>("get_gameObject");
    ManagedClassBuilder contact = RegisterManagedValueType<ContactPoint>(image, "DerozEngine", "ContactPoint");
    // Correct only while the two colliders are stored as integer instance IDs. The IDs are
    // registered as private fields without getters, so scripts see just the point and the normal.
    contact.Get()->hasReferences = false;
    contact.Field(DEROZ_FIELD(ContactPoint, m_Point), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ContactPoint, m_Normal), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ContactPoint, m_ThisColliderInstanceID), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ContactPoint, m_OtherColliderInstanceID), kFieldAttributePrivate)
        .Method<&ContactPoint::get_point>("get_point")
        .Method<&ContactPoint::get_normal>("get_normal");
    // Some getters have no field of their own. get_impactVelocity returns the relative velocity
    // again, get_impactForceSum returns a zero vector, and get_transform, get_gameObject and
    // get_other choose between the body and the collider. GetEnumerator is the one method here
    // flagged virtual.
    RegisterManagedClass<Collision>(image, "DerozEngine", "Collision")
        .Field(DEROZ_FIELD(Collision, m_Impulse), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision, m_RelativeVelocity), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision, m_Rigidbody), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision, m_Collider), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Collision, m_Contacts), kFieldAttributePrivate)
        .Method<&Collision::Construct>(".ctor")
        .Method<&Collision::get_impulse>("get_impulse")
        .Method<&Collision::get_relativeVelocity>("get_relativeVelocity")
        .Method<&Collision::get_impactVelocity>("get_impactVelocity")
        .Method<&Collision::get_rigidbody>("get_rigidbody")
        .Method<&Collision::get_collider>("get_collider")
        .Method<&Collision::get_contacts>("get_contacts")
        .Method<&Collision::GetEnumerator>("GetEnumerator", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&Collision::get_transform>("get_transform")
        .Method<&Collision::get_gameObject>("get_gameObject")
        .Method<&Collision::get_other>("get_other")
        .Method<&Collision::get_impactForceSum>("get_impactForceSum");
    // The push flag is stored as an integer but exposed as a bool: set_push(true) writes 1,
    // set_push(false) writes 0, and get_push treats any other value than 0 as true. The body, game
    // object and transform getters have no field because they go through m_Collider.
    RegisterManagedClass<ControllerColliderHit>(image, "DerozEngine", "ControllerColliderHit")
        .Field(DEROZ_FIELD(ControllerColliderHit, m_Controller), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ControllerColliderHit, m_Collider), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ControllerColliderHit, m_Point), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ControllerColliderHit, m_Normal), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ControllerColliderHit, m_MoveDirection), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ControllerColliderHit, m_MoveLength), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ControllerColliderHit, m_Push), kFieldAttributePrivate)
        .Method<&ControllerColliderHit::Construct>(".ctor")
        .Method<&ControllerColliderHit::get_controller>("get_controller")
        .Method<&ControllerColliderHit::get_collider>("get_collider")
        .Method<&ControllerColliderHit::get_point>("get_point")
        .Method<&ControllerColliderHit::get_normal>("get_normal")
        .Method<&ControllerColliderHit::get_moveDirection>("get_moveDirection")
        .Method<&ControllerColliderHit::get_moveLength>("get_moveLength")
        .Method<&ControllerColliderHit::get_rigidbody>("get_rigidbody")
        .Method<&ControllerColliderHit::get_gameObject>("get_gameObject")
        .Method<&ControllerColliderHit::get_transform>("get_transform")
        .Method<&ControllerColliderHit::get_push>("get_push")
        .Method<&ControllerColliderHit::set_push>("set_push");
    ManagedClassBuilder plane = RegisterManagedValueType<Plane>(image, "DerozEngine", "Plane");
    // The normal and the distance are floats, so there is no reference to report.
    plane.Get()->hasReferences = false;
    plane.Field(DEROZ_FIELD(Plane, m_Normal), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Plane, m_Distance), kFieldAttributePrivate)
        .Method<&Plane::get_normal>("get_normal")
        .Method<&Plane::get_distance>("get_distance")
        .Method<&Plane::Raycast>("Raycast");
    // Scripts see the names inSlope and outSlope, while the fields beneath are called m_InTangent
    // and m_OutTangent. The slopeMode pair has no field registered for it, in keeping with the
    // 16-byte size checked above.
    ManagedClassBuilder keyframe = RegisterManagedValueType<Keyframe>(image, "DerozEngine", "Keyframe");
    keyframe.Get()->hasReferences = false;
    // Or-ed in, so the flags set by the registration call are kept; a plain assignment would drop
    // them.
    keyframe.Get()->flags |= kTypeAttributeSerializable;
    keyframe.Field(DEROZ_FIELD(Keyframe, m_Time), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Keyframe, m_Value), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Keyframe, m_InTangent), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Keyframe, m_OutTangent), kFieldAttributePrivate)
        .Method<&Keyframe::get_time>("get_time")
        .Method<&Keyframe::set_time>("set_time")
        .Method<&Keyframe::get_value>("get_value")
        .Method<&Keyframe::set_value>("set_value")
        .Method<&Keyframe::get_inSlope>("get_inSlope")
        .Method<&Keyframe::set_inSlope>("set_inSlope")
        .Method<&Keyframe::get_outSlope>("get_outSlope")
        .Method<&Keyframe::set_outSlope>("set_outSlope")
        .Method<&Keyframe::get_slopeMode>("get_slopeMode")
        .Method<&Keyframe::set_slopeMode>("set_slopeMode");
    ManagedClassBuilder layerMask = RegisterManagedValueType<LayerMask>(image, "DerozEngine", "LayerMask");
    layerMask.Get()->hasReferences = false;
    layerMask.Get()->flags |= kTypeAttributeSerializable;
    // The two conversions share one name and run in opposite directions, LayerMask to int32_t and
    // int32_t to LayerMask. The full signature in each cast is what selects the right one.
    // NameToLayer is static as well, so it takes the same flags.
    layerMask.Field(DEROZ_FIELD(LayerMask, m_Mask), kFieldAttributePrivate)
        .Method<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit", kQueryPublicStatic)
        .Method<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit", kQueryPublicStatic)
        .Method<&LayerMask::NameToLayer>("NameToLayer", kQueryPublicStatic);
}

// Overloads go in under one shared name and are told apart by their parameters, so each needs a
// cast to its exact signature. For example, Raycast(ray, hit, 10, mask) enters the four-parameter
// form, which adds UseGlobal, then the five-parameter form, which splits the ray into origin and
// direction, then the six-parameter form, which calls Internal_Raycast.
void RegisterQueryClasses(ManagedImage* image)
{
    using RaycastHitArray = System::ArrayOf<RaycastHit>* (*)(Ray, float, int32_t);
    using RaycastHitArrayWithTriggers = System::ArrayOf<RaycastHit>* (*)(Ray, float, int32_t, QueryTriggerInteraction);
    using RaycastHitArrayFromPoints =
        System::ArrayOf<RaycastHit>* (*)(Vector3, Vector3, float, int32_t, QueryTriggerInteraction);
    // Registered ahead of Physics, whose overloads take it as a parameter. No fields are added, so
    // the names of its values are not described here, only the type.
    RegisterManagedValueType<QueryTriggerInteraction>(image, "DerozEngine", "QueryTriggerInteraction");
    // The header declares several parameters const, such as const Ray, yet the casts omit it:
    // const on a by-value parameter is not part of a function's type. The shorter RaycastAll forms
    // forward to the one taking origin and direction, so that form does the work for all three.
    RegisterManagedClass<Physics>(image, "DerozEngine", "Physics")
        .Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t, QueryTriggerInteraction)>(
            &Physics::Raycast)>("Raycast", kQueryPublicStatic)
        .Method<static_cast<bool (*)(Ray, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast",
                                                                                            kQueryPublicStatic)
        .Method<static_cast<bool (*)(Ray, RaycastHit&, float, int32_t, QueryTriggerInteraction)>(&Physics::Raycast)>(
            "Raycast", kQueryPublicStatic)
        .Method<static_cast<RaycastHitArray>(&Physics::RaycastAll)>("RaycastAll", kQueryPublicStatic)
        .Method<static_cast<RaycastHitArrayWithTriggers>(&Physics::RaycastAll)>("RaycastAll", kQueryPublicStatic)
        .Method<static_cast<RaycastHitArrayFromPoints>(&Physics::RaycastAll)>("RaycastAll", kQueryPublicStatic)
        .Method<&Physics::Internal_Raycast>("Internal_Raycast", kQueryPublicStatic);

    // The 2D casts return the hit record by value, where the 3D Raycast returns a bool and fills a
    // reference. Linecast and Raycast each have a short form and one with two more floats, hence
    // the casts. The remaining methods are named without a cast, which compiles only while each
    // has a single overload; adding another makes the address ambiguous.
    RegisterManagedClass<Physics2D>(image, "DerozEngine", "Physics2D")
        .Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, int32_t)>(&Physics2D::Linecast)>("Linecast",
                                                                                                kQueryPublicStatic)
        .Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, int32_t, float, float)>(&Physics2D::Linecast)>(
            "Linecast", kQueryPublicStatic)
        .Method<&Physics2D::Internal_Linecast>("Internal_Linecast", kQueryPublicStatic)
        .Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t)>(&Physics2D::Raycast)>(
            "Raycast", kQueryPublicStatic)
        .Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float, float)>(&Physics2D::Raycast)>(
            "Raycast", kQueryPublicStatic)
        .Method<&Physics2D::Internal_Raycast>("Internal_Raycast", kQueryPublicStatic)
        .Method<&Physics2D::GetRayIntersectionAll>("GetRayIntersectionAll", kQueryPublicStatic)
        .Method<&Physics2D::OverlapCircleAll>("OverlapCircleAll", kQueryPublicStatic);
}
} // namespace

// The one function here meant to be called from outside; the helpers above are in an unnamed
// namespace. RectOffsetRegistration can be named without its namespace because the using directive
// inside that unnamed namespace also takes effect at file scope.
void RegisterDerozEngineQueryClasses(ManagedImage* image)
{
    // Colliders and bodies go in before the records that point to them, and the records before the
    // query classes that return or fill them. RectOffset depends on none of these, so its place at
    // the end is not critical.
    RegisterQueryComponentClasses(image);
    RegisterQueryRecords(image);
    RegisterQueryClasses(image);
    RectOffsetRegistration::Register(image);
}
