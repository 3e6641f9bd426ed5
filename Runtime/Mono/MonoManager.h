#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

// The project-wide manager of the managed side (class 116, context slot 5):
// it names the assemblies the project consists of and the script assets the
// build contains, opens those assemblies in the running managed runtime and
// completes the managed start-up (class tables, unhandled-exception catcher,
// stack traces in the log) when it has been loaded.
class MonoManager : public ScriptingManager
{
public:
    static constexpr int32_t kClassID = 116;

    explicit MonoManager(MemoryLabel label);
    ~MonoManager() override;

    // The managed start-up: opens the assemblies, fills the class-library
    // table, rebuilds the class tables and installs the stack-trace hook.
    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Opens every named assembly (an empty name or one that cannot be opened
    // keeps its index with a null image), then calls the managed
    // UnhandledExceptionHandler.RegisterUECatcher.
    void LoadAssemblies();
    // The assembly name is not used: the core library first, then each loaded
    // image in order.
    ScriptingClass FindClass(const char* assemblyName, const char* nameSpace, const char* className) const;
    // Null for an index outside the list.
    ScriptingImage GetAssemblyImage(int index) const;
    int GetAssemblyIndexFromImage(ScriptingImage image) const;
    int GetAssemblyCount() const { return static_cast<int>(m_AssemblyImages.size()); }
    bool HasLoadedAssemblies() const { return m_AssembliesLoaded; }

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonScriptingClasses; }
    const CommonScriptingClasses* GetCommonScriptingClasses() const override { return &m_CommonScriptingClasses; }

    // Build data: the assemblies, in load order, and the scripts.
    void SetAssemblyNames(const std::vector<const char*>& names);
    const char* GetAssemblyName(int index) const;
    void AddScript(int32_t scriptInstanceID);

    static void RegisterClassInfo();

private:
    using AssemblyNames = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::ScriptManager>>;

    AssemblyNames m_AssemblyNames;
    dynamic_array<ScriptingImage> m_AssemblyImages;
    CommonScriptingClasses m_CommonScriptingClasses;
    bool m_AssembliesLoaded;
};

MonoManager& GetMonoManager();
// Null when the manager is not loaded.
MonoManager* GetMonoManagerIfLoaded();

// The managed runtime's start, from the engine's start-up before anything is
// loaded: registers every internal call, hands the runtime its settings, the
// process arguments and its folders (the "Managed" folder of the data folder
// for both) and starts it. False only when the runtime could not start.
bool InitializeScriptingRuntime(const char* dataFolder, const char* configFolder, int argumentCount,
                                const char* const* arguments);
// Removes the log preprocess hook, frees the class tables of the set-up
// callbacks and shuts the runtime down.
void CleanupScriptingRuntime();
