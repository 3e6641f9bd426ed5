/*
 * Builds the core library image and hands out a few of its classes by role.
 * RegisterManagedCoreLibrary is one ordered script: later registrations read the s_Class of
 * earlier ones as their Parent or Interface argument, so a base has to come before whatever
 * derives from it. The value-type, enum and list-definition accessors return what that script has
 * stored and give null before it gets there. ManagedIteratorOf and ManagedClassCreateInstance work
 * from classes that already exist.
 */
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"
#include "Platform/ManagedRuntime/SystemDecimal.h"
#include "Platform/ManagedRuntime/SystemDiagnostics.h"
#include "Platform/ManagedRuntime/SystemGuid.h"
#include "Platform/ManagedRuntime/SystemIO.h"
#include "Platform/ManagedRuntime/SystemRandom.h"
#include "Platform/ManagedRuntime/SystemRandomNumberGenerator.h"
#include "Platform/ManagedRuntime/SystemReflection.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Platform/ManagedRuntime/SystemValueType.h"

// Registration of the core library image ("mscorlib"): the classes the
// scripting seam and the first bindings use.

namespace
{
// Kept here rather than in an s_Class member, and read through ManagedEnumBaseClass. Null until
// RegisterManagedCoreLibrary creates the class.
ManagedClass* s_EnumClass = nullptr;
// Set by the last step of RegisterManagedCoreLibrary, so ManagedListDefinition returns null while
// the other core classes are being registered.
ManagedClass* s_ListDefinition = nullptr;

template <class T>
void RegisterPrimitive(ManagedImage* image, const char* name)
{
    RegisterManagedValueType<T>(image, "System", name);
}

// The parent is passed as a pointer value, so its class has to be registered before the call; an
// s_Class that is still null would be handed on as it stands. Suits exceptions in the System
// namespace that register no fields or methods of their own.
template <class E>
void RegisterException(ManagedImage* image, const char* name, ManagedClass* parent)
{
    RegisterManagedClass<E>(image, "System", name).Parent(parent);
}
} // namespace

