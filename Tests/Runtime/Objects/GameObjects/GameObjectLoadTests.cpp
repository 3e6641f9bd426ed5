/*
 * Checks what loading, saving and remapping do to a game object's component list and to a
 * transform's stored data. The repair tests create real components, link them to an owner or leave
 * them loose, then read hand-made bytes over the game object, so that CheckConsistency meets a
 * list damaged in a known way. The bytes name components by instance ID, so the components must
 * exist before the bytes are read. A repair is judged by the logged lines, the stored class IDs
 * and the back links. The other tests compare bytes and type trees with golden ones, read an older
 * version, and record the pointers a remap visits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

namespace
{

using Deroz::Component;
using Deroz::GameObject;

// One stored m_Component entry: the class ID and the component's instance ID.
struct StoredEntry
{
    // Can differ from the class of the component that instanceID resolves to; several tests store
    // such a mismatch on purpose.
    int32_t classID;
    int32_t instanceID;
};

// Appends the value's bytes in the machine's own order. The copy goes through memcpy because the
// end of the buffer need not be aligned for T.
template <class T>
void Append(std::vector<uint8_t>& bytes, const T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// The binary form of a game object with in-memory pointers (m_FileID holds the instance ID).
std::vector<uint8_t> GameObjectBytes(const std::vector<StoredEntry>& entries, const uint32_t layer,
                                     const std::string& name, const uint16_t tag, const bool active)
{
    std::vector<uint8_t> bytes;
    // The entry count comes first, then 16 bytes per entry: class ID (4), m_FileID (4) and
    // m_PathID (8, zero for an in-memory pointer).
    Append<int32_t>(bytes, static_cast<int32_t>(entries.size()));
    for (const StoredEntry& entry : entries)
    {
        Append<int32_t>(bytes, entry.classID);
        Append<int32_t>(bytes, entry.instanceID);
        Append<int64_t>(bytes, 0);
    }
    Append<uint32_t>(bytes, layer);
    Append<int32_t>(bytes, static_cast<int32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    // Zero bytes fill up to the next multiple of 4, counted from the start of the buffer. All that
    // precedes the characters is a multiple of 4 long, so the name's length alone decides: "Hero"
    // needs no padding, "Hero1" needs three bytes.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    // The tag and the active byte follow without padding, so the total length need not be a
    // multiple of 4.
    Append<uint16_t>(bytes, tag);
    bytes.push_back(active ? 1 : 0);
    return bytes;
}

// Lists the class IDs as the entries store them, in list order. Before CheckConsistency has run
// they may disagree with the components' own classes.
std::vector<int32_t> StoredClassIDs(const GameObject& gameObject)
{
    std::vector<int32_t> classes;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
    return classes;
}

class GameObjectLoadTests : public SceneObjectTest
{
protected:
    // A component whose m_GameObject already names the owner, as loading leaves it.
    static StoredEntry Linked(GameObject& owner, const int32_t classID)
    {
        // The raw append sets the back link and also puts the component in the owner's list. That
        // list is replaced when Load reads over the same owner, so the order of Linked calls does
        // not matter, just the order of the stored entries.
        Component* component = Create(classID);
        owner.AppendComponentRaw(component);
        return StoredEntry{classID, component->GetInstanceID()};
    }
    // A component without an owner: its m_GameObject is null until a repair sets it.
    static StoredEntry Unlinked(const int32_t classID)
    {
        return StoredEntry{classID, Create(classID)->GetInstanceID()};
    }

    // Reads the stored entries over the game object (a load of its data).
    static void Load(GameObject& gameObject, const std::vector<StoredEntry>& entries)
    {
        // Each load gives the game object the name "Hero", layer 0, tag 0 and an own switch that
        // is off, whatever it was before. The expected messages rely on that name.
        ReadBinary<BinaryReadTransfer>(GameObjectBytes(entries, 0, "Hero", 0, false), gameObject);
    }
};

// One damaged list with its expected repair. The builder receives the game object before the load
// so that it can link new components to it; messages are compared in order and classesAfter is the
// whole list left.
struct ConsistencyCase
{
    const char* name;
    std::function<std::vector<StoredEntry>(GameObject& hero)> build;
    std::vector<std::string> messages;
    std::vector<int32_t> classesAfter;
};

TEST_F(GameObjectLoadTests, ConsistencyRepairOfLoadedComponentLists)
{
    constexpr int32_t kTransform = Transform::kClassID;
    constexpr int32_t kMesh = MeshFilter::kClassID;
    const ConsistencyCase cases[] = {
        {"duplicates",
         [](GameObject& hero)
         {
             // The same component is stored three times: the first entry stays and each of the two
             // others logs its own message.
             const StoredEntry mesh = Linked(hero, kMesh);
             return std::vector<StoredEntry>{Linked(hero, kTransform), mesh, mesh, mesh};
         },
         {"Object GameObject (named 'Hero') has multiple entries of the same MeshFilter component. Removing it!",
          "Object GameObject (named 'Hero') has multiple entries of the same MeshFilter component. Removing it!"},
         {kTransform, kMesh}},
        // A stored pointer that resolves to nothing reads as null (instance ID 0).
        {"unloadable entry",
         [](GameObject& hero) {
             // With no component to ask, the name MeshFilter in the message can come from nowhere
             // but the stored class ID.
             return std::vector<StoredEntry>{Linked(hero, kTransform), {kMesh, 99999}};
         },
         {"Component MeshFilter could not be loaded when loading game object. Cleaning up!"},
         {kTransform}},
        {"unloadable class 17 goes silently",
         [](GameObject& hero) {
             // Also an entry without a component, but for this class it is dropped with no
             // message, unlike the MeshFilter entry above.
             return std::vector<StoredEntry>{Linked(hero, kTransform), {17, 0}};
         },
         {},
         {kTransform}},
        {"broken back link fixed, stored class corrected",
         [](GameObject& hero)
         {
             // Two faults in one entry: the mesh has no owner, and its stored class is
             // TestRigidbody2D. Just the back link is reported, under the component's own class
             // name; the stored class is corrected without a message.
             const StoredEntry mesh = Unlinked(kMesh);
             return std::vector<StoredEntry>{Linked(hero, kTransform), {TestRigidbody2D::kClassID, mesh.instanceID}};
         },
         {"Component (MeshFilter) has a broken GameObject reference. Fixing!"},
         {kTransform, kMesh}},
        {"component of another game object removed",
         [](GameObject& hero)
         {
             // The mesh is linked to another game object. A back link that names someone else is
             // not taken over as a null one is: the entry goes instead.
             GameObject* other = Create<GameObject>(GameObject::kClassID);
             return std::vector<StoredEntry>{Linked(hero, kTransform), Linked(*other, kMesh)};
         },
         {"Failed to load component (MeshFilter)! Removing it!"},
         {kTransform}},
        {"missing Transform added at index 0",
         [](GameObject& hero) { return std::vector<StoredEntry>{Linked(hero, kMesh)}; },
         {"Transform component could not be found on game object. Adding one!"},
         {kTransform, kMesh}},
    };

    for (const ConsistencyCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        GameObject* hero = Create<GameObject>(GameObject::kClassID);
        // The builder runs as an argument, so its components exist by the time the bytes that name
        // them are read.
        Load(*hero, testCase.build(*hero));

        // Capturing starts after the load, so that the lines compared are those of the check
        // alone.
        LogCapture capture;
        hero->CheckConsistency();
        EXPECT_EQ(LoggedLines(capture), testCase.messages);
        for (const LogCapture::Entry& entry : capture.Entries())
            EXPECT_EQ(entry.level, kConsoleLevelError);
        EXPECT_EQ(StoredClassIDs(*hero), testCase.classesAfter);
        // Whatever the damage was, each component left in the list must name this game object as
        // its owner.
        for (int i = 0; i < hero->GetComponentCount(); ++i)
            EXPECT_EQ(hero->GetComponentAtIndex(i).GetGameObjectPtr(), hero);
    }
}

// Before the load-time check corrects the stored class IDs, a damaged entry
// may name Transform for another class's component, or hold no component:
// queries and messages go by the component's own class and skip the empty.
TEST_F(GameObjectLoadTests, BeforeTheCheckQueriesTrustTheComponentsClassNotTheStoredOne)
{
    GameObject* hero = Create<GameObject>(GameObject::kClassID);
    const StoredEntry mesh = Linked(*hero, MeshFilter::kClassID);
    // Entry 0 claims to be a Transform but holds the mesh; entry 1 claims to be a MeshFilter but
    // resolves to null.
    Load(*hero, {{Transform::kClassID, mesh.instanceID}, {MeshFilter::kClassID, 99999}});
    ASSERT_EQ(StoredClassIDs(*hero), (std::vector<int32_t>{Transform::kClassID, MeshFilter::kClassID}));

    // A lookup by stored class would return the mesh here, and a caller would then treat it as a
    // Transform.
    EXPECT_EQ(hero->QueryTransform(), nullptr);
    EXPECT_EQ(hero->QueryComponent(Transform::kClassID), nullptr);
    EXPECT_EQ(hero->QueryComponentExactClass(Transform::kClassID), nullptr);
    // The mesh is found at index 0 although it is stored as a Transform, and it counts once: the
    // empty entry 1 adds nothing to the count.
    EXPECT_EQ(hero->QueryComponent(MeshFilter::kClassID), hero->GetComponentPtrAtIndex(0));
    EXPECT_EQ(hero->CountDerivedComponents(MeshFilter::kClassID), 1);
    EXPECT_EQ(hero->CountDerivedComponents(Transform::kClassID), 0);
    // Load stored the own switch as off, and without a Transform that switch decides.
    EXPECT_FALSE(hero->IsActiveInHierarchy());

    LogCapture capture;
    hero->CheckConsistency();
    // The IDs read the same as before the check, but the entries are new: the mesh's class was
    // corrected, the empty entry dropped and a real Transform added at index 0, which moves the
    // mesh to index 1.
    EXPECT_EQ(StoredClassIDs(*hero), (std::vector<int32_t>{Transform::kClassID, MeshFilter::kClassID}));
    EXPECT_EQ(hero->GetComponentPtrAtIndex(1)->GetInstanceID(), mesh.instanceID);
}

TEST_F(GameObjectLoadTests, ForeignComponentIsHiddenAndLeftToItsOwner)
{
    GameObject* hero = Create<GameObject>(GameObject::kClassID);
    GameObject* other = Create<GameObject>(GameObject::kClassID);
    // The mesh belongs to the other game object, yet the hero's stored list names it too.
    const StoredEntry foreign = Linked(*other, MeshFilter::kClassID);
    Load(*hero, {Linked(*hero, Transform::kClassID), foreign});

    LogCapture capture;
    hero->CheckConsistency();
    Object* component = Object::IDToPointer(foreign.instanceID);
    // Dropping the entry must not destroy the component, since its owner still lists it. The back
    // link must go on naming that owner.
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetHideFlags(), 61);
    EXPECT_EQ(static_cast<Component*>(component)->GetGameObjectPtr(), other);
}

TEST_F(GameObjectLoadTests, TwoTransformsMergeIntoTheFirstUnlessTheGameObjectIsPersistent)
{
    GameObject* hero = Create<GameObject>(GameObject::kClassID);
    const StoredEntry first = Linked(*hero, Transform::kClassID);
    const StoredEntry mesh = Linked(*hero, MeshFilter::kClassID);
    const StoredEntry second = Linked(*hero, Transform::kClassID);
    GameObject* child = MakeGameObject("Child", {}, false);
    Transform& secondTransform = *static_cast<Transform*>(Object::IDToPointer(second.instanceID));
    // The child hangs under the transform that is about to be removed, which shows whether a merge
    // carries children over or loses them.
    TransformOf(*child).SetParent(&secondTransform, kSetParentWorldPositionStays);
    Load(*hero, {first, mesh, second});

    GameObject* prefab = Create<GameObject>(GameObject::kClassID);
    // The same clash as the hero's, on a game object that is marked persistent before its check.
    Load(*prefab, {Linked(*prefab, Transform::kClassID), Linked(*prefab, Transform::kClassID)});
    prefab->SetIsPersistent(true);

    LogCapture capture;
    hero->CheckConsistency();
    prefab->CheckConsistency();
    // Both checks log, but just the hero is changed.
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{
                  "GameObject has multiple Transform components! Merged into single one.",
                  "Prefab has multiple Transform components! Removing them automatically would not be safe."}));

    EXPECT_EQ(StoredClassIDs(*hero), (std::vector<int32_t>{Transform::kClassID, MeshFilter::kClassID}));
    // The first Transform in list order is the one kept, and the mesh that stood between the two
    // keeps its entry.
    EXPECT_EQ(hero->QueryTransform()->GetInstanceID(), first.instanceID);
    EXPECT_EQ(Object::IDToPointer(second.instanceID), nullptr) << "the extra transform is destroyed";
    EXPECT_EQ(TransformOf(*child).GetParent(), hero->QueryTransform()) << "its children move to the one kept";
    // Both entries stay in the persistent game object's list.
    EXPECT_EQ(StoredClassIDs(*prefab), (std::vector<int32_t>{Transform::kClassID, Transform::kClassID}));
}

TEST_F(GameObjectLoadTests, RectTransformSurvivesAClashWithATransformInEitherOrderWithItsPose)
{
    const Vector3f position(1.0f, 2.0f, 3.0f);
    // A unit quaternion, since 0.36 + 0.64 = 1, with a scale equal on all axes. The values are
    // compared exactly further down, so the pose must arrive unchanged.
    const Quaternionf rotation(0.0f, 0.6f, 0.0f, 0.8f);
    const Vector3f scale(2.0f, 2.0f, 2.0f);
    for (const bool rectFirst : {false, true})
    {
        SCOPED_TRACE(rectFirst ? "rect transform first" : "transform first");
        GameObject* panel = Create<GameObject>(GameObject::kClassID);
        const StoredEntry transform = Linked(*panel, Transform::kClassID);
        const StoredEntry mesh = Linked(*panel, MeshFilter::kClassID);
        const StoredEntry rect = Linked(*panel, UI::RectTransform::kClassID);
        // The pose is set on the plain transform, the one that will be destroyed. The rect
        // transform can show these values afterwards only if they were carried over.
        static_cast<Transform*>(Object::IDToPointer(transform.instanceID))->SetLocalTRS(position, rotation, scale);
        // With the rect transform first, the stored list even begins with the mesh, so the
        // survivor has to move from index 1 to index 0. In the other order it takes the place of
        // the plain transform.
        Load(*panel, rectFirst ? std::vector<StoredEntry>{mesh, rect, transform}
                               : std::vector<StoredEntry>{transform, mesh, rect});

        LogCapture capture;
        panel->CheckConsistency();
        EXPECT_EQ(LoggedLines(capture),
                  (std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."}));
        EXPECT_EQ(StoredClassIDs(*panel), (std::vector<int32_t>{UI::RectTransform::kClassID, MeshFilter::kClassID}));
        // Class decides here, not position: the plain transform is destroyed even when it comes
        // first.
        EXPECT_EQ(Object::IDToPointer(transform.instanceID), nullptr);
        const Transform& kept = static_cast<const Transform&>(panel->GetComponentAtIndex(0));
        EXPECT_EQ(kept.GetInstanceID(), rect.instanceID);
        EXPECT_EQ(kept.GetLocalPosition(), position);
        EXPECT_EQ(kept.GetLocalRotation(), rotation);
        EXPECT_EQ(kept.GetLocalScale(), scale);
        // The scale type was carried over or worked out anew as well: 1 goes with (2, 2, 2), while
        // the next test finds 2 for (1, 2, 3) and 0 for (1, 1, 1).
        EXPECT_EQ(kept.GetTransformType(), 1);
    }
}

TEST_F(GameObjectLoadTests, TransformStoresItsLocalPoseAfterTheComponentPart)
{
    GameObject* hero = MakeGameObject("Hero", {});
    Transform& transform = TransformOf(*hero);
    transform.SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 2.0f, 3.0f));

    const int32_t heroID = hero->GetInstanceID();
    // The rotation comes first as x, y, z, w, then position and scale, both 1, 2, 3: ten floats,
    // or 40 bytes.
    const float floats[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0f};
    std::vector<uint8_t> golden;
    // The back link to the game object is a pointer of 12 bytes: the instance ID, then a 64-bit
    // zero.
    Append<int32_t>(golden, heroID);
    Append<int64_t>(golden, 0);
    for (const float value : floats)
        Append<float>(golden, value);
    // Copied at this point on purpose: it skips the 12 bytes of the back link and is taken before
    // the children and the father are appended, which leaves the 40 bytes of the pose.
    const std::vector<uint8_t> pose(golden.begin() + 12, golden.end());
    Append<int32_t>(golden, 0); // no children
    Append<int32_t>(golden, 0); // no father
    Append<int64_t>(golden, 0);
    EXPECT_EQ(WriteBinary(transform), golden);
    // A clone's data leaves out the back link, the children and the father, because they would tie
    // the copy to the original's hierarchy.
    EXPECT_EQ(WriteBinary(transform, kTransferOptionCloneObject), pose);

    Transform* loaded = Create<Transform>(Transform::kClassID);
    // The read must use up all 68 bytes: 12 + 40 + 4 + 12.
    EXPECT_EQ(ReadBinary<BinaryReadTransfer>(golden, *loaded), golden.size());
    EXPECT_EQ(loaded->GetLocalScale(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(loaded->GetTransformType(), 2) << "the scale type follows the scale read";
    // The link resolves through the instance ID to the live hero, although the hero does not list
    // this second transform.
    EXPECT_EQ(loaded->GetGameObjectPtr(), hero);

    // Reset must put the scale type back as well as the pose, here from 2 to 0.
    loaded->Reset();
    EXPECT_EQ(loaded->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(loaded->GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(loaded->GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(loaded->GetTransformType(), 0);
}

// Layer 5, name "Hero1" (padded to 8 bytes), tag 3, active, two components.
TEST_F(GameObjectLoadTests, BinaryLayoutIsGoldenAndLeavesTheComponentsOutWhenCloning)
{
    GameObject* hero = MakeGameObject("Hero1", {MeshFilter::kClassID});
    hero->SetLayer(5);
    hero->SetTag(3);
    const int32_t transformID = hero->GetComponentAtIndex(0).GetInstanceID();
    const int32_t meshID = hero->GetComponentAtIndex(1).GetInstanceID();

    const std::vector<uint8_t> golden =
        GameObjectBytes({{Transform::kClassID, transformID}, {MeshFilter::kClassID, meshID}}, 5, "Hero1", 3, true);
    // 55 bytes: the count, two entries of 16, the layer, the name's length, the padded name, the
    // tag and the active byte.
    ASSERT_EQ(golden.size(), 4u + 2 * 16 + 4 + 4 + 8 + 2 + 1);
    EXPECT_EQ(WriteBinary(*hero), golden);

    // 36 = 4 for the count + 2 * 16 for the entries. A clone's data begins directly with the
    // layer, without even an empty list.
    std::vector<uint8_t> withoutComponents(golden.begin() + 36, golden.end());
    EXPECT_EQ(WriteBinary(*hero, kTransferOptionCloneObject), withoutComponents);

    GameObject* copy = Create<GameObject>(GameObject::kClassID);
    EXPECT_EQ(ReadBinary<BinaryReadTransfer>(golden, *copy), golden.size());
    EXPECT_STREQ(copy->GetName(), "Hero1");
    EXPECT_EQ(copy->GetLayer(), 5u);
    EXPECT_EQ(copy->GetTag(), 3);
    EXPECT_TRUE(copy->IsActive());
    EXPECT_EQ(copy->GetComponentCount(), 2);
    // Reading resolves the IDs to the live components and makes no new ones, so the copy and the
    // hero now list the same objects.
    EXPECT_EQ(&copy->GetComponentAtIndex(1), &hero->GetComponentAtIndex(1));

    // The same bytes swapped read back by the other byte order's reader.
    GameObject* swapped = Create<GameObject>(GameObject::kClassID);
    // The writing option and the reader type must agree. The component check below shows that the
    // instance IDs were swapped back too, not just the plain fields.
    const std::vector<uint8_t> swappedBytes = WriteBinary(*hero, kTransferOptionSwapBytes);
    ReadBinary<SwappedBinaryReadTransfer>(swappedBytes, *swapped, kTransferOptionSwapBytes);
    EXPECT_STREQ(swapped->GetName(), "Hero1");
    EXPECT_EQ(swapped->GetLayer(), 5u);
    EXPECT_EQ(&swapped->GetComponentAtIndex(0), &hero->GetComponentAtIndex(0));
}

TEST_F(GameObjectLoadTests, TypeTreeIsVersionFourWithFlaggedComponentPairs)
{
    GameObject* hero = MakeGameObject("Hero", {});
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone, hero, sizeof(GameObject));
    hero->TransferTypeTreeBuild(build);
    // After the type and field names come the byte size (-1 where the length varies), the node
    // index, the array mark, the version and the flags. A pair has 16 bytes, 4 for the class ID
    // and 12 for the pointer, as GameObjectBytes writes it.
    EXPECT_EQ(DumpTypeTree(tree), "GameObject Base -1 0 0 4 0x8000\n"
                                  "  vector m_Component -1 1 0 1 0x10041\n"
                                  "    Array Array -1 2 1 1 0x10041\n"
                                  "      int size 4 3 0 1 0x10041\n"
                                  "      pair data 16 4 0 1 0x10041\n"
                                  "        int first 4 5 0 1 0x10041\n"
                                  "        PPtr<Component> second 12 6 0 1 0x10041\n"
                                  "          int m_FileID 4 7 0 1 0x10041\n"
                                  "          SInt64 m_PathID 8 8 0 1 0x10041\n"
                                  "  unsigned int m_Layer 4 9 0 1 0x0\n"
                                  "  string m_Name -1 10 0 1 0x8000\n"
                                  "    Array Array -1 11 1 1 0x4001\n"
                                  "      int size 4 12 0 1 0x1\n"
                                  "      char data 1 13 0 1 0x1\n"
                                  "  UInt16 m_Tag 2 14 0 1 0x0\n"
                                  "  bool m_IsActive 1 15 0 1 0x0\n");

    // The tree has to follow the same option as the data: cloned bytes hold no component list, so
    // their tree must not describe one.
    TypeTree cloneTree;
    TypeTreeBuildTransfer cloneBuild(cloneTree, kTransferOptionCloneObject, hero, sizeof(GameObject));
    hero->TransferTypeTreeBuild(cloneBuild);
    EXPECT_EQ(DumpTypeTree(cloneTree).find("m_Component"), std::string::npos);
}

TEST_F(GameObjectLoadTests, ConvertingReadOfVersionThreeActivatesPersistentGameObjects)
{
    GameObject* source = MakeGameObject("Old", {}, false);
    // The same bytes, with the active byte off, serve all three cases; just the version in the
    // stored tree changes.
    const std::vector<uint8_t> bytes = WriteBinary(*source);
    TypeTree stored;
    TypeTreeBuildTransfer build(stored, kTransferOptionsNone, source, sizeof(GameObject));
    source->TransferTypeTreeBuild(build);

    // Reads through the stored type tree instead of the fixed layout. The tree is set up anew on
    // each call, so a version changed between calls is seen, and the cached reader must be opened
    // before the transfer and closed after it.
    const auto readConverted = [&bytes, &stored](GameObject& target)
    {
        TestBlocks blocks(bytes, 256);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        TypeTreeReadTransfer transfer;
        transfer.Setup(stored.Root(), 0, bytes.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        target.TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
    };

    struct Case
    {
        int16_t storedVersion;
        bool persistent;
        bool activeAfter;
    };
    // Version 3 data of a persistent game object is switched on whatever its byte says. Version 4,
    // or an object that is not persistent, keeps the stored value, here off.
    for (const Case& testCase : {Case{4, true, false}, Case{3, false, false}, Case{3, true, true}})
    {
        SCOPED_TRACE(testCase.storedVersion);
        // Node 0 is the root, whose version is the game object's own. The tree is shared by the
        // cases, so each one sets it.
        stored.GetNodes()[0].m_Version = testCase.storedVersion;
        GameObject* target = Create<GameObject>(GameObject::kClassID);
        // Has to come before the read, which decides on the activation by this state.
        target->SetIsPersistent(testCase.persistent);
        readConverted(*target);
        EXPECT_STREQ(target->GetName(), "Old");
        EXPECT_EQ(target->GetComponentCount(), 1);
        EXPECT_EQ(target->IsActive(), testCase.activeAfter);
    }
}

// Notes each ID and its flags as they are handed in, then swaps the one ID equal to from and
// returns the others as they are. With the defaults, 0 maps to 0 and nothing changes.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(const int32_t instanceID, const uint32_t metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID == from ? to : instanceID;
    }
    std::vector<std::pair<int32_t, uint32_t>> seen;
    int32_t from = 0;
    int32_t to = 0;
};

TEST_F(GameObjectLoadTests, RemappingVisitsEveryComponentAndTheBackLinkWithTheirFlags)
{
    GameObject* hero = MakeGameObject("Hero", {MeshFilter::kClassID});
    Component& mesh = hero->GetComponentAtIndex(1);
    // Belongs to no game object; it exists so that the new ID resolves to a live object.
    Component* replacement = Create(MeshFilter::kClassID);

    RecordingFunctor functor;
    functor.from = mesh.GetInstanceID();
    functor.to = replacement->GetInstanceID();
    PPtrRemapTransfer remap(kTransferOptionsNone, &functor, true);
    hero->TransferPPtrRemap(remap);
    // The reference still means the old mesh, although the hero's list already holds the
    // replacement. This adds the old mesh's back link as the third visit.
    mesh.TransferPPtrRemap(remap);

    // The IDs are those before remapping, in the order visited: the two list entries, then the
    // back link. The flags match those of the component pairs in the type tree.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {hero->GetComponentAtIndex(0).GetInstanceID(), 0x10041u},
        {mesh.GetInstanceID(), 0x10041u},
        {hero->GetInstanceID(), 0x10041u},
    };
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(&hero->GetComponentAtIndex(1), replacement) << "written back as the object of the new ID";
}

} // namespace
