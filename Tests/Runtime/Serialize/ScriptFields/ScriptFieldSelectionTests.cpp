/*
 * Checks which fields of a script class get a serialization command, in what order, and how the
 * resulting lists are cached. ListFor returns the list for a class and key, and CommandNames turns
 * it into names, indented by two spaces per nested level. A first request builds one table with a
 * list for each cached kind and publishes it in the class's cache slot; later requests reuse it.
 * That is why messages logged during a build are counted per kind, and why the log capture has to
 * be open before the first request.
 */
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestSupport.h"

#include <thread>

#include "Runtime/Serialize/ScriptFields/ScriptFieldCommandBuilder.h"
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

namespace
{
using namespace ScriptFieldTests;
using Names = std::vector<std::string>;

class ScriptFieldSelectionTests : public ScriptFieldTest
{
protected:
    // Messages logged while the script's cache is built.
    std::vector<std::string> BuildCacheLogging(ManagedClass* klass)
    {
        // Opened before ListFor, because messages appear only while the table is built; a call
        // that finds a finished table logs none.
        ErrorLogCapture log;
        ListFor(klass, kWriteKey);
        return log.Messages();
    }
};

const char* const kDepthMessagePrefix = "Serialization depth limit exceeded at '";

// Counts messages that start with the prefix. Searching backwards from position 0 can match
// nowhere else, so a prefix further inside a message counts as 0.
size_t CountPrefix(const std::vector<std::string>& messages, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& message : messages)
        count += message.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// The fields left out of FilterScript are the unmarked private, the static, the init-only, the
// NonSerialized and the literal one, and the one with a backing field's name.
TEST_F(ScriptFieldSelectionTests, FilterKeepsPublicAndSerializeFieldOnlyInDeclarationOrder)
{
    // Every cached kind selects the same fields.
    for (const ScriptCommandKey key : {kReadKey, kWriteKey, kTypeTreeKey})
        EXPECT_EQ(CommandNames(ListFor(FilterScript::s_Class, key)), (Names{"m_Public", "m_Marked"}));
}

TEST_F(ScriptFieldSelectionTests, BaseClassFieldsComeFirstAndPrivateOnesFollowTheirOwnClass)
{
    EXPECT_EQ(CommandNames(ListFor(OrderDerived::s_Class, kWriteKey)), (Names{"m_B", "m_C"}));
    // SerializePrivateVariables on the derived class reaches its own private
    // field, not its base's, which needs SerializeField.
    EXPECT_EQ(CommandNames(ListFor(PrivateVariablesScript::s_Class, kWriteKey)), (Names{"m_BaseMarked", "m_Private"}));
}

TEST_F(ScriptFieldSelectionTests, NestedClassesFlattenTheirBasesDelegatesAndOwnTypeFieldsAreLeftOut)
{
    // m_Plain lists its fields from the root base down. Under m_Node just m_Value remains, since
    // m_Next has the node's own type and m_Callback is a delegate.
    EXPECT_EQ(CommandNames(ListFor(SelfScript::s_Class, kWriteKey)),
              (Names{"m_Plain", "  m_A", "  m_B2", "  m_C2", "m_Node", "  m_Value", "m_Other"}));
}

TEST_F(ScriptFieldSelectionTests, ListsAreArraysButArraysOfArraysAndForeignListsAreNot)
{
    const ScriptFieldCommandArray& list = ListFor(ArrayKindsScript::s_Class, kWriteKey);
    // m_Jagged, m_Rectangular and m_ListOfArrays are registered as well but get no command.
    EXPECT_EQ(CommandNames(list), (Names{"m_List", "m_Foreign", "  m_Count"}));
    EXPECT_NE(list[0].payload.elementCommand, nullptr) << "List<int> is an array command";
    EXPECT_EQ(list[1].payload.childCount, 1) << "a List`1 of another assembly is a nested class";
}

TEST_F(ScriptFieldSelectionTests, NineNestedLevelsStopAtEightWithOneMessagePerCacheBuild)
{
    const std::vector<std::string> messages = BuildCacheLogging(ChainScript::s_Class);
    ASSERT_EQ(CountPrefix(messages, kDepthMessagePrefix), 1u);
    EXPECT_EQ(messages[0], "Serialization depth limit exceeded at 'ScriptFieldTests::Chain8'. There may be an object "
                           "composition cycle in one or more of your serialized classes.");

    // Chain8 keeps its int but loses its array and class fields.
    Names expected{"m_First"};
    std::string indent = "  ";
    // Levels 1 to 7 add three names each and level 8 adds one, so with m_First the list has 1 + 7
    // * 3 + 1 = 23 names.
    for (int level = 1; level <= 8; ++level, indent += "  ")
    {
        expected.push_back(indent + "m_Value");
        if (level < 8)
        {
            expected.push_back(indent + "m_Values");
            expected.push_back(indent + "m_Next");
        }
    }
    EXPECT_EQ(CommandNames(ListFor(ChainScript::s_Class, kReadKey)), expected);
}

TEST_F(ScriptFieldSelectionTests, SelfReferenceThroughAListStopsAtEightOncePerCachedKind)
{
    // A class that contains itself is reported by each list of the table, unlike the chain above,
    // which is reported once for the whole table.
    EXPECT_EQ(CountPrefix(BuildCacheLogging(TreeScript::s_Class), kDepthMessagePrefix),
              static_cast<size_t>(kCachedScriptTransferKindCount));

    // m_Roots, then one TreeNode level per depth: eight m_Value, seven m_Children.
    const Names names = CommandNames(ListFor(TreeScript::s_Class, kWriteKey));
    // Searches inside the name because nested names start with their indent.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.find("m_Value") != std::string::npos; }),
              8);
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.find("m_Children") != std::string::npos; }),
              7);
}

