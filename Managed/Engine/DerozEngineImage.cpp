/*
 * Builds the runtime's description of the basic engine types: the image, its value types, the
 * Object class and the engine exception. RegisterDerozEngineImage does the work once and keeps the
 * result in s_Image, which GetDerozEngineImage hands out. Registration has to run before the
 * getter is of use, since the getter creates nothing.
 */
#include "Managed/Engine/DerozEngineImage.h"

#include "Managed/Engine/DerozException.h"
#include "Managed/Engine/HideFlags.h"
#include "Managed/Engine/Object.h"
#include "Managed/Engine/Quaternion.h"
#include "Managed/Engine/Vector3.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace
{
// Null until registration has finished; afterwards the one image that both functions below return.
ManagedImage* s_Image = nullptr;
}

namespace DerozEngine
{
struct DerozEngineObjectRegistration
{
    // The engine reads and writes these two fields at fixed places.
    static_assert(offsetof(Object, m_InstanceID) == 16, "instance identifier at 16");
    // If a new member or a changed base class moves either field, the build stops here instead of
    // the engine touching the wrong bytes at run time.
    static_assert(offsetof(Object, m_CachedPtr) == 24, "cached native pointer at 24");

    static void Register(ManagedImage* image)
    {
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
        // Destroy, DestroyImmediate and Instantiate go through static_cast because a template
        // argument must name one exact overload. Both forms of Destroy are registered under the
        // same name and differ only in their parameters, as do the two of DestroyImmediate.
        RegisterManagedClass<Object>(image, "DerozEngine", "Object")
            .Field(DEROZ_FIELD(Object, m_InstanceID), kFieldAttributePrivate)
            .Field("m_CachedPtr", offsetof(Object, m_CachedPtr), TypeOf<void*>(), kFieldAttributePrivate)
            .Method<&Object::GetInstanceID>("GetInstanceID")
            .Method<&Object::GetHashCode>("GetHashCode", kPublicVirtual)
            .Method<&Object::Equals>("Equals", kPublicVirtual)
            .Method<&Object::ToString>("ToString", kPublicVirtual)
            .Method<&Object::get_name>("get_name")
            .Method<&Object::set_name>("set_name")
            .Method<&Object::get_hideFlags>("get_hideFlags")
            .Method<&Object::set_hideFlags>("set_hideFlags")
            .Method<&Object::CompareBaseObjects>("CompareBaseObjects", kPublicStatic)
            .Method<&Object::IsNativeObjectAlive>("IsNativeObjectAlive", kPublicStatic)
            .Method<&Object::op_Implicit>("op_Implicit", kPublicStatic)
            .Method<&Object::op_Equality>("op_Equality", kPublicStatic)
            .Method<&Object::op_Inequality>("op_Inequality", kPublicStatic)
            .Method<static_cast<void (*)(Object*, float)>(&Object::Destroy)>("Destroy", kPublicStatic)
            .Method<static_cast<void (*)(Object*)>(&Object::Destroy)>("Destroy", kPublicStatic)
            .Method<static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate)>("DestroyImmediate", kPublicStatic)
            .Method<static_cast<void (*)(Object*)>(&Object::DestroyImmediate)>("DestroyImmediate", kPublicStatic)
            .Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad", kPublicStatic)
            .Method<&Object::FindObjectsOfType>("FindObjectsOfType", kPublicStatic)
            .Method<&Object::FindObjectOfType>("FindObjectOfType", kPublicStatic)
            .Method<static_cast<Object* (*)(Object*)>(&Object::Instantiate)>("Instantiate", kPublicStatic);
    }
};
} // namespace DerozEngine

ManagedImage* GetDerozEngineImage()
{
    return s_Image;
}

ManagedImage* RegisterDerozEngineImage()
{
    // Makes repeated calls harmless: they get the existing image and register nothing twice.
    if (s_Image != nullptr)
        return s_Image;
    ManagedImage* const image = ManagedImageCreate("DerozEngine", "DerozEngine.dll");

    using namespace DerozEngine;
    RegisterManagedValueType<Vector3>(image, "DerozEngine", "Vector3")
        .Field(DEROZ_FIELD(Vector3, x))
        .Field(DEROZ_FIELD(Vector3, y))
        .Field(DEROZ_FIELD(Vector3, z));
    // Three floats contain no managed references. The class is reached through
    // g_ManagedValueClass, so this line must stay after the registration of Vector3.
    g_ManagedValueClass<Vector3>->hasReferences = false;
    RegisterManagedValueType<Quaternion>(image, "DerozEngine", "Quaternion")
        .Field(DEROZ_FIELD(Quaternion, x))
        .Field(DEROZ_FIELD(Quaternion, y))
        .Field(DEROZ_FIELD(Quaternion, z))
        .Field(DEROZ_FIELD(Quaternion, w));
    g_ManagedValueClass<Quaternion>->hasReferences = false;
    RegisterManagedValueType<HideFlags>(image, "DerozEngine", "HideFlags");

    // Object's hide flag accessors use HideFlags, which has been registered by this point.
    DerozEngineObjectRegistration::Register(image);
    // The parent's s_Class is read here, so the SystemException class must already be set up when
    // this function is called.
    RegisterManagedClass<DerozException>(image, "DerozEngine", "DerozException")
        .Parent(System::SystemException::s_Class);

    // Stored last, so GetDerozEngineImage gives null, not a half-filled image, while registration
    // is still running.
    s_Image = image;
    return image;
}
