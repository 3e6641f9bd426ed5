// The game's "level3" as built, damaged here the way an unlucky disk or an
// attacker would damage it, then loaded by the player started in this
// process, collected and unloaded: a renamed field in a script's type tree, a
// parent chain that loops, a component entry naming the wrong class, a
// transform naming another game object, a transform no game object holds, a
// local identifier no instance-ID range holds, a script reference naming a
// game object.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Support/LogCapture.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/GameScenes.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// The parts of a built serialized file (format 15, little-endian metadata
// after the big-endian header) the damage needs: the type trees' string
// buffers and the object table.
struct BuiltFile
{
    struct Type
    {
        int32_t classID = 0;
        // Where its tree's own strings start in the file, and their bytes.
        size_t stringsAt = 0;
        std::string strings;
    };
    struct Entry
    {
        int64_t localIdentifier = 0;
        // Where its record starts in the object table, and its data.
        size_t tableAt = 0;
        size_t at = 0;
        uint32_t size = 0;
        // The stored type's class ID: negative for a script's own type.
        int32_t typeID = 0;
        int16_t classID = 0;
    };
    std::vector<uint8_t> bytes;
    std::vector<Type> types;
    std::vector<Entry> objects;

    template <class T>
    T Read(const size_t at) const
    {
        T value{};
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        return value;
    }
    template <class T>
    void Write(const size_t at, const T value)
    {
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    const Entry* Find(const int64_t localIdentifier) const
    {
        for (const Entry& entry : objects)
        {
            if (entry.localIdentifier == localIdentifier)
                return &entry;
        }
        return nullptr;
    }
};

uint32_t ReadBigEndian(const std::vector<uint8_t>& bytes, const size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

bool ParseBuiltFile(const std::filesystem::path& path, BuiltFile& file)
{
    std::ifstream stream(path, std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(stream), {});
    if (file.bytes.size() < 64 || ReadBigEndian(file.bytes, 8) != 15)
        return false;
    const size_t dataOffset = ReadBigEndian(file.bytes, 12);
    size_t at = 20;
    at += std::strlen(reinterpret_cast<const char*>(file.bytes.data() + at)) + 1;
    at += 4 + 1; // platform, type trees present
    const int32_t typeCount = file.Read<int32_t>(at);
    at += 4;
    for (int32_t type = 0; type < typeCount; ++type)
    {
        BuiltFile::Type stored;
        stored.classID = file.Read<int32_t>(at);
        at += 4 + (stored.classID < 0 ? 16 : 0) + 16;
        const uint32_t nodeCount = file.Read<uint32_t>(at);
        const uint32_t stringBytes = file.Read<uint32_t>(at + 4);
        at += 8 + size_t(nodeCount) * 24;
        stored.stringsAt = at;
        stored.strings.assign(reinterpret_cast<const char*>(file.bytes.data() + at), stringBytes);
        at += stringBytes;
        file.types.push_back(stored);
    }
    const int32_t objectCount = file.Read<int32_t>(at);
    at += 4;
    for (int32_t index = 0; index < objectCount; ++index)
    {
        at = (at + 3) & ~size_t(3);
        BuiltFile::Entry entry;
        entry.tableAt = at;
        entry.localIdentifier = file.Read<int64_t>(at);
        entry.at = dataOffset + file.Read<uint32_t>(at + 8);
        entry.size = file.Read<uint32_t>(at + 12);
        entry.typeID = file.Read<int32_t>(at + 16);
        entry.classID = file.Read<int16_t>(at + 20);
        at += 25;
        file.objects.push_back(entry);
    }
    return true;
}

// Stored field offsets of a Transform: m_GameObject, the pose, m_Children.
constexpr size_t kTransformChildrenAt = 12 + 16 + 12 + 12;

int64_t FatherPathOffset(const BuiltFile& file, const BuiltFile::Entry& transform)
{
    const int32_t children = file.Read<int32_t>(transform.at + kTransformChildrenAt);
    return int64_t(transform.at + kTransformChildrenAt + 4 + size_t(children) * 12 + 4);
}

// One bit: "m_PathID" becomes "m_pathID" in the tree of the script whose
// behaviours are most numerous, so their m_GameObject and m_Script read as
// nothing while their game objects still list them.
bool RenamePathFieldOfAScript(BuiltFile& file)
{
    std::map<int32_t, int> behaviours;
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.typeID < 0)
            ++behaviours[entry.typeID];
    }
    if (behaviours.empty())
        return false;
    const auto most = std::max_element(behaviours.begin(), behaviours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const BuiltFile::Type& type : file.types)
    {
        const size_t name = type.strings.find("m_PathID");
        if (type.classID != most->first || name == std::string::npos)
            continue;
        file.bytes[type.stringsAt + name + 2] ^= 0x20;
        return true;
    }
    return false;
}

