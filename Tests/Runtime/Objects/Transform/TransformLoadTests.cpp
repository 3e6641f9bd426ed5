/*
 * Checks how a Transform is read, repaired and set up after loading. StoredTransform and
 * TransformBytes build the serialized form by hand, so tests can compare it with what the engine
 * writes or feed in broken poses and links. Load only reads such data; CheckConsistency then
 * repairs pose and hierarchy, and it has to run on each object involved. The last tests cover
 * pointer remapping, changes held back until they are sent for a whole subtree, and the scene a
 * loaded root joins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/Transform/TransformTestFixture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

namespace
{

// Appends the value's raw bytes in the machine's own order with no padding, so fields follow each
// other exactly as they are added.
template <class T>
void AppendTransformBytes(std::vector<uint8_t>& bytes, const T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// A persistent pointer with in-memory identifiers: the instance ID in m_FileID, m_PathID 0.
void AppendPointer(std::vector<uint8_t>& bytes, const int32_t instanceID)
{
    // Four bytes for the ID and eight for the path make 12 bytes per pointer, which the offsets in
    // the tests rely on.
    AppendTransformBytes<int32_t>(bytes, instanceID);
    AppendTransformBytes<int64_t>(bytes, 0);
}

// The values of one serialized transform. The pose holds the rotation as x, y, z, w, then
// position, then scale, and starts as the identity with scale 1. An instance ID of 0 is a null
// link.
struct StoredTransform
{
    int32_t gameObject = 0;
    float pose[10] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    std::vector<int32_t> children;
    int32_t father = 0;
};

// For tests that care only about the hierarchy: the pose stays the identity and the game object
// null.
StoredTransform StoredLinks(const std::vector<int32_t>& children, const int32_t father)
{
    StoredTransform stored;
    stored.children = children;
    stored.father = father;
    return stored;
}

// Writes the fields in stream order: game object (12 bytes), pose (40), child count (4), children
// (12 each), father (12). The child count is therefore at offset 52, and a transform without
// children takes 68 bytes.
std::vector<uint8_t> TransformBytes(const StoredTransform& stored)
{
    std::vector<uint8_t> bytes;
    AppendPointer(bytes, stored.gameObject);
    for (const float value : stored.pose)
        AppendTransformBytes<float>(bytes, value);
    AppendTransformBytes<int32_t>(bytes, static_cast<int32_t>(stored.children.size()));
    for (const int32_t child : stored.children)
        AppendPointer(bytes, child);
    AppendPointer(bytes, stored.father);
    return bytes;
}

// The first-level fields of a type tree: "type name 0xflags".
std::vector<std::string> TopLevelFields(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        // Level 0 is the root and deeper levels are parts of a field, such as the x of a vector.
        if (node.GetNode().m_Level != 1)
            continue;
        char flags[16];
        std::snprintf(flags, sizeof(flags), " 0x%x", node.GetNode().m_MetaFlag);
        fields.push_back(std::string(node.Type()) + " " + node.Name() + flags);
    }
    return fields;
}

class TransformLoadTests : public TransformTest
{
protected:
    static void Load(Transform& transform, const StoredTransform& stored)
    {
        const std::vector<uint8_t> bytes = TransformBytes(stored);
        // The read must use up the bytes exactly. A failed ASSERT leaves only this function, so
        // the calling test still runs on.
        ASSERT_EQ(ReadBinary<BinaryReadTransfer>(bytes, transform), bytes.size());
    }
};

TEST_F(TransformLoadTests, BinaryLayoutIsGoldenAndResolvesTheHierarchyOnRead)
{
    Transform& parent = MakeNode("Parent");
    Transform& hero = MakeNode("Hero", &parent);
    Transform& first = MakeNode("First", &hero);
    Transform& second = MakeNode("Second", &hero);
    hero.SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f), Vector3f(4.0f, 5.0f, 6.0f));

    StoredTransform stored;
    stored.gameObject = hero.GetGameObject().GetInstanceID();
    const float pose[10] = {0.0f, 0.6f, 0.0f, 0.8f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    std::memcpy(stored.pose, pose, sizeof(pose));
    stored.children = {first.GetInstanceID(), second.GetInstanceID()};
    stored.father = parent.GetInstanceID();
    const std::vector<uint8_t> golden = TransformBytes(stored);
    // Two children give 12 + 40 + 4 + 24 + 12 = 92 bytes.
    ASSERT_EQ(golden.size(), 12u + 40u + 4u + 2u * 12u + 12u);
    EXPECT_EQ(WriteBinary(hero), golden);
    // Bytes 12 to 52 are the pose alone: the pointer before it and the links after it are missing
    // from a clone.
    EXPECT_EQ(WriteBinary(hero, kTransferOptionCloneObject),
              std::vector<uint8_t>(golden.begin() + 12, golden.begin() + 52))
        << "cloning leaves the game object and the hierarchy out";

    Transform& copy = MakeBare();
    // The pointers in the bytes name live objects, so the copy finds the same children, in the
    // same order, and the same parent.
    ASSERT_EQ(ReadBinary<BinaryReadTransfer>(golden, copy), golden.size());
    ASSERT_EQ(copy.GetChildrenCount(), 2u);
    EXPECT_EQ(copy.GetChild(0), &first);
    EXPECT_EQ(copy.GetChild(1), &second);
    EXPECT_EQ(copy.GetParent(), &parent);
    // The scale (4, 5, 6) differs between its axes, which gives type 2; the type is derived on
    // reading, as it is not among the stored fields.
    EXPECT_EQ(copy.GetTransformType(), 2);
    EXPECT_EQ(copy.GetLocalRotation(), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));

    TypeTree tree;
    BuildTypeTree(hero, tree, kTransferOptionsNone, "Transform");
    EXPECT_EQ(TopLevelFields(tree),
              (std::vector<std::string>{"PPtr<GameObject> m_GameObject 0x10041", "Quaternionf m_LocalRotation 0x200800",
                                        "Vector3f m_LocalPosition 0x200800", "Vector3f m_LocalScale 0x200800",
                                        "vector m_Children 0x10041", "PPtr<Transform> m_Father 0x10001"}));
    TypeTree cloneTree;
    BuildTypeTree(hero, cloneTree, kTransferOptionCloneObject, "Transform");
    EXPECT_EQ(TopLevelFields(cloneTree),
              (std::vector<std::string>{"Quaternionf m_LocalRotation 0x200800", "Vector3f m_LocalPosition 0x200800",
                                        "Vector3f m_LocalScale 0x200800"}));
}

TEST_F(TransformLoadTests, CorruptChildCountReadsAsNoChildren)
{
    StoredTransform stored;
    std::vector<uint8_t> bytes = TransformBytes(stored);
    const int32_t huge = std::numeric_limits<int32_t>::max();
    // Overwrites the child count after 12 bytes of pointer and 40 of pose with the largest int32,
    // far more than the data can hold.
    std::memcpy(bytes.data() + 52, &huge, sizeof(huge));

    Transform& transform = MakeBare();
    // The transform starts with one child, so a count of 0 afterwards shows that the old list was
    // dropped as well.
    MakeBare(&transform);
    LogCapture capture;
    ReadBinary<BinaryReadTransfer>(bytes, transform);
    EXPECT_EQ(transform.GetChildrenCount(), 0u);
}

TEST_F(TransformLoadTests, ConsistencyRepairsNonFinitePoseAndDegenerateRotation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    StoredTransform stored;
    // The rotation has length 0, the position holds an infinity, and the scale is (2, -infinity,
    // NaN). The repair works per component where it can: the scale keeps its 2 and only the other
    // two become 0.
    const float pose[10] = {0.0f, 0.0f, 0.0f, 0.0f, inf, 0.0f, 0.0f, 2.0f, -inf, nan};
    std::memcpy(stored.pose, pose, sizeof(pose));
    Transform& transform = MakeBare();
    Load(transform, stored);

    LogCapture capture;
    transform.CheckConsistency();
    EXPECT_TRUE(capture.Entries().empty()) << "pose repairs are silent";
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(transform.GetTransformType(), 2) << "the scale type follows the repaired scale";

    // The rotation (0, 0, 3, 4) has length 5, so it is scaled to (0, 0, 0.6, 0.8) instead of being
    // replaced by the identity. The finite position is kept.
    const float unnormalized[10] = {0.0f, 0.0f, 3.0f, 4.0f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f};
    std::memcpy(stored.pose, unnormalized, sizeof(unnormalized));
    Load(transform, stored);
    transform.CheckConsistency();
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf(0.0f, 0.0f, 0.6f, 0.8f));
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(TransformLoadTests, ConsistencyDropsMissingForeignAndDuplicateChildrenWithTheirErrors)
{
    Transform& parent = MakeBare();
    Transform& other = MakeBare();
    Transform& kept = MakeBare();
    Transform& foreign = MakeBare();
    Transform& unlisted = MakeBare();
    // The children are loaded first with the parent each one names: kept and unlisted name parent,
    // foreign names other.
    Load(kept, StoredLinks({}, parent.GetInstanceID()));
    Load(foreign, StoredLinks({}, other.GetInstanceID()));
    Load(unlisted, StoredLinks({}, parent.GetInstanceID()));
    const int32_t keptID = kept.GetInstanceID();
    // The list holds kept three times, an ID that belongs to no object, and foreign, but not
    // unlisted.
    Load(parent, StoredLinks({keptID, 999999, foreign.GetInstanceID(), keptID, keptID}, 0));
    ASSERT_EQ(parent.GetChildrenCount(), 5u);
    EXPECT_EQ(parent.GetChild(1), nullptr) << "an unknown child reads as null";

    LogCapture capture;
    // Checked before the parent, so that unlisted is already in the list when the parent's own
    // check goes through it.
    unlisted.CheckConsistency();
    parent.CheckConsistency();
    // The two extra links to kept give a single error, and it comes before those for the missing
    // and the foreign child although these stand earlier in the list. Of six entries two are left.
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{
                  "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                  "from parent",
                  "CheckConsistency: Transform child can't be loaded",
                  "CheckConsistency: Transform child has another parent",
              }));
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelError);
    ASSERT_EQ(parent.GetChildrenCount(), 2u);
    EXPECT_EQ(parent.GetChild(0), &kept);
    EXPECT_EQ(parent.GetChild(1), &unlisted) << "a child naming the parent is appended to its list";
}

TEST_F(TransformLoadTests, ConsistencyBreaksAParentCycle)
{
    Transform& first = MakeBare();
    Transform& second = MakeBare();
    // First and second name each other as both parent and child, and self names itself.
    Load(first, StoredLinks({second.GetInstanceID()}, second.GetInstanceID()));
    Load(second, StoredLinks({first.GetInstanceID()}, first.GetInstanceID()));
    Transform& self = MakeBare();
    Load(self, StoredLinks({self.GetInstanceID()}, self.GetInstanceID()));

    LogCapture capture;
    // The order decides which link goes. Checking first cuts its link to second, so second is then
    // a proper child of first and reports nothing; self gives the second error.
    first.CheckConsistency();
    second.CheckConsistency();
    self.CheckConsistency();
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>(2, "CheckConsistency: Transform is its own ancestor; removed the link to its "
                                           "parent")));
    EXPECT_EQ(first.GetParent(), nullptr);
    // Only one link of the ring is removed; the other one is valid and stays in place on both
    // sides.
    EXPECT_EQ(second.GetParent(), &first);
    EXPECT_EQ(first.GetChildrenCount(), 1u);
    EXPECT_EQ(second.GetChildrenCount(), 0u);
    EXPECT_EQ(self.GetParent(), nullptr);
    EXPECT_EQ(self.GetChildrenCount(), 0u);
    // A world position depends on the chain of parents, which must now come to an end.
    EXPECT_EQ(second.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(TransformLoadTests, RemapTransferRedirectsTheHierarchyLinks)
{
    // Swaps one instance ID for another and passes the rest through, so a changed link can only
    // come from the remap.
    class SwapFunctor : public GenerateIDFunctor
    {
    public:
        int32_t from = 0;
        int32_t to = 0;
        int32_t GenerateInstanceID(const int32_t instanceID, uint32_t) override
        {
            return instanceID == from ? to : instanceID;
        }
    };
    Transform& parent = MakeBare();
    Transform& replacement = MakeBare();
    Transform& child = MakeBare(&parent);
    SwapFunctor functor;
    functor.from = parent.GetInstanceID();
    functor.to = replacement.GetInstanceID();

    PPtrRemapTransfer transfer(kTransferOptionsNone, &functor, true);
    // The transfer visits the child's pointers and writes back the ID the functor returns, so the
    // parent changes without a call to SetParent.
    child.TransferPPtrRemap(transfer);
    EXPECT_EQ(child.GetParent(), &replacement);
}

TEST_F(TransformLoadTests, DeferredChangesAreSentOncePerSubtree)
{
    Transform& root = MakeNode("Root");
    Transform& parent = MakeNode("Parent", &root);
    Transform& child = MakeNode("Child", &parent);
    Settle(root);

    // These setters only record the change; nothing is sent until the root is asked to send what
    // is pending.
    child.SetLocalPositionWithoutNotification(Vector3f(1.0f, 0.0f, 0.0f));
    parent.SetLocalPositionWithoutNotification(Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(messages.empty());
    root.SendPendingTransformChanges();
    EXPECT_EQ(messages, (std::vector<std::string>{"Parent OnTransformChanged 0x1", "Child OnTransformChanged 0x1"}))
        << "the child's own change is not one from its ancestor";

    messages.clear();
    parent.SetLocalPositionWithoutNotification(Vector3f(2.0f, 0.0f, 0.0f));
    root.SendPendingTransformChanges();
    // Only the parent has moved this time, and the child's mask gains 0x100 to mark a change that
    // came from above: 0x1 + 0x100 = 0x101.
    EXPECT_EQ(messages, (std::vector<std::string>{"Parent OnTransformChanged 0x1", "Child OnTransformChanged 0x101"}));

    messages.clear();
    const Quaternionf rotation(0.0f, 0.6f, 0.0f, 0.8f);
    parent.SetLocalRotationWithoutNotification(rotation);
    EXPECT_EQ(parent.GetPendingChanges(), 0x02);
    // Sending also clears the pending bits, without which the check for 0 below could not hold.
    root.SendPendingTransformChanges();
    parent.SetLocalPositionWithoutNotification(Vector3f(2.000001f, 0.0f, 0.0f));
    // A negated quaternion is the same rotation, so it counts as no change and the stored signs
    // are kept.
    parent.SetLocalRotationWithoutNotification(-rotation);
    parent.SetLocalScaleWithoutNotification(Vector3f(1.0f, 1.0f, 1.000001f));
    EXPECT_EQ(parent.GetPendingChanges(), 0) << "values within 1e-5 count as unchanged";
    EXPECT_EQ(parent.GetLocalRotation(), rotation);

    parent.SetLocalScaleWithoutNotification(Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(parent.GetPendingChanges(), 0x08);
    // The scale is the same on each axis, which gives type 1 instead of the 2 of uneven scales.
    EXPECT_EQ(parent.GetTransformType(), 1);
}

TEST_F(TransformLoadTests, SetupAnnouncesInactiveAdditionsAndLinksRootsIntoTheLoadingScene)
{
    Transform& transform = MakeNode("Hero");
    Settle(transform);
    // The two calls differ only in the mode passed in: 0 announces the transform, 8 keeps silent.
    transform.PostLoadSetup(0);
    EXPECT_EQ(messages, (std::vector<std::string>{"Hero OnTransformChanged 0x4b"}));
    messages.clear();
    transform.PostLoadSetup(8);
    EXPECT_TRUE(messages.empty());

    RuntimeScene* loading = GetRuntimeSceneManager().CreateScene();
    // While this scene is pushed, a root that is set up goes into it; the push is undone below
    // once both objects are set up.
    GetRuntimeSceneManager().PushIntegratingScene(loading);
    Transform& loaded = MakeBare();
    loaded.PostLoadSetup(3);
    Transform& prefab = MakeBare();
    // A persistent object is an asset and belongs to no scene, so the same set-up must leave it
    // out of the root list.
    prefab.SetIsPersistent(true);
    prefab.PostLoadSetup(3);
    GetRuntimeSceneManager().PopIntegratingScene();
    EXPECT_EQ(loaded.GetScene(), loading) << "not the active scene";
    EXPECT_EQ(loading->GetRootCount(), 1u);
    EXPECT_FALSE(prefab.GetSceneRootNode().IsInList());

    DestroyObjectNow(&loaded);
    EXPECT_EQ(loading->GetRootCount(), 0u) << "a deleted root leaves its scene";
}

} // namespace
