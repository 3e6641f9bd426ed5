#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"
// The script component's class ID, kMonoBehaviourClassID, which the file
// format knows too.
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"

// The thin layer through which the engine reaches the managed runtime: one
// plain function per operation. Everything above it uses only these.

// Runtime start and stop (the MonoManager calls them). The start also routes
// the runtime's reports and heap exhaustion to the engine log and memory
// report, registers engine threads with the collector while they run, and
// declares the wrapper fields the engine reads at fixed offsets. It starts the
// domain "AOT Root Domain" (runtime version "v2.0.50727"); false when the
// runtime did not start.
bool ScriptingInitializeRuntime();
void ScriptingCleanupRuntime();

// Objects.
ScriptingObject ScriptingObjectNew(ScriptingClass klass);
// Runs the parameterless constructor; an exception is logged (instance
// identifier 0, no prefix) and stops here: engine callers cannot unwind.
void ScriptingObjectRunDefaultConstructor(ScriptingObject object);
void ScriptingObjectRunDefaultConstructorChecked(ScriptingObject object, ScriptingException* exception);
void ScriptingObjectConstructLogged(ScriptingObject object);
ScriptingClass ScriptingObjectGetClass(ScriptingObject object);
ScriptingMethod ScriptingObjectGetVirtualMethod(ScriptingObject object, ScriptingMethod method);
ScriptingObject ScriptingValueBox(ScriptingClass klass, const void* value);
void* ScriptingValueUnbox(ScriptingObject object);
inline ScriptingObject ScriptingNull()
{
    return nullptr;
}

// Classes.
const char* ScriptingClassGetName(ScriptingClass klass);
const char* ScriptingClassGetNamespace(ScriptingClass klass);
const char* ScriptingClassGetAssemblyName(ScriptingClass klass);
ScriptingClass ScriptingClassGetParent(ScriptingClass klass);
ScriptingClass ScriptingClassGetDeclaringClass(ScriptingClass klass);
ScriptingImage ScriptingClassGetImage(ScriptingClass klass);
ScriptingType ScriptingClassGetType(ScriptingClass klass);
ScriptingSystemType ScriptingClassGetSystemType(ScriptingClass klass);
bool ScriptingClassIsSubclassOf(ScriptingClass klass, ScriptingClass base);
bool ScriptingClassHasParent(ScriptingClass klass, ScriptingClass ancestor);
bool ScriptingClassIsEnum(ScriptingClass klass);
bool ScriptingClassIsValueType(ScriptingClass klass);
bool ScriptingClassIsAbstract(ScriptingClass klass);
bool ScriptingClassIsInterface(ScriptingClass klass);
bool ScriptingClassIsGeneric(ScriptingClass klass);
bool ScriptingClassIsInflated(ScriptingClass klass);
uint32_t ScriptingClassGetFlags(ScriptingClass klass);
bool ScriptingClassHasAttribute(ScriptingClass klass, ScriptingClass attributeClass);
int ScriptingClassGetInstanceSize(ScriptingClass klass);
int ScriptingClassGetElementSize(ScriptingClass klass);
int ScriptingArrayClassGetElementSize(ScriptingClass arrayClass);
ScriptingType ScriptingClassGetEnumBaseType(ScriptingClass klass);
ScriptingClass ScriptingClassFromSystemType(ScriptingSystemType type);
ScriptingClass ScriptingTypeGetClass(ScriptingType type);
ScriptingClass ScriptingTypeGetClassOrElementClass(ScriptingType type);
int ScriptingTypeGetTypeEnum(ScriptingType type);
// Newly allocated UTF-8 name; release it with ScriptingFree.
char* ScriptingTypeGetName(ScriptingType type);
void ScriptingFree(void* memory);
ScriptingClass ScriptingClassFromName(ScriptingImage image, const char* nameSpace, const char* name);
// The core library first, then each loaded assembly in load order; the
// assembly name is not used. The loaded assemblies are the MonoManager's
// once it has opened them; before that, every image of the domain.
ScriptingClass ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* name);
// The MonoManager answers ScriptingFindClass while its assemblies are open
// (null restores the domain-wide search).
using ScriptingClassFinder = ScriptingClass (*)(const char* assemblyName, const char* nameSpace, const char* name);
void SetScriptingClassFinder(ScriptingClassFinder finder);
ScriptingImage ScriptingGetCoreLibrary();
// The compiled-in image registered under the assembly file name
// ("DerozEngine.dll"); null when there is none.
ScriptingImage ScriptingOpenAssembly(ScriptingDomain domain, const char* assemblyName);
ScriptingClass ScriptingArrayClassOf(ScriptingClass elementClass, int rank);
bool ScriptingClassIsGenericList(ScriptingClass klass);
// Index of the image in the list of assemblies the managed side has loaded,
// -1 when it is not among them. The MonoManager installs its list as the
// provider; until then the runtime's load order answers.
int GetLoadedAssemblyIndex(ScriptingImage image);
using LoadedAssemblyIndexProvider = int (*)(ScriptingImage image);
void SetLoadedAssemblyIndexProvider(LoadedAssemblyIndexProvider provider);
ScriptingField ScriptingGetListItemsField(ScriptingClass klass);
// Engine class identifier backing a managed class derived from
// DerozEngine.Object, or -1.
int ScriptingClassToNativeClassID(ScriptingClass klass);

