#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedClass;

namespace System
{
class Type;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
struct Vector3;
struct Quaternion;
enum class HideFlags : int32_t;

// Base of every managed wrapper of an engine object. The engine writes both
// fields when it binds the wrapper and zeroes them when the engine object is
// destroyed; managed code only reads them. Subclasses add fields after them.
class Object : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t GetInstanceID() const { return m_InstanceID; }
    int32_t GetHashCode() override { return m_InstanceID; }
    void* GetCachedPtr() const { return m_CachedPtr; }
    bool Equals(System::Object* other) override;
    System::String* ToString() override;

    static bool IsNativeObjectAlive(Object* object);
    // == for engine objects: null equals a wrapper whose engine object is gone.
    static bool CompareBaseObjects(Object* left, Object* right);
    // Inline: every script's null-or-destroyed test.
    static bool op_Implicit(Object* const object) { return object != nullptr && object->m_CachedPtr != nullptr; }
    static bool op_Equality(Object* left, Object* right) { return CompareBaseObjects(left, right); }
    static bool op_Inequality(Object* left, Object* right) { return !CompareBaseObjects(left, right); }

    System::String* get_name();
    void set_name(System::String* name);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags flags);

    static void Destroy(Object* object, float delay);
    static void Destroy(Object* object) { Destroy(object, 0.0f); }
    static void DestroyObject(Object* object, float delay);
    static void DestroyObject(Object* object) { DestroyObject(object, 0.0f); }
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets);
    static void DestroyImmediate(Object* object) { DestroyImmediate(object, false); }
    static void DontDestroyOnLoad(Object* target);
    static bool DoesObjectWithInstanceIDExist(int32_t instanceID);

    static System::ArrayOf<Object*>* FindObjectsOfType(System::Type* type);
    static System::ArrayOf<Object*>* FindSceneObjectsOfType(System::Type* type);
    static System::ArrayOf<Object*>* FindObjectsOfTypeIncludingAssets(System::Type* type);
    static Object* FindObjectOfType(System::Type* type);

    static void CheckNullArgument(System::Object* argument, const char* message);
    static Object* Instantiate(Object* original);
    static Object* Instantiate(Object* original, const Vector3& position, const Quaternion& rotation);
    static Object* Internal_InstantiateSingle(Object* original, const Vector3& position, const Quaternion& rotation);
    static Object* Internal_CloneSingle(Object* original);

    // The clone, cast to the source's class (a strict cast).
    template <class T>
    static T* Instantiate(T* original)
    {
        return static_cast<T*>(StrictCastTo(Instantiate(static_cast<Object*>(original)), T::s_Class));
    }
    // Null stays null; an object of another class than klass or a subclass
    // raises InvalidCastException naming both.
    static System::Object* StrictCastTo(System::Object* object, ManagedClass* klass);

    // Generic forms (defined in GenericLookups.h).
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static System::ArrayOf<T*>* FindObjectsOfType();

    static constexpr const char* kInstantiateNullText = "The Object you want to instantiate is null.";

private:
    friend struct DerozEngineObjectRegistration;
    int32_t m_InstanceID;
    void* m_CachedPtr;
};
} // namespace DerozEngine
