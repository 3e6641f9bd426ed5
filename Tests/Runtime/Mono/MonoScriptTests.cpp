/*
 * Checks how a script class becomes a cache of its message methods, and how script and manager
 * objects resolve, register, save and load. Caches are counted by reference: a test that gets one
 * through CacheOf has to release it. Scripts are searched by name or class in the fixture's
 * m_MonoManager, the state these tests share with the scripts they make. The data tests write an
 * object to bytes, read them into a fresh object and compare the fields, and one also reads data
 * in an older layout.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

namespace
{
using MonoScriptTests = ScriptingGlueTest;

// A script as data of version 1 stored it: the assembly by identifier.
struct VersionOneScript
{
    TempString m_Name;
    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    TempString m_ClassName;
    TempString m_Namespace;
    TempString m_AssemblyIdentifier;
    bool m_IsEditorScript = false;

    static const char* GetTypeString() { return "MonoScript"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these lines is the layout of the old data; the conversion test builds its
        // type tree from this same method.
        TRANSFER(m_Name);
        TRANSFER(m_ExecutionOrder);
        TRANSFER(m_PropertiesHash);
        TRANSFER(m_ClassName);
        TRANSFER(m_Namespace);
        TRANSFER(m_AssemblyIdentifier);
        TRANSFER(m_IsEditorScript);
    }
};

// The class's cache, with a reference the test releases.
MonoScriptCache* CacheOf(ScriptingClass klass)
{
    // A null class gets a cache as well, of kind kScriptKindClassNotFound, so callers can ask for
    // the kind without a check of their own.
    return MonoScriptCache::GetOrCreate(klass, nullptr);
}

TEST_F(MonoScriptTests, ACoroutineStartFillsTheCoroutineEntryOnly)
{
    MonoScriptCache* const cache = CacheOf(ScriptClass("", "CoroutineStart"));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetScriptKind(), kScriptKindBehaviour);
    // A Start that is a coroutine has an entry of its own and leaves the plain one null, so code
    // that looks only at kScriptMessageStart would miss it.
    EXPECT_FALSE(cache->GetMethod(kScriptMessageCoroutineStart).IsNull());
    EXPECT_TRUE(cache->GetMethod(kScriptMessageStart).IsNull());
    EXPECT_FALSE(cache->GetMethod(kScriptMessageUpdate).IsNull());
    // The table has a slot for each fixed message and each message of the handler, whether or not
    // the class has the method; a missing method is a null entry, not a shorter table.
    EXPECT_EQ(cache->GetMethodCount(), kScriptMessageFixedCount + GetMessageHandler()->GetMessageCount());
    cache->Release();
}

TEST_F(MonoScriptTests, MalformedMessageMethodsAreDroppedWithTheirErrors)
{
    LogCapture log;
    MonoScriptCache* const cache = CacheOf(ScriptClass("", "Malformed"));
    ASSERT_NE(cache, nullptr);
    const int32_t collisionEnter = GetMessageHandler()->GetMessageID("OnCollisionEnter");
    // The ID is added to a base index below, so a negative one would read the slot of some other
    // message.
    ASSERT_GE(collisionEnter, 0);

    EXPECT_TRUE(cache->GetMethod(kScriptMessageUpdate).IsNull());
    EXPECT_TRUE(cache->GetMethod(kScriptMessageAwake).IsNull());
    EXPECT_TRUE(cache->GetMethod(kScriptMessageFirstEngineMessage + collisionEnter).IsNull());
    // A well-formed method of the same class is kept: one malformed method does not cost the
    // script its others.
    EXPECT_FALSE(cache->GetMethod(kScriptMessageLateUpdate).IsNull());

    const char* const expected[] = {
        "Script error (Malformed): Update() can not be a coroutine.",
        "Script error (Malformed): Awake() can not take parameters.",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
        "ignored.",
    };
    // Each error has to appear exactly once, so a method reported twice fails as well.
    for (const char* text : expected)
        EXPECT_EQ(CountContaining(log, text), 1) << text << "\n" << log.Text();
    cache->Release();
}

TEST_F(MonoScriptTests, ScriptKindsAndTheirStatusMessages)
{
    struct Case
    {
        ScriptingClass klass;
        int kind;
        const char* message;
    };
    const Case cases[] = {
        {ScriptClass("", "Player"), kScriptKindBehaviour, ""},
        {ScriptClass("Game", "Settings"), kScriptKindScriptableObject, ""},
        {ScriptClass("", "Generic`1"), kScriptKindGeneric,
         "The class named 'Generic`1' is generic. Generic MonoBehaviours are not supported!"},
        {ScriptClass("", "Plain"), kScriptKindNotDerived,
         "The class named 'Plain' is not derived from MonoBehaviour or ScriptableObject!"},
        {nullptr, kScriptKindClassNotFound, "The referenced script on this Behaviour is missing!"},
    };
    for (const Case& test : cases)
    {
        MonoScriptCache* const cache = CacheOf(test.klass);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->GetScriptKind(), test.kind);
        // The null class of the last case has no name to ask for.
        const char* const name = test.klass != nullptr ? ScriptingClassGetName(test.klass) : "";
        // The two usable kinds, behaviour and scriptable object, give an empty message.
        EXPECT_EQ(MonoScriptCache::GetStatusMessage(cache->GetScriptKind(), name), test.message);
        cache->Release();
    }
    // No cache of the abstract kind is made here; only its message is checked, with the name it
    // falls back on.
    EXPECT_EQ(MonoScriptCache::GetStatusMessage(kScriptKindAbstract, ""),
              "The class named 'Unknown' is abstract. The script class can't be abstract!");
}

TEST_F(MonoScriptTests, TwoBehavioursShareOneCacheThatGoesWithThem)
{
    ScriptingClass const player = ScriptClass("", "Player");
    Deroz::GameObject* first = MakeGameObject("First", {});
    Deroz::GameObject* second = MakeGameObject("Second", {});
    Deroz::Component* const firstBehaviour = FakeAddComponent(*first, kMonoBehaviourClassID);
    Deroz::Component* const secondBehaviour = FakeAddComponent(*second, kMonoBehaviourClassID);
    FakeScriptComponents::UseClass(*firstBehaviour, player, nullptr);
    FakeScriptComponents::UseClass(*secondBehaviour, player, nullptr);

    // Unlike the helper CacheOf above, this adds no reference, as the count of 3 below shows, so
    // there is nothing to release.
    MonoScriptCache* const cache = FakeScriptComponents::CacheOf(*firstBehaviour);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(FakeScriptComponents::CacheOf(*secondBehaviour), cache);
    // The registry finds caches by this hash of the key built from the class, and the cache
    // carries the same value.
    const uint32_t key = MonoScriptCache::HashKey(MonoScriptCache::BuildKey(player));
    EXPECT_EQ(cache->GetNameHash(), key);
    EXPECT_EQ(m_MonoManager->FindScriptCache(key), cache);
    EXPECT_EQ(cache->GetReferenceCount(), 3); // two behaviours and the registry

    // Takes one reference away, from 3 to 2; the second behaviour and the registry still hold the
    // cache.
    FakeDestroyObjectWithChecks(first, 0);
    EXPECT_EQ(m_MonoManager->FindScriptCache(key), cache);
    EXPECT_EQ(cache->GetReferenceCount(), 2);
    // With the last behaviour the registry's entry goes too, so the cache pointer is not used past
    // this point.
    FakeDestroyObjectWithChecks(second, 0);
    EXPECT_EQ(m_MonoManager->FindScriptCache(key), nullptr);
}

TEST_F(MonoScriptTests, ScriptsResolveToTheirClassAndAreFoundByName)
{
    // MakeScript takes the class name first and the namespace second; ScriptClass takes them the
    // other way round.
    MonoScript* const script = MakeScript("Settings", "Game");
    EXPECT_EQ(script->GetClass(), ScriptClass("Game", "Settings"));
    EXPECT_EQ(script->GetScriptKind(), kScriptKindScriptableObject);
    EXPECT_EQ(script->GetFullClassName(), "Game.Settings");
    EXPECT_EQ(m_MonoManager->FindMonoScriptByName("Settings"), script);
    EXPECT_EQ(m_MonoManager->FindMonoScriptForClass(ScriptClass("Game", "Settings")), script);

    // A script whose class does not exist is still made and registered; it only resolves to no
    // class.
    MonoScript* const missing = MakeScript("NoSuchScript");
    EXPECT_EQ(missing->GetClass(), nullptr);
    EXPECT_EQ(missing->GetScriptKind(), kScriptKindClassNotFound);

    // Registry entries whose script is gone are dropped as the finders pass.
    const size_t registered = m_MonoManager->GetRegisteredScriptCount();
    DestroyObjectNow(missing);
    EXPECT_EQ(m_MonoManager->FindMonoScriptByName("NoSuchScript"), nullptr);
    EXPECT_EQ(m_MonoManager->GetRegisteredScriptCount(), registered - 1);

    // Goes the other way, from a class to a new script, which gets its assembly name from the
    // class.
    MonoScript* const created = CreateMonoScriptForClass(ScriptClass("", "Player"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetAssemblyName(), "Assembly-CSharp.dll");
    EXPECT_EQ(created->GetClass(), ScriptClass("", "Player"));
}

TEST_F(MonoScriptTests, AScriptReadFromAFileIsFoundByNameOnceLoaded)
{
    MonoScript* const written = MakeScript("Settings", "Game");
    const std::vector<uint8_t> bytes = WriteObject(*written);
    // With the original gone, the searches below can only find the script that was read.
    DestroyObjectNow(written);

    MonoScript* const read = Create<MonoScript>(MonoScript::kClassID);
    // The result is the number of bytes consumed; being equal to the size, it shows that nothing
    // was left unread.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *read), bytes.size());
    EXPECT_EQ(m_MonoManager->FindMonoScriptByName("Settings"), nullptr);
    // Reading the data alone does not register the script. This step does, which is why the same
    // search fails before it and succeeds after it.
    read->PostLoadSetup(0);
    EXPECT_EQ(m_MonoManager->FindMonoScriptByName("Settings"), read);
    EXPECT_EQ(m_MonoManager->FindMonoScriptForClass(ScriptClass("Game", "Settings")), read);
}

TEST_F(MonoScriptTests, ScriptDataRoundTripsAndOldAssemblyIdentifiersConvert)
{
    MonoScript* const written = MakeScript("Player");
    written->SetName("Player");
    written->SetExecutionOrder(-50);
    const std::vector<uint8_t> bytes = WriteObject(*written);

    MonoScript* const read = Create<MonoScript>(MonoScript::kClassID);
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *read), bytes.size());
    EXPECT_STREQ(read->GetName(), "Player");
    EXPECT_EQ(read->GetExecutionOrder(), -50);
    EXPECT_EQ(read->GetScriptClassName(), "Player");
    EXPECT_EQ(read->GetAssemblyName(), "Assembly-CSharp.dll");
    EXPECT_TRUE(read->GetScriptText().empty());

    TypeTree tree;
    BuildObjectTypeTree(*written, tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 4);
    const std::string dump = DumpTypeTree(tree);
    EXPECT_NE(dump.find("string m_AssemblyName"), std::string::npos) << dump;
    // The script text is not part of the data, which is why it is empty after reading. The
    // trailing space keeps longer field names that begin the same way from matching.
    EXPECT_EQ(dump.find("m_Script "), std::string::npos) << dump;

    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // The two special identifiers map to a fixed assembly and also replace the stored namespace.
    // Any other is wrapped, so "Game" becomes "Assembly - Game.dll", and its namespace stays
    // "Kept".
    const Case cases[] = {
        {"Deroz Engine Special", "DerozEngine.dll", "DerozEngine"},
        {"Deroz Editor Special", "DerozEditor.dll", "DerozEditor"},
        {"Game", "Assembly - Game.dll", "Kept"},
    };
    for (const Case& test : cases)
    {
        VersionOneScript old;
        old.m_ClassName = "Player";
        old.m_Namespace = "Kept";
        old.m_AssemblyIdentifier = test.identifier;
        TypeTree oldTree;
        TypeTreeBuildTransfer build(oldTree, kTransferOptionsNone, &old, sizeof(old));
        build.BeginTransfer(CommonString::kBase, "MonoScript", &old, kNoTransferMetaFlags);
        // Marks the tree as version 1 while its root is still open.
        build.SetVersion(1);
        old.Transfer(build);
        build.EndTransfer();

        MonoScript* const converted = Create<MonoScript>(MonoScript::kClassID);
        // The old tree goes along with the bytes, because it describes the layout they were
        // written in.
        ReadObjectConverted(oldTree, WriteBinary(old), *converted);
        EXPECT_EQ(converted->GetAssemblyName(), test.assembly) << test.identifier;
        EXPECT_EQ(converted->GetNameSpace(), test.nameSpace) << test.identifier;
        EXPECT_EQ(converted->GetScriptClassName(), "Player");
    }
}

TEST_F(MonoScriptTests, ManagerDataRoundTripsAndEmptyAssemblyNamesKeepTheirIndex)
{
    MonoScript* const script = MakeScript("Player");
    m_MonoManager->SetAssemblyNames({"DerozEngine.dll", "", "Missing.dll", "Assembly-CSharp.dll"});
    // The counter is static and may already hold earlier registrations, so only the rise by one is
    // checked.
    const int registrations = GlueTests::Engine::UnhandledExceptionHandler::s_Registrations;
    {
        LogCapture quiet;
        m_MonoManager->PostLoadSetup(4);
    }
    EXPECT_EQ(GlueTests::Engine::UnhandledExceptionHandler::s_Registrations, registrations + 1);
    ASSERT_EQ(m_MonoManager->GetAssemblyCount(), 4);
    // Empty and unknown names keep their slots with a null image, so "Assembly-CSharp.dll" stays
    // at index 3 and does not move up to 1. Anything that stores an assembly index relies on that.
    EXPECT_NE(m_MonoManager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(m_MonoManager->GetAssemblyImage(1), nullptr);
    EXPECT_EQ(m_MonoManager->GetAssemblyImage(2), nullptr);
    ScriptingImage const scripts = m_MonoManager->GetAssemblyImage(3);
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(m_MonoManager->GetAssemblyIndexFromImage(scripts), 3);
    // Slots 1 and 2 hold null images, yet a null image matches neither of them and gives -1.
    EXPECT_EQ(m_MonoManager->GetAssemblyIndexFromImage(nullptr), -1);
    EXPECT_EQ(ScriptingClassGetImage(ScriptClass("", "Player")), scripts);

    const std::vector<uint8_t> bytes = WriteObject(*m_MonoManager);
    MonoManager* const read = Create<MonoManager>(MonoManager::kClassID);
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *read), bytes.size());
    ASSERT_EQ(read->GetRegisteredScriptCount(), m_MonoManager->GetRegisteredScriptCount());
    // The manager stores references to its scripts, not copies, so the second manager finds the
    // very same object.
    EXPECT_EQ(read->FindMonoScriptByName("Player"), script);
    // The empty name survives the round trip too, which keeps the indices after it unchanged.
    EXPECT_STREQ(read->GetAssemblyName(1), "");
    EXPECT_STREQ(read->GetAssemblyName(3), "Assembly-CSharp.dll");

    TypeTree tree;
    BuildObjectTypeTree(*m_MonoManager, tree);
    const std::string dump = DumpTypeTree(tree);
    EXPECT_NE(dump.find("set m_Scripts"), std::string::npos) << dump;
    EXPECT_NE(dump.find("PPtr<MonoScript> data"), std::string::npos) << dump;
    EXPECT_NE(dump.find("vector m_AssemblyNames"), std::string::npos) << dump;
}
} // namespace