// A root transform with children gets its first child's child, or the child
// itself, as its parent: the chain from the child loops.
bool LoopAParentChain(BuiltFile& file, int64_t& looped)
{
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.classID != Transform::kClassID || file.Read<int32_t>(entry.at + kTransformChildrenAt) == 0 ||
            file.Read<int64_t>(FatherPathOffset(file, entry)) != 0)
            continue;
        const int64_t child = file.Read<int64_t>(entry.at + kTransformChildrenAt + 4 + 4);
        file.Write<int64_t>(FatherPathOffset(file, entry), child);
        looped = entry.localIdentifier;
        return true;
    }
    return false;
}

// The class ID of a game object's script entry becomes Transform's.
// A root transform given another root as its parent, which does not list it
// among its children: the parent's hierarchy would be destroyed without it.
bool ParentARootToAStranger(BuiltFile& file, int64_t& orphan)
{
    const BuiltFile::Entry* first = nullptr;
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.classID != Transform::kClassID || file.Read<int64_t>(FatherPathOffset(file, entry)) != 0)
            continue;
        if (first == nullptr)
        {
            first = &entry;
            continue;
        }
        file.Write<int64_t>(FatherPathOffset(file, entry), first->localIdentifier);
        orphan = entry.localIdentifier;
        return true;
    }
    return false;
}

// A child transform names another game object than the one listing it: that
// one does not list it, so it would be destroyed without the transform.
bool GiveAChildTransformAStrangersGameObject(BuiltFile& file, const BuiltFile&)
{
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.classID != Transform::kClassID || file.Read<int64_t>(FatherPathOffset(file, entry)) == 0)
            continue;
        const int64_t owner = file.Read<int64_t>(entry.at + 4);
        for (const BuiltFile::Entry& other : file.objects)
        {
            if (other.classID != Deroz::GameObject::kClassID || other.localIdentifier == owner)
                continue;
            file.Write<int64_t>(entry.at + 4, other.localIdentifier);
            return true;
        }
    }
    return false;
}

// A child transform names no game object, and its game object's entry for
// it names nothing: no game object holds it, so no hierarchy's destruction
// takes it along.
bool OrphanAChildTransform(BuiltFile& file, const BuiltFile&)
{
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.classID != Transform::kClassID || file.Read<int64_t>(FatherPathOffset(file, entry)) == 0)
            continue;
        const BuiltFile::Entry* const owner = file.Find(file.Read<int64_t>(entry.at + 4));
        if (owner == nullptr || owner->classID != Deroz::GameObject::kClassID)
            continue;
        const int32_t count = file.Read<int32_t>(owner->at);
        for (int32_t index = 0; index < count; ++index)
        {
            const size_t pathAt = owner->at + 4 + size_t(index) * 16 + 8;
            if (file.Read<int64_t>(pathAt) != entry.localIdentifier)
                continue;
            file.Write<int64_t>(pathAt, 0);
            file.Write<int64_t>(entry.at + 4, 0);
            return true;
        }
    }
    return false;
}

