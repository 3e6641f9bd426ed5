#pragma once

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/TextAsset.h"

class MonoScriptCache;

// The asset that names a script class (class 115): class name, namespace and
// assembly, the execution order of its behaviours and a hash of its
// serialized layout. It is resolved to its managed class after loading and
// shares that class's script cache.
class MonoScript : public TextAsset
{
public:
    static constexpr int32_t kClassID = 115;

    explicit MonoScript(MemoryLabel label);

    // Releases the script cache.
    void PrepareForDelete() override;
    // Resolves the class unless the mode includes 2 (the loading thread's
    // hook did it already).
    void PostLoadSetup(int mode) override;
    void PostLoadSetupThreaded() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    const EngineString& GetScriptClassName() const override { return m_ClassName; }

    // Sets the text and the five names, clears the properties hash and adds the
    // script to the registry.
    void Init(const char* scriptText, const char* className, const char* nameSpace, const char* assemblyName,
              bool isEditorScript);
    // Init from a class: no text, the class's names and its assembly with ".dll".
    void InitFromClass(ScriptingClass klass);
    // Finds the class by assembly, namespace and name and takes its cache.
    void ResolveClass();

    // Null while unresolved or when the class was not found.
    ScriptingClass GetClass() const;
    // The cache's kind; -1 without a cache.
    int GetScriptKind() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // "Namespace.Class", or the class name alone without a namespace.
    EngineString GetFullClassName() const;
    const EngineString& GetNameSpace() const { return m_Namespace; }
    const EngineString& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    // Registers TextAsset first when it is missing.
    static void RegisterClassInfo();

private:
    void RebuildCache(ScriptingClass klass);
    void ReleaseCache();

    int32_t m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    EngineString m_ClassName;
    EngineString m_Namespace;
    EngineString m_AssemblyName;
    bool m_IsEditorScript;
};

// A script asset for a class that has none (a component added for a bare
// class): created, registered and set up as at run time.
MonoScript* CreateMonoScriptForClass(ScriptingClass klass);
