/*
 * Keeps the project's assembly names and script IDs, opens the assemblies and connects them to the
 * scripting layer. InitializeScriptingRuntime has to succeed first, as the assemblies are opened
 * in the runtime's domain. PostLoadSetup then runs the chain: LoadAssemblies opens the images and
 * installs the class search, the class tables are filled, and the log gets its stack-trace hook
 * last. The installed callbacks are free functions, so they reach the manager through
 * gAssemblyOwner.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Serialize/ScriptFields/DeferredScriptReferences.h"

namespace
{
constexpr int kMonoManagerVersion = 2;
// The runtime's unhandled-exception policy of the player: the legacy one.
constexpr int kLegacyUnhandledExceptionPolicy = 0;

// The script registry as the serialized "set" of script pointers.
struct ScriptPointerSet : dynamic_array<PPtr<MonoScript>>
{
    explicit ScriptPointerSet(const MemoryLabel label) : dynamic_array<PPtr<MonoScript>>(label) {}
};

// The manager whose assemblies are open. A manager read from the global
// managers file opens them in its own PostLoadSetup, before it is placed in
// its context slot, and its class tables are filled through the search then.
const MonoManager* gAssemblyOwner = nullptr;

const MonoManager* GetAssemblyOwner()
{
    // Without an owner the lookup falls back to the context slot, and a null there makes the
    // callbacks answer null or -1.
    return gAssemblyOwner != nullptr ? gAssemblyOwner : GetMonoManagerIfLoaded();
}

// The seam's class search and assembly index while the assemblies are open.
ScriptingClass FindClassInLoadedAssemblies(const char* assemblyName, const char* nameSpace, const char* className)
{
    const MonoManager* const manager = GetAssemblyOwner();
    return manager != nullptr ? manager->FindClass(assemblyName, nameSpace, className) : nullptr;
}

int LoadedAssemblyIndexOf(ScriptingImage image)
{
    const MonoManager* const manager = GetAssemblyOwner();
    return manager != nullptr ? manager->GetAssemblyIndexFromImage(image) : -1;
}
} // namespace

// The separate array type exists for this specialisation: the type string becomes "set" for the
// script registry alone, and other arrays of script pointers keep theirs.
template <>
struct SerializeTraits<ScriptPointerSet> : SerializeTraitsForArray<ScriptPointerSet>
{
    static const char* GetTypeString() { return "set"; }
};

MonoManager::MonoManager(const MemoryLabel label)
    : ScriptingManager(label), m_AssemblyImages(MemoryLabel::ScriptManager), m_CommonScriptingClasses{},
      m_AssembliesLoaded(false)
{
}

MonoManager::~MonoManager()
{
    // A manager that never opened its assemblies installed none of these hooks, so it leaves them
    // as they are.
    if (m_AssembliesLoaded)
    {
        SetLogPreprocessCallback(nullptr);
        SetScriptingClassFinder(nullptr);
        SetLoadedAssemblyIndexProvider(nullptr);
    }
    // Only the current owner withdraws the methods; if another manager has opened its assemblies
    // since, the published ones stay.
    if (gAssemblyOwner == this)
    {
        // The stack-trace methods this manager published go with its assemblies.
        ReleaseStackTraceUtilityMethods();
        gAssemblyOwner = nullptr;
    }
}

// Returns a reference, so it cannot report an absent manager; code that may run before the context
// slot is filled uses GetMonoManagerIfLoaded.
MonoManager& GetMonoManager()
{
    return *static_cast<MonoManager*>(GetManagerFromContext(kMonoManager));
}

MonoManager* GetMonoManagerIfLoaded()
{
    return static_cast<MonoManager*>(GetManagerPointerFromContext(kMonoManager));
}

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    // The registry holds bare instance IDs but is serialized as pointers, so the transfer works on
    // a temporary array.
    ScriptPointerSet scripts(MemoryLabel::TempAlloc);
    if (!transfer.IsReading())
    {
        // The lock covers the copy only and is free again during the transfer itself.
        AutoLock lock(m_ScriptsMutex);
        for (const int32_t instanceID : m_Scripts)
        {
            PPtr<MonoScript> pointer;
            pointer.SetInstanceID(instanceID);
            scripts.push_back(pointer);
        }
    }
    transfer.Transfer(scripts, "m_Scripts");

    bool storeScripts = transfer.IsReading();
    // A remap pass changes the IDs inside the temporary pointers. For that pass the write-back
    // flag alone decides; without the store below, the registry would keep the IDs from before the
    // remap.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        storeScripts = transfer.IsWritingBack();
    if (storeScripts)
    {
        AutoLock lock(m_ScriptsMutex);
        // Emptied first, so that IDs missing from the transferred list do not linger.
        m_Scripts.clear();
        for (const PPtr<MonoScript>& pointer : scripts)
            m_Scripts.insert(pointer.GetInstanceID());
    }

    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

IMPLEMENT_OBJECT_TRANSFERS(MonoManager, "MonoManager", kMonoManagerVersion)

void MonoManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "MonoManager", sizeof(MonoManager),
                          &ProduceObject<MonoManager>, false);
}

void MonoManager::SetAssemblyNames(const std::vector<const char*>& names)
{
    m_AssemblyNames.clear();
    // A null name is stored as an empty one rather than skipped, because the position in this list
    // is the assembly's index.
    for (const char* name : names)
        m_AssemblyNames.emplace_back(name != nullptr ? name : "");
}

const char* MonoManager::GetAssemblyName(const int index) const
{
    // A bad index gives the same empty string as an unnamed entry, so the result can be used
    // without a null test.
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyNames.size())
        return "";
    return m_AssemblyNames[index].c_str();
}

void MonoManager::AddScript(const int32_t scriptInstanceID)
{
    // Takes the same lock as Transfer, so an ID is never inserted while the registry is being
    // copied or replaced.
    AutoLock lock(m_ScriptsMutex);
    m_Scripts.insert(scriptInstanceID);
}

void MonoManager::LoadAssemblies()
{
    m_AssemblyImages.clear();
    // Image i belongs to name i. Names "A.dll", "" and "B.dll" give an image, null and an image,
    // so "B.dll" keeps index 2.
    m_AssemblyImages.resize_initialized(m_AssemblyNames.size(), nullptr);
    ScriptingDomain const domain = ScriptingGetDomain();
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = ScriptingOpenAssembly(domain, m_AssemblyNames[i].c_str());
    }
    m_AssembliesLoaded = true;
    // Set before the callbacks are installed, so a lookup arriving through them finds this manager
    // even while its context slot is still empty.
    gAssemblyOwner = this;
    SetScriptingClassFinder(&FindClassInLoadedAssemblies);
    SetLoadedAssemblyIndexProvider(&LoadedAssemblyIndexOf);

    ScriptingInvocation invocation("DerozEngine.dll", "DerozEngine", "UnhandledExceptionHandler", "RegisterUECatcher");
    // A missing catcher method is skipped and an exception from it dropped, so neither stops the
    // start-up.
    if (!invocation.method.IsNull())
        invocation.InvokeDiscardingException();
}

ScriptingClass MonoManager::FindClass(const char*, const char* nameSpace, const char* className) const
{
    // A project class with the same namespace and name as a core class is therefore never
    // returned; between two images the lower index wins.
    if (ScriptingClass const klass = ScriptingClassFromName(ScriptingGetCoreLibrary(), nameSpace, className))
        return klass;
    for (ScriptingImage const image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClass const klass = ScriptingClassFromName(image, nameSpace, className))
            return klass;
    }
    return nullptr;
}

ScriptingImage MonoManager::GetAssemblyImage(const int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[index];
}

int MonoManager::GetAssemblyIndexFromImage(ScriptingImage image) const
{
    // Unopened assemblies are null entries in the list, so without this test a null image would
    // match the first of them and return its index.
    if (image == nullptr)
        return -1;
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    }
    return -1;
}

void MonoManager::PostLoadSetup(const int mode)
{
    ScriptingManager::PostLoadSetup(mode);

    LoadAssemblies();
    // The first assembly name has to be the engine's, since image 0 becomes the engine image. If
    // it could not be opened, the engine image is left unchanged.
    if (ScriptingImage const engineImage = GetAssemblyImage(0))
        SetScriptingEngineImage(engineImage);
    // Needs the open assemblies and the installed class search, so it cannot move above
    // LoadAssemblies.
    InitializeCommonScriptingClasses(m_CommonScriptingClasses);
    RebuildClassIDToScriptingClass();

    // From here on log messages carry managed stack traces.
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    SetStackTraceUtilityMethods(StackTraceUtilityMethods{
        core.stackTraceUtilityExtractStackTrace, core.stackTraceUtilityPostprocessStacktrace,
        core.stackTraceUtilityExtractStringFromExceptionInternal, core.stackTraceUtilitySetProjectFolder});
    // Installed after the methods are set, so the first message through the hook already finds
    // them.
    SetLogPreprocessCallback(&ExtractStackTraceForLog);
}

bool InitializeScriptingRuntime(const char* dataFolder, const char* configFolder, const int argumentCount,
                                const char* const* arguments)
{
    RegisterAllInternalCalls();
    ManagedRuntimeSetUnhandledExceptionPolicy(kLegacyUnhandledExceptionPolicy);
    ManagedRuntimeSetCommandLine(argumentCount, arguments);
    ManagedRuntimeSetDirectories(dataFolder, configFolder);
    if (!ScriptingInitializeRuntime())
        return false;
    // Reached only after a successful start; a failed one leaves the object hooks uninstalled.
    InstallObjectScriptingHooks();
    return true;
}

void CleanupScriptingRuntime()
{
    ClearDeferredScriptReferences();
    // The log hook goes before the methods and the runtime, so a message logged during the
    // shutdown does not ask managed code for a stack trace.
    SetLogPreprocessCallback(nullptr);
    ReleaseStackTraceUtilityMethods();
    CleanupScriptingClassesCallbacks();
    ScriptingCleanupRuntime();
    Coroutine::ReleaseKeptRecords();
}