// A child transform names a game object of the game's prefabs (the level's
// second external file), which must not come to hold it.
bool GiveAChildTransformAPrefabsGameObject(BuiltFile& file, const BuiltFile& prefabs)
{
    const auto prefab =
        std::find_if(prefabs.objects.begin(), prefabs.objects.end(),
                     [](const BuiltFile::Entry& entry) { return entry.classID == Deroz::GameObject::kClassID; });
    if (prefab == prefabs.objects.end())
        return false;
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.classID != Transform::kClassID || file.Read<int64_t>(FatherPathOffset(file, entry)) == 0)
            continue;
        file.Write<int32_t>(entry.at, 2);
        file.Write<int64_t>(entry.at + 4, prefab->localIdentifier);
        return true;
    }
    return false;
}

// A child transform names its parent's game object, which then holds two
// transforms, one below the other.
bool GiveAChildTransformItsParentsGameObject(BuiltFile& file, const BuiltFile&)
{
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.classID != Transform::kClassID)
            continue;
        const BuiltFile::Entry* const parent = file.Find(file.Read<int64_t>(FatherPathOffset(file, entry)));
        if (parent == nullptr || parent->classID != Transform::kClassID)
            continue;
        file.Write<int64_t>(entry.at + 4, file.Read<int64_t>(parent->at + 4));
        return true;
    }
    return false;
}

bool MistypeAComponentEntry(BuiltFile& file, int64_t& gameObject)
{
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (entry.classID != Deroz::GameObject::kClassID)
            continue;
        const int32_t count = file.Read<int32_t>(entry.at);
        for (int32_t index = 0; index < count; ++index)
        {
            const size_t classAt = entry.at + 4 + size_t(index) * 16;
            if (file.Read<int32_t>(classAt) != MonoBehaviour::kClassID)
                continue;
            file.Write<int32_t>(classAt, Transform::kClassID);
            gameObject = entry.localIdentifier;
            return true;
        }
    }
    return false;
}

// The first object's local identifier made negative, or the last one's too
// large for a scene's instance-ID range (the table stays in order): the level
// is read without a range.
bool RenumberAnObjectPastTheRange(BuiltFile& file, const bool negative)
{
    if (file.objects.empty())
        return false;
    BuiltFile::Entry& entry = negative ? file.objects.front() : file.objects.back();
    if (Object::IsDerivedFrom(entry.classID, GlobalGameManager::kClassID))
        return false;
    entry.localIdentifier = negative ? -7 : int64_t(1) << 62;
    file.Write<int64_t>(entry.tableAt, entry.localIdentifier);
    return true;
}

// Stored field offset of a behaviour's m_Script, after m_GameObject and the
// aligned m_Enabled.
constexpr size_t kBehaviourScriptAt = 12 + 4;

// A behaviour's script reference names a game object of the level read
// before it: entered alone while the file is read, it would join the level
// being unloaded, whose destruction takes the queued objects below it along.
bool PointAScriptAtAGameObject(BuiltFile& file, int64_t& gameObject)
{
    const BuiltFile::Entry* first = nullptr;
    for (const BuiltFile::Entry& entry : file.objects)
    {
        if (first == nullptr && entry.classID == Deroz::GameObject::kClassID)
            first = &entry;
        if (first == nullptr || entry.classID != MonoBehaviour::kClassID || entry.typeID >= 0)
            continue;
        file.Write<int32_t>(entry.at + kBehaviourScriptAt, 0);
        file.Write<int64_t>(entry.at + kBehaviourScriptAt + 4, first->localIdentifier);
        gameObject = first->localIdentifier;
        return true;
    }
    return false;
}

std::vector<Deroz::GameObject*> LoadedGameObjects()
{
    dynamic_array<Object*> found(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, found, false);
    std::vector<Deroz::GameObject*> gameObjects;
    for (Object* const object : found)
    {
        if (!object->IsPersistent())
            gameObjects.push_back(static_cast<Deroz::GameObject*>(object));
    }
    return gameObjects;
}

