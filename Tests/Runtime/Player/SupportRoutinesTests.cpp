/*
 * Exercises small runtime helpers: language codes, graphics-device events, shader property IDs,
 * vertex welding, box queries and user lists. The array routines get short hand-built inputs and
 * are compared with results worked out by hand. Device events, the shader name hook and message
 * delivery use state that outlives a call, so those tests install a callback, trigger it and take
 * it out again. The user-list fixture routes one message to a recorder, from which the delivery
 * test reads who was reached and in what order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Player/Support/BoxQueries.h"
#include "Runtime/Player/Support/NativePlugins.h"
#include "Runtime/Player/Support/ShaderPropertyID.h"
#include "Runtime/Player/Support/SystemLanguage.h"
#include "Runtime/Player/Support/UserList.h"
#include "Runtime/Player/Support/WeldVertices.h"

TEST(SystemLanguageTests, CodesFollowTheLanguageTableAndUnknownValuesGiveNothing)
{
    // Values start at 0 and 39 is the last one with a code, so 40 and -1 lie just past either end
    // and check both bounds.
    EXPECT_STREQ(SystemLanguageToCode(0), "af");
    EXPECT_STREQ(SystemLanguageToCode(10), "en");
    EXPECT_STREQ(SystemLanguageToCode(31), "hr");
    EXPECT_STREQ(SystemLanguageToCode(39), "vi");
    EXPECT_STREQ(SystemLanguageToCode(40), "");
    EXPECT_STREQ(SystemLanguageToCode(-1), "");
}

namespace
{
std::vector<std::pair<int, int>> gDeviceEvents;

void RecordDeviceEvent(const int eventType, const int deviceType)
{
    gDeviceEvents.emplace_back(eventType, deviceType);
}
} // namespace

TEST(NativePluginTests, DeviceEventsReachTheEngineListenersAndTheTableStaysEmpty)
{
    EngineCallbackRegistry::Get().deviceEvent.Register(&RecordDeviceEvent);
    int device = 0;
    // Only the event type and the device type travel on to the listener, in that order; initialize
    // arrives as 0 and shutdown as 1. The device pointer is not passed.
    GfxDeviceEvent(&device, 11, kGfxDeviceEventInitialize);
    GfxDeviceEvent(&device, 11, kGfxDeviceEventShutdown);
    EngineCallbackRegistry::Get().deviceEvent.Unregister(&RecordDeviceEvent);

    EXPECT_EQ(gDeviceEvents, (std::vector<std::pair<int, int>>{{0, 11}, {1, 11}}));
    EXPECT_EQ(GetLastAnnouncedDeviceType(), 11);
    EXPECT_EQ(GetNativePluginCount(), 0);
    void** definitions = nullptr;
    EXPECT_EQ(GetNativePluginAudioEffects(0, &definitions), 0);
    IssuePluginEvent(1); // no plug-in, no device: nothing happens
}

TEST(ShaderPropertyIDTests, NullNamesAndAnAbsentShaderSystemGiveMinusOne)
{
    EXPECT_EQ(ShaderPropertyToID("_MainTex"), -1);
    // The hook reads name[1], so "_MainTex" gives 7 and "_Color" gives 8. It would read through a
    // null pointer if asked, so the -1 for nullptr below also shows that null is turned away
    // before the hook runs.
    SetShaderPropertyNameHook([](const char* name) { return name[1] == 'M' ? 7 : 8; });
    EXPECT_EQ(ShaderPropertyToID("_MainTex"), 7);
    EXPECT_EQ(ShaderPropertyToID("_Color"), 8);
    EXPECT_EQ(ShaderPropertyToID(nullptr), -1);
    SetShaderPropertyNameHook(nullptr);
}

namespace
{
dynamic_array<Vector3f> Positions(std::initializer_list<Vector3f> points)
{
    dynamic_array<Vector3f> positions(MemoryLabel::TempAlloc);
    for (const Vector3f& point : points)
        positions.push_back(point);
    return positions;
}

dynamic_array<uint16_t> Indices(std::initializer_list<uint16_t> values)
{
    dynamic_array<uint16_t> indices(MemoryLabel::TempAlloc);
    for (const uint16_t value : values)
        indices.push_back(value);
    return indices;
}

std::vector<int> ToVector(const dynamic_array<uint16_t>& values)
{
    return std::vector<int>(values.begin(), values.end());
}

// Splits the weight between two bones, the second being bone 1: Skin(0.51f, 0) puts 0.51 on bone 0
// and 0.49 on bone 1, so the weights still add up to one.
BoneInfluence Skin(const float firstWeight, const int32_t firstBone)
{
    return BoneInfluence{{firstWeight, 1.0f - firstWeight, 0.0f, 0.0f}, {firstBone, 1, 0, 0}};
}
} // namespace

TEST(WeldVerticesTests, DistinctVerticesAreLeftAlone)
{
    dynamic_array<Vector3f> quad = Positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 2, 1, 3});
    dynamic_array<int32_t> remap(MemoryLabel::TempAlloc);

    EXPECT_FALSE(WeldVertices(quad, nullptr, indices, remap));
    EXPECT_EQ(quad.size(), 4u);
    EXPECT_EQ(ToVector(indices), (std::vector<int>{0, 1, 2, 2, 1, 3}));
}

TEST(WeldVerticesTests, TwoTrianglesSharingAnEdgeWeldToFourVertices)
{
    // The second triangle repeats vertices 2 and 1, in that order.
    dynamic_array<Vector3f> positions = Positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 3, 4, 5});
    dynamic_array<int32_t> remap(MemoryLabel::TempAlloc);

    // Positions 3 and 4 fold into 2 and 1, and position 5 moves down to slot 3. The remap has one
    // entry for each of the six old vertices, giving its new number, and the indices are rewritten
    // to match.
    EXPECT_TRUE(WeldVertices(positions, nullptr, indices, remap));
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[3], Vector3f(1, 1, 0));
    EXPECT_EQ(ToVector(indices), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(std::vector<int32_t>(remap.begin(), remap.end()), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
}

TEST(WeldVerticesTests, SkinDataKeepsVerticesWithDifferentBonesApart)
{
    dynamic_array<Vector3f> positions = Positions({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    dynamic_array<BoneInfluence> skin(MemoryLabel::TempAlloc);
    skin.push_back(Skin(0.5f, 0));
    skin.push_back(Skin(0.5000005f, 0)); // within the weight tolerance: welds
    skin.push_back(Skin(0.51f, 0));
    skin.push_back(Skin(0.5f, 2));
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 3, 9});
    dynamic_array<int32_t> remap(MemoryLabel::TempAlloc);

    // All four positions are equal, so the skin alone decides. Record 1 joins record 0, 0.51 is
    // too far from 0.5, and bone 2 differs from bone 0, which leaves three vertices. Old vertices
    // 0 to 3 become 0, 0, 1 and 2.
    EXPECT_TRUE(WeldVertices(positions, &skin, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(skin.size(), 3u);
    EXPECT_EQ(skin[2].boneIndex[0], 2);
    // An index naming no vertex is left as it was.
    EXPECT_EQ(ToVector(indices), (std::vector<int>{0, 0, 1, 2, 9}));

    // Skin data that does not give one record per vertex welds nothing.
    skin.pop_back();
    dynamic_array<Vector3f> same = Positions({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_FALSE(WeldVertices(same, &skin, indices, remap));
    EXPECT_EQ(same.size(), 3u);
}

TEST(BoxQueryTests, BoundsCoverBothCornersAndAnEmptyListIsInsideOut)
{
    const MinMaxAABB empty = BoundsOfBoxes(nullptr, 0);
    EXPECT_TRUE(std::isinf(empty.m_Min.x) && empty.m_Min.x > 0);
    EXPECT_TRUE(std::isinf(empty.m_Max.z) && empty.m_Max.z < 0);

    const RaycastBoxRecord boxes[] = {
        {0, {1, 2, 3}, {-1, 5, 0}, 0},
        {0, {4, -2, 1}, {2, 0, 1}, 0},
    };
    const MinMaxAABB bounds = BoundsOfBoxes(boxes, 2);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -2, 0));
    EXPECT_EQ(bounds.m_Max, Vector3f(4, 5, 3));
}

TEST(BoxQueryTests, OverlapUsesTheBoxWhateverItsCornerOrder)
{
    const MinMaxAABB box(Vector3f(2, 2, 2), Vector3f(0, 0, 0)); // corners swapped
    const AABB apart(Vector3f(5, 5, 5), Vector3f(1, 1, 1));
    const AABB touching(Vector3f(3, 1, 1), Vector3f(1, 1, 1));
    // As centre and half-size, the first spans 4 to 6 on each axis and misses the box at 0 to 2.
    // The second spans 2 to 4 in x and shares only the face x = 2, which counts as overlap.
    const AABB list[] = {apart, touching};

    EXPECT_FALSE(BoxesOverlapAny(box, list, 1));
    EXPECT_TRUE(BoxesOverlapAny(box, list, 2));
    EXPECT_FALSE(BoxesOverlapAny(box, list, 0));
}

namespace
{
// Three objects with user lists; a list's owner object records the messages
// it receives.
class UserListTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        s_Received.clear();
        s_OnReceive = nullptr;
        RegisterBuiltinMessageDefinitions(nullptr);
        CreateMessageHandler();
        // Registered after the handler is created and before InitializeMessageHandlers. The
        // fixture's objects are all of class 58, so this message ends in Receive whichever of them
        // it is sent to.
        RegisterMessageHandler(58, kOnDidModifyMesh, &Receive, 0);
        InitializeMessageHandlers();
        for (Object*& object : m_Objects)
            object = Object::CreateByClassID(58, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    }

    void TearDown() override
    {
        CleanupMessageHandler();
        ReleaseMessageDefinitionList(nullptr);
        ObjectModelTest::TearDown();
    }

    static void Receive(Object* receiver, int32_t, const MessageArgument&)
    {
        s_Received.push_back(receiver);
        if (s_OnReceive != nullptr)
            s_OnReceive(receiver);
    }

    static inline std::vector<Object*> s_Received;
    static inline void (*s_OnReceive)(Object*) = nullptr;
    Object* m_Objects[4] = {};
};
} // namespace

TEST_F(UserListTests, RemovingTheOnlyEntryLeavesTheListEmpty)
{
    UserList list(m_Objects[0], MemoryLabel::TempAlloc);
    UserList other(m_Objects[1], MemoryLabel::TempAlloc);
    UserListNode node(m_Objects[2]);
    list.AddUser(node);
    ASSERT_EQ(list.GetSize(), 1);

    node.Clear();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_FALSE(node.IsConnected());
    EXPECT_EQ(node.GetIndex(), -1);
    EXPECT_EQ(other.GetSize(), 0);
}

TEST_F(UserListTests, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace)
{
    UserList list(m_Objects[0], MemoryLabel::TempAlloc);
    UserList linked(m_Objects[1], MemoryLabel::TempAlloc);
    UserListNode first(m_Objects[2]);
    UserListNode second(m_Objects[3]);
    list.AddUser(first);
    list.AddUser(second);
    list.AddLink(linked);
    // AddLink puts an entry in both lists, and each entry stores its partner's position. The link
    // is entry 2 of list, after the two nodes.
    ASSERT_EQ(linked.GetEntry(0).indexInOther, 2);

    first.Clear();
    ASSERT_EQ(list.GetSize(), 2);
    // The gap at 0 is filled by the last entry, the link, instead of shifting the rest, so second
    // keeps index 1. The mirror entry's index has to change from 2 to 0 as well, or a later
    // removal would act on the wrong entry.
    EXPECT_EQ(list.GetEntry(0).other, &linked);
    EXPECT_EQ(linked.GetEntry(0).indexInOther, 0);
    EXPECT_EQ(second.GetIndex(), 1);
    EXPECT_EQ(list.GetEntryTarget(1), m_Objects[3]);

    // Clearing a list disconnects its nodes and removes its mirror entries.
    list.Clear();
    EXPECT_EQ(linked.GetSize(), 0);
    EXPECT_FALSE(second.IsConnected());
}

TEST_F(UserListTests, MovingANodeToAnotherListLeavesTheFirst)
{
    UserList first(m_Objects[0], MemoryLabel::TempAlloc);
    UserList second(m_Objects[1], MemoryLabel::TempAlloc);
    UserListNode node(m_Objects[2]);
    first.AddUser(node);
    // A node belongs to one list at a time: adding it to the second takes it out of the first.
    second.AddUser(node);
    EXPECT_EQ(first.GetSize(), 0);
    EXPECT_EQ(node.GetList(), &second);
    EXPECT_EQ(node.GetIndex(), 0);
}

TEST_F(UserListTests, MessagesReachEveryOwnerLastFirstEvenWhenReceiversRemoveEntries)
{
    UserList list(m_Objects[0], MemoryLabel::TempAlloc);
    UserListNode nodes[3] = {UserListNode(m_Objects[1]), UserListNode(m_Objects[2]), UserListNode(m_Objects[3])};
    for (UserListNode& node : nodes)
        list.AddUser(node);

    list.SendMessage(kOnDidModifyMesh, MessageArgument{});
    EXPECT_EQ(s_Received, (std::vector<Object*>{m_Objects[3], m_Objects[2], m_Objects[1]}));

    // The last receiver removes itself and the entry below it: the walk goes on
    // with what is left and never reads past the end.
    static UserListNode* s_Nodes = nodes;
    // A plain function pointer takes only a lambda without captures, hence the static pointer to
    // the nodes.
    s_OnReceive = [](Object* receiver)
    {
        if (receiver == s_Nodes[2].GetTarget())
        {
            s_Nodes[2].Clear();
            s_Nodes[1].Clear();
        }
    };
    s_Received.clear();
    // The walk starts at entry 2, whose receiver removes entries 2 and 1. One entry is left, so
    // position 1 no longer exists and the walk continues at 0; the owner of node 1 gets nothing.
    list.SendMessage(kOnDidModifyMesh, MessageArgument{});
    EXPECT_EQ(s_Received, (std::vector<Object*>{m_Objects[3], m_Objects[1]}));
    EXPECT_EQ(list.GetSize(), 1);
}
