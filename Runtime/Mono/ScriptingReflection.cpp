/*
 * Answers questions about managed classes, methods, fields and types by reading the runtime's
 * metadata structures, mostly through thin accessors that dereference their handle unchecked. Name
 * searches for members start at the given class and climb through its parents, so the most derived
 * match wins. Class lookups by assembly, namespace and name go through a replaceable finder, and
 * the mapping to native class identifiers relies on hooks that have to be installed first. Answers
 * that depend on field layout are remembered together with the layout epoch and worked out again
 * once that epoch changes.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingLists.h"

// The seam's reflection over classes, fields, methods and types: metadata
// reads only, which never reach the collector.

namespace
{
// Until SetScriptingObjectModelHooks fills this in, the pointers are null and
// ScriptingClassToNativeClassID answers -1. It is a plain struct copied without synchronisation,
// so install it before other threads map classes.
ScriptingObjectModelHooks s_ObjectModelHooks{};
// Null selects the runtime's own load index in GetLoadedAssemblyIndex.
std::atomic<LoadedAssemblyIndexProvider> s_LoadedAssemblyIndexProvider{nullptr};
std::atomic<ScriptingClassFinder> s_ClassFinder{nullptr};

// An attribute whose class derives from attributeClass counts as a match too, so asking for a base
// attribute finds its specialisations.
bool HasAttribute(const std::vector<ManagedAttribute>& attributes, const ManagedClass* attributeClass)
{
    for (const ManagedAttribute& attribute : attributes)
    {
        if (ManagedClassIsSubclassOf(attribute.klass, attributeClass, false))
            return true;
    }
    return false;
}

// Every condition has to hold at once. An argument count of -1 accepts any number of parameters,
// generic method definitions never match, and passing both the static-only and instance-only flags
// matches nothing.
bool MatchesSearch(const ManagedMethod* method, const char* name, const int argumentCount, const int flags)
{
    if (method->name != name || method->isGenericDefinition)
        return false;
    if (argumentCount != -1 && static_cast<int>(method->parameters.size()) != argumentCount)
        return false;
    if ((flags & kScriptingMethodStaticOnly) != 0 && !method->IsStatic())
        return false;
    if ((flags & kScriptingMethodInstanceOnly) != 0 && method->IsStatic())
        return false;
    if ((flags & kScriptingMethodParameterless) != 0 && !method->parameters.empty())
        return false;
    return true;
}

bool HoldsNativePointer(const ManagedField* field)
{
    // The by-ref test comes before the type code, so a reference to a native integer is not
    // mistaken for a field that holds the pointer itself.
    if (field->type->byRef)
        return false;
    const uint8_t code = field->type->typeCode;
    return code == kManagedTypeI || code == kManagedTypeU || code == kManagedTypePtr;
}

// First instance field from the root class down.
const ManagedField* FirstInstanceField(const ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    // The parent is asked first, so a field declared by a base class wins over anything klass
    // declares, matching the order in which instance fields are laid out.
    if (const ManagedField* const inherited = FirstInstanceField(klass->parent))
        return inherited;
    for (const ManagedField* field : klass->fields)
    {
        // Static fields take no room in the instance, so they are passed over.
        if ((field->flags & kFieldAttributeStatic) == 0)
            return field;
    }
    return nullptr;
}
} // namespace

ScriptingClass ScriptingObjectGetClass(ScriptingObject object)
{
    return object->GetManagedClass();
}

ScriptingMethod ScriptingObjectGetVirtualMethod(ScriptingObject object, const ScriptingMethod method)
{
    // The extra value is carried over from the method passed in; only the method pointer is
    // resolved against the object's actual class.
    return ScriptingMethod{ManagedClassGetVirtualMethod(object->GetManagedClass(), method.method), method.extra};
}

const char* ScriptingClassGetName(ScriptingClass klass)
{
    // The pointer refers to the string held by the metadata, so the caller must not free it.
    return klass->name.c_str();
}

const char* ScriptingClassGetNamespace(ScriptingClass klass)
{
    return klass->nameSpace.c_str();
}

const char* ScriptingClassGetAssemblyName(ScriptingClass klass)
{
    // A class without an image gives an empty string, so the result can be compared or printed
    // without a null check.
    return klass->image != nullptr ? klass->image->name.c_str() : "";
}

ScriptingClass ScriptingClassGetParent(ScriptingClass klass)
{
    return klass->parent;
}

ScriptingClass ScriptingClassGetDeclaringClass(ScriptingClass klass)
{
    return klass->declaringClass;
}

ScriptingImage ScriptingClassGetImage(ScriptingClass klass)
{
    return klass->image;
}

ScriptingType ScriptingClassGetType(ScriptingClass klass)
{
    // This is the address of a type embedded in the class itself; nothing is allocated and nothing
    // needs releasing.
    return &klass->byValue;
}

bool ScriptingClassIsSubclassOf(ScriptingClass klass, ScriptingClass base)
{
    // Differs from ScriptingClassHasParent only in the last argument, which is true here and false
    // there.
    return ManagedClassIsSubclassOf(klass, base, true);
}

bool ScriptingClassHasParent(ScriptingClass klass, ScriptingClass ancestor)
{
    return ManagedClassIsSubclassOf(klass, ancestor, false);
}

bool ScriptingClassIsEnum(ScriptingClass klass)
{
    return klass->isEnum;
}

bool ScriptingClassIsValueType(ScriptingClass klass)
{
    return klass->isValueType;
}

bool ScriptingClassIsAbstract(ScriptingClass klass)
{
    return (klass->flags & kTypeAttributeAbstract) != 0;
}

bool ScriptingClassIsInterface(ScriptingClass klass)
{
    return klass->IsInterface();
}

bool ScriptingClassIsGeneric(ScriptingClass klass)
{
    return klass->isGenericDefinition;
}

bool ScriptingClassIsInflated(ScriptingClass klass)
{
    // True for a constructed generic such as a list of int, whereas ScriptingClassIsGeneric is
    // true for the open definition it was built from.
    return klass->genericDefinition != nullptr;
}

uint32_t ScriptingClassGetFlags(ScriptingClass klass)
{
    return klass->flags;
}

bool ScriptingClassHasAttribute(ScriptingClass klass, ScriptingClass attributeClass)
{
    return HasAttribute(klass->attributes, attributeClass);
}

int ScriptingClassGetInstanceSize(ScriptingClass klass)
{
    return static_cast<int>(klass->instanceSize);
}

int ScriptingClassGetElementSize(ScriptingClass klass)
{
    return static_cast<int>(klass->GetElementSize());
}

int ScriptingArrayClassGetElementSize(ScriptingClass arrayClass)
{
    // A class that has no element class answers 0 instead of failing.
    return arrayClass->elementClass != nullptr ? static_cast<int>(arrayClass->elementClass->GetElementSize()) : 0;
}

ScriptingType ScriptingClassGetEnumBaseType(ScriptingClass klass)
{
    // Null tells the caller that the class is not an enum.
    return klass->isEnum ? klass->enumBaseType : nullptr;
}

ScriptingClass ScriptingClassFromSystemType(ScriptingSystemType type)
{
    return ManagedClassFromSystemType(type);
}

ScriptingClass ScriptingTypeGetClass(ScriptingType type)
{
    return type->GetClass();
}

ScriptingClass ScriptingTypeGetClassOrElementClass(ScriptingType type)
{
    ManagedClass* const klass = type->GetClass();
    // Only one array level is removed: int[] gives int, while int[][] gives int[].
    if (klass != nullptr && klass->IsArray())
        return klass->elementClass;
    return klass;
}

int ScriptingTypeGetTypeEnum(ScriptingType type)
{
    return type->typeCode;
}

ScriptingClass ScriptingClassFromName(ScriptingImage image, const char* nameSpace, const char* name)
{
    return ManagedClassFromName(image, nameSpace, name);
}

ScriptingClass ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    // An installed finder replaces the runtime search completely, so a null answer from it is
    // final. Without a finder the assembly name is ignored, and classes are told apart by
    // namespace and name alone.
    if (const ScriptingClassFinder finder = s_ClassFinder.load(std::memory_order_acquire))
        return finder(assemblyName, nameSpace, name);
    return ManagedFindClass(nameSpace, name);
}

void SetScriptingClassFinder(const ScriptingClassFinder finder)
{
    // The release store pairs with the acquire load in ScriptingFindClass, so whatever the finder
    // depends on, if written before this call, is visible to threads that use it. Storing null
    // restores the runtime search.
    s_ClassFinder.store(finder, std::memory_order_release);
}

ScriptingImage ScriptingOpenAssembly(ScriptingDomain, const char* assemblyName)
{
    return ManagedImageFindByAssemblyName(assemblyName);
}

ScriptingImage ScriptingGetCoreLibrary()
{
    return ManagedGetCoreLibrary();
}

ScriptingClass ScriptingArrayClassOf(ScriptingClass elementClass, const int rank)
{
    return ManagedArrayClassOf(elementClass, rank);
}

bool ScriptingClassIsGenericList(ScriptingClass klass)
{
    // The image test keeps a class of the same name in another assembly from being treated as the
    // core library's list.
    if (klass == nullptr || klass->image != ManagedGetCoreLibrary())
        return false;
    return klass->name == "List`1";
}

int GetLoadedAssemblyIndex(ScriptingImage image)
{
    // A null image answers -1 before either the provider or the runtime sees it.
    if (image == nullptr)
        return -1;
    if (const LoadedAssemblyIndexProvider provider = s_LoadedAssemblyIndexProvider.load(std::memory_order_acquire))
        return provider(image);
    return ManagedImageGetLoadIndex(image);
}

void SetLoadedAssemblyIndexProvider(const LoadedAssemblyIndexProvider provider)
{
    s_LoadedAssemblyIndexProvider.store(provider, std::memory_order_release);
}

ScriptingField ScriptingGetListItemsField(ScriptingClass klass)
{
    // The items field is taken by position, just after the static at index 0, so a class with
    // fewer than two fields has to be turned away before the access.
    if (!ScriptingClassIsGenericList(klass) || klass->fields.size() < 2)
        return nullptr;
    return klass->fields[1];
}

namespace
{
// Where the generic List registers its fields: the static default capacity,
// _items, _size, _version. Another layout is searched by name.
constexpr size_t kListSizeFieldIndex = 2;
constexpr size_t kListVersionFieldIndex = 3;

ScriptingField ListFieldAt(ScriptingClass klass, const size_t index, const char* name)
{
    // The expected position is tried first and confirmed by name, which avoids a search in the
    // usual layout. The fallback also looks through the parent classes and answers null for a null
    // class.
    if (klass != nullptr && index < klass->fields.size() && klass->fields[index]->name == name)
        return klass->fields[index];
    return ScriptingFieldFromName(klass, name);
}
} // namespace

ScriptingField ScriptingGetListSizeField(ScriptingClass klass)
{
    return ListFieldAt(klass, kListSizeFieldIndex, "_size");
}

ScriptingField ScriptingGetListVersionField(ScriptingClass klass)
{
    return ListFieldAt(klass, kListVersionFieldIndex, "_version");
}

ScriptingListFields ScriptingGetListFields(ScriptingClass klass)
{
    // Classes are never freed, so an address names one class for good.
    struct Remembered
    {
        ScriptingClass klass;
        uint32_t epoch;
        ScriptingListFields fields;
    };
    // One entry per thread needs no lock. It serves repeated queries for the same class;
    // alternating between two classes misses every time.
    static thread_local Remembered remembered{};
    // The epoch is read before the fields are looked up. If it moves on meanwhile, the entry is
    // stored under the old value and is discarded by the next query.
    const uint32_t epoch = gManagedLayoutEpoch.load(std::memory_order_acquire);
    // A null class must not match the entry's initial null; it takes the lookups below instead,
    // and all three answer null for it.
    if (remembered.klass == klass && remembered.epoch == epoch && klass != nullptr)
        return remembered.fields;
    const ScriptingListFields fields{ScriptingGetListItemsField(klass), ScriptingGetListSizeField(klass),
                                     ScriptingGetListVersionField(klass)};
    remembered = Remembered{klass, epoch, fields};
    return fields;
}

void SetScriptingObjectModelHooks(const ScriptingObjectModelHooks& hooks)
{
    s_ObjectModelHooks = hooks;
}

// Finds the native class for a managed one by trying its name, then its parents' names, against
// the object model. The answer is -1 when the class is not an engine object, when the name hook is
// absent or when no name fits.
int ScriptingClassToNativeClassID(ScriptingClass klass)
{
    ManagedClass* const engineObject = ScriptingFindClass("DerozEngine.dll", "DerozEngine", "Object");
    if (engineObject == nullptr || s_ObjectModelHooks.stringToClassID == nullptr)
        return -1;
    ManagedClass* const monoBehaviour = ScriptingFindClass("DerozEngine.dll", "DerozEngine", "MonoBehaviour");
    ManagedClass* const scriptableObject = ScriptingFindClass("DerozEngine.dll", "DerozEngine", "ScriptableObject");

    if (!ManagedClassIsSubclassOf(klass, engineObject, false))
        return -1;
    // Scripts come from either of two managed bases, and this decides which kind of native class
    // is acceptable in the loop.
    const bool isScript = ManagedClassIsSubclassOf(klass, monoBehaviour, false) ||
                          ManagedClassIsSubclassOf(klass, scriptableObject, false);
    // From the class up to DerozEngine.Object; the first name the object model knows decides.
    for (const ManagedClass* current = klass; current != engineObject->parent; current = current->parent)
    {
        const char* name = current->name.c_str();
        // ScriptableObject is looked up as MonoBehaviour, because both kinds of script are backed
        // by the same native class.
        if (current->name == "ScriptableObject" && current->nameSpace == "DerozEngine")
            name = "MonoBehaviour";

        const int classID = s_ObjectModelHooks.stringToClassID(name);
        if (classID == -1)
            continue;
        // A name match alone is not enough. A script class called Camera finds the native Camera,
        // which does not derive from MonoBehaviour, so the walk goes on until MonoBehaviour itself
        // matches. Without the derivation hook this is false for every identifier, so scripts end
        // up with -1 while other engine classes still resolve.
        const bool derivesFromMonoBehaviour = s_ObjectModelHooks.isDerivedFromClassID != nullptr &&
                                              s_ObjectModelHooks.isDerivedFromClassID(classID, kMonoBehaviourClassID);
        if (derivesFromMonoBehaviour == isScript)
            return classID;
    }
    return -1;
}

// Searches klass and then its parents, taking the first method in declaration order that fits.
// Nothing found, or a null klass, gives a null method.
ScriptingMethod ScriptingFindMethodWithFlags(ScriptingClass klass, const char* name, const int argumentCount,
                                             const int flags)
{
    for (const ManagedClass* current = klass; current != nullptr; current = current->parent)
    {
        for (const ManagedMethod* method : current->methods)
        {
            if (MatchesSearch(method, name, argumentCount, flags))
                return ScriptingMethod{method, nullptr};
        }
        // The flag ends the walk after klass itself has been searched, so inherited methods stay
        // out.
        if ((flags & kScriptingMethodThisClassOnly) != 0)
            break;
    }
    return ScriptingMethod{};
}

ScriptingMethod ScriptingFindMethod(ScriptingClass klass, const char* name, const int argumentCount)
{
    return ScriptingFindMethodWithFlags(klass, name, argumentCount, 0);
}

ScriptingMethod ScriptingFindMethodByNames(const char* assemblyName, const char* nameSpace, const char* className,
                                           const char* methodName)
{
    ScriptingClass const klass = ScriptingFindClass(assemblyName, nameSpace, className);
    if (klass == nullptr)
        return ScriptingMethod{};
    // With -1 any overload fits, so an overloaded name yields the first one listed in the nearest
    // class that has it.
    return ScriptingFindMethod(klass, methodName, -1);
}

ScriptingMethod ScriptingFindMethodBelow(const char* name, ScriptingClass klass, ScriptingClass stopClass)
{
    // The stop class is not searched. With C deriving from B and B from A, stopping at A looks at
    // C and then B; a null stop class lets the walk reach the root.
    for (ScriptingClass current = klass; current != nullptr && current != stopClass; current = current->parent)
    {
        // The search has to be confined to one class here. Otherwise the first call would climb
        // past stopClass by itself and could return one of its methods.
        const ScriptingMethod method = ScriptingFindMethodWithFlags(current, name, -1, kScriptingMethodThisClassOnly);
        if (!method.IsNull())
            return method;
    }
    return ScriptingMethod{};
}

ScriptingClass ScriptingFindNonGenericBase(ScriptingClass klass, ScriptingClass stopClass)
{
    ScriptingClass current = klass;
    // Only open generic definitions are skipped, so a constructed generic class ends the walk. The
    // result can be stopClass itself, or null when the parents run out.
    while (current != nullptr && current != stopClass && current->isGenericDefinition)
        current = current->parent;
    return current;
}

void ScriptingCollectMethods(ScriptingClass klass, std::vector<ScriptingMethod>& methods)
{
    // Methods are appended, keeping what the vector already holds, and inherited methods are not
    // included.
    for (const ManagedMethod* method : klass->methods)
        methods.push_back(ScriptingMethod{method, nullptr});
}

int ScriptingClassGetFieldCount(ScriptingClass klass)
{
    // Counts the fields declared by the class itself, static ones included; inherited fields are
    // not part of it.
    return static_cast<int>(klass->fields.size());
}

ScriptingField ScriptingClassGetField(ScriptingClass klass, const int index)
{
    // The index is not checked, so it must lie between 0 and one less than
    // ScriptingClassGetFieldCount.
    return klass->fields[static_cast<size_t>(index)];
}

ScriptingMethod ScriptingClassGetVirtualMethod(ScriptingClass klass, const ScriptingMethod method)
{
    return ScriptingMethod{ManagedClassGetVirtualMethod(klass, method.method), method.extra};
}

bool ScriptingMethodIsAbstract(const ScriptingMethod method)
{
    // A null method counts as not abstract, so this can be asked straight after a search that may
    // have failed.
    return method.method != nullptr && (method.method->flags & kMethodAttributeAbstract) != 0;
}

const char* ScriptingMethodGetName(const ScriptingMethod method)
{
    return method.method->name.c_str();
}

int ScriptingMethodGetParameterCount(const ScriptingMethod method)
{
    return static_cast<int>(method.method->parameters.size());
}

ScriptingType ScriptingMethodGetParameterType(const ScriptingMethod method, const int index)
{
    // An index outside the parameter list answers null, which lets callers probe for optional
    // parameters.
    if (index < 0 || index >= static_cast<int>(method.method->parameters.size()))
        return nullptr;
    return method.method->parameters[index];
}

ScriptingType ScriptingMethodGetReturnType(const ScriptingMethod method)
{
    return method.method->returnType;
}

bool ScriptingMethodIsInstance(const ScriptingMethod method)
{
    return !method.method->IsStatic();
}

bool ScriptingMethodHasAttribute(const ScriptingMethod method, ScriptingClass attributeClass)
{
    return HasAttribute(method.method->attributes, attributeClass);
}

const char* ScriptingFieldGetName(ScriptingField field)
{
    return field->name.c_str();
}

int ScriptingFieldGetFlags(ScriptingField field)
{
    return field->flags;
}

ScriptingClass ScriptingFieldGetParent(ScriptingField field)
{
    return field->parent;
}

int ScriptingFieldGetOffset(ScriptingField field)
{
    return static_cast<int>(field->offset);
}

// Writes the offsets of the first count instance fields that klass itself declares, in metadata
// order. It answers false when there are fewer, and the offsets found up to then have already been
// written.
bool ScriptingClassReadInstanceFieldOffsets(const ScriptingClass klass, int* const* offsets, const int count)
{
    constexpr int kStaticFieldFlag = 0x10;
    // Field offsets of a value type are counted from the start of its boxed form, so the header is
    // subtracted to get offsets into the bare value. With an instance size of 28 and an element
    // size of 12 the header is 16, and a field at 20 is reported as 4. Reference types keep their
    // offsets unchanged.
    const int boxHeader = ScriptingClassIsValueType(klass)
                              ? ScriptingClassGetInstanceSize(klass) - ScriptingClassGetElementSize(klass)
                              : 0;
    const int fieldCount = ScriptingClassGetFieldCount(klass);
    int found = 0;
    // The search ends as soon as count fields are found, so further fields in the class do not
    // make it fail.
    for (int index = 0; index < fieldCount && found < count; ++index)
    {
        const ScriptingField field = ScriptingClassGetField(klass, index);
        if ((ScriptingFieldGetFlags(field) & kStaticFieldFlag) != 0)
            continue;
        *offsets[found++] = ScriptingFieldGetOffset(field) - boxHeader;
    }
    return found == count;
}

ScriptingType ScriptingFieldGetType(ScriptingField field)
{
    return field->type;
}

bool ScriptingFieldHasAttribute(ScriptingField field, ScriptingClass attributeClass)
{
    return HasAttribute(field->attributes, attributeClass);
}

ScriptingField ScriptingFieldFromName(ScriptingClass klass, const char* name)
{
    // A field in a derived class hides one of the same name further up. Static fields are found as
    // well, and a null class answers null.
    for (const ManagedClass* current = klass; current != nullptr; current = current->parent)
    {
        for (const ManagedField* field : current->fields)
        {
            if (field->name == name)
                return field;
        }
    }
    return nullptr;
}

// Answers the class's first instance field if it holds a native pointer, and null otherwise. The
// answer, null included, is kept on the class for the current layout epoch.
ScriptingField ScriptingClassGetNativePointerField(ScriptingClass klass)
{
    if (klass == nullptr)
        return nullptr;
    // Threads racing here store the same answer: the metadata changes only
    // while nothing reads it.
    const uint32_t epoch = gManagedLayoutEpoch.load(std::memory_order_acquire);
    // Seeing the current epoch through this acquire load guarantees that the pointer stored before
    // it is visible, which is why the pointer itself can be read relaxed.
    if (klass->nativePointerFieldEpoch.load(std::memory_order_acquire) == epoch)
        return klass->nativePointerField.load(std::memory_order_relaxed);
    const ManagedField* const first = FirstInstanceField(klass);
    // Only the very first instance field counts; a pointer held in a later field is ignored.
    const ManagedField* const field = first != nullptr && HoldsNativePointer(first) ? first : nullptr;
    klass->nativePointerField.store(field, std::memory_order_relaxed);
    // The epoch must be published after the pointer. In the other order a reader could accept the
    // epoch and pick up a stale field.
    klass->nativePointerFieldEpoch.store(epoch, std::memory_order_release);
    // Packs the field's offset into the upper 32 bits and the epoch into the lower 32, so one load
    // yields both. Offset 16 in epoch 3 gives 0x0000001000000003; 0 means there is no such field.
    klass->nativePointerKey.store(field != nullptr ? uint64_t(field->offset) << 32 | epoch : 0,
                                  std::memory_order_release);
    return field;
}

EngineString FormatUnsupportedEnumTypeMessage(ScriptingField field)
{
    return FormatUnsupportedEnumTypeMessage(field, field->type->GetClass());
}

EngineString FormatUnsupportedEnumTypeMessage(ScriptingField field, ScriptingClass enumClass)
{
    const char* typeName = "";
    // An enum is described by its underlying type's full name, for example System.Int64 for one
    // based on long. Any other class, or an enum without a recorded base type, gives its own short
    // name, and a null class leaves the quotes empty.
    if (enumClass != nullptr && enumClass->isEnum && enumClass->enumBaseType != nullptr)
    {
        const ManagedClass* const baseClass = enumClass->enumBaseType->GetClass();
        typeName = baseClass != nullptr ? baseClass->fullName.c_str() : "";
    }
    else if (enumClass != nullptr)
        typeName = enumClass->name.c_str();
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName, field->name.c_str(),
                        field->parent->name.c_str());
}

ScriptingClass RequireScriptingClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    ScriptingClass const klass = ScriptingFindClass(assemblyName, nameSpace, className);
    // The failure is only logged, so the caller still receives null and has to cope with it.
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assemblyName, nameSpace, className));
    return klass;
}

ScriptingClass OptionalScriptingClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    // The same lookup as RequireScriptingClass without the log entry, for classes that may
    // legitimately be absent.
    return ScriptingFindClass(assemblyName, nameSpace, className);
}

ScriptingMethod RequireScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                       const char* methodName)
{
    const ScriptingMethod method = ScriptingFindMethodByNames(assemblyName, nameSpace, className, methodName);
    // A missing class also arrives here as a null method, so both cases are logged as a missing
    // method.
    if (method.IsNull())
    {
        ErrorString(
            FormatString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className));
    }
    return method;
}

ScriptingMethod OptionalScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                        const char* methodName)
{
    // Null covers both a missing class and a missing method, and neither is logged.
    return ScriptingFindMethodByNames(assemblyName, nameSpace, className, methodName);
}
