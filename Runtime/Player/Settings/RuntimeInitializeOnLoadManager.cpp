/*
 * Runs the methods listed in stored tables before and after a scene awakes. InitializeClass
 * registers two scene callbacks; each checks the load mode, fetches the manager and calls
 * RunInitializeOnLoadMethods, which walks two index lists in turn. An index leads to a method
 * entry, from there to its class entry, and from there to the assembly and namespace names, which
 * go to the installed invoker. Without an invoker or a loaded manager, nothing runs.
 */
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{
constexpr int kRuntimeInitializeOnLoadManagerVersion = 1;
// The load modes whose scene-awake callbacks run methods: the first scene at
// start-up (2) and 4.
constexpr int kRunOnLoadFirstSceneMode = 2;
constexpr int kRunOnLoadOtherMode = 4;

// Shared by all lists; while it is null, each list is skipped as a whole.
RunOnLoadMethodInvoker gRunOnLoadMethodInvoker = nullptr;

// A table of 3 entries accepts 0, 1 and 2; negative values are refused before the cast to an
// unsigned size.
template <class List>
bool IsIndexOf(const List& list, const int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Both callbacks use this one test, so the before and after methods run for the same loads.
bool RunsMethodsForLoadMode(const int loadMode)
{
    return loadMode == kRunOnLoadFirstSceneMode || loadMode == kRunOnLoadOtherMode;
}
} // namespace

// Holds one invoker at a time: a new one replaces the old, and null turns the calls off.
void SetRunOnLoadMethodInvoker(const RunOnLoadMethodInvoker invoker)
{
    gRunOnLoadMethodInvoker = invoker;
}

// The call order is the stored layout. To run a method, only the two indices and the class name
// are used; the method count, method index and flag are just carried through.
template <class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsDerozClass, "m_IsDerozClass");
    transfer.Align();
}

// m_ClassIndex is the link into m_ClassInfos. m_OrderNumber does not affect the running order,
// which is the order of the index lists.
template <class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(const MemoryLabel label)
    : GlobalGameManager(label), m_BeforeDerozMethodExecutionOrders(MemoryLabel::Manager),
      m_AfterDerozMethodExecutionOrders(MemoryLabel::Manager), m_BeforeMethodExecutionOrders(MemoryLabel::Manager),
      m_AfterMethodExecutionOrders(MemoryLabel::Manager)
{
}

// Indices are stored as they come, without a check against the tables;
// InvokeInitializeOnLoadMethodList checks them at the time of use.
template <class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_BeforeDerozMethodExecutionOrders, "m_BeforeDerozMethodExecutionOrders");
    transfer.Transfer(m_AfterDerozMethodExecutionOrders, "m_AfterDerozMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(RuntimeInitializeOnLoadManager, "RuntimeInitializeOnLoadManager",
                           kRuntimeInitializeOnLoadManagerVersion)

void RuntimeInitializeOnLoadManager::RunInitializeOnLoadMethods(const bool before) const
{
    // Copies: an invoked method may cause the arrays to change.
    const dynamic_array<int32_t> first(before ? m_BeforeDerozMethodExecutionOrders : m_AfterDerozMethodExecutionOrders);
    // Copied before the first list runs, so methods in the first list cannot alter what the second
    // one will run.
    const dynamic_array<int32_t> second(before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders);
    InvokeInitializeOnLoadMethodList(first);
    InvokeInitializeOnLoadMethodList(second);
}

void RuntimeInitializeOnLoadManager::InvokeInitializeOnLoadMethodList(const dynamic_array<int32_t>& indices) const
{
    // Read once per list: an invoker installed by a running method takes effect from the next
    // list.
    const RunOnLoadMethodInvoker invoker = gRunOnLoadMethodInvoker;
    if (invoker == nullptr)
        return;
    for (const int32_t index : indices)
    {
        // The stored indices are bounded by their tables: an entry that
        // points outside them names no method.
        if (!IsIndexOf(m_ClassMethodInfos, index))
            continue;
        // For example, index 1 takes method entry 1; if its m_ClassIndex is 0, class entry 0
        // supplies the class name and the two name indices.
        const ClassMethodInfo& method = m_ClassMethodInfos[index];
        if (!IsIndexOf(m_ClassInfos, method.m_ClassIndex))
            continue;
        const ClassInfo& klass = m_ClassInfos[method.m_ClassIndex];
        // Both names are required: a class outside any namespace still needs an index to an entry
        // in m_NamespaceNames, or its method is skipped.
        if (!IsIndexOf(m_AssemblyNames, klass.m_AssemblyNameIndex) ||
            !IsIndexOf(m_NamespaceNames, klass.m_NamespaceIndex))
            continue;
        invoker(m_AssemblyNames[klass.m_AssemblyNameIndex].c_str(), m_NamespaceNames[klass.m_NamespaceIndex].c_str(),
                klass.m_ClassName.c_str(), method.m_MethodName.c_str());
    }
}

void RuntimeInitializeOnLoadManager::RegisterClassInfo()
{
    // The parent has to be known before this class is registered under its ID, and may already
    // have been registered by another manager.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "RuntimeInitializeOnLoadManager",
                          sizeof(RuntimeInitializeOnLoadManager), &ProduceObject<RuntimeInitializeOnLoadManager>,
                          false);
}

// Pairs with CleanupClass, which must unregister the same two functions.
void RuntimeInitializeOnLoadManager::InitializeClass()
{
    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    callbacks.beforeSceneAwake.Register(&OnBeforeSceneAwake);
    callbacks.afterSceneAwake.Register(&OnAfterSceneAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    callbacks.beforeSceneAwake.Unregister(&OnBeforeSceneAwake);
    callbacks.afterSceneAwake.Unregister(&OnAfterSceneAwake);
}

void OnBeforeSceneAwake(int32_t, PostLoadQueue&, const int loadMode)
{
    if (!RunsMethodsForLoadMode(loadMode))
        return;
    // True selects the two "before" lists; with no manager loaded the scene simply goes on.
    if (const RuntimeInitializeOnLoadManager* const manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->RunInitializeOnLoadMethods(true);
}

void OnAfterSceneAwake(int32_t, PostLoadQueue&, const int loadMode)
{
    if (!RunsMethodsForLoadMode(loadMode))
        return;
    if (const RuntimeInitializeOnLoadManager* const manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->RunInitializeOnLoadMethods(false);
}

// Null while no manager is loaded, which both scene callbacks test. The cast is unchecked and
// relies on this slot holding this class.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetManagerPointerFromContext(kRuntimeInitializeOnLoadManager));
}
