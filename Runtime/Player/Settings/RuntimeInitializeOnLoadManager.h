#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

class PostLoadQueue;

// The scripting layer finds a managed class by assembly, namespace and name,
// finds the method (any parameter count, the class and its bases) and
// invokes it as a static method without arguments, handling what it throws.
// Installed at start-up; while unset no method runs.
using RunOnLoadMethodInvoker = void (*)(const char* assemblyName, const char* nameSpace, const char* className,
                                        const char* methodName);
void SetRunOnLoadMethodInvoker(RunOnLoadMethodInvoker invoker);

// The project-settings manager (context slot 19) listing the static script
// methods that run around the awakening of the first scene: the two before
// lists before its objects get their after-load set-up, the two after lists
// right after. The index arrays' order is the execution order. Read only.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 300;

    struct ClassInfo
    {
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        EngineString m_ClassName;
        // Carried and written back; not consulted at run time.
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsDerozClass = false;

        static const char* GetTypeString() { return "ClassInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    struct ClassMethodInfo
    {
        int32_t m_ClassIndex = 0;
        EngineString m_MethodName;
        // Carried and written back; the index arrays give the order.
        int32_t m_OrderNumber = 0;

        static const char* GetTypeString() { return "ClassMethodInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    using StringList = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::Manager>>;
    using ClassInfoList = std::vector<ClassInfo, STLLabelAllocator<ClassInfo, MemoryLabel::Manager>>;
    using MethodInfoList = std::vector<ClassMethodInfo, STLLabelAllocator<ClassMethodInfo, MemoryLabel::Manager>>;

    explicit RuntimeInitializeOnLoadManager(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Before: the engine's before list, then the project's; after: the
    // engine's after list, then the project's. Each list is copied first.
    void RunInitializeOnLoadMethods(bool before) const;
    // An index outside the method table, or a method naming a class, assembly
    // or namespace outside theirs, is skipped; so is a class or method the
    // scripting layer does not find.
    void InvokeInitializeOnLoadMethodList(const dynamic_array<int32_t>& indices) const;

    static void RegisterClassInfo();
    // Registers the two scene-awake callbacks; the cleanup removes them.
    static void InitializeClass();
    static void CleanupClass();

    StringList m_AssemblyNames;
    StringList m_NamespaceNames;
    ClassInfoList m_ClassInfos;
    MethodInfoList m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeDerozMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterDerozMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;
};

// The scene-awake callbacks: only the start-up load of the first scene
// (mode 2) and mode 4 run methods.
void OnBeforeSceneAwake(int32_t sceneHandle, PostLoadQueue& queue, int loadMode);
void OnAfterSceneAwake(int32_t sceneHandle, PostLoadQueue& queue, int loadMode);

// The manager in context slot 19, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();