TEST_F(ScriptFieldSelectionTests, EnumsOverOtherTypesAreReportedPerListBuildAndGetNoCommand)
{
    const std::string single = "Unsupported enum type 'System.Int16' used for field 'm_Short' in class 'EnumScript'";
    const std::string element = "Unsupported enum type 'System.Int16' used for field 'm_Shorts' in class 'EnumScript'";
    const std::vector<std::string> messages = BuildCacheLogging(EnumScript::s_Class);
    // The enum field and the array of the same enum are reported separately, each under its own
    // field name, once per list.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), single), kCachedScriptTransferKindCount);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), element), kCachedScriptTransferKindCount);
    EXPECT_EQ(CommandNames(ListFor(EnumScript::s_Class, kWriteKey)), (Names{"m_Int", "m_Byte"}));

    // The byte-swapped read builds its list for every object it reads.
    EnumScript* const script = New<EnumScript>();
    const std::vector<uint8_t> bytes(16, 0);
    for (int read = 1; read <= 2; ++read)
    {
        // A new capture for each read, so the count of one holds per read and not for both
        // together.
        ErrorLogCapture log;
        Read<SwappedBinaryReadTransfer>(bytes, script, EnumScript::s_Class);
        EXPECT_EQ(log.Count(single), 1u);
    }
}

TEST_F(ScriptFieldSelectionTests, CallbacksRunBeforeWritesAfterReadsAndNeverForTypeTrees)
{
    CallbackOuter* const outer = New<CallbackOuter>();
    const std::vector<uint8_t> bytes = Write(outer, CallbackOuter::s_Class);
    EXPECT_EQ(CallbackJournal(), (Names{"outer before", "inner before"})) << "a null nested field is created first";

    // The journal outlives a transfer, so it is emptied before each step that is checked.
    CallbackJournal().clear();
    Read<BinaryReadTransfer>(bytes, New<CallbackOuter>(), CallbackOuter::s_Class);
    // An object's callback runs after its contents are read, so the nested object comes first, the
    // reverse of the write order.
    EXPECT_EQ(CallbackJournal(), (Names{"inner after", "outer after"}));

    CallbackJournal().clear();
    DumpTree(CallbackOuter::s_Class, outer);
    EXPECT_TRUE(CallbackJournal().empty());
}

TEST_F(ScriptFieldSelectionTests, ACallbackThatThrowsIsLoggedAndTheReadGoesOn)
{
    ThrowingScript* const source = New<ThrowingScript>();
    source->m_After = 41;
    const std::vector<uint8_t> bytes = Write(source, ThrowingScript::s_Class);

    ThrowingScript* const target = New<ThrowingScript>();
    // Opened after the write, so the single message comes from the read.
    ErrorLogCapture log;
    Read<BinaryReadTransfer>(bytes, target, ThrowingScript::s_Class);
    EXPECT_EQ(log.Messages().size(), 1u) << "the exception is logged once";
    // m_After is registered behind m_First, so its value shows that the exception did not cut the
    // read short.
    EXPECT_EQ(target->m_After, 41);
}

