/*
 * Gives engine object wrappers their identity and null rules, and forwards naming, flags,
 * destruction, searching and cloning to the engine. A wrapper can outlive its engine object, so
 * comparison works on two fields: the cached pointer tells whether the object still exists, the
 * instance ID tells which one it is. Equals and the header's operators all end in
 * CompareBaseObjects. Both Instantiate forms check their source before cloning, and the header's
 * template puts StrictCastTo on top of that.
 */
#include "Managed/Engine/Objects/Object.h"

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
using System::ArrayOf;
using System::String;
using System::Type;

bool Object::IsNativeObjectAlive(Object* object)
{
    // A cleared pointer means the engine object is gone although the wrapper remains.
    // CompareBaseObjects calls this only with a side it has already found to be non-null.
    return NullCheck(object)->m_CachedPtr != nullptr;
}

bool Object::CompareBaseObjects(Object* left, Object* right)
{
    // These flags look at the references alone. A wrapper of a destroyed object is not null here
    // and is caught by the one-sided cases below.
    const bool leftNull = left == nullptr;
    const bool rightNull = right == nullptr;
    if (leftNull && rightNull)
        return true;
    // Say left is a wrapper with a cleared m_CachedPtr and right is null: IsNativeObjectAlive
    // gives false, so the two compare equal. With a live left the same comparison gives false.
    if (rightNull)
        return !IsNativeObjectAlive(left);
    if (leftNull)
        return !IsNativeObjectAlive(right);
    // With two wrappers the ID decides, not the address: two distinct wrappers both holding ID 42
    // are equal. GetHashCode returns the same ID, so equal wrappers also hash alike. Wrappers
    // zeroed by the engine both hold 0 and compare equal.
    return left->m_InstanceID == right->m_InstanceID;
}

bool Object::Equals(System::Object* other)
{
    // A null, or an object that is no engine object, comes out of the cast as null; for a live
    // wrapper the comparison then gives false.
    Object* const engineObject = dynamic_cast<Object*>(other);
    return CompareBaseObjects(this, engineObject);
}

String* Object::ToString()
{
    return DEROZ_EXTERN(String * (*)(Object*), "DerozEngine.Object::ToString()")(this);
}

String* Object::get_name()
{
    return DEROZ_EXTERN(String * (*)(Object*), "DerozEngine.Object::get_name()")(this);
}

void Object::set_name(String* name)
{
    DEROZ_EXTERN(void (*)(Object*, String*), "DerozEngine.Object::set_name(System.String)")(this, name);
}

HideFlags Object::get_hideFlags()
{
    return DEROZ_EXTERN(HideFlags(*)(Object*), "DerozEngine.Object::get_hideFlags()")(this);
}

void Object::set_hideFlags(const HideFlags flags)
{
    DEROZ_EXTERN(void (*)(Object*, HideFlags), "DerozEngine.Object::set_hideFlags(DerozEngine.HideFlags)")(this, flags);
}

void Object::Destroy(Object* object, const float delay)
{
    DEROZ_EXTERN(void (*)(Object*, float), "DerozEngine.Object::Destroy(DerozEngine.Object,System.Single)")
    (object, delay);
}

void Object::DestroyObject(Object* object, const float delay)
{
    // Bound to an engine function separate from Destroy's, though both take the same arguments.
    DEROZ_EXTERN(void (*)(Object*, float), "DerozEngine.Object::DestroyObject(DerozEngine.Object,System.Single)")
    (object, delay);
}

void Object::DestroyImmediate(Object* object, const bool allowDestroyingAssets)
{
    // The one-argument form passes false, so a caller has to ask for the destruction of assets
    // explicitly.
    DEROZ_EXTERN(void (*)(Object*, bool), "DerozEngine.Object::DestroyImmediate(DerozEngine.Object,System.Boolean)")
    (object, allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(Object* target)
{
    DEROZ_EXTERN(void (*)(Object*), "DerozEngine.Object::DontDestroyOnLoad(DerozEngine.Object)")(target);
}

bool Object::DoesObjectWithInstanceIDExist(const int32_t instanceID)
{
    return DEROZ_EXTERN(bool (*)(int32_t),
                        "DerozEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)")(instanceID);
}

// The elements are typed as Object whatever type is searched for; a caller that wants the narrower
// type has to cast.
ArrayOf<Object*>* Object::FindObjectsOfType(Type* type)
{
    return DEROZ_EXTERN(ArrayOf<Object*> * (*)(Type*), "DerozEngine.Object::FindObjectsOfType(System.Type)")(type);
}

ArrayOf<Object*>* Object::FindSceneObjectsOfType(Type* type)
{
    return DEROZ_EXTERN(ArrayOf<Object*> * (*)(Type*), "DerozEngine.Object::FindSceneObjectsOfType(System.Type)")(type);
}

ArrayOf<Object*>* Object::FindObjectsOfTypeIncludingAssets(Type* type)
{
    return DEROZ_EXTERN(ArrayOf<Object*> * (*)(Type*),
                        "DerozEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)")(type);
}

Object* Object::FindObjectOfType(Type* type)
{
    // The whole array is fetched for the sake of one element, so the cost is that of a full
    // search.
    ArrayOf<Object*>* const objects = NullCheck(FindObjectsOfType(type));
    // An empty array gives null; with three matches the element at index 0 is returned, in
    // whatever order the engine listed them.
    return objects->Length() > 0 ? objects->Data()[0] : nullptr;
}

void Object::CheckNullArgument(System::Object* argument, const char* message)
{
    // Only the reference is tested, not whether the engine object behind it still exists.
    if (argument == nullptr)
        ThrowArgumentException(message);
}

System::Object* Object::StrictCastTo(System::Object* object, ManagedClass* klass)
{
    // The null test has to come first, since the class is read from the object itself.
    if (object != nullptr && !ManagedIsAssignableTo(ManagedObjectGetClass(object), klass))
        ThrowInvalidCastException(ManagedObjectGetClass(object), klass);
    // The pointer is returned unchanged; the static_cast in the Instantiate template relies on the
    // check having passed.
    return object;
}

Object* Object::Internal_CloneSingle(Object* original)
{
    return DEROZ_EXTERN(Object * (*)(Object*),
                        "DerozEngine.Object::Internal_CloneSingle(DerozEngine.Object)")(original);
}

Object* Object::Instantiate(Object* original)
{
    // The check runs before the engine call, so a null source raises an exception with this text
    // and nothing is cloned.
    CheckNullArgument(original, kInstantiateNullText);
    return Internal_CloneSingle(original);
}

Object* Object::Internal_InstantiateSingle(Object* original, const Vector3& position, const Quaternion& rotation)
{
    // The engine function takes both values by non-const address. Local copies supply addresses
    // that last through the call and keep the caller's const values out of its reach.
    Vector3 positionCopy = position;
    Quaternion rotationCopy = rotation;
    return DEROZ_EXTERN(Object * (*)(Object*, Vector3*, Quaternion*),
                        "DerozEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(DerozEngine.Object,"
                        "DerozEngine.Vector3&,DerozEngine.Quaternion&)")(original, &positionCopy, &rotationCopy);
}

Object* Object::Instantiate(Object* original, const Vector3& position, const Quaternion& rotation)
{
    CheckNullArgument(original, kInstantiateNullText);
    return Internal_InstantiateSingle(original, position, rotation);
}
} // namespace DerozEngine
