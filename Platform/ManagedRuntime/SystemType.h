#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Reflection
{
class Assembly;
} // namespace Reflection

// The System.Type object of a class; one per class, kept for the process.
class Type final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    ManagedClass* GetClass() const { return m_Class; }
    void SetClass(ManagedClass* klass) { m_Class = klass; }
    String* ToString() override;

    // Reflection (SystemReflection.cpp).
    String* get_Name();     // without namespace
    String* get_FullName(); // "Namespace.Name"
    bool get_IsClass() const;
    bool get_IsInterface() const;
    bool get_IsAbstract() const;
    // Derives from other (not other itself, not through interfaces).
    bool IsSubclassOf(const Type* other) const;
    // A value of class other may be stored where this type is expected.
    bool IsAssignableFrom(const Type* other) const;
    ArrayOf<Type*>* GetInterfaces();
    Reflection::Assembly* get_Assembly();
    // New instances of the class's attributes of attributeType or a derived
    // class; with inherit, the parents' attributes follow.
    ArrayOf<Object*>* GetCustomAttributes(Type* attributeType, bool inherit);
    // "Namespace.Name" searched in the core library, then every image in load
    // order; "Namespace.Name, Assembly[, Version=...]" in that image only.
    // Null when nothing matches.
    static Type* GetType(String* typeName);

private:
    ManagedClass* m_Class;
};

// Base of custom attributes.
class Attribute : public Object
{
    DEROZ_MANAGED_CLASS()
};

// Marks a field as not serialized. Like the metadata it stands for, attaching
// it sets the field's not-serialized attribute bit (0x80).
class NonSerializedAttribute final : public Attribute
{
    DEROZ_MANAGED_CLASS()
};
} // namespace System