// A stored game object's name, after its component list and layer.
std::string GameObjectName(const BuiltFile& file, const int64_t localIdentifier)
{
    const BuiltFile::Entry* const entry = file.Find(localIdentifier);
    if (entry == nullptr || entry->classID != Deroz::GameObject::kClassID)
        return {};
    const size_t nameAt = entry->at + 4 + size_t(file.Read<int32_t>(entry->at)) * 16 + 4;
    const uint32_t length = file.Read<uint32_t>(nameAt);
    if (nameAt + 4 + length > entry->at + entry->size)
        return {};
    return std::string(reinterpret_cast<const char*>(file.bytes.data() + nameAt + 4), length);
}

size_t CountLoadedGameObjectsNamed(const std::string& name)
{
    const std::vector<Deroz::GameObject*> gameObjects = LoadedGameObjects();
    return size_t(std::count_if(gameObjects.begin(), gameObjects.end(),
                                [&name](const Deroz::GameObject* gameObject)
                                { return name == gameObject->GetName(); }));
}

bool LogHolds(const LogCapture& log, const std::string& text)
{
    return log.Text().find(text) != std::string::npos;
}

class DamagedLevelTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "damaged-level";
        std::filesystem::remove_all(s_Folder);
        std::filesystem::create_directories(s_Folder / "Data");
        const std::string data = (s_Folder / "Data").string();
        // Built in a child process: an engine shut down in this one would
        // leave its memory manager serving every label from its fallback
        // pools, where the address checks cannot see a freed object.
        const pid_t builder = ::fork();
        if (builder == 0)
        {
            const bool built =
                BuildPlayerDataInFreshEngine(data.c_str(), GetGamePlayerData(), "deroz_player_damaged_level_tests");
            // _exit does not write out what the build logged.
            std::fflush(nullptr);
            ::_exit(built ? 0 : 1);
        }
        int status = 0;
        s_Built =
            builder > 0 && ::waitpid(builder, &status, 0) == builder && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!s_Built)
            return;
        InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
        // The level's cameras join the render manager, which the player's
        // cameras' init entry makes and this engine does not register.
        CreateRenderManager();
        s_Started = PlayerInitEngineNoGraphics(data.c_str(), s_Folder.string().c_str());
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        s_Started = s_Started && PlayerInitEngineGraphics();
    }

    static void TearDownTestSuite()
    {
        if (s_Built)
        {
            PlayerCleanup(true);
            UninstallScriptComponentServices();
            CleanupScriptingRuntime();
            ShutdownEngineRuntime();
        }
        if (::testing::UnitTest::GetInstance()->failed_test_count() == 0)
        {
            std::error_code error;
            std::filesystem::remove_all(s_Folder, error);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Built);
        ASSERT_TRUE(s_Started);
        ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "level3", m_Level));
    }

    // Writes the damaged level beside the built one and loads it as the only
    // scene, then collects what nothing uses.
    void LoadDamaged(const char* name)
    {
        std::ofstream(s_Folder / "Data" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(m_Level.bytes.data()), std::streamsize(m_Level.bytes.size()));
        GetRuntimeSceneManager().LoadScene("Assets/Scenes/Damaged.deroz", name, "sharedassets3.assets", nullptr, 3,
                                           kLoadSceneSingle);
        std::vector<int32_t> listed;
        for (const Deroz::GameObject* const gameObject : LoadedGameObjects())
        {
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                if (const Deroz::Component* const component = gameObject->GetComponentPtrAtIndex(i))
                    listed.push_back(component->GetInstanceID());
            }
        }
        UnloadUnusedAssets(true);
        // What the scene's game objects list outlives the collection.
        for (const int32_t instanceID : listed)
            ASSERT_NE(Object::IDToPointer(instanceID), nullptr) << "component " << instanceID << " was collected";
    }

    // Every loaded game object holds only live components that name it, its
    // first being its transform, and every parent chain ends.
    static void ExpectSoundHierarchy()
    {
        const std::vector<Deroz::GameObject*> gameObjects = LoadedGameObjects();
        ASSERT_FALSE(gameObjects.empty());
        for (const Deroz::GameObject* const gameObject : gameObjects)
        {
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                const Deroz::Component* const component = gameObject->GetComponentPtrAtIndex(i);
                ASSERT_NE(component, nullptr) << gameObject->GetName() << " " << i;
                ASSERT_EQ(Object::IDToPointer(component->GetInstanceID()), component) << gameObject->GetName();
                EXPECT_EQ(component->GetGameObjectPtr(), gameObject) << gameObject->GetName() << " " << i;
                EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(i), component->GetClassID()) << gameObject->GetName();
            }
            const Transform* const transform = static_cast<const Transform*>(gameObject->QueryTransform());
            ASSERT_NE(transform, nullptr) << gameObject->GetName();
            EXPECT_TRUE(transform->IsDerivedFromClass(Transform::kClassID)) << gameObject->GetName();
            size_t depth = 0;
            for (const Transform* node = transform; node != nullptr && depth <= gameObjects.size();
                 node = node->GetParent())
                ++depth;
            EXPECT_LE(depth, gameObjects.size()) << gameObject->GetName() << "'s parent chain loops";
            // Both ends of every link agree.
            if (const Transform* const parent = transform->GetParent())
            {
                EXPECT_LT(parent->FindChildSlot(transform), parent->GetChildrenCount()) << gameObject->GetName();
            }
            for (size_t index = 0; index < transform->GetChildrenCount(); ++index)
            {
                const Transform* const child = transform->GetChild(index);
                EXPECT_EQ(child->GetParent(), transform) << gameObject->GetName();
                // A child its game object does not list would outlive it; one
                // held by an asset would go with that, not with the level.
                ASSERT_NE(child->GetGameObjectPtr(), nullptr) << gameObject->GetName();
                EXPECT_GE(child->GetGameObjectPtr()->GetComponentIndex(child), 0) << gameObject->GetName();
                EXPECT_FALSE(child->GetGameObjectPtr()->IsPersistent()) << gameObject->GetName();
            }
        }
    }

    static inline std::filesystem::path s_Folder;
    static inline bool s_Built = false;
    static inline bool s_Started = false;
    BuiltFile m_Level;
};

