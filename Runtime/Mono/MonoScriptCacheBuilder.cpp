/*
 * Turns a managed class into a script cache: it asks the manager's registry by a hash of the
 * qualified name and, failing that, classifies the class and finds the methods the engine calls on
 * it. Methods are matched by name alone and then checked; a method with a wrong signature is left
 * out of its table entry while the rest of the table is still built. Fixed entries come first in
 * that table, followed by one entry per engine message. The fixed message table and the RPC
 * callback are shared by all builds and read during each one, so they have to be set beforehand.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include <cstring>

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"

namespace
{
constexpr uint32_t kScriptCacheHashSeed = 0xd00dd00d;

// A null name marks an entry that no module has filled, and BuildMethodTable skips it. With a null
// check the method must take no parameters and, outside the Start and Main entries, must not
// return an enumerator.
struct FixedScriptMessage
{
    const char* name;
    ScriptMethodCheck check;
};

ScriptingMethod CheckOnRenderImage(ScriptingMethod method, ScriptingClass klass, Object* owner);
ScriptingMethod CheckOnSerializeNetworkView(ScriptingMethod method, ScriptingClass klass, Object* owner);
ScriptingMethod CheckOnNetworkInstantiate(ScriptingMethod method, ScriptingClass klass, Object* owner);
ScriptingMethod CheckOnAudioFilterRead(ScriptingMethod method, ScriptingClass klass, Object* owner);

// Entries 21 to 27 are filled by modules before the first cache is built.
FixedScriptMessage gFixedScriptMessages[kScriptMessageFixedCount] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckOnRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckOnSerializeNetworkView},
    {"OnNetworkInstantiate", &CheckOnNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckOnAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
};

ScriptRPCRegistrationCallback gRPCRegistrationCallback = nullptr;

// Cache-table errors are logged as errors (mode 2052) against the object
// being set up.
void LogScriptCacheError(const EngineString& message, Object* owner)
{
    LogMessageString(message, kLogModeScriptCache, __LINE__, owner != nullptr ? owner->GetInstanceID() : 0);
}

const char* ClassNameOrEmpty(ScriptingClass klass)
{
    return klass != nullptr ? ScriptingClassGetName(klass) : "";
}

ScriptingClass ParameterClass(const ScriptingMethod method, const int index)
{
    ScriptingType const type = ScriptingMethodGetParameterType(method, index);
    return type != nullptr ? ScriptingTypeGetClass(type) : nullptr;
}

ScriptingClass CoreLibraryClass(const char* nameSpace, const char* name)
{
    return ScriptingClassFromName(ScriptingGetCoreLibrary(), nameSpace, name);
}

const CoreScriptingClasses& CoreClasses()
{
    return GetCoreScriptingClasses();
}

ScriptingMethod CheckOnRenderImage(const ScriptingMethod method, ScriptingClass klass, Object* owner)
{
    const ScriptingClass expected[] = {CoreClasses().renderTexture, CoreClasses().renderTexture};
    return ScriptMethodCheckParameters(method, klass, expected, 2, owner);
}

ScriptingMethod CheckOnSerializeNetworkView(const ScriptingMethod method, ScriptingClass klass, Object* owner)
{
    const ScriptingClass expected[] = {CoreClasses().bitStream, CoreClasses().networkMessageInfo};
    // Both the one-parameter and the two-parameter form are valid. Any other number, such as 0 or
    // 3, is compared against 2, so the error asks for exactly 2 parameters.
    const int count = ScriptingMethodGetParameterCount(method) == 1 ? 1 : 2;
    return ScriptMethodCheckParameters(method, klass, expected, count, owner);
}

ScriptingMethod CheckOnNetworkInstantiate(const ScriptingMethod method, ScriptingClass klass, Object* owner)
{
    const ScriptingClass expected[] = {CoreClasses().networkMessageInfo};
    return ScriptMethodCheckParameters(method, klass, expected, 1, owner);
}

ScriptingMethod CheckOnAudioFilterRead(const ScriptingMethod method, ScriptingClass klass, Object* owner)
{
    ScriptingClass const single = CoreLibraryClass("System", "Single");
    // A float array followed by an int. If the core library yields no class, the expected entry is
    // null and only a System.Object parameter passes in that position.
    const ScriptingClass expected[] = {single != nullptr ? ScriptingArrayClassOf(single, 1) : nullptr,
                                       CoreLibraryClass("System", "Int32")};
    return ScriptMethodCheckParameters(method, klass, expected, 2, owner);
}

// The instance methods visible by name: base classes first and, within a
// class, last to first, so the first-declared method of the most derived
// class that declares a name wins.
struct NamedMethod
{
    const char* name;
    ScriptingMethod method;
};

void CollectMethodsByName(ScriptingClass klass, ScriptingClass stopClass, dynamic_array<NamedMethod>& byName)
{
    if (klass == nullptr)
        return;
    // The stop class contributes its own methods but its parents do not. If it is null or not
    // among the parents, the recursion ends at the null parent instead.
    if (klass != stopClass)
        CollectMethodsByName(ScriptingClassGetParent(klass), stopClass, byName);

    std::vector<ScriptingMethod> methods;
    ScriptingCollectMethods(klass, methods);
    // Walking backwards makes the first declaration the last one written. If a base class has
    // Update() and the derived class declares Update() and then Update(int), the entry goes from
    // the base method to Update(int) and ends as the derived Update(). Overloads share one entry,
    // since only the name is compared.
    for (size_t i = methods.size(); i > 0; --i)
    {
        const ScriptingMethod method = methods[i - 1];
        if (!ScriptingMethodIsInstance(method))
            continue;
        const char* const name = ScriptingMethodGetName(method);
        bool replaced = false;
        for (NamedMethod& entry : byName)
        {
            if (std::strcmp(entry.name, name) == 0)
            {
                entry.method = method;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            byName.push_back(NamedMethod{name, method});
    }
}

ScriptingMethod FindByName(const dynamic_array<NamedMethod>& byName, const char* name)
{
    for (const NamedMethod& entry : byName)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.method;
    }
    return ScriptingMethod{};
}

// The return type must be exactly the given class; a type that merely implements or extends it
// does not count as a coroutine. A null class, when the lookup failed, makes every method count as
// an ordinary one.
bool ReturnsEnumerator(const ScriptingMethod method, ScriptingClass enumeratorClass)
{
    ScriptingType const type = ScriptingMethodGetReturnType(method);
    return type != nullptr && enumeratorClass != nullptr && ScriptingTypeGetClass(type) == enumeratorClass;
}

// The managed type name of an engine message's parameter, for the message.
const char* MessageParameterTypeName(const MessageDefinition& message)
{
    if (message.scriptParameterClassName != nullptr)
        return message.scriptParameterClassName;
    switch (message.parameterClassID)
    {
    case kScriptingClassIDInt32:
        return "Int32";
    case kScriptingClassIDBoolean:
        return "Boolean";
    case kScriptingClassIDSingle:
        return "Single";
    case kScriptingClassIDCollision:
        return "Collision";
    case kScriptingClassIDCollision2D:
        return "Collision2D";
    default:
        break;
    }
    // IDs from kScriptingClassIDInt32 upwards denote managed kinds and have no native class name
    // to look up.
    if (message.parameterClassID > 0 && message.parameterClassID < kScriptingClassIDInt32)
        return Object::ClassIDToString(message.parameterClassID);
    return "";
}

bool AcceptsMessageParameter(const MessageDefinition& message, ScriptingClass parameterClass)
{
    if (parameterClass == nullptr)
        return false;
    // A System.Object parameter can take any argument, so it passes for whatever type the message
    // carries.
    if (parameterClass == CoreLibraryClass("System", "Object"))
        return true;
    if (message.scriptParameterClassName != nullptr &&
        std::strcmp(ScriptingClassGetName(parameterClass), message.scriptParameterClassName) == 0 &&
        std::strcmp(ScriptingClassGetNamespace(parameterClass), "DerozEngine") == 0)
        return true;

    const int32_t kind = message.parameterClassID;
    // Managed kinds have no place in the native class hierarchy, so they are compared by the ID
    // the manager assigns to the parameter's class. Without a manager nothing matches.
    if (kind >= kScriptingClassIDInt32)
    {
        const ScriptingManager* const manager = GetScriptingManager();
        return manager != nullptr && manager->GetClassIDForScriptingClass(parameterClass) == kind;
    }
    const int32_t nativeClassID = ScriptingClassToNativeClassID(parameterClass);
    // A class with no native counterpart gives -1 and is refused before the hierarchy is asked.
    return nativeClassID != -1 && Object::IsDerivedFrom(nativeClassID, kind);
}

ScriptingMethod CheckEngineMessageMethod(const ScriptingMethod method, const MessageDefinition& message, Object* owner)
{
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    if (parameterCount >= 2)
    {
        LogScriptCacheError(FormatString("Script error: %s\nThe message must have 0 or 1 parameters.\n"
                                         "The message will be ignored.",
                                         message.name),
                            owner);
        return ScriptingMethod{};
    }
    // A method may leave the argument out even when the message carries one, so no type is checked
    // here.
    if (parameterCount == 0)
        return method;
    // Has to come before the type test, which would accept a System.Object parameter even for a
    // message that has no argument.
    if (message.parameterClassID == 0)
    {
        LogScriptCacheError(FormatString("Script error: %s\nThe message may not have any parameters.\n"
                                         "The message will be ignored.",
                                         message.name),
                            owner);
        return ScriptingMethod{};
    }
    if (AcceptsMessageParameter(message, ParameterClass(method, 0)))
        return method;
    // A managed-object argument is checked when the message is delivered.
    if (message.parameterClassID == kMessageArgumentScriptObject)
        return method;
    LogScriptCacheError(FormatString("Script error: %s\nThis message parameter has to be of type: %s\nThe message "
                                     "will be ignored.",
                                     message.name, MessageParameterTypeName(message)),
                        owner);
    return ScriptingMethod{};
}

void AppendNestedName(ScriptingClass klass, EngineString& name)
{
    // Recursing before appending puts the outermost name first: C inside B inside A gives "A+B+C".
    if (ScriptingClass const outer = ScriptingClassGetDeclaringClass(klass))
    {
        AppendNestedName(outer, name);
        name += '+';
    }
    name += ScriptingClassGetName(klass);
}

ScriptingClass OutermostClass(ScriptingClass klass)
{
    while (ScriptingClass const outer = ScriptingClassGetDeclaringClass(klass))
        klass = outer;
    return klass;
}
} // namespace

ScriptingMethod ScriptMethodCheckParameters(const ScriptingMethod method, ScriptingClass klass,
                                            const ScriptingClass* expectedClasses, const int count, Object* owner)
{
    const char* const className = ClassNameOrEmpty(klass);
    const char* const methodName = ScriptingMethodGetName(method);
    // The count is settled first, so the loop below can read parameters and expected classes by
    // the same index without leaving either range.
    if (ScriptingMethodGetParameterCount(method) != count)
    {
        const EngineString first = FormatString("Script error (%s): %s.\n", className, methodName);
        LogScriptCacheError(FormatString("%sThe function must have exactly %i parameters.\n%s", first.c_str(), count,
                                         "The function will be ignored."),
                            owner);
        return ScriptingMethod{};
    }

    ScriptingClass const systemObject = CoreLibraryClass("System", "Object");
    for (int i = 0; i < count; ++i)
    {
        ScriptingClass const parameter = ParameterClass(method, i);
        ScriptingClass const expected = expectedClasses[i];
        // A parameter may be declared as a base of the expected class, because the engine's
        // argument still fits it; a class derived from the expected one is refused. The null test
        // comes first so that an unresolved parameter cannot equal a System.Object lookup that
        // also failed.
        const bool accepted =
            parameter != nullptr &&
            (parameter == systemObject || (expected != nullptr && ScriptingClassHasParent(expected, parameter)));
        if (accepted)
            continue;

        // The first wrong parameter ends the check, and the message lists the whole expected
        // signature, so a method with several wrong types is reported once per call.
        EngineString message = FormatString("Script error(%s): %s.\n", className, methodName);
        message += "The function parameters have to be of type: ";
        for (int j = 0; j < count; ++j)
        {
            if (j > 0)
                message += " and ";
            message += ClassNameOrEmpty(expectedClasses[j]);
        }
        message += ".\nThe function will be ignored.";
        LogScriptCacheError(message, owner);
        return ScriptingMethod{};
    }
    return method;
}

EngineString MonoScriptCache::BuildKey(ScriptingClass klass)
{
    if (klass == nullptr)
        return "ClassNotFound";
    EngineString key = ScriptingClassGetAssemblyName(klass);
    key += ':';
    // The namespace is taken from the outermost class because nested types carry none of their own
    // in the metadata. Outer.Inner in namespace Game of assembly Scripts becomes
    // "Scripts:Game:Outer+Inner".
    key += ScriptingClassGetNamespace(OutermostClass(klass));
    key += ':';
    AppendNestedName(klass, key);
    return key;
}

uint32_t MonoScriptCache::HashKey(const std::string_view key)
{
    // The registry is searched by this value, so the seed and the key format must be the same
    // wherever a hash is computed for it.
    return MurmurHash2(key.data(), static_cast<int>(key.size()), kScriptCacheHashSeed);
}

EngineString MonoScriptCache::GetStatusMessage(const int scriptKind, const char* className)
{
    const char* const name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (scriptKind)
    {
    case kScriptKindClassNotFound:
        return "The referenced script on this Behaviour is missing!";
    case kScriptKindGeneric:
        return FormatString("The class named '%s' is generic. Generic MonoBehaviours are not supported!", name);
    case kScriptKindAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptKindNotDerived:
        return FormatString("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!", name);
    default:
        return "";
    }
}

void MonoScriptCache::RegisterScriptMessageSlot(const int index, const ScriptMethodCheck check, const char* name)
{
    ErrorAndReturnIf(index < kScriptMessageFirstFreeSlot || index >= kScriptMessageFixedCount,
                     FormatString("Script message slot %d is not one of the free slots 21 to 27", index));
    // Registering an index again replaces the earlier entry. Only the name pointer is stored, so
    // the string must stay alive as long as caches are built. Caches built before the call keep an
    // empty entry.
    gFixedScriptMessages[index] = FixedScriptMessage{name, check};
}

void MonoScriptCache::SetRPCRegistrationCallback(const ScriptRPCRegistrationCallback callback)
{
    gRPCRegistrationCallback = callback;
}

// Each path hands the caller one reference: the lookup retains what it finds, a new cache starts
// with the creator's count of 1, and a cache found at registration replaces the new one. Without a
// manager the cache is returned unregistered, so a later call builds another.
MonoScriptCache* MonoScriptCache::GetOrCreate(ScriptingClass klass, Object* owner)
{
    const uint32_t nameHash = HashKey(BuildKey(klass));
    ScriptingManager* const manager = GetScriptingManager();
    if (manager != nullptr)
    {
        // The class is passed along with the hash, since two different keys can have the same
        // 32-bit hash.
        if (MonoScriptCache* const registered = manager->FindAndRetainScriptCache(nameHash, klass))
            return registered;
    }

    // The build finishes before the cache is registered, so other threads cannot obtain a
    // half-filled table from the registry. Two threads may both analyse the same class, and the
    // RPC callback must then accept the same methods twice.
    MonoScriptCache* const cache = Build(nameHash, klass, owner);
    if (cache == nullptr || manager == nullptr)
        return cache;
    // Another thread may have registered one meanwhile: that one is used.
    if (MonoScriptCache* const existing = manager->RegisterScriptCache(cache))
    {
        // The new cache was not registered and holds just the creator's reference, so this goes
        // from 1 to 0 and frees it.
        cache->Release();
        return existing;
    }
    return cache;
}

MonoScriptCache* MonoScriptCache::Build(const uint32_t nameHash, ScriptingClass klass, Object* owner)
{
    MonoScriptCache* const cache = NewWithLabel<MonoScriptCache>(MemoryLabel::ScriptManager, klass);
    if (cache == nullptr)
        return nullptr;
    cache->m_NameHash = nameHash;

    const CoreScriptingClasses& core = CoreClasses();
    // The order decides which status is given: an abstract generic class is reported as abstract,
    // and one derived from MonoBehaviour still gets a negative kind if it is abstract or generic.
    // Interfaces count as abstract.
    if (klass == nullptr)
        cache->m_ScriptKind = kScriptKindClassNotFound;
    else if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass))
        cache->m_ScriptKind = kScriptKindAbstract;
    else if (ScriptingClassIsGeneric(klass) || ScriptingClassIsInflated(klass))
        cache->m_ScriptKind = kScriptKindGeneric;
    else if (core.monoBehaviour != nullptr && ScriptingClassHasParent(klass, core.monoBehaviour))
        cache->m_ScriptKind = kScriptKindBehaviour;
    else if (core.scriptableObject != nullptr && ScriptingClassHasParent(klass, core.scriptableObject))
        cache->m_ScriptKind = kScriptKindScriptableObject;
    else
        cache->m_ScriptKind = kScriptKindNotDerived;
    // Classes that cannot back a component keep an empty table, so GetMethod gives a null method
    // for every index, and both animator flags stay false.
    if (cache->m_ScriptKind < 0)
        return cache;

    cache->BuildMethodTable(owner);
    cache->m_IsStateMachineBehaviour =
        core.stateMachineBehaviour != nullptr && ScriptingClassHasParent(klass, core.stateMachineBehaviour);
    cache->m_SharedBetweenAnimators = core.sharedBetweenAnimatorsAttribute != nullptr &&
                                      ScriptingClassHasAttribute(klass, core.sharedBetweenAnimatorsAttribute);
    return cache;
}

void MonoScriptCache::BuildMethodTable(Object* owner)
{
    const MessageHandler* const messages = ::GetMessageHandler();
    const int engineMessageCount = messages != nullptr ? messages->GetMessageCount() : 0;
    // Every entry starts as a null method, and the loops below write only what they find. The size
    // is fixed here: with 100 engine messages it is 128, and a message registered later has no
    // entry in this cache.
    m_Methods.resize_initialized(kScriptMessageFixedCount + engineMessageCount, ScriptingMethod{});

    const CoreScriptingClasses& core = CoreClasses();
    dynamic_array<NamedMethod> byName(MemoryLabel::TempAlloc);
    CollectMethodsByName(m_Class, core.object, byName);

    ScriptingClass const enumerator = CoreLibraryClass("System.Collections", "IEnumerator");
    const char* const className = ScriptingClassGetName(m_Class);
    for (int index = 0; index < kScriptMessageFixedCount; ++index)
    {
        const FixedScriptMessage& fixed = gFixedScriptMessages[index];
        if (fixed.name == nullptr)
            continue;
        const ScriptingMethod method = FindByName(byName, fixed.name);
        if (method.IsNull())
            continue;

        // An entry with its own check skips the two rules below; the check alone decides, and its
        // null result leaves the entry empty.
        if (fixed.check != nullptr)
        {
            m_Methods[index] = fixed.check(method, m_Class, owner);
            continue;
        }
        if (ScriptingMethodGetParameterCount(method) != 0)
        {
            LogScriptCacheError(FormatString("Script error (%s): %s() can not take parameters.", className, fixed.name),
                                owner);
            continue;
        }
        if (ReturnsEnumerator(method, enumerator))
        {
            // Start and Main are each looked up under two indices. An ordinary Start fills both 4
            // and 10, while a coroutine fills only 10 and leaves 4 null without an error, so the
            // two entries together tell the forms apart. For other names a coroutine is an error.
            if (index == kScriptMessageCoroutineStart || index == kScriptMessageCoroutineMain)
                m_Methods[index] = method;
            else if (index != kScriptMessageStart && index != kScriptMessageMain)
                LogScriptCacheError(
                    FormatString("Script error (%s): %s() can not be a coroutine.", className, fixed.name), owner);
            continue;
        }
        m_Methods[index] = method;
    }

    for (int messageID = 0; messageID < engineMessageCount; ++messageID)
    {
        const MessageDefinition message = messages->GetMessageDefinition(messageID);
        if ((message.options & kSendToScripts) == 0 || message.name == nullptr)
            continue;
        const ScriptingMethod method = FindByName(byName, message.name);
        // The entry is found by offset: message 3 goes to index 28 + 3 = 31. Messages that are not
        // sent to scripts, or that the script does not declare, keep their null entry, so the IDs
        // and indices stay aligned.
        if (!method.IsNull())
            m_Methods[kScriptMessageFirstEngineMessage + messageID] = CheckEngineMessageMethod(method, message, owner);
    }

    if (gRPCRegistrationCallback != nullptr && core.rpc != nullptr)
    {
        // Collects from each class again instead of using byName, because a base method hidden by
        // a derived one of the same name must be reported too. It goes from the most derived class
        // upwards, and base methods are reported again for each derived class analysed.
        for (ScriptingClass current = m_Class; current != nullptr; current = ScriptingClassGetParent(current))
        {
            std::vector<ScriptingMethod> methods;
            ScriptingCollectMethods(current, methods);
            for (const ScriptingMethod method : methods)
            {
                if (ScriptingMethodIsInstance(method) && ScriptingMethodHasAttribute(method, core.rpc))
                    gRPCRegistrationCallback(ScriptingMethodGetName(method), method);
            }
            // Tested after the methods are handled, so core.object itself is still included, as in
            // CollectMethodsByName.
            if (current == core.object)
                break;
        }
    }
}
