#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/ManagedRuntime/ManagedBoundCall.h"

namespace System
{
class Object;
class Type;
} // namespace System

struct ManagedClass;
struct ManagedField;
struct ManagedImage;
struct ManagedMethod;

// Advanced whenever a class gains a field, a method or a parent. Lookups
// cached on a class from its members (and its parents') hold while it matches.
inline std::atomic<uint32_t> gManagedLayoutEpoch{1};

// Element-type codes of ECMA-335 (II.23.1.16).
enum ManagedTypeCode : uint8_t
{
    kManagedTypeVoid = 0x01,
    kManagedTypeBoolean = 0x02,
    kManagedTypeChar = 0x03,
    kManagedTypeI1 = 0x04,
    kManagedTypeU1 = 0x05,
    kManagedTypeI2 = 0x06,
    kManagedTypeU2 = 0x07,
    kManagedTypeI4 = 0x08,
    kManagedTypeU4 = 0x09,
    kManagedTypeI8 = 0x0a,
    kManagedTypeU8 = 0x0b,
    kManagedTypeR4 = 0x0c,
    kManagedTypeR8 = 0x0d,
    kManagedTypeString = 0x0e,
    kManagedTypePtr = 0x0f,
    kManagedTypeValueType = 0x11,
    kManagedTypeClass = 0x12,
    kManagedTypeArray = 0x14, // multi-dimensional
    kManagedTypeGenericInst = 0x15,
    kManagedTypeI = 0x18,
    kManagedTypeU = 0x19,
    kManagedTypeObject = 0x1c,
    kManagedTypeSzArray = 0x1d,
};

// Type attribute bits (ECMA-335 II.23.1.15).
enum ManagedTypeAttributes : uint32_t
{
    kTypeAttributePublic = 0x1,
    kTypeAttributeNestedPublic = 0x2,
    kTypeAttributeInterface = 0x20,
    kTypeAttributeAbstract = 0x80,
    kTypeAttributeSealed = 0x100,
    kTypeAttributeSerializable = 0x2000,
};

// Field attribute bits (II.23.1.5).
enum ManagedFieldAttributes : uint16_t
{
    kFieldAttributePrivate = 0x1,
    kFieldAttributeFamily = 0x4,
    kFieldAttributePublic = 0x6,
    kFieldAttributeStatic = 0x10,
    kFieldAttributeInitOnly = 0x20,
    kFieldAttributeLiteral = 0x40,
    kFieldAttributeNotSerialized = 0x80,
};

// Method attribute bits (II.23.1.10).
enum ManagedMethodAttributes : uint16_t
{
    kMethodAttributePrivate = 0x1,
    kMethodAttributePublic = 0x6,
    kMethodAttributeStatic = 0x10,
    kMethodAttributeVirtual = 0x40,
    kMethodAttributeAbstract = 0x400,
};

// A type descriptor. The class is resolved on use so that signatures may name
// classes registered later.
struct ManagedType
{
    uint8_t typeCode;
    bool byRef;
    ManagedClass* (*getClass)();
    ManagedClass* klass = nullptr; // classes made at run time (arrays) set this instead

    ManagedClass* GetClass() const
    {
        if (klass != nullptr)
            return klass;
        return getClass != nullptr ? getClass() : nullptr;
    }

    // A managed reference passed by value: string, class, object, array (of any
    // rank) or generic instance.
    bool IsReference() const
    {
        switch (typeCode)
        {
        case kManagedTypeString:
        case kManagedTypeClass:
        case kManagedTypeObject:
        case kManagedTypeArray:
        case kManagedTypeSzArray:
        case kManagedTypeGenericInst:
            return !byRef;
        default:
            return false;
        }
    }
};

// A custom attribute attached to a class, field or method: its class and a
// function that builds an instance with its arguments.
struct ManagedAttribute
{
    ManagedClass* klass;
    System::Object* (*create)();
};

struct ManagedField
{
    std::string name;
    ManagedClass* parent = nullptr;
    const ManagedType* type = nullptr;
    uint32_t offset = 0; // from the start of the object, header included
    uint16_t flags = 0;
    void* staticAddress = nullptr; // static fields: the C++ global holding the value
    std::vector<ManagedAttribute> attributes;
};

// Calls the method: target is the object (or the address of a value type's
// data), args the argument pointers (reference arguments are the objects
// themselves, value arguments point to their values). Managed exceptions leave
// as AotExceptionWrapper; ManagedMethodInvoke catches them.
using ManagedInvoker = System::Object* (*)(const ManagedMethod* method, void* target, void** args);