// Field and method registration of classes with private members.
struct ManagedCoreLibrary
{
    // Goes down the inheritance tree from the root. ArithmeticException has to precede
    // OverflowException, and ArgumentException has to precede ArgumentNullException, because each
    // s_Class argument is read when its line runs.
    static void RegisterExceptions(ManagedImage* image)
    {
        using namespace System;
        // The message, inner exception, stack trace and result code are registered once, on the
        // root class. Of the exceptions below it, ArgumentException is the one that adds a field.
        RegisterManagedClass<Exception>(image, "System", "Exception")
            .Field(DEROZ_FIELD(Exception, m_Message), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(Exception, m_InnerException), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(Exception, m_StackTrace), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(Exception, m_HResult), kFieldAttributePrivate)
            .Method<&Exception::get_HResult>("get_HResult")
            .Method<&Exception::get_Message>("get_Message", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&Exception::get_StackTrace>("get_StackTrace", kMethodAttributePublic | kMethodAttributeVirtual);
        RegisterException<SystemException>(image, "SystemException", Exception::s_Class);
        RegisterException<NullReferenceException>(image, "NullReferenceException", SystemException::s_Class);
        RegisterException<IndexOutOfRangeException>(image, "IndexOutOfRangeException", SystemException::s_Class);
        RegisterException<InvalidOperationException>(image, "InvalidOperationException", SystemException::s_Class);
        RegisterException<InvalidCastException>(image, "InvalidCastException", SystemException::s_Class);
        RegisterException<NotSupportedException>(image, "NotSupportedException", SystemException::s_Class);
        RegisterException<MissingMethodException>(image, "MissingMethodException", SystemException::s_Class);
        RegisterException<OutOfMemoryException>(image, "OutOfMemoryException", SystemException::s_Class);
        RegisterException<NotImplementedException>(image, "NotImplementedException", SystemException::s_Class);
        RegisterException<ArithmeticException>(image, "ArithmeticException", SystemException::s_Class);
        RegisterException<OverflowException>(image, "OverflowException", ArithmeticException::s_Class);
        // Written out because RegisterException fixes the namespace to System.
        RegisterManagedClass<Collections::Generic::KeyNotFoundException>(image, "System.Collections.Generic",
                                                                         "KeyNotFoundException")
            .Parent(SystemException::s_Class);
        RegisterManagedClass<ArgumentException>(image, "System", "ArgumentException")
            .Parent(SystemException::s_Class)
            .Field(DEROZ_FIELD(ArgumentException, m_ParamName), kFieldAttributePrivate);
        RegisterException<ArgumentNullException>(image, "ArgumentNullException", ArgumentException::s_Class);
    }

    // Random has several Construct and Next overloads, and a bare &Random::Next would name them
    // all, so each cast picks one by its signature. The managed names repeat in the same way: two
    // methods are registered as .ctor and three as Next, which leaves the parameters to tell them
    // apart.
    static void RegisterRandom(ManagedImage* image)
    {
        using namespace System;
        using RandomBounded = int32_t (Random::*)(int32_t);
        using RandomRange = int32_t (Random::*)(int32_t, int32_t);
        RegisterManagedClass<Random>(image, "System", "Random")
            .Field(DEROZ_FIELD(Random, m_SeedArray), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(Random, m_Next), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(Random, m_NextP), kFieldAttributePrivate)
            .Method<static_cast<void (Random::*)()>(&Random::Construct)>(".ctor")
            .Method<static_cast<void (Random::*)(int32_t)>(&Random::Construct)>(".ctor")
            .Method<static_cast<int32_t (Random::*)()>(&Random::Next)>("Next",
                                                                       kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<static_cast<RandomBounded>(&Random::Next)>("Next", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<static_cast<RandomRange>(&Random::Next)>("Next", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&Random::NextDouble>("NextDouble", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&Random::NextBytes>("NextBytes", kMethodAttributePublic | kMethodAttributeVirtual);
    }

    static void RegisterDelegates(ManagedImage* image)
    {
        using namespace System;
        // The method pointer is given by name, offset and type by hand, so the metadata describes
        // m_Method as a plain void* and not by its C++ type. StackFrame and the iterator
        // enumerator do the same for their native pointers.
        RegisterManagedClass<Delegate>(image, "System", "Delegate")
            .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
            .Field(DEROZ_FIELD(Delegate, m_Target), kFieldAttributePrivate)
            .Field("method", offsetof(Delegate, m_Method), TypeOf<void*>(), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(Delegate, m_InvocationList), kFieldAttributePrivate)
            .Method<&Delegate::Combine>("Combine")
            .Method<&Delegate::Remove>("Remove")
            .Method<&Delegate::get_Target>("get_Target");
        // Adds no members of its own: target, method and invocation list are registered on
        // Delegate. Its s_Class is the parent that a concrete delegate class names, as
        // UnhandledExceptionEventHandler does in RegisterDiagnostics.
        RegisterManagedClass<MulticastDelegate>(image, "System", "MulticastDelegate")
            .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
            .Parent(Delegate::s_Class);
    }

    // Stack traces and the application domain's unhandled-exception event.
    static void RegisterDiagnostics(ManagedImage* image)
    {
        using namespace System;
        using namespace System::Diagnostics;
        RegisterManagedClass<StackFrame>(image, "System.Diagnostics", "StackFrame")
            .Field("method", offsetof(StackFrame, m_Method), TypeOf<void*>(), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(StackFrame, m_FileName), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(StackFrame, m_LineNumber), kFieldAttributePrivate)
            .Method<&StackFrame::GetFileName>("GetFileName", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&StackFrame::GetFileLineNumber>("GetFileLineNumber",
                                                    kMethodAttributePublic | kMethodAttributeVirtual);
        RegisterManagedClass<StackTrace>(image, "System.Diagnostics", "StackTrace")
            .Field(DEROZ_FIELD(StackTrace, m_Frames), kFieldAttributePrivate)
            .Method<&StackTrace::Construct>(".ctor")
            .Method<&StackTrace::get_FrameCount>("get_FrameCount", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&StackTrace::GetFrame>("GetFrame", kMethodAttributePublic | kMethodAttributeVirtual);
        RegisterManagedClass<UnhandledExceptionEventArgs>(image, "System", "UnhandledExceptionEventArgs")
            .Field(DEROZ_FIELD(UnhandledExceptionEventArgs, m_Exception), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(UnhandledExceptionEventArgs, m_IsTerminating), kFieldAttributePrivate)
            .Method<&UnhandledExceptionEventArgs::get_ExceptionObject>("get_ExceptionObject")
            .Method<&UnhandledExceptionEventArgs::get_IsTerminating>("get_IsTerminating");
        // Reads MulticastDelegate::s_Class, so RegisterDelegates has to run before this function.
        RegisterManagedClass<UnhandledExceptionEventHandler>(image, "System", "UnhandledExceptionEventHandler")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Parent(MulticastDelegate::s_Class)
            .Method<&UnhandledExceptionEventHandler::Invoke>("Invoke",
                                                             kMethodAttributePublic | kMethodAttributeVirtual);
        // The event is registered as its add_ and remove_ accessors over one private delegate
        // field. Both accessors are instance methods; only get_CurrentDomain carries the static
        // flag.
        RegisterManagedClass<AppDomain>(image, "System", "AppDomain")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Field(DEROZ_FIELD(AppDomain, m_UnhandledException), kFieldAttributePrivate)
            .Method<&AppDomain::get_CurrentDomain>("get_CurrentDomain", kMethodAttributePublic | kMethodAttributeStatic)
            .Method<&AppDomain::add_UnhandledException>("add_UnhandledException")
            .Method<&AppDomain::remove_UnhandledException>("remove_UnhandledException");
    }

    // Needs IEnumerator::s_Class to be set. For that reason it is called after the interface is
    // registered and not beside the other Register calls of this struct.
    static void RegisterIteratorEnumerator(ManagedImage* image)
    {
        using System::Collections::IEnumerator;
        RegisterManagedClass<ManagedIteratorEnumerator>(image, "System.Runtime.CompilerServices", "IteratorEnumerator")
            .Flags(kTypeAttributeSealed)
            .Interface(IEnumerator::s_Class)
            .Field("frame", offsetof(ManagedIteratorEnumerator, m_Frame), TypeOf<void*>(), kFieldAttributePrivate)
            .Method<&ManagedIteratorEnumerator::MoveNext>("MoveNext", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&ManagedIteratorEnumerator::get_Current>("get_Current",
                                                             kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&ManagedIteratorEnumerator::Reset>("Reset", kMethodAttributePublic | kMethodAttributeVirtual);
        // A null construct function is also how ManagedClassCheckLayout recognises a class that it
        // cannot make a probe of.
        ManagedIteratorEnumerator::s_Class->construct = nullptr; // made by iterator calls only
    }
};

// Gives the object as an iterator only when two identities hold: its class is exactly the iterator
// enumerator class, and the method's invoker is the thunk instantiated for
// ManagedIteratorEnumerator::get_Current. The method's name would not be enough, since IEnumerator
// registers a get_Current as well. A caller that gets null has to call the method in the general
// way.
ManagedIteratorEnumerator* ManagedIteratorOf(System::Object* const object, const ManagedMethod* const current)
{
    using CurrentThunk = ManagedInvokeDetail::Thunk<&ManagedIteratorEnumerator::get_Current>;
    // The s_Class test covers calls made before registration, when a null class could otherwise
    // compare equal to an object's missing one. The exact class match is what makes the
    // static_cast below valid.
    if (object == nullptr || current == nullptr || ManagedIteratorEnumerator::s_Class == nullptr ||
        ManagedObjectGetClass(object) != ManagedIteratorEnumerator::s_Class ||
        current->invoker != &CurrentThunk::Invoke)
        return nullptr;
    return static_cast<ManagedIteratorEnumerator*>(object);
}

ManagedClass* ManagedValueTypeBaseClass()
{
    return System::ValueType::s_Class;
}

ManagedClass* ManagedEnumBaseClass()
{
    return s_EnumClass;
}

ManagedClass* ManagedListDefinition()
{
    return s_ListDefinition;
}

// Makes the class object for a generic definition applied to one argument. Name, image and flags
// are copied at this moment, so later changes to the definition do not reach it. Parent, fields
// and methods are not filled in here, and the new class is not added to the image's lists; both
// are left to the caller.
ManagedClass* ManagedClassCreateInstance(ManagedClass* definition, ManagedClass* argument)
{
    ManagedClass* const klass = new ManagedClass();
    klass->nameSpace = definition->nameSpace;
    klass->name = definition->name;
    // A definition with full name D and an argument with full name A give D[A]; a null argument
    // gives D[].
    klass->fullName = definition->fullName + "[" + (argument != nullptr ? argument->fullName : "") + "]";
    klass->image = definition->image;
    klass->flags = definition->flags;
    klass->genericDefinition = definition;
    // A null argument is stored too, so genericArguments has one entry either way.
    klass->genericArguments.push_back(argument);
    return klass;
}

// The order of the steps matters throughout: Object, then the value-type bases, the primitives,
// strings and arrays, and after them the classes whose parents, interfaces or member types build
// on these. Moving a step up can make it read an s_Class that is still null.
void RegisterManagedCoreLibrary(ManagedImage* image)
{
    using namespace System;

    RegisterManagedClass<Object>(image, "System", "Object")
        .Method<&Object::ToString>("ToString", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&Object::Equals>("Equals", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&Object::GetHashCode>("GetHashCode", kMethodAttributePublic | kMethodAttributeVirtual);

    // Created directly, without a registration template, so parent, flags and s_Class are set by
    // hand. It comes before the first value type because ManagedValueTypeBaseClass returns this
    // pointer from here on.
    ManagedClass* const valueType = ManagedClassCreate(image, "System", "ValueType");
    valueType->parent = Object::s_Class;
    valueType->flags |= kTypeAttributeAbstract;
    ValueType::s_Class = valueType;
    s_EnumClass = ManagedClassCreate(image, "System", "Enum");
    s_EnumClass->parent = valueType;
    s_EnumClass->flags |= kTypeAttributeAbstract;

    // C++ has no values of type void and no size for it, so this class gets its value-type mark
    // and its type descriptor by hand. Storing it in g_ManagedValueClass<void> lets it be found by
    // C++ type, as IntPtr is through g_ManagedValueClass<void*> below.
    ManagedClass* const voidClass = ManagedClassCreate(image, "System", "Void");
    voidClass->parent = valueType;
    voidClass->isValueType = true;
    voidClass->byValue = ManagedType{kManagedTypeVoid, false, nullptr, voidClass};
    g_ManagedValueClass<void> = voidClass;

    RegisterPrimitive<bool>(image, "Boolean");
    RegisterPrimitive<char16_t>(image, "Char");
    RegisterPrimitive<int8_t>(image, "SByte");
    RegisterPrimitive<uint8_t>(image, "Byte");
    RegisterPrimitive<int16_t>(image, "Int16");
    RegisterPrimitive<uint16_t>(image, "UInt16");
    RegisterPrimitive<int32_t>(image, "Int32");
    RegisterPrimitive<uint32_t>(image, "UInt32");
    RegisterPrimitive<int64_t>(image, "Int64");
    RegisterPrimitive<uint64_t>(image, "UInt64");
    RegisterPrimitive<float>(image, "Single");
    RegisterPrimitive<double>(image, "Double");
    RegisterManagedValueType<void*>(image, "System", "IntPtr");
    // The single field is a 64-bit integer, so hasReferences is cleared: a DateTime holds nothing
    // for the collector to follow. Get() ends the builder chain and yields the class itself.
    RegisterManagedValueType<DateTime>(image, "System", "DateTime")
        .Field("dateData", offsetof(DateTime, dateData), TypeOf<uint64_t>(), kFieldAttributePrivate)
        .Method<&DateTime::ToString>("ToString", kMethodAttributePublic | kMethodAttributeVirtual)
        .Get()
        ->hasReferences = false;
    // Offsets come from the C++ struct through offsetof, so listing lo before mid does not decide
    // where either one lies. All four fields are 32-bit integers, hence no references.
    RegisterManagedValueType<Decimal>(image, "System", "Decimal")
        .Field("flags", offsetof(Decimal, flags), TypeOf<int32_t>(), kFieldAttributePrivate)
        .Field("hi", offsetof(Decimal, hi), TypeOf<uint32_t>(), kFieldAttributePrivate)
        .Field("lo", offsetof(Decimal, lo), TypeOf<uint32_t>(), kFieldAttributePrivate)
        .Field("mid", offsetof(Decimal, mid), TypeOf<uint32_t>(), kFieldAttributePrivate)
        .Method<&Decimal::ToString>("ToString", kMethodAttributePublic | kMethodAttributeVirtual)
        .Get()
        ->hasReferences = false;
    // The fields add up to the 16 bytes of a GUID: one of 4 bytes, two of 2 and eight of 1. The
    // registered names carry an underscore that the C++ members lack, so a lookup by name has to
    // use _a and not a.
    RegisterManagedValueType<Guid>(image, "System", "Guid")
        .Field("_a", offsetof(Guid, a), TypeOf<int32_t>(), kFieldAttributePrivate)
        .Field("_b", offsetof(Guid, b), TypeOf<int16_t>(), kFieldAttributePrivate)
        .Field("_c", offsetof(Guid, c), TypeOf<int16_t>(), kFieldAttributePrivate)
        .Field("_d", offsetof(Guid, d), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Field("_e", offsetof(Guid, e), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Field("_f", offsetof(Guid, f), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Field("_g", offsetof(Guid, g), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Field("_h", offsetof(Guid, h), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Field("_i", offsetof(Guid, i), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Field("_j", offsetof(Guid, j), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Field("_k", offsetof(Guid, k), TypeOf<uint8_t>(), kFieldAttributePrivate)
        .Method<&Guid::NewGuid>("NewGuid")
        .Method<&Guid::ToString>("ToString", kMethodAttributePublic | kMethodAttributeVirtual)
        .Get()
        ->hasReferences = false;
    // IntPtr is represented by void* in C++, but its value is a native address and not a managed
    // reference, so the collector has no reason to follow it. Both adjustments go through
    // g_ManagedValueClass<void*> and so have to come after IntPtr is registered.
    g_ManagedValueClass<void*>->hasReferences = false;
    g_ManagedValueClass<void*>->byValue.typeCode = kManagedTypeI;

    // The offsets are written as numbers: the 4-byte length at 16 ends where the first character
    // begins, at 20. Only that first character is a field; the rest of the text follows it in
    // memory, so the size of a string varies from object to object.
    RegisterManagedClass<String>(image, "System", "String")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable)
        .Field("m_stringLength", 16, TypeOf<int32_t>(), kFieldAttributePrivate)
        .Field("m_firstChar", 20, TypeOf<char16_t>(), kFieldAttributePrivate);
    String::s_Class->construct = nullptr; // strings are made by String::New
    // Strings hold a length and characters, with no references to trace.
    String::s_Class->hasReferences = false;

    // Only the common base of arrays. The classes that array objects carry are obtained per
    // element class and rank, as Array::New does through ManagedArrayClassOf. Being created
    // directly, this class needs its by-value descriptor set by hand, here with the type code of a
    // class.
    ManagedClass* const arrayClass = ManagedClassCreate(image, "System", "Array");
    arrayClass->parent = Object::s_Class;
    arrayClass->flags |= kTypeAttributeAbstract;
    arrayClass->byValue = ManagedType{kManagedTypeClass, false, nullptr, arrayClass};
    Array::s_Class = arrayClass;

    RegisterManagedClass<Type>(image, "System", "Type").Flags(kTypeAttributePublic | kTypeAttributeAbstract);
    // Registered ahead of the two attributes below, which read Attribute::s_Class as their parent.
    RegisterManagedClass<Attribute>(image, "System", "Attribute").Flags(kTypeAttributePublic | kTypeAttributeAbstract);
    RegisterManagedClass<NonSerializedAttribute>(image, "System", "NonSerializedAttribute")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Parent(Attribute::s_Class);
    using ObsoleteWithMessage = void (ObsoleteAttribute::*)(String*);
    using ObsoleteWithLevel = void (ObsoleteAttribute::*)(String*, bool);
    // The three Construct overloads become three .ctor methods: no argument, a message, or a
    // message with the error flag. As with Random, the casts select the overload.
    RegisterManagedClass<ObsoleteAttribute>(image, "System", "ObsoleteAttribute")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Parent(Attribute::s_Class)
        .Field(DEROZ_FIELD(ObsoleteAttribute, m_Message), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ObsoleteAttribute, m_Error), kFieldAttributePrivate)
        .Method<static_cast<void (ObsoleteAttribute::*)()>(&ObsoleteAttribute::Construct)>(".ctor")
        .Method<static_cast<ObsoleteWithMessage>(&ObsoleteAttribute::Construct)>(".ctor")
        .Method<static_cast<ObsoleteWithLevel>(&ObsoleteAttribute::Construct)>(".ctor")
        .Method<&ObsoleteAttribute::get_Message>("get_Message")
        .Method<&ObsoleteAttribute::get_IsError>("get_IsError");

    // RegisterDiagnostics comes after RegisterDelegates because its event handler class derives
    // from MulticastDelegate.
    ManagedCoreLibrary::RegisterExceptions(image);
    ManagedCoreLibrary::RegisterDelegates(image);
    ManagedCoreLibrary::RegisterDiagnostics(image);

    // Interface methods are flagged abstract as well as virtual, while the enumerator that
    // implements IEnumerator registers its own as virtual only.
    RegisterManagedInterface<IDisposable>(image, "System", "IDisposable")
        .Method<&IDisposable::Dispose>("Dispose",
                                       kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual);
    using Collections::IEnumerator;
    RegisterManagedInterface<IEnumerator>(image, "System.Collections", "IEnumerator")
        .Method<&IEnumerator::MoveNext>("MoveNext",
                                        kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual)
        .Method<&IEnumerator::get_Current>("get_Current",
                                           kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual)
        .Method<&IEnumerator::Reset>("Reset",
                                     kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual);
    // Possible only now that IEnumerator has its class.
    ManagedCoreLibrary::RegisterIteratorEnumerator(image);
    RegisterManagedCollections(image);
    RegisterManagedKeyedCollections(image);
    // Only GetBytes carries the abstract flag here; the class itself is given no extra type flags.
    RegisterManagedClass<Security::Cryptography::RandomNumberGenerator>(image, "System.Security.Cryptography",
                                                                        "RandomNumberGenerator")
        .Method<&Security::Cryptography::RandomNumberGenerator::GetBytes>(
            "GetBytes", kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual);

    ManagedCoreLibrary::RegisterRandom(image);

    RegisterManagedReflection(image);
    RegisterManagedFileQueries(image);

    // The open definition, with no fields, methods or construct function set here. Closed list
    // classes made from it by ManagedClassCreateInstance copy its flags, so the serializable flag
    // has to be in place before the first of them is made. The isGenericDefinition mark is not
    // copied, which keeps a closed list from being taken for a definition.
    s_ListDefinition = ManagedClassCreate(image, "System.Collections.Generic", "List`1");
    s_ListDefinition->parent = Object::s_Class;
    s_ListDefinition->isGenericDefinition = true;
    s_ListDefinition->flags |= kTypeAttributeSerializable;
}
