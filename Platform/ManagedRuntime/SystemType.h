#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Reflection
{
class Assembly;
class MethodInfo;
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
    // The class's own public instance constructor taking exactly the given
    // parameter types, or null (value types declare none).
    Reflection::MethodInfo* GetConstructor(ArrayOf<Type*>* types);
    // The shared empty type list.
    static ArrayOf<Type*>* EmptyTypes();

private:
    ManagedClass* m_Class;
};

// Instances from a type.
class Activator final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // A new instance through its public parameterless constructor; a value
    // type gives its boxed zero value. Null raises ArgumentNullException; a
    // class without such a constructor raises MissingMethodException.
    static Object* CreateInstance(Type* type);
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

// Marks a type or member as one that should no longer be used, with the text
// that says what to use instead; an error-level mark makes a use an error.
class ObsoleteAttribute final : public Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructors.
    void Construct() {}
    void Construct(String* message) { m_Message = message; }
    void Construct(String* message, bool error)
    {
        m_Message = message;
        m_Error = error;
    }
    String* get_Message() const { return m_Message; }
    bool get_IsError() const { return m_Error; }

    String* m_Message;
    bool m_Error;
};
} // namespace System
