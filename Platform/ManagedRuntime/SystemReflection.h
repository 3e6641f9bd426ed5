#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedImage;
struct ManagedMethod;

namespace System
{
class String;
class Type;
template <class T>
class ArrayOf;

namespace Reflection
{
// The name record of an assembly: its simple name.
class AssemblyName final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    String* get_Name() const { return m_Name; }

private:
    friend class Assembly;
    String* m_Name;
};

// A loaded image seen as an assembly; one object per image.
class Assembly final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static Assembly* ForImage(ManagedImage* image);

    ManagedImage* GetImage() const { return m_Image; }
    // "Name, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
    String* get_FullName();
    AssemblyName* GetName();
    // The image's classes in registration order (generic instances are not
    // listed, as they belong to no image's list).
    ArrayOf<Type*>* GetTypes();
    // A new instance of the class of that full name with its parameterless
    // managed constructor run; null when the image has no such class or it
    // cannot be instantiated.
    Object* CreateInstance(String* typeName);

private:
    ManagedImage* m_Image;
};

// A method's parameter: its type.
class ParameterInfo final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    Type* get_ParameterType() const { return m_ParameterType; }

private:
    friend class MethodInfo;
    Type* m_ParameterType;
};

// A registered method seen through reflection.
class MethodInfo final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static MethodInfo* ForMethod(const ManagedMethod* method);

    const ManagedMethod* GetMethod() const { return m_Method; }
    String* get_Name();
    bool get_IsStatic() const;
    bool get_IsGenericMethod() const;
    // System.Void for a method without result.
    Type* get_ReturnType();
    ArrayOf<ParameterInfo*>* GetParameters();
    // New instances of the method's attributes of attributeType or a class
    // derived from it, in registration order.
    ArrayOf<Object*>* GetCustomAttributes(Type* attributeType, bool inherit);

private:
    const ManagedMethod* m_Method;
};
} // namespace Reflection
} // namespace System

// Registers the reflection classes and the dictionary's generic definition
// in the core library.
void RegisterManagedReflection(ManagedImage* image);
