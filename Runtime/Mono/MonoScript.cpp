/*
 * Ties a script asset to its managed class. The asset stores the class as assembly, namespace and
 * class name; ResolveClass searches by these and RebuildCache takes a reference to the class's
 * cache, which the class and kind getters read. A loaded script may resolve in
 * PostLoadSetupThreaded, and PostLoadSetup then only registers it. A script made by code goes
 * through InitFromClass before PostLoadSetup, and PrepareForDelete gives the cache reference back.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
constexpr int kMonoScriptVersion = 4;
// Post-load mode bit: the loading thread resolved the class already.
constexpr int kPostLoadSetupDoneOnLoadingThread = 2;
constexpr int kPostLoadSetupCreatedByCode = 4;

// Data of version 1 or lower named the assembly by an identifier.
void ConvertAssemblyIdentifier(const EngineString& identifier, EngineString& assemblyName, EngineString& nameSpace)
{
    if (identifier == "Deroz Engine Special")
    {
        assemblyName = "DerozEngine.dll";
        nameSpace = "DerozEngine";
    }
    else if (identifier == "Deroz Editor Special")
    {
        assemblyName = "DerozEditor.dll";
        nameSpace = "DerozEditor";
    }
    else
    {
        // An identifier "Game" becomes "Assembly - Game.dll". The namespace is left as it was
        // read, unlike in the two special cases.
        assemblyName = "Assembly - ";
        assemblyName += identifier.c_str();
        assemblyName += ".dll";
    }
}
} // namespace

// A null cache means the class is not resolved yet; until then GetClass gives null and
// GetScriptKind -1.
MonoScript::MonoScript(const MemoryLabel label)
    : TextAsset(label), m_ExecutionOrder(0), m_ScriptCache(nullptr), m_IsEditorScript(false)
{
}

void MonoScript::ReleaseCache()
{
    if (m_ScriptCache == nullptr)
        return;
    m_ScriptCache->Release();
    // Cleared so that a second call, such as PrepareForDelete after an earlier release, does not
    // release the same reference twice.
    m_ScriptCache = nullptr;
}

void MonoScript::PrepareForDelete()
{
    ReleaseCache();
    TextAsset::PrepareForDelete();
}

void MonoScript::PostLoadSetup(const int mode)
{
    TextAsset::PostLoadSetup(mode);
    // Mode 4, used for scripts made by code, gives 4 & 2 = 0, so the class is resolved here. With
    // bit 2 set, the cache from PostLoadSetupThreaded is kept.
    if ((mode & kPostLoadSetupDoneOnLoadingThread) == 0)
        ResolveClass();
    // A script read from a file is found by name and class as one made by
    // code is (objects created by script name look scripts up so).
    if (ScriptingManager* const manager = GetScriptingManager())
        manager->RegisterMonoScript(*this);
}

void MonoScript::PostLoadSetupThreaded()
{
    ResolveClass();
}

template <class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The script text of the text asset is not part of a script's data.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash");
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Transfer(m_Namespace, "m_Namespace");
    transfer.Transfer(m_AssemblyName, "m_AssemblyName");
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript");

    // Only this reader asks for the stored version, so the conversion of old data is compiled into
    // it alone.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            EngineString identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            // Runs after the current fields, because it replaces the assembly name transferred
            // above and, for the special identifiers, the namespace too.
            ConvertAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
}

IMPLEMENT_OBJECT_TRANSFERS(MonoScript, "MonoScript", kMonoScriptVersion)

void MonoScript::RegisterClassInfo()
{
    if (Object::FindClassInfo(TextAsset::kClassID) == nullptr)
        TextAsset::RegisterClassInfo();
    Object::RegisterClass(kClassID, TextAsset::kClassID, "MonoScript", sizeof(MonoScript), &ProduceObject<MonoScript>,
                          false);
}

void MonoScript::Init(const char* scriptText, const char* className, const char* nameSpace, const char* assemblyName,
                      const bool isEditorScript)
{
    m_Script = scriptText != nullptr ? scriptText : "";
    m_ClassName = className != nullptr ? className : "";
    m_Namespace = nameSpace != nullptr ? nameSpace : "";
    m_AssemblyName = assemblyName != nullptr ? assemblyName : "";
    m_IsEditorScript = isEditorScript;
    // A hash held from before would belong to the previous class, so it returns to the default.
    m_PropertiesHash = Hash128();
    // Registration follows the assignments because scripts are looked up by name and class.
    if (ScriptingManager* const manager = GetScriptingManager())
        manager->RegisterMonoScript(*this);
}

void MonoScript::InitFromClass(ScriptingClass klass)
{
    // Assembly names are stored as file names, such as "DerozEngine.dll", hence the extension.
    const EngineString assembly = AppendPathNameExtension(ScriptingClassGetAssemblyName(klass), "dll");
    Init("", ScriptingClassGetName(klass), ScriptingClassGetNamespace(klass), assembly.c_str(), false);
}

void MonoScript::ResolveClass()
{
    // An empty class name skips the search and gives a null class. RebuildCache still runs, so a
    // cache from an earlier resolve is not kept.
    ScriptingClass const klass =
        m_ClassName.empty() ? nullptr
                            : ScriptingFindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    RebuildCache(klass);
}

void MonoScript::RebuildCache(ScriptingClass klass)
{
    // The new cache first: re-resolving to the same class keeps it alive.
    MonoScriptCache* const cache = MonoScriptCache::GetOrCreate(klass, this);
    ReleaseCache();
    // The script now owns the reference from GetOrCreate, until the next rebuild or
    // PrepareForDelete releases it.
    m_ScriptCache = cache;
}

ScriptingClass MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int MonoScript::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptKind() : -1;
}

EngineString MonoScript::GetFullClassName() const
{
    // Namespace "Game" and class "Player" give "Game.Player"; without a namespace the result is
    // "Player", with no leading dot.
    if (m_Namespace.empty())
        return m_ClassName;
    EngineString name = m_Namespace;
    name += '.';
    name += m_ClassName;
    return name;
}

MonoScript* CreateMonoScriptForClass(ScriptingClass klass)
{
    Object* const object =
        Object::CreateByClassID(MonoScript::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    MonoScript* const script = static_cast<MonoScript*>(object);
    script->Reset();
    script->InitFromClass(klass);
    // Has to come after InitFromClass, which stores the names that the class search uses. The
    // class passed in is not kept itself: the script is bound to whatever the search by those
    // names returns.
    script->PostLoadSetup(kPostLoadSetupCreatedByCode);
    return script;
}