// Methods and fields. Flags of the flagged search:
enum ScriptingMethodSearchFlags
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodParameterless = 4,
    kScriptingMethodThisClassOnly = 8,
};
ScriptingMethod ScriptingFindMethod(ScriptingClass klass, const char* name, int argumentCount);
ScriptingMethod ScriptingFindMethodWithFlags(ScriptingClass klass, const char* name, int argumentCount, int flags);
ScriptingMethod ScriptingFindMethodByNames(const char* assemblyName, const char* nameSpace, const char* className,
                                           const char* methodName);

// Look-ups by name: assembly name (used in the messages only; classes are
// searched in the core library and then the loaded assemblies), namespace,
// class name and method name. The Require forms log an error when nothing is
// found, the Optional forms are silent; all give null then. A method is
// searched in the class and its base classes with any parameter count; a
// missing class gives the method's message.
ScriptingClass RequireScriptingClass(const char* assemblyName, const char* nameSpace, const char* className);
ScriptingClass OptionalScriptingClass(const char* assemblyName, const char* nameSpace, const char* className);
ScriptingMethod RequireScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                       const char* methodName);
ScriptingMethod OptionalScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                        const char* methodName);
ScriptingMethod ScriptingFindMethodBelow(const char* name, ScriptingClass klass, ScriptingClass stopClass);
ScriptingClass ScriptingFindNonGenericBase(ScriptingClass klass, ScriptingClass stopClass);
void ScriptingCollectMethods(ScriptingClass klass, std::vector<ScriptingMethod>& methods);
// The class's own fields, static and instance, in declaration order.
int ScriptingClassGetFieldCount(ScriptingClass klass);
ScriptingField ScriptingClassGetField(ScriptingClass klass, int index);
template <class Allocator>
void ScriptingCollectFields(ScriptingClass klass, std::vector<ScriptingField, Allocator>& fields)
{
    const int count = ScriptingClassGetFieldCount(klass);
    for (int index = 0; index < count; ++index)
        fields.push_back(ScriptingClassGetField(klass, index));
}
// The class's implementation of a base-class or interface method (the most
// derived method of the same name and parameter count), else the method
// itself. Only the class is consulted, so no instance is needed.
ScriptingMethod ScriptingClassGetVirtualMethod(ScriptingClass klass, ScriptingMethod method);
bool ScriptingMethodIsAbstract(ScriptingMethod method);
const char* ScriptingMethodGetName(ScriptingMethod method);
int ScriptingMethodGetParameterCount(ScriptingMethod method);
ScriptingType ScriptingMethodGetParameterType(ScriptingMethod method, int index);
ScriptingType ScriptingMethodGetReturnType(ScriptingMethod method);
bool ScriptingMethodIsInstance(ScriptingMethod method);
bool ScriptingMethodHasAttribute(ScriptingMethod method, ScriptingClass attributeClass);
const char* ScriptingFieldGetName(ScriptingField field);
int ScriptingFieldGetFlags(ScriptingField field);
ScriptingClass ScriptingFieldGetParent(ScriptingField field);
int ScriptingFieldGetOffset(ScriptingField field);
// The offsets of the class's first count instance fields (for a value type
// within the unboxed value: fields report their boxed offsets); false when it
// declares fewer.
bool ScriptingClassReadInstanceFieldOffsets(ScriptingClass klass, int* const* offsets, int count);
ScriptingType ScriptingFieldGetType(ScriptingField field);
bool ScriptingFieldHasAttribute(ScriptingField field, ScriptingClass attributeClass);
// The index-th attribute of the field that is or derives from attributeClass,
// built anew with its declared values; null past the last one (or when
// building it raised).
ScriptingObject ScriptingFieldGetAttribute(ScriptingField field, ScriptingClass attributeClass, int index);
ScriptingField ScriptingFieldFromName(ScriptingClass klass, const char* name);
// The class's first instance field in declaration order (m_Ptr of classes
// that own a native record) when it holds a native pointer; null otherwise.
ScriptingField ScriptingClassGetNativePointerField(ScriptingClass klass);
inline bool ScriptingFieldIsPublic(const int flags)
{
    return (flags & 0xF) == 6;
}

// Invocation: arguments is the argument-pointer array; a managed exception
// comes back through *exception and is never raised.
ScriptingObject ScriptingMethodInvoke(ScriptingMethod method, void* target, void** arguments,
                                      ScriptingException* exception, bool convertArguments);

// Domain.
ScriptingDomain ScriptingGetDomain();

// Hooks into the object model, which sits above this layer and registers them
// when it starts.
struct ScriptingObjectModelHooks
{
    int (*stringToClassID)(const char* className); // -1 when unknown
    bool (*isDerivedFromClassID)(int classID, int baseClassID);
};
void SetScriptingObjectModelHooks(const ScriptingObjectModelHooks& hooks);
