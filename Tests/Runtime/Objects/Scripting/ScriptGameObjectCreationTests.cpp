/*
 * Drives the script-side creation of game objects and components against fake player and scripting
 * hooks. The fakes write the create, add and MonoScript requests to one journal, which lets the
 * tests check arguments and call order together, while a fake wrapper factory keeps its last
 * wrapper for comparison with the returned one. SetUp registers the managed classes before the
 * hooks go in and empties the journal and the script set. Tests that add components clear the
 * journal again once their game object exists.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Objects/Scripting/ScriptGameObjectCreation.h"

namespace ScriptCreationTests
{
class PlayerScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()
};

// Named like an engine class, not a script.
class ManagedRigidbody2D : public DerozEngine::Object
{
    DEROZ_MANAGED_CLASS()
};

class Nope : public DerozEngine::Object
{
    DEROZ_MANAGED_CLASS()
};

void RegisterScriptCreationImage()
{
    // SetUp runs for each test, but the image and its classes stay registered for the whole
    // process, so the guard lets this happen once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("ScriptCreationTests", "Assembly-CSharp.dll");
    RegisterManagedClass<PlayerScript>(image, "Game", "PlayerScript").Parent(DerozEngine::MonoBehaviour::s_Class);
    RegisterManagedClass<ManagedRigidbody2D>(image, "Game.Physics", "Rigidbody2D").Parent(DerozEngine::Object::s_Class);
    RegisterManagedClass<Nope>(image, "Game", "Nope").Parent(DerozEngine::Object::s_Class);
}
} // namespace ScriptCreationTests

namespace
{
using namespace ScriptCreationTests;

// What the fake player and scripting layers were asked, in order.
std::vector<std::string> s_CreationJournal;
// Classes that count as having a MonoScript. FakeCreateMonoScript adds to the set and
// FakeHasMonoScript looks in it, which is how a second add finds the script made by the first.
std::set<ScriptingClass> s_Scripts;
bool s_RefuseComponents = false;
ScriptingObject s_LastWrapper = nullptr;
// Set in SetUp, this lets the free function FakeCreateGameObject reach MakeGameObject.
Deroz::GameObject* (*s_MakeGameObject)(const char* name) = nullptr;

Deroz::GameObject* FakeCreateGameObject(const char* name, const char* const* components, const int count)
{
    // For the name "Player" and the single component Transform the entry reads: create 'Player'
    // Transform.
    std::string entry = std::string("create '") + name + "'";
    for (int index = 0; index < count; ++index)
        entry += std::string(" ") + components[index];
    s_CreationJournal.push_back(entry);
    return s_MakeGameObject(name);
}

Object* FakeAddScriptComponent(Deroz::GameObject& gameObject, const int32_t classID, ScriptingClass scriptClass,
                               EngineString& error)
{
    // Written before the refusal check, so a refused request is journaled too.
    s_CreationJournal.push_back("add " + std::to_string(classID) + (scriptClass != nullptr ? " script" : ""));
    if (s_RefuseComponents)
    {
        error = "refused by the rules";
        return nullptr;
    }
    return FakeAddComponent(gameObject, classID);
}

bool FakeHasMonoScript(ScriptingClass klass)
{
    return s_Scripts.count(klass) != 0;
}

void FakeCreateMonoScript(ScriptingClass klass)
{
    s_CreationJournal.push_back(std::string("MonoScript ") + ScriptingClassGetName(klass));
    s_Scripts.insert(klass);
}

ScriptingObject FakeWrapperFactory(Object*)
{
    // The native object is ignored and the wrapper stays unbound; the tests use only its identity.
    s_LastWrapper = ScriptingObjectNew(DerozEngine::Object::s_Class);
    return s_LastWrapper;
}

class ScriptGameObjectCreationTests : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        // The classes registered here name engine classes as parents through s_Class, so the
        // engine image has to be registered first.
        RegisterScriptCreationImage();
        RebuildCoreScriptingClasses();
        SceneObjectTest::SetUp();
        s_CreationJournal.clear();
        s_Scripts.clear();
        s_RefuseComponents = false;
        SetScriptGameObjectCreationHooks(
            {&FakeCreateGameObject, &FakeAddScriptComponent, &FakeHasMonoScript, &FakeCreateMonoScript});
        SetScriptingWrapperFactory(&FakeWrapperFactory);
        // The lambda captures nothing and therefore converts to a plain function pointer.
        s_MakeGameObject = [](const char* name) { return MakeGameObject(name, {}); };
    }

    void TearDown() override
    {
        // Hooks and factory are removed first, so the base teardown runs without the fakes.
        SetScriptGameObjectCreationHooks({});
        SetScriptingWrapperFactory(nullptr);
        SceneObjectTest::TearDown();
    }

    template <class T>
    static ScriptingSystemType TypeOfClass()
    {
        return ScriptingClassGetSystemType(T::s_Class);
    }
};

TEST_F(ScriptGameObjectCreationTests, ANullNameGivesTheDefaultNameAndAnEmptyOneStaysEmpty)
{
    Deroz::GameObject* const unnamed = CreateGameObjectForScript(nullptr);
    Deroz::GameObject* const empty = CreateGameObjectForScript("");
    ASSERT_NE(unnamed, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "New Game Object");
    EXPECT_STREQ(empty->GetName(), "");
    // The Transform is requested by name as part of the creation, not added in a second step.
    EXPECT_EQ(s_CreationJournal,
              (std::vector<std::string>{"create 'New Game Object' Transform", "create '' Transform"}));
}

TEST_F(ScriptGameObjectCreationTests, AScriptGetsItsMonoScriptOnceBeforeItsFirstComponent)
{
    Deroz::GameObject* const gameObject = CreateGameObjectForScript("Player");
    s_CreationJournal.clear();
    const ScriptingObject first = AddComponentForScript(*gameObject, TypeOfClass<PlayerScript>());
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, s_LastWrapper);
    AddComponentForScript(*gameObject, TypeOfClass<PlayerScript>());
    // The first add finds no script for the class, so one is made before the component; the second
    // finds it in s_Scripts and goes straight to the add. Both ask for class 114 and pass the
    // script class along.
    EXPECT_EQ(s_CreationJournal,
              (std::vector<std::string>{"MonoScript PlayerScript", "add 114 script", "add 114 script"}));
}

TEST_F(ScriptGameObjectCreationTests, OtherTypesAddTheEngineClassOfTheirShortNameOrAreRefused)
{
    Deroz::GameObject* const gameObject = CreateGameObjectForScript("Body");
    s_CreationJournal.clear();
    // The type is registered as Rigidbody2D in the namespace Game.Physics. The namespace plays no
    // part in the lookup, and the request arrives as class 50 without a script class.
    EXPECT_NE(AddComponentForScript(*gameObject, TypeOfClass<ManagedRigidbody2D>()), nullptr);
    EXPECT_EQ(s_CreationJournal, (std::vector<std::string>{"add 50"}));

    LogCapture capture;
    // No engine class is called Nope, and a null type names nothing at all. Both give null and one
    // logged line each.
    EXPECT_EQ(AddComponentForScript(*gameObject, TypeOfClass<Nope>()), nullptr);
    EXPECT_EQ(AddComponentForScript(*gameObject, nullptr), nullptr);
    // From here the fake fills in the error text and returns null; that text is logged unchanged
    // and the caller gets no wrapper.
    s_RefuseComponents = true;
    EXPECT_EQ(AddComponentForScript(*gameObject, TypeOfClass<ManagedRigidbody2D>()), nullptr);
    EXPECT_EQ(LoggedLines(capture), (std::vector<std::string>{
                                        "AddComponent asking for \"Nope\" which is not a Deroz engine type.",
                                        "AddComponent asking for invalid type",
                                        "refused by the rules",
                                    }));
}
} // namespace