TEST_F(ScriptFieldSelectionTests, TwoThreadsBuildingOneCacheEndWithOneTable)
{
    static int s_Builds = 0;
    s_Builds = 0;
    const ScriptCommandCacheBuiltCallback countBuild = [](ScriptingClass, ScriptCommandCache*, bool*) { ++s_Builds; };
    GetScriptCommandCacheBuiltCallbacks().Register(countBuild);

    // Fetched before the threads start, so they compete for the command table and not for the
    // script cache itself.
    MonoScriptCache* const cache = CacheFor(EveryTypeScript::s_Class);
    const ScriptFieldCommandArray* lists[2] = {};
    std::thread first(
        [&]
        {
            bool reported = false;
            lists[0] = GetScriptCommandList(cache, kReadKey, reported);
        });
    std::thread second(
        [&]
        {
            bool reported = false;
            lists[1] = GetScriptCommandList(cache, kReadKey, reported);
        });
    // Both threads must have finished before the test reads lists or removes the callback they may
    // still call.
    first.join();
    second.join();
    GetScriptCommandCacheBuiltCallbacks().Unregister(countBuild);

    ASSERT_NE(lists[0], nullptr);
    EXPECT_EQ(lists[0], lists[1]);
    // More than one build is accepted, as both threads may start one; what counts is that they end
    // up with the same list.
    EXPECT_GE(s_Builds, 1);
    bool reported = false;
    EXPECT_EQ(GetScriptCommandList(cache, kReadKey, reported), lists[0]) << "later transfers reuse the table";
}

TEST_F(ScriptFieldSelectionTests, ScriptingCleanupFreesEveryCacheAndALaterTransferBuildsAgain)
{
    MonoScriptCache* const cache = CacheFor(FilterScript::s_Class);
    ListFor(FilterScript::s_Class, kWriteKey);
    // One request is enough to publish the whole table in the slot.
    ASSERT_NE(cache->GetScriptCommandCacheSlot().load(), nullptr);

    DestroyAllScriptCommandCaches();
    EXPECT_EQ(cache->GetScriptCommandCacheSlot().load(), nullptr);
    EXPECT_EQ(CommandNames(ListFor(FilterScript::s_Class, kWriteKey)), (Names{"m_Public", "m_Marked"}));
}

TEST_F(ScriptFieldSelectionTests, CacheBuildsItsFiveListsInKindOrder)
{
    MonoScriptCache* const cache = CacheFor(FilterScript::s_Class);
    ListFor(FilterScript::s_Class, kWriteKey);
    const ScriptCommandCache* const table = cache->GetScriptCommandCacheSlot().load();
    ASSERT_NE(table, nullptr);

    // Binary read, binary write, type-tree build, pointer remap of references, converting read.
    const std::vector<std::pair<int, int>> expected{{1, 0}, {3, 0}, {6, 0}, {7, 1}, {5, 0}};
    std::vector<std::pair<int, int>> keys;
    // Goes up to usedSlotCount, so slots that hold no list are not looked at. Of the expected keys
    // just the pointer remap, {7, 1}, is limited to references.
    for (int slot = 0; slot < table->usedSlotCount; ++slot)
        keys.emplace_back(table->slots[slot].key.kind, table->slots[slot].key.referencesOnly);
    EXPECT_EQ(keys, expected);
}

TEST_F(ScriptFieldSelectionTests, WithoutAScriptCacheEachTransferBuildsItsOwnList)
{
    FilterScript* const script = New<FilterScript>();
    script->m_Public = 7;
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&cache);
    TransferScriptFields(transfer, script, FilterScript::s_Class, nullptr);
    // The writer is ended before the cache is asked for its length.
    transfer.GetCachedWriter().End();
    // FilterScript has two selected fields, m_Public and m_Marked, of four bytes each: 4 + 4 = 8.
    EXPECT_EQ(cache.GetFileLength(), 8u);
}
} // namespace
