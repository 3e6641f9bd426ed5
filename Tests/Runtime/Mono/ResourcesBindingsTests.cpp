/*
 * Drives Resources.Load and Resources.LoadAll through their managed entry points and checks the
 * native objects that come back. Each test writes a table of paths and instance IDs as binary
 * data, reads it into a real ResourceManager and puts that manager in the context, so look-ups run
 * against deserialized state. The game objects must exist before the table is built, and the table
 * must be in place before the first look-up. Results arrive as managed wrappers and are compared
 * by the native pointer cached in them.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/ResourcesBindings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
// The stored form of a resource table: paths to instance IDs, no dependencies.
struct StoredResources
{
    // These two fields are written in this order and read straight back by ResourceManager, so
    // their order and types have to agree with what it reads.
    std::vector<SerializedPair<std::string, TestPPtr>> m_Container;
    std::vector<int32_t> m_DependentAssets;
    static const char* GetTypeString() { return "ResourceManager"; }
    template <class T>
    void Transfer(T& transfer)
    {
        TRANSFER(m_Container);
        TRANSFER(m_DependentAssets);
    }
};

// Resources.Load and LoadAll over a resource table of scene game objects.
class ResourcesBindingsTest : public EngineScriptingTest
{
protected:
    // Empties the context slot before the base teardown runs, so nothing there or in a later test
    // finds this test's manager.
    void TearDown() override
    {
        SetManagerInContext(kResourceManager, nullptr);
        EngineScriptingTest::TearDown();
    }

    // Adds ResourceManager to the classes of the base fixture; MakeTable creates the manager by
    // this class ID.
    void RegisterTestClasses() override
    {
        EngineScriptingTest::RegisterTestClasses();
        RegisterClassCallbacks(ResourceManager::kClassID, &ResourceManager::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // Stores instance IDs rather than pointers, so every object passed in must already exist and
    // be non-null. A failed ASSERT leaves only this helper, and the manager is then not installed.
    void MakeTable(const std::vector<std::pair<std::string, Object*>>& entries)
    {
        StoredResources stored;
        for (const auto& [path, object] : entries)
            stored.m_Container.push_back({path, TestPPtr{object->GetInstanceID()}});
        ResourceManager* const manager = Create<ResourceManager>(ResourceManager::kClassID);
        const std::vector<uint8_t> bytes = WriteBinary(stored);
        // The read has to use up exactly the bytes written; any other count means the two layouts
        // differ.
        ASSERT_EQ(ReadObject<BinaryReadTransfer>(bytes, *manager), bytes.size());
        SetManagerInContext(kResourceManager, manager);
    }

    Deroz::GameObject* MakeObject(const char* name)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {});
        return gameObject;
    }

    static System::Type* TypeOf(ManagedClass* managedClass)
    {
        return static_cast<System::Type*>(ScriptingClassGetSystemType(managedClass));
    }

    static DerozEngine::Object* Load(const char* path, ManagedClass* type)
    {
        return DerozEngine::Resources::Load(System::String::NewUtf8(path), TypeOf(type));
    }

    // Maps a null wrapper to a null native pointer, so a miss can be compared with an expected
    // nullptr like any other result.
    static Object* NativeOf(DerozEngine::Object* wrapper)
    {
        return wrapper != nullptr ? GetCachedPtrFromScriptingWrapper(wrapper) : nullptr;
    }
};

TEST_F(ResourcesBindingsTest, LoadFindsTheLowerCasePathAndAGameObjectsComponent)
{
    Deroz::GameObject* const ship = MakeObject("Ship");
    Deroz::GameObject* const shield = MakeObject("Shield");
    MakeTable({{"sprites/ship", ship}, {"sprites/shield", shield}});

    struct Case
    {
        const char* path;
        ManagedClass* type;
        Object* expected;
    };
    // The first two rows reach the entry "sprites/ship" by folding case and by taking a backslash
    // for a slash. The row "sprites" is a prefix of both entries and still misses, because Load
    // wants the whole path.
    const Case cases[] = {
        {"Sprites\\Ship", DerozEngine::GameObject::s_Class, ship},
        {"SPRITES/ship", DerozEngine::GameObject::s_Class, ship},
        {"sprites/shield", DerozEngine::GameObject::s_Class, shield},
        // A game object yields its component of the type.
        {"sprites/ship", DerozEngine::Transform::s_Class, &ship->GetComponentAtIndex(0)},
        {"sprites/ship", DerozEngine::MonoBehaviour::s_Class, nullptr},
        {"sprites", DerozEngine::GameObject::s_Class, nullptr},
        // Paths only name entries of the table: never a file.
        {"../x", DerozEngine::GameObject::s_Class, nullptr},
        {"/etc/x", DerozEngine::GameObject::s_Class, nullptr},
        {"/etc/hostname", DerozEngine::GameObject::s_Class, nullptr},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(entry.expected, NativeOf(Load(entry.path, entry.type))) << entry.path;
}

// The folder "F" takes "f" itself, "f/x" and "F/y", whatever the case, but not "fx": a prefix
// counts only where the path ends or a slash follows.
TEST_F(ResourcesBindingsTest, LoadAllTakesTheFolderAndWhatLiesBelowIt)
{
    Deroz::GameObject* const f = MakeObject("f");
    Deroz::GameObject* const fx = MakeObject("f/x");
    Deroz::GameObject* const fy = MakeObject("F/y");
    Deroz::GameObject* const other = MakeObject("fx");
    MakeTable({{"f", f}, {"f/x", fx}, {"F/y", fy}, {"fx", other}});

    System::ArrayOf<DerozEngine::Object*>* const all =
        DerozEngine::Resources::LoadAll(System::String::NewUtf8("F"), TypeOf(DerozEngine::GameObject::s_Class));
    ASSERT_NE(all, nullptr);
    // The set makes the check independent of the order of results. It would also swallow
    // duplicates, which is why the length is compared as well.
    std::set<Object*> found;
    for (int32_t index = 0; index < all->Length(); ++index)
        found.insert(NativeOf((*all)[index]));
    EXPECT_EQ(3, all->Length());
    EXPECT_EQ((std::set<Object*>{f, fx, fy}), found);

    // The empty folder holds everything; transforms come from the game objects.
    System::ArrayOf<DerozEngine::Object*>* const transforms =
        DerozEngine::Resources::LoadAll(System::String::NewUtf8(""), TypeOf(DerozEngine::Transform::s_Class));
    // Each of the four entries, "fx" included, gives its one transform.
    EXPECT_EQ(4, transforms->Length());
}

TEST_F(ResourcesBindingsTest, NullArgumentsRaise)
{
    // An empty table is enough, since both calls raise because of their arguments and not because
    // of an entry.
    MakeTable({});
    const System::Exception* const nullType = RaisedManagedException(
        [] { DerozEngine::Resources::Load(System::String::NewUtf8("a"), static_cast<System::Type*>(nullptr)); });
    ASSERT_NE(nullType, nullptr);
    EXPECT_EQ(nullType->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(nullType), "(null)");

    // A null folder is named before a null type.
    const System::Exception* const nullFolder =
        RaisedManagedException([] { DerozEngine::Resources::LoadAll(nullptr, nullptr); });
    ASSERT_NE(nullFolder, nullptr);
    EXPECT_EQ(nullFolder->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(nullFolder), "Input path is null.");
}

// Sits at namespace scope so that the hook, a lambda without captures, can count in it.
int gFinishCalls = 0;

// Every look-up, found or not, finishes the generated assets once before it
// returns.
TEST_F(ResourcesBindingsTest, LookUpsFinishGeneratedAssetsBeforeReturning)
{
    Deroz::GameObject* const ship = MakeObject("Ship");
    MakeTable({{"ship", ship}});
    gFinishCalls = 0;
    SetResourcesBindingsHooks(ResourcesBindingsHooks{[] { ++gFinishCalls; }});
    EXPECT_EQ(ship, NativeOf(Load("ship", DerozEngine::GameObject::s_Class)));
    EXPECT_EQ(gFinishCalls, 1);
    // A miss counts like a hit: the counter goes from 1 to 2 although nothing is found.
    EXPECT_EQ(nullptr, NativeOf(Load("none", DerozEngine::GameObject::s_Class)));
    EXPECT_EQ(gFinishCalls, 2);
    DerozEngine::Resources::LoadAll(System::String::NewUtf8(""), TypeOf(DerozEngine::GameObject::s_Class));
    EXPECT_EQ(gFinishCalls, 3);
    // Takes the counting hook out again, which the fixture's TearDown does not do. The last Load
    // still finds the ship while the count stays at 3, so look-ups work without a hook.
    SetResourcesBindingsHooks(ResourcesBindingsHooks{});
    EXPECT_EQ(ship, NativeOf(Load("ship", DerozEngine::GameObject::s_Class)));
    EXPECT_EQ(gFinishCalls, 3);
}
} // namespace