struct ManagedMethod
{
    std::string name;
    ManagedClass* klass = nullptr;
    std::vector<const ManagedType*> parameters;
    const ManagedType* returnType = nullptr;
    uint16_t flags = 0;
    bool isGenericDefinition = false;
    ManagedInvoker invoker = nullptr;
    // Set for void instance methods without parameters registered from a C++ member.
    ManagedCallBinder bindCall = nullptr;
    // Set with bindCall: the method's loop over bound entries.
    ManagedBoundRunner runBound = nullptr;
    // Set for static methods registered from a C++ function: the function,
    // its call signature (ManagedCallSignature) and the invoker registered
    // with it. While the method's invoker is that one, a caller may call the
    // function itself, without the invoker's argument block.
    const void* staticFunction = nullptr;
    const char* staticSignature = nullptr;
    ManagedInvoker staticFunctionInvoker = nullptr;
    // Set for a static (IEnumerator, IntPtr) method that only stores the
    // enumerator's MoveNext result as a byte at the address: a caller that
    // holds a native iterator may step it itself inside this method's frame.
    bool stepsEnumerator = false;
    std::vector<ManagedAttribute> attributes;

    bool IsStatic() const { return (flags & kMethodAttributeStatic) != 0; }
};

struct ManagedClass
{
    std::string nameSpace;
    std::string name;
    std::string fullName; // "Namespace.Name", nested as "Namespace.Outer/Name"
    ManagedImage* image = nullptr;
    ManagedClass* parent = nullptr;
    ManagedClass* declaringClass = nullptr;
    std::vector<ManagedClass*> interfaces;
    uint32_t flags = kTypeAttributePublic;
    bool isValueType = false;
    bool isEnum = false;
    bool hasFinalizer = false;
    bool hasReferences = true; // false: instances hold no managed reference
    const ManagedType* enumBaseType = nullptr;

    uint32_t instanceSize = 0; // header included; boxed size for value types
    uint32_t valueSize = 0;    // value types: the size of the value alone

    ManagedType byValue{}; // this class's type descriptor

    std::vector<ManagedField*> fields;
    std::vector<ManagedMethod*> methods;
    std::vector<ManagedAttribute> attributes;

    bool isGenericDefinition = false;
    ManagedClass* genericDefinition = nullptr; // set on generic instances
    std::vector<ManagedClass*> genericArguments;

    ManagedClass* elementClass = nullptr; // arrays
    int rank = 0;
    // The one-dimensional array class of this element class, once made (read
    // without the metadata lock).
    mutable std::atomic<ManagedClass*> vectorClass{nullptr};

    // Placement-constructs the C++ object in zeroed memory; null for abstract
    // classes, interfaces, runtime-typed objects (arrays, boxes) and refused
    // classes.
    System::Object* (*construct)(void* memory) = nullptr;
    // Classes backed by a C++ class: the address of that class's part of
    // object, null when object is not one. Registration checks layouts with it.
    const void* (*cppPart)(const System::Object* object) = nullptr;
    // Failed a layout check at registration: no longer found by name, and
    // the runtime creates no instance of it.
    bool isRefused = false;

    // Made once under the metadata lock and kept alive by a strong handle;
    // read without the lock once made.
    std::atomic<System::Type*> systemType{nullptr};

    // The scripting layer's native pointer field lookup, cached; read from
    // job threads too. Valid while the epoch equals gManagedLayoutEpoch.
    mutable std::atomic<uint32_t> nativePointerFieldEpoch{0};
    mutable std::atomic<const ManagedField*> nativePointerField{nullptr};
    // The same lookup for the internal calls' argument reads when it found a
    // field: the epoch in the low half and the field's offset in the high
    // half, stored in one. Without a field the key holds epoch 0, never
    // current, so that such a class always takes the full lookup.
    mutable std::atomic<uint64_t> nativePointerKey{0};

    bool IsInterface() const { return (flags & kTypeAttributeInterface) != 0; }
    bool IsArray() const { return rank != 0; }
    // Size of one element when this class is an array element.
    uint32_t GetElementSize() const { return isValueType ? valueSize : static_cast<uint32_t>(sizeof(void*)); }
};

struct ManagedImage
{
    std::string name;                                             // "mscorlib", "DerozEngine"
    std::string assemblyName;                                     // "mscorlib.dll"
    std::vector<ManagedClass*> classes;                           // registration order
    std::unordered_map<std::string, ManagedClass*> classesByName; // "Namespace.Name"
};