// Undamaged: each built level stores its own render settings, once.
TEST_F(DamagedLevelTests, EveryBuiltLevelHoldsOneRenderSettings)
{
    for (int level = 0; level < GameScenes::kSceneCount; ++level)
    {
        SCOPED_TRACE(level);
        BuiltFile file;
        ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / ("level" + std::to_string(level)), file));
        const auto count = std::count_if(file.objects.begin(), file.objects.end(),
                                         [](const BuiltFile::Entry& entry) { return entry.classID == 104; });
        EXPECT_EQ(count, 1);
    }
}

TEST_F(DamagedLevelTests, BehavioursThatLostTheirGameObjectFieldAreRelinkedNotFreed)
{
    ASSERT_TRUE(RenamePathFieldOfAScript(m_Level));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-renamed-field"));
    EXPECT_TRUE(LogHolds(log, "has a broken GameObject reference. Fixing!")) << log.Text();
    ExpectSoundHierarchy();
}

TEST_F(DamagedLevelTests, AParentChainThatLoopsIsBrokenAtItsLink)
{
    int64_t looped = 0;
    ASSERT_TRUE(LoopAParentChain(m_Level, looped));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-parent-loop"));
    EXPECT_TRUE(LogHolds(log, "Transform is its own ancestor; removed the link to its parent")) << log.Text();
    ExpectSoundHierarchy();
}

TEST_F(DamagedLevelTests, AParentThatDoesNotListItsChildIsMadeToAndTheLevelUnloads)
{
    int64_t orphan = 0;
    ASSERT_TRUE(ParentARootToAStranger(m_Level, orphan));
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-stranger-parent"));
    ExpectSoundHierarchy();
    // The next load destroys the level: the adopted root goes with its
    // parent's hierarchy, never through a parent already gone.
    ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "level3", m_Level));
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-after-stranger"));
    ExpectSoundHierarchy();
}

