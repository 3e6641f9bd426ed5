/*
 * Answers reflection queries from the runtime's own class and method records, wrapping the results
 * in managed objects. A Type or MethodInfo holds a pointer to its record and reads it on demand,
 * and the file-local helpers above them build the result arrays, split names and create
 * attributes. Shared metadata lists are copied under the metadata mutex, and the managed objects
 * are made after it is released. Assembly objects are cached per image behind a mutex of their
 * own. RegisterManagedReflection has to run before the dictionary definition can be fetched or the
 * classes it registers are used.
 */
#include "Platform/ManagedRuntime/SystemReflection.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedDomain.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"
#include "Platform/ManagedRuntime/SystemNumbers.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace
{
// Null until RegisterManagedReflection has run.
ManagedClass* s_DictionaryDefinition = nullptr;

// T is only the C++ view of the elements; elementClass decides the array's managed class, so the
// two have to agree. Failure raises here, which is why callers use the result without a null test.
template <class T>
System::ArrayOf<T>* NewReferenceArray(ManagedClass* elementClass, const size_t length)
{
    System::Array* const array = System::Array::New(elementClass, length);
    if (array == nullptr)
        ThrowOutOfMemoryException();
    return System::ArrayOf<T>::From(array);
}

// New instances of the attributes of attributeType (or derived) in order.
System::ArrayOf<System::Object*>* CreateAttributes(const std::vector<const std::vector<ManagedAttribute>*>& lists,
                                                   const System::Type* attributeType)
{
    // A null attributeType means no filter: every attribute in the lists is created, and the
    // result array is then typed as Attribute.
    ManagedClass* const filter = attributeType != nullptr ? attributeType->GetClass() : nullptr;
    std::vector<System::Object*> created;
    for (const std::vector<ManagedAttribute>* const list : lists)
    {
        for (const ManagedAttribute& attribute : *list)
        {
            if (filter == nullptr || ManagedClassIsSubclassOf(attribute.klass, filter, true))
                created.push_back(attribute.create());
        }
    }
    // The managed array has a fixed length, so it is made only once the filter has settled how
    // many attributes there are. With no match it is an empty array, not null.
    System::ArrayOf<System::Object*>* const result =
        NewReferenceArray<System::Object*>(filter != nullptr ? filter : System::Attribute::s_Class, created.size());
    for (size_t index = 0; index < created.size(); ++index)
        result->Data()[index] = created[index];
    return result;
}

System::Type* SystemTypeOrNull(ManagedClass* klass)
{
    return klass != nullptr ? ManagedClassGetSystemType(klass) : nullptr;
}

// Strips spaces only, not tabs or line breaks. The result is a view into the caller's text and
// must not outlive it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The image's class of the full name "Namespace.Name"; null when absent.
ManagedClass* ClassByFullName(const ManagedImage* image, const std::string_view fullName)
{
    // The last dot separates namespace from name: "System.Reflection.Assembly" gives
    // "System.Reflection" and "Assembly", while "Player" gives an empty namespace and "Player".
    // The parts are copied into strings because the lookups take terminated text, which a view
    // does not guarantee.
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace(dot == std::string_view::npos ? std::string_view() : fullName.substr(0, dot));
    const std::string name(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
    // A null image means the search is not tied to one image. A caller whose image lookup failed
    // must therefore stop before calling, or it would get a class from somewhere else.
    if (image == nullptr)
        return ManagedFindClass(nameSpace.c_str(), name.c_str());
    return ManagedClassFromName(image, nameSpace.c_str(), name.c_str());
}

// Null gives an empty string.
std::string Utf8(const System::String* text)
{
    if (text == nullptr)
        return std::string();
    // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs 4 for its two
    // units, so three per unit plus the terminator always fits. A text of 5 units gets 16 bytes.
    std::vector<char> buffer(static_cast<size_t>(text->GetLength()) * 3 + 1);
    ManagedStringToUtf8(text, buffer.data(), buffer.size());
    return buffer.data();
}
} // namespace

namespace System
{
// A nested class is stored as "Outer/Inner"; only the part after the last slash is returned, here
// "Inner".
String* Type::get_Name()
{
    const std::string& name = m_Class->name;
    const size_t nested = name.rfind('/');
    return String::NewUtf8(nested == std::string::npos ? name.c_str() : name.c_str() + nested + 1);
}

String* Type::get_FullName()
{
    return String::NewUtf8(m_Class->fullName.c_str());
}

// Value types and interfaces are both excluded, so a struct answers false here and to
// get_IsInterface.
bool Type::get_IsClass() const
{
    return !m_Class->isValueType && !m_Class->IsInterface();
}

bool Type::get_IsInterface() const
{
    return m_Class->IsInterface();
}

bool Type::get_IsAbstract() const
{
    return (m_Class->flags & kTypeAttributeAbstract) != 0;
}

// The pointer comparison excludes the type itself, which the runtime's test would accept. A null
// argument raises, whereas IsAssignableFrom answers false for it.
bool Type::IsSubclassOf(const Type* other) const
{
    if (other == nullptr)
        ThrowArgumentNullException("c");
    return m_Class != other->m_Class && ManagedClassIsSubclassOf(m_Class, other->m_Class, false);
}

// The roles are swapped against IsSubclassOf: other is the candidate and this type the target. The
// last argument is true so that implemented interfaces count as well.
bool Type::IsAssignableFrom(const Type* other) const
{
    return other != nullptr && ManagedClassIsSubclassOf(other->m_Class, m_Class, true);
}

namespace
{
// Access is a number held in the low three bits, not a set of separate flags. It has to be masked
// out and compared whole, as testing for a shared bit would accept other access levels too.
bool IsPublicParameterlessConstructor(const ManagedMethod* method)
{
    constexpr uint16_t kMemberAccessMask = 0x7;
    return method->name == ".ctor" && method->parameters.empty() && !method->IsStatic() &&
           (method->flags & kMemberAccessMask) == kMethodAttributePublic;
}

// Looks at the class's own methods and not at its parents', since constructors are not inherited.
const ManagedMethod* PublicParameterlessConstructor(const ManagedClass* klass)
{
    for (const ManagedMethod* const method : klass->methods)
    {
        if (IsPublicParameterlessConstructor(method))
            return method;
    }
    return nullptr;
}
} // namespace

Reflection::MethodInfo* Type::GetConstructor(ArrayOf<Type*>* types)
{
    if (types == nullptr)
        ThrowArgumentNullException("types");
    // Only the parameterless form is asked for: other lists find nothing.
    if (types->Length() != 0 || m_Class == nullptr)
        return nullptr;
    const ManagedMethod* const constructor = PublicParameterlessConstructor(m_Class);
    return constructor != nullptr ? Reflection::MethodInfo::ForMethod(constructor) : nullptr;
}

ArrayOf<Type*>* Type::EmptyTypes()
{
    // Built on the first call. Initialization of a function-local static is thread-safe, so
    // callers that arrive together still share one array.
    static ArrayOf<Type*>* const empty = []
    {
        ArrayOf<Type*>* const array = NewReferenceArray<Type*>(Type::s_Class, 0);
        ManagedHandleNew(array->AsArray()); // kept for the process
        return array;
    }();
    return empty;
}

// Value types take a separate path that runs no constructor: a zeroed buffer of the value's size
// is boxed. Other classes need a public parameterless constructor of their own.
Object* Activator::CreateInstance(Type* type)
{
    if (type == nullptr)
        ThrowArgumentNullException("type");
    ManagedClass* const klass = type->GetClass();
    if (klass->isValueType)
    {
        std::vector<uint8_t> zero(klass->GetElementSize(), 0);
        return ManagedValueBox(klass, zero.data());
    }
    const ManagedMethod* const constructor = PublicParameterlessConstructor(klass);
    // The object is allocated only when there is a constructor to run, so a missing constructor
    // and a failed allocation both arrive at the same null test.
    Object* const instance = constructor != nullptr ? ManagedObjectNew(klass) : nullptr;
    if (instance == nullptr)
        ThrowMissingMethodException(("No parameterless constructor defined for " + klass->fullName).c_str());
    // The invocation hands back an exception through the out parameter instead of raising it, so
    // it is raised again here for the caller and the half-built instance is not returned.
    Object* exception = nullptr;
    ManagedMethodInvoke(constructor, instance, nullptr, &exception);
    if (exception != nullptr)
        ManagedRaise(static_cast<Exception*>(exception));
    return instance;
}

// Walks from the class up through its parents, listing each interface once at its first place. A
// class with IA and IB whose parent has IB and IC gives IA, IB, IC.
ArrayOf<Type*>* Type::GetInterfaces()
{
    std::vector<ManagedClass*> interfaces;
    for (const ManagedClass* klass = m_Class; klass != nullptr; klass = klass->parent)
    {
        for (ManagedClass* const interfaceClass : klass->interfaces)
        {
            if (std::find(interfaces.begin(), interfaces.end(), interfaceClass) == interfaces.end())
                interfaces.push_back(interfaceClass);
        }
    }
    ArrayOf<Type*>* const result = NewReferenceArray<Type*>(Type::s_Class, interfaces.size());
    for (size_t index = 0; index < interfaces.size(); ++index)
        result->Data()[index] = ManagedClassGetSystemType(interfaces[index]);
    return result;
}

// Null for a class that belongs to no image.
Reflection::Assembly* Type::get_Assembly()
{
    return m_Class->image != nullptr ? Reflection::Assembly::ForImage(m_Class->image) : nullptr;
}

ArrayOf<Object*>* Type::GetCustomAttributes(Type* attributeType, const bool inherit)
{
    std::vector<const std::vector<ManagedAttribute>*> lists;
    // Without inherit the step expression yields null, so the loop ends after the class itself.
    // The lists are pointers into the class records, not copies.
    for (const ManagedClass* klass = m_Class; klass != nullptr; klass = inherit ? klass->parent : nullptr)
        lists.push_back(&klass->attributes);
    return CreateAttributes(lists, attributeType);
}

Type* Type::GetType(String* typeName)
{
    if (typeName == nullptr)
        ThrowArgumentNullException("typeName");
    const std::string text = Utf8(typeName);
    // The views below point into text, which therefore has to stay alive until the lookup is done.
    const std::string_view whole = text;
    const size_t comma = whole.find(',');
    const std::string_view name = Trimmed(whole.substr(0, comma));
    if (name.empty())
        return nullptr;
    if (comma == std::string_view::npos)
        return SystemTypeOrNull(ClassByFullName(nullptr, name));

    // Only the part up to the next comma names the assembly, "Main" in the example above; version,
    // culture and key are ignored.
    const std::string_view rest = whole.substr(comma + 1);
    const std::string assemblyName(Trimmed(rest.substr(0, rest.find(','))));
    const ManagedImage* const image = ManagedImageFind(assemblyName.c_str());
    // An unknown assembly ends the search. Passing the null image on would make ClassByFullName
    // look outside the assembly that was asked for.
    return image != nullptr ? SystemTypeOrNull(ClassByFullName(image, name)) : nullptr;
}

ArrayOf<Reflection::Assembly*>* AppDomain::GetAssemblies()
{
    std::vector<ManagedImage*> images;
    {
        // The lock covers just the copy of the list. ForImage takes its own mutex and allocates
        // managed objects, so it is called with the metadata mutex already released.
        std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
        images = ManagedGetDomain()->images;
    }
    ArrayOf<Reflection::Assembly*>* const result =
        NewReferenceArray<Reflection::Assembly*>(Reflection::Assembly::s_Class, images.size());
    for (size_t index = 0; index < images.size(); ++index)
        result->Data()[index] = Reflection::Assembly::ForImage(images[index]);
    return result;
}

namespace Reflection
{
Assembly* Assembly::ForImage(ManagedImage* image)
{
    // One object per image, held for the process like the image.
    static std::mutex s_Mutex;
    static std::unordered_map<const ManagedImage*, uint32_t> s_Handles;
    // Held from the lookup to the insertion, so two threads asking for the same new image cannot
    // each create an object.
    std::lock_guard<std::mutex> lock(s_Mutex);
    const auto found = s_Handles.find(image);
    if (found != s_Handles.end())
        return static_cast<Assembly*>(ManagedHandleGetTarget(found->second));
    Assembly* const assembly = ManagedNew<Assembly>();
    assembly->m_Image = image;
    // The map stores handles, which keep their targets alive for the collector; a bare pointer in
    // a native map would not.
    const uint32_t handle = ManagedHandleNew(assembly);
    if (handle == 0)
        ThrowOutOfMemoryException();
    s_Handles.emplace(image, handle);
    return assembly;
}

String* Assembly::get_FullName()
{
    return String::NewUtf8((m_Image->name + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null").c_str());
}

// Makes a new record on each call, unlike the Assembly object itself.
AssemblyName* Assembly::GetName()
{
    AssemblyName* const name = ManagedNew<AssemblyName>();
    name->m_Name = String::NewUtf8(m_Image->name.c_str());
    return name;
}

ArrayOf<Type*>* Assembly::GetTypes()
{
    std::vector<ManagedClass*> classes;
    {
        std::lock_guard<std::mutex> lock(ManagedMetadataMutex());
        // Refused classes are left out, so the result can be shorter than the image's class list.
        for (ManagedClass* const klass : m_Image->classes)
        {
            if (!klass->isRefused)
                classes.push_back(klass);
        }
    }
    ArrayOf<Type*>* const result = NewReferenceArray<Type*>(Type::s_Class, classes.size());
    for (size_t index = 0; index < classes.size(); ++index)
        result->Data()[index] = ManagedClassGetSystemType(classes[index]);
    return result;
}

Object* Assembly::CreateInstance(String* typeName)
{
    if (typeName == nullptr)
        ThrowArgumentNullException("typeName");
    ManagedClass* const klass = ClassByFullName(m_Image, Utf8(typeName));
    if (klass == nullptr)
        return nullptr;
    Object* const instance = ManagedObjectNew(klass);
    if (instance == nullptr)
        ThrowMissingMethodException(("Cannot create an instance of " + klass->fullName).c_str());
    // The search starts at the class itself and goes up, and the first parameterless constructor
    // found is the only one run. Unlike Activator::CreateInstance it does not look at access, and
    // it accepts a parent's constructor. If there is none, the instance is returned as allocated.
    for (const ManagedClass* owner = klass; owner != nullptr; owner = owner->parent)
    {
        for (const ManagedMethod* const method : owner->methods)
        {
            if (method->name != ".ctor" || !method->parameters.empty())
                continue;
            Object* exception = nullptr;
            ManagedMethodInvoke(method, instance, nullptr, &exception);
            if (exception != nullptr)
                ManagedRaise(static_cast<Exception*>(exception));
            return instance;
        }
    }
    return instance;
}

// Each call makes a new object, so two results for one method are different pointers; compare
// GetMethod() to tell whether they mean the same method.
MethodInfo* MethodInfo::ForMethod(const ManagedMethod* method)
{
    MethodInfo* const info = ManagedNew<MethodInfo>();
    info->m_Method = method;
    return info;
}

String* MethodInfo::get_Name()
{
    return String::NewUtf8(m_Method->name.c_str());
}

bool MethodInfo::get_IsStatic() const
{
    return m_Method->IsStatic();
}

bool MethodInfo::get_IsGenericMethod() const
{
    return m_Method->isGenericDefinition;
}

Type* MethodInfo::get_ReturnType()
{
    const ManagedType* const type = m_Method->returnType;
    // A method without a result has a null returnType, which is mapped to the class registered for
    // void.
    return SystemTypeOrNull(type != nullptr ? type->GetClass() : g_ManagedValueClass<void>);
}

ArrayOf<ParameterInfo*>* MethodInfo::GetParameters()
{
    const std::vector<const ManagedType*>& parameters = m_Method->parameters;
    ArrayOf<ParameterInfo*>* const result =
        NewReferenceArray<ParameterInfo*>(ParameterInfo::s_Class, parameters.size());
    for (size_t index = 0; index < parameters.size(); ++index)
    {
        ParameterInfo* const parameter = ManagedNew<ParameterInfo>();
        parameter->m_ParameterType = SystemTypeOrNull(parameters[index]->GetClass());
        result->Data()[index] = parameter;
    }
    return result;
}

// The inherit flag has no effect: only the attributes on this method's own record are considered.
ArrayOf<Object*>* MethodInfo::GetCustomAttributes(Type* attributeType, bool)
{
    return CreateAttributes({&m_Method->attributes}, attributeType);
}
} // namespace Reflection
} // namespace System

ManagedClass* ManagedDictionaryDefinition()
{
    return s_DictionaryDefinition;
}

// Object's class must be registered before this runs, because its s_Class is read below as the
// dictionary's parent. Activator and Math are flagged both abstract and sealed, which is how
// metadata expresses a static class.
void RegisterManagedReflection(ManagedImage* image)
{
    using namespace System::Reflection;
    RegisterManagedClass<System::Activator>(image, "System", "Activator")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeAbstract)
        .Method<&System::Activator::CreateInstance>("CreateInstance", kMethodAttributePublic | kMethodAttributeStatic);
    RegisterManagedClass<AssemblyName>(image, "System.Reflection", "AssemblyName")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Method<&AssemblyName::get_Name>("get_Name");
    RegisterManagedClass<Assembly>(image, "System.Reflection", "Assembly")
        .Method<&Assembly::get_FullName>("get_FullName")
        .Method<&Assembly::GetName>("GetName")
        .Method<&Assembly::GetTypes>("GetTypes")
        .Method<&Assembly::CreateInstance>("CreateInstance");
    RegisterManagedClass<ParameterInfo>(image, "System.Reflection", "ParameterInfo")
        .Method<&ParameterInfo::get_ParameterType>("get_ParameterType");
    RegisterManagedClass<MethodInfo>(image, "System.Reflection", "MethodInfo")
        .Method<&MethodInfo::get_Name>("get_Name")
        .Method<&MethodInfo::get_IsStatic>("get_IsStatic")
        .Method<&MethodInfo::get_IsGenericMethod>("get_IsGenericMethod")
        .Method<&MethodInfo::get_ReturnType>("get_ReturnType")
        .Method<&MethodInfo::GetParameters>("GetParameters");

    RegisterManagedClass<System::Math>(image, "System", "Math")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&System::Math::Round>("Round", kMethodAttributePublic | kMethodAttributeStatic);

    // The open generic has no single C++ type to register, so its record is created by name and
    // filled in by hand. The suffix `2 is the metadata notation for two type parameters.
    s_DictionaryDefinition = ManagedClassCreate(image, "System.Collections.Generic", "Dictionary`2");
    s_DictionaryDefinition->parent = System::Object::s_Class;
    s_DictionaryDefinition->isGenericDefinition = true;
}
