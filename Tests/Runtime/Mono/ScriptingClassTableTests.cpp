/*
 * Checks the tables that tie engine class identifiers and native glue code to managed classes. One
 * group of tests reads the core and common class tables after PostLoadSetup, covering absent
 * entries and the replacement of the table by a later setup. The others query a MonoManager in
 * both directions: from an identifier to the nearest wrapper class, and from a class back to its
 * identifier. The manager comes from the shared fixture, and expected classes are looked up by
 * name with ScriptingFindClass, so the table entries are compared with an independent answer.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

namespace
{
using ScriptingClassTableTests = ScriptingGlueTest;

TEST_F(ScriptingClassTableTests, MissingEntriesLogByTheirKindAndAreNull)
{
    // The capture has to exist before PostLoadSetup, because the messages for absent classes and
    // methods are logged while the tables are filled.
    LogCapture log;
    m_MonoManager->PostLoadSetup(4);
    const CoreScriptingClasses* const core = &GetCoreScriptingClasses();

    // WWW is optional: silent; SetupCoroutine is required, and its methods
    // report the missing class as a missing method.
    EXPECT_EQ(core->www, nullptr);
    EXPECT_EQ(CountContaining(log, "WWW"), 0);
    EXPECT_EQ(core->setupCoroutine, nullptr);
    EXPECT_TRUE(core->setupCoroutineInvokeMember.IsNull());
    EXPECT_TRUE(core->setupCoroutineInvokeMoveNext.IsNull());
    EXPECT_EQ(CountContaining(log, "Unable to find type [DerozEngine.dll]DerozEngine.SetupCoroutine"), 1) << log.Text();
    EXPECT_EQ(CountContaining(log, "Unable to find method InvokeMember in [DerozEngine.dll]DerozEngine.SetupCoroutine"),
              1);
    EXPECT_EQ(
        CountContaining(log, "Unable to find method InvokeMoveNext in [DerozEngine.dll]DerozEngine.SetupCoroutine"), 1);

    EXPECT_EQ(core->object, ScriptingFindClass("", "DerozEngine", "Object"));
    EXPECT_EQ(core->monoBehaviour, ScriptingFindClass("", "DerozEngine", "MonoBehaviour"));
    EXPECT_FALSE(core->unhandledExceptionHandlerRegisterUECatcher.IsNull());

    // The common classes are checked against each other as well as by name: the engine image must
    // be the image that holds Object, and the float array class must be the rank 1 array of the
    // table's own float entry.
    const CommonScriptingClasses& common = m_MonoManager->GetCommonClasses();
    EXPECT_EQ(common.engineImage, ScriptingClassGetImage(core->object));
    EXPECT_EQ(common.int32, ScriptingFindClass("", "System", "Int32"));
    EXPECT_EQ(common.iEnumerator, ScriptingFindClass("", "System.Collections", "IEnumerator"));
    EXPECT_EQ(common.floatSingleArray, ScriptingArrayClassOf(common.floatSingle, 1));
    EXPECT_FALSE(common.iEnumeratorMoveNext.IsNull());
}

TEST_F(ScriptingClassTableTests, TheCoreTableIsBuiltOnceAndReplacedByALaterSetUp)
{
    // Addresses identify the table here. Two reads without a setup in between must give the same
    // one, and a further PostLoadSetup must give another. After that setup the old pointer is
    // compared but no longer dereferenced, so keep it that way when adding checks.
    const CoreScriptingClasses* const first = &GetCoreScriptingClasses();
    EXPECT_EQ(&GetCoreScriptingClasses(), first);
    {
        LogCapture quiet;
        m_MonoManager->PostLoadSetup(4);
    }
    const CoreScriptingClasses* const rebuilt = &GetCoreScriptingClasses();
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(rebuilt->object, ScriptingFindClass("", "DerozEngine", "Object"));
}

TEST_F(ScriptingClassTableTests, EngineClassesMapToTheirNearestMappedWrapperClass)
{
    struct Case
    {
        int32_t classID;
        const char* wrapper;
    };
    // A class without a wrapper takes that of its closest ancestor that has one. Identifier 224
    // therefore answers Transform and 33 answers Component, while a manager class climbs to the
    // root and answers Object.
    const Case cases[] = {
        {Object::kClassID, "Object"},
        {Deroz::GameObject::kClassID, "GameObject"},
        {Transform::kClassID, "Transform"},
        {224, "Transform"},                       // RectTransform: no wrapper of its own
        {33, "Component"},                        // MeshFilter
        {50, "Rigidbody2D"},                      // a wrapper implementing an interface
        {kMonoBehaviourClassID, "MonoBehaviour"}, // a script component
        {DelayedCallManager::kClassID, "Object"}, // a manager: no wrapper up to the root
        {MonoScript::kClassID, "Object"},
    };
    for (const Case& test : cases)
    {
        ScriptingClass const klass = m_MonoManager->GetScriptingClassForClassID(test.classID);
        ASSERT_NE(klass, nullptr) << test.classID;
        EXPECT_STREQ(ScriptingClassGetName(klass), test.wrapper) << test.classID;
    }
    // Identifiers outside the table answer null.
    for (const int32_t classID : {-1, 4000, static_cast<int32_t>(kScriptingClassIDInt32)})
        EXPECT_EQ(m_MonoManager->GetScriptingClassForClassID(classID), nullptr) << classID;
}

TEST_F(ScriptingClassTableTests, WrapperAndValueClassesMapBackToTheirIdentifiers)
{
    struct Case
    {
        const char* nameSpace;
        const char* name;
        int32_t classID;
    };
    // The reverse lookup covers wrappers and value types such as Int32. Player and String have no
    // identifier of their own and give -1; unlike the forward lookup, Player is not resolved to a
    // mapped base class.
    const Case cases[] = {
        {"DerozEngine", "Object", Object::kClassID},
        {"DerozEngine", "Transform", Transform::kClassID},
        {"DerozEngine", "Component", Deroz::Component::kClassID},
        {"DerozEngine", "Collision", kScriptingClassIDCollision},
        {"System", "Int32", kScriptingClassIDInt32},
        {"System", "Boolean", kScriptingClassIDBoolean},
        {"System", "Single", kScriptingClassIDSingle},
        {"", "Player", -1},
        {"System", "String", -1},
    };
    for (const Case& test : cases)
    {
        ScriptingClass const klass = ScriptingFindClass("", test.nameSpace, test.name);
        ASSERT_NE(klass, nullptr) << test.name;
        EXPECT_EQ(m_MonoManager->GetClassIDForScriptingClass(klass), test.classID) << test.name;
    }
}

TEST_F(ScriptingClassTableTests, EachManagerAnswersFromItsOwnTableAsLastBuilt)
{
    ScriptingClass const transform = ScriptingFindClass("", "DerozEngine", "Transform");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(m_MonoManager->GetClassIDForScriptingClass(transform), Transform::kClassID);
    // Creating a second manager must neither fill its own table nor disturb the first one's. The
    // same class is therefore asked of both: -1 from the new manager, the Transform identifier
    // from the old, and the identifier from both kinds of table once
    // RebuildClassIDToScriptingClass has run.
    MonoManager* const other = Create<MonoManager>(MonoManager::kClassID);
    EXPECT_EQ(other->GetClassIDForScriptingClass(transform), -1) << "its table is not built yet";
    EXPECT_EQ(m_MonoManager->GetClassIDForScriptingClass(transform), Transform::kClassID);
    {
        LogCapture quiet;
        other->RebuildClassIDToScriptingClass();
    }
    EXPECT_EQ(other->GetClassIDForScriptingClass(transform), Transform::kClassID) << "built since";
}
} // namespace