// A level read without an instance-ID range still holds the scene's own
// objects, not assets: the collection frees none of its game objects while
// its hierarchy holds them, and the next load destroys that hierarchy whole.
TEST_F(DamagedLevelTests, ALevelReadWithoutAnIDRangeKeepsItsGameObjectsThroughCollectionAndUnload)
{
    const size_t gameObjects = size_t(std::count_if(m_Level.objects.begin(), m_Level.objects.end(),
                                                    [](const BuiltFile::Entry& entry)
                                                    { return entry.classID == Deroz::GameObject::kClassID; }));
    ASSERT_GT(gameObjects, 0u);
    for (const bool negative : {true, false})
    {
        SCOPED_TRACE(negative ? "negative identifier" : "identifier past the range");
        ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "level3", m_Level));
        ASSERT_TRUE(RenumberAnObjectPastTheRange(m_Level, negative));
        ASSERT_NO_FATAL_FAILURE(LoadDamaged(negative ? "level3-negative-identifier" : "level3-huge-identifier"));
        EXPECT_GE(LoadedGameObjects().size(), gameObjects);
        ExpectSoundHierarchy();
    }
    ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "level3", m_Level));
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-after-unranged"));
    ExpectSoundHierarchy();
}

// A child transform its game object does not hold: named by another game
// object's transform (that one comes to list it), held by none (it goes, its
// children taking its place), naming its parent's game object (the two
// transforms are merged without a loop), or naming a prefab's game object
// (the link is cut, and its own game object claims it). Either way the next load destroys
// the level whole.
TEST_F(DamagedLevelTests, AChildTransformItsGameObjectDoesNotHoldIsMendedAndTheLevelUnloads)
{
    struct Case
    {
        const char* name;
        bool (*damage)(BuiltFile&, const BuiltFile&);
        const char* message;
    };
    const Case cases[] = {
        {"level3-stranger-game-object", &GiveAChildTransformAStrangersGameObject,
         "GameObject does not reference component Transform. Fixing."},
        {"level3-orphan-transform", &OrphanAChildTransform,
         "CheckConsistency: Transform has no GameObject. Removing it!"},
        {"level3-parent-game-object", &GiveAChildTransformItsParentsGameObject,
         "GameObject has multiple Transform components! Merged into single one."},
        {"level3-prefab-game-object", &GiveAChildTransformAPrefabsGameObject,
         "Component (Transform) has a broken GameObject reference. Removing it!"},
    };
    BuiltFile prefabs;
    ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "gameprefabs.assets", prefabs));
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "level3", m_Level));
        ASSERT_TRUE(test.damage(m_Level, prefabs));
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(LoadDamaged(test.name));
        EXPECT_TRUE(LogHolds(log, test.message)) << log.Text();
        ExpectSoundHierarchy();
        ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "level3", m_Level));
        ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-after-damage"));
        ExpectSoundHierarchy();
    }
}

TEST_F(DamagedLevelTests, AComponentEntryNamingTransformForAScriptIsCorrected)
{
    int64_t gameObject = 0;
    ASSERT_TRUE(MistypeAComponentEntry(m_Level, gameObject));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-mistyped-entry"));
    ExpectSoundHierarchy();
}
// The game object the damaged reference names stays with its level: loaded,
// whole, and destroyed with it by the next load.
TEST_F(DamagedLevelTests, AScriptReferenceNamingAGameObjectLeavesItWithItsLevel)
{
    int64_t named = 0;
    ASSERT_TRUE(PointAScriptAtAGameObject(m_Level, named));
    const std::string name = GameObjectName(m_Level, named);
    ASSERT_FALSE(name.empty());
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-script-names-game-object"));
    const size_t damaged = CountLoadedGameObjectsNamed(name);
    ExpectSoundHierarchy();
    ASSERT_TRUE(ParseBuiltFile(s_Folder / "Data" / "level3", m_Level));
    ASSERT_NO_FATAL_FAILURE(LoadDamaged("level3-after-script-damage"));
    EXPECT_GT(damaged, 0u) << name;
    EXPECT_EQ(damaged, CountLoadedGameObjectsNamed(name)) << name;
    ExpectSoundHierarchy();
}
} // namespace
