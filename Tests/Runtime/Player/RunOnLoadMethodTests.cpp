/*
 * Checks which run-on-load methods a scene load invokes, in what order, and how the manager that
 * lists them is stored. The fixture fills one manager with small tables that refer to each other
 * by index and installs an invoker that appends a line per call to a global log. AwakeScene then
 * fires the two awake callbacks with a marker between them, so comparing the log with an expected
 * list shows both the order and the side of awake a method ran on. The last test leaves the log
 * aside and writes the same manager out and back in both byte orders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/Persistent/PostLoadQueue.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// The invoker is a free function without a context argument, so its results go to this global. It
// outlives a test, hence the clear in SetUp.
std::vector<std::string> gInvokedRunOnLoadMethods;

void RecordRunOnLoadInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                               const char* methodName)
{
    // An empty namespace still leaves its dot: class EngineHooks gives
    // "DerozEngine:.EngineHooks.EngineBefore".
    gInvokedRunOnLoadMethods.push_back(std::string(assemblyName) + ":" + nameSpace + "." + className + "." +
                                       methodName);
}

// Two assemblies, two classes, five methods; each list names its own.
class RunOnLoadMethodTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        gInvokedRunOnLoadMethods.clear();
        SetRunOnLoadMethodInvoker(&RecordRunOnLoadInvocation);
        RuntimeInitializeOnLoadManager::InitializeClass();

        m_Manager = Create<RuntimeInitializeOnLoadManager>();
        // The awake callbacks find the manager through the context, not through m_Manager, which
        // is how a later test can swap it out.
        ASSERT_TRUE(SetManagerInContext(kRuntimeInitializeOnLoadManager, m_Manager));
        m_Manager->m_AssemblyNames = {"DerozEngine", "Game"};
        m_Manager->m_NamespaceNames = {"", "Play"};
        m_Manager->m_ClassInfos.resize(2);
        // No namespace index is set for this class, and the expected names show that it resolves
        // to entry 0, the empty namespace.
        m_Manager->m_ClassInfos[0].m_AssemblyNameIndex = 0;
        m_Manager->m_ClassInfos[0].m_ClassName = "EngineHooks";
        m_Manager->m_ClassInfos[0].m_IsDerozClass = true;
        m_Manager->m_ClassInfos[1].m_AssemblyNameIndex = 1;
        m_Manager->m_ClassInfos[1].m_NamespaceIndex = 1;
        m_Manager->m_ClassInfos[1].m_ClassName = "Boot";
        m_Manager->m_ClassInfos[1].m_NumOfMethods = 3;
        // The position in this array is the method index that the order lists below refer to, from
        // 0 for EngineBefore to 4 for Late.
        const std::pair<int32_t, const char*> methods[] = {
            {0, "EngineBefore"}, {0, "EngineAfter"}, {1, "First"}, {1, "Second"}, {1, "Late"}};
        for (const auto& [classIndex, name] : methods)
        {
            RuntimeInitializeOnLoadManager::ClassMethodInfo method;
            method.m_ClassIndex = classIndex;
            method.m_MethodName = name;
            // The stored order number plays no part.
            method.m_OrderNumber = 100 - static_cast<int32_t>(m_Manager->m_ClassMethodInfos.size());
            // The size is read before this push, so the order numbers run from 100 down to 96.
            m_Manager->m_ClassMethodInfos.push_back(method);
        }
        m_Manager->m_BeforeDerozMethodExecutionOrders.push_back(0);
        m_Manager->m_AfterDerozMethodExecutionOrders.push_back(1);
        // Listing 3 before 2 makes Second run ahead of First, which tells list order apart from
        // table order.
        for (const int32_t index : {3, 2})
            m_Manager->m_BeforeMethodExecutionOrders.push_back(index);
        m_Manager->m_AfterMethodExecutionOrders.push_back(4);
    }

    void TearDown() override
    {
        RuntimeInitializeOnLoadManager::CleanupClass();
        SetRunOnLoadMethodInvoker(nullptr);
        SettingsManagerTest::TearDown();
    }

    // The scene load's two awake steps as the load operation runs them.
    static void AwakeScene(const int loadMode)
    {
        PostLoadQueue queue(MemoryLabel::Serialization);
        EngineCallbackRegistry::Get().beforeSceneAwake.Invoke(0, queue, loadMode);
        gInvokedRunOnLoadMethods.push_back("awake");
        EngineCallbackRegistry::Get().afterSceneAwake.Invoke(0, queue, loadMode);
    }

    RuntimeInitializeOnLoadManager* m_Manager = nullptr;
};

TEST_F(RunOnLoadMethodTests, TheFirstSceneRunsTheListsAroundAwakeInStoredOrder)
{
    // Traced from the lists: {0}, then {3, 2}, then the marker, then {1}, then {4}.
    const std::vector<std::string> expected = {
        "DerozEngine:.EngineHooks.EngineBefore", "Game:Play.Boot.Second", "Game:Play.Boot.First", "awake",
        "DerozEngine:.EngineHooks.EngineAfter",  "Game:Play.Boot.Late"};
    // The second mode expects the same calls again, so one run must not use the lists up.
    for (const int mode : {2, 4})
    {
        gInvokedRunOnLoadMethods.clear();
        AwakeScene(mode);
        EXPECT_EQ(gInvokedRunOnLoadMethods, expected) << mode;
    }
    // Scenes loaded by scripts run nothing.
    for (const int mode : {0, 1})
    {
        gInvokedRunOnLoadMethods.clear();
        AwakeScene(mode);
        EXPECT_EQ(gInvokedRunOnLoadMethods, std::vector<std::string>{"awake"}) << mode;
    }
}

TEST_F(RunOnLoadMethodTests, IndicesOutsideTheirTablesAreSkippedAndTheRestRun)
{
    // A method index past the table, one naming a missing class, a class
    // naming a missing assembly.
    m_Manager->m_BeforeMethodExecutionOrders.clear();
    // -1 and 99 miss the method table; 5 and 6 are the two records added below, whose links break
    // further on. Index 2 stands between bad entries, so its call proves that a skipped entry does
    // not end the loop.
    for (const int32_t index : {-1, 99, 5, 2, 6})
        m_Manager->m_BeforeMethodExecutionOrders.push_back(index);
    RuntimeInitializeOnLoadManager::ClassMethodInfo orphan;
    orphan.m_ClassIndex = 7;
    orphan.m_MethodName = "Orphan";
    m_Manager->m_ClassMethodInfos.push_back(orphan);
    // The copy lands at class index 2, the one the stray method names. Its class name and
    // namespace stay valid, leaving the assembly index as the single broken link.
    m_Manager->m_ClassInfos.push_back(m_Manager->m_ClassInfos[1]);
    m_Manager->m_ClassInfos.back().m_AssemblyNameIndex = 9;
    RuntimeInitializeOnLoadManager::ClassMethodInfo stray;
    stray.m_ClassIndex = 2;
    stray.m_MethodName = "Stray";
    m_Manager->m_ClassMethodInfos.push_back(stray);

    // True selects the lists that run before awake. EngineBefore still appears because its own
    // list was left alone.
    m_Manager->RunInitializeOnLoadMethods(true);
    EXPECT_EQ(gInvokedRunOnLoadMethods,
              (std::vector<std::string>{"DerozEngine:.EngineHooks.EngineBefore", "Game:Play.Boot.First"}));
}

// Each AwakeScene call adds just its marker, once with no manager in the context and once with a
// manager whose lists are empty.
TEST_F(RunOnLoadMethodTests, EmptyListsOrNoManagerInvokeNothing)
{
    SetManagerInContext(kRuntimeInitializeOnLoadManager, nullptr);
    AwakeScene(2);
    RuntimeInitializeOnLoadManager* const empty = Create<RuntimeInitializeOnLoadManager>();
    ASSERT_TRUE(SetManagerInContext(kRuntimeInitializeOnLoadManager, empty));
    AwakeScene(2);
    EXPECT_EQ(gInvokedRunOnLoadMethods, (std::vector<std::string>{"awake", "awake"}));
}

TEST_F(RunOnLoadMethodTests, TheStoredFormRoundTripsWithItsAlignedFields)
{
    const std::vector<uint8_t> bytes = WriteObject(*m_Manager);
    // Strings are padded to 4 and so is the class record's bool: assembly
    // names 28, namespaces 16, class records 4 + 36 + 28, method records
    // 4 + 24 + 24 + 20 + 20 + 16, index arrays 8 + 8 + 12 + 8.
    const size_t expectedSize = 28 + 16 + 68 + 108 + 36;
    // A string costs a 4-byte length plus its padded text: "DerozEngine" takes 4 + 12 and "Game" 4
    // + 4, which with the 4-byte count makes the 28 for assembly names. The whole sum is 256.
    EXPECT_EQ(bytes.size(), expectedSize);

    for (const bool swap : {false, true})
    {
        RuntimeInitializeOnLoadManager* const copy = Create<RuntimeInitializeOnLoadManager>();
        const std::vector<uint8_t> stored =
            WriteObject(*m_Manager, swap ? static_cast<uint32_t>(kTransferOptionSwapBytes) : 0u);
        // The read returns the bytes it consumed, so equality means that nothing was left over.
        if (swap)
            EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(stored, *copy), stored.size());
        else
            EXPECT_EQ(ReadObject<BinaryReadTransfer>(stored, *copy), stored.size());
        // The copy is written without swapping in both passes, so it must match the unswapped
        // bytes even when it was read from swapped ones.
        EXPECT_EQ(WriteObject(*copy), bytes) << swap;
        ASSERT_EQ(copy->m_ClassMethodInfos.size(), 5u);
        EXPECT_STREQ(copy->m_ClassMethodInfos[3].m_MethodName.c_str(), "Second");
        // Method 3 was added when the table held three entries: 100 - 3 = 97.
        EXPECT_EQ(copy->m_ClassMethodInfos[3].m_OrderNumber, 97);
        EXPECT_TRUE(copy->m_ClassInfos[0].m_IsDerozClass);
        EXPECT_EQ(copy->m_ClassInfos[1].m_NumOfMethods, 3);
    }

    TypeTree tree;
    BuildObjectTypeTree(*m_Manager, tree);
    constexpr uint32_t kAlign = 0x4000;
    for (const char* aligned :
         {"m_NamespaceNames", "m_NamespaceIndex", "m_ClassName", "m_MethodIndex", "m_IsDerozClass", "m_MethodName",
          "m_OrderNumber", "m_ClassInfos", "m_ClassMethodInfos", "m_AfterMethodExecutionOrders"})
        EXPECT_NE(MetaFlagsOf(tree, aligned) & kAlign, 0u) << aligned;
    for (const char* unaligned : {"m_AssemblyNameIndex", "m_NumOfMethods", "m_ClassIndex"})
        EXPECT_EQ(MetaFlagsOf(tree, unaligned) & kAlign, 0u) << unaligned;
    EXPECT_NE(MetaFlagsOf(tree, "data", "ClassInfo"), ~0u);
    EXPECT_NE(MetaFlagsOf(tree, "data", "ClassMethodInfo"), ~0u);
}

} // namespace
