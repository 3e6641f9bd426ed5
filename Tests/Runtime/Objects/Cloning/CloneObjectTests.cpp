/*
 * Checks what cloning copies, what it redirects and what it leaves shared, for hierarchies,
 * components and assets, and how a clone is named and placed. Two classes defined here supply the
 * references: Targeting is a component pointing at a game object and at an asset, TestMaterial is
 * that asset. The fixture registers both and creates an empty active scene for the clones' roots.
 * References are compared by instance ID, since that tells a redirected one from one left alone.
 * The last test covers the in-memory block writer and the ID remapping by themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/CachedWriter.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Objects/SceneObjectFixture.h"

namespace
{

using Deroz::GameObject;

// An asset with a name and data of its own.
class TestMaterial : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 301;

    explicit TestMaterial(const MemoryLabel label) : EditorExtension(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name = name; }
    DECLARE_OBJECT_TRANSFERS;

    std::string m_Name;
    float m_Shininess = 0.0f;
};

// One template serves whichever transfer is run, so reading and writing agree on the order of the
// two fields.
template <class TransferFunction>
void TestMaterial::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Shininess, "m_Shininess");
}

IMPLEMENT_OBJECT_TRANSFERS(TestMaterial, "TestMaterial", 1)

// A component that refers to another game object and to an asset.
class Targeting : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 300;

    explicit Targeting(const MemoryLabel label) : Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    bool IsScriptBacked() const override { return m_ScriptBacked; }
    DECLARE_OBJECT_TRANSFERS;

    // Left out of Transfer, so the copied data does not carry it; a test sets it on the source to
    // have the bind hook called.
    bool m_ScriptBacked = false;

    int32_t m_Damage = 0;
    PPtr<GameObject> m_Target;
    PPtr<TestMaterial> m_Material;
};

template <class TransferFunction>
void Targeting::Transfer(TransferFunction& transfer)
{
    // The component part comes ahead of the fields added here; without this call the link to the
    // game object would be missing from the data.
    Component::Transfer(transfer);
    transfer.Transfer(m_Damage, "m_Damage");
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Material, "m_Material");
}

IMPLEMENT_OBJECT_TRANSFERS(Targeting, "Targeting", 1)

void RegisterCloningTestClasses()
{
    Object::RegisterClass(Targeting::kClassID, Deroz::Component::kClassID, "Targeting", sizeof(Targeting),
                          &ProduceObject<Targeting>, false);
    Object::RegisterClass(TestMaterial::kClassID, EditorExtension::kClassID, "TestMaterial", sizeof(TestMaterial),
                          &ProduceObject<TestMaterial>, false);
}

class CloneObjectTests : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        scene = GetRuntimeSceneManager().CreateEmptyActiveScene();
    }

    void TearDown() override
    {
        // Hooks outlive a test, so an empty set replaces whatever the test installed; otherwise a
        // later clone could still call it.
        SetCloneHooks(CloneHooks{});
        SceneObjectTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        // One callback, entered under Targeting's ID, registers both classes; TestMaterial has no
        // entry of its own.
        RegisterClassCallbacks(Targeting::kClassID, &RegisterCloningTestClasses, nullptr, nullptr, nullptr);
    }

    static GameObject* MakeChild(const char* name, const std::vector<int32_t>& components, GameObject& parent,
                                 const bool active = true)
    {
        GameObject* child = MakeGameObject(name, components, active);
        // Keeping the world position recomputes the child's local values under a placed parent, so
        // a test that checks a child's local position sets it after this call.
        TransformOf(*child).SetParent(&TransformOf(parent), kSetParentWorldPositionStays);
        return child;
    }

    // The IDs come in component order, so comparing two lists also compares the order.
    static std::vector<int32_t> ClassIDs(const GameObject& gameObject)
    {
        std::vector<int32_t> classes;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
        return classes;
    }

    static GameObject& ChildObject(const GameObject& parent, const size_t index)
    {
        return TransformOf(parent).GetChild(index)->GetGameObject();
    }

    RuntimeScene* scene = nullptr;
};

TEST_F(CloneObjectTests, InstantiateCopiesAThreeLevelHierarchyAndRedirectsInternalReferences)
{
    GameObject* player = MakeGameObject("Player", {});
    TestMaterial* steel = Create<TestMaterial>(TestMaterial::kClassID);
    steel->SetName("Steel");
    GameObject* enemy = MakeGameObject("Enemy", {MeshFilter::kClassID, Targeting::kClassID});
    enemy->SetLayer(5);
    enemy->SetTag(3);
    // 0.36 + 0.64 = 1: the rotation already has unit length, so the clone's can be compared for
    // equality.
    TransformOf(*enemy).SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f),
                                    Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* body = MakeChild("Body", {MeshFilter::kClassID}, *enemy);
    GameObject* head = MakeChild("Head", {}, *enemy, false);
    GameObject* hand = MakeChild("Hand", {Targeting::kClassID}, *body);
    TransformOf(*hand).SetLocalPosition(Vector3f(0.5f, 0.0f, 0.0f));
    Targeting& aim = ComponentOf<Targeting>(*hand);
    aim.m_Damage = 7;
    // Head lies within the cloned hierarchy, although it is inactive and in another branch than
    // Hand; the reference must be redirected all the same.
    aim.m_Target = head;
    aim.m_Material = steel;
    // Player is a root beside Enemy, which makes this a reference out of the hierarchy.
    ComponentOf<Targeting>(*enemy).m_Target = player;
    const size_t roots = scene->GetRootCount();
    // Cleared after the sources are set up, so that the setup lines read below come from the
    // clones.
    SceneJournal::entries.clear();

    GameObject* clone = CastToGameObject(Instantiate(*enemy));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, enemy);
    EXPECT_STREQ(clone->GetName(), "Enemy(Clone)");
    EXPECT_EQ(clone->GetLayer(), 5u);
    EXPECT_EQ(clone->GetTag(), 3);
    EXPECT_TRUE(clone->IsActiveInHierarchy());
    EXPECT_EQ(ClassIDs(*clone), ClassIDs(*enemy));
    const Transform& cloneTransform = TransformOf(*clone);
    EXPECT_EQ(cloneTransform.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(cloneTransform.GetLocalRotation(), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    EXPECT_EQ(cloneTransform.GetTransformType(), 1);
    EXPECT_EQ(cloneTransform.GetParent(), nullptr);
    EXPECT_EQ(scene->GetRootCount(), roots + 1) << "the clone's root joins the active scene";

    ASSERT_EQ(cloneTransform.GetChildrenCount(), 2u);
    GameObject& bodyClone = ChildObject(*clone, 0);
    GameObject& headClone = ChildObject(*clone, 1);
    // The suffix goes to the root alone; the children keep their names, order and own active
    // state.
    EXPECT_STREQ(bodyClone.GetName(), "Body");
    EXPECT_STREQ(headClone.GetName(), "Head");
    EXPECT_FALSE(headClone.IsActiveInHierarchy());
    ASSERT_EQ(TransformOf(bodyClone).GetChildrenCount(), 1u);
    GameObject& handClone = ChildObject(bodyClone, 0);
    EXPECT_EQ(TransformOf(handClone).GetParent(), &TransformOf(bodyClone));
    EXPECT_EQ(TransformOf(handClone).GetLocalPosition(), Vector3f(0.5f, 0.0f, 0.0f));

    const Targeting& aimClone = ComponentOf<Targeting>(handClone);
    EXPECT_EQ(aimClone.m_Damage, 7);
    EXPECT_EQ(aimClone.GetGameObjectPtr(), &handClone);
    EXPECT_EQ(aimClone.m_Target.GetInstanceID(), headClone.GetInstanceID()) << "a reference inside the hierarchy";
    EXPECT_EQ(aimClone.m_Material.GetInstanceID(), steel->GetInstanceID()) << "an asset stays shared";
    EXPECT_EQ(ComponentOf<Targeting>(*clone).m_Target.GetInstanceID(), player->GetInstanceID())
        << "a game object outside the hierarchy stays";
    EXPECT_EQ(aim.m_Target.GetInstanceID(), head->GetInstanceID()) << "the source is untouched";

    // Sorted, as the order of set-up is left open here. The root's line already reads
    // Enemy(Clone), so it is renamed before its MeshFilter is set up.
    std::vector<std::string> setUp = SceneJournal::Matching("setup");
    std::sort(setUp.begin(), setUp.end());
    EXPECT_EQ(setUp, (std::vector<std::string>{"Body/MeshFilter setup 4", "Enemy(Clone)/MeshFilter setup 4"}))
        << "the clones are set up as created by code";

    // The suffix is appended to whatever name the source has, so a clone of a clone carries it
    // twice.
    GameObject* second = CastToGameObject(Instantiate(*clone));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "Enemy(Clone)(Clone)");
}

TEST_F(CloneObjectTests, InstantiateOfAComponentCopiesItsGameObjectHierarchy)
{
    GameObject* body = MakeGameObject("Body", {});
    GameObject* hand = MakeChild("Hand", {MeshFilter::kClassID, Targeting::kClassID}, *body);
    GameObject* finger = MakeChild("Finger", {}, *hand);
    ComponentOf<Targeting>(*hand).m_Target = finger;
    ComponentOf<Targeting>(*hand).m_Damage = 3;
    // A script-backed component's clone is bound to the source's script before its data is read.
    ComponentOf<Targeting>(*hand).m_ScriptBacked = true;
    // Static, because the hook's lambda captures nothing; emptied in case the test is run again in
    // one process.
    static std::vector<std::pair<int32_t, int32_t>> bound;
    bound.clear();
    CloneHooks hooks{};
    // The damage is read at the moment of the call: 0 is the field's default, 3 would mean that
    // the data had already been copied.
    hooks.bindScriptOfClone = [](const Object& source, Object& clone)
    { bound.emplace_back(source.GetInstanceID(), static_cast<Targeting&>(clone).m_Damage); };
    SetCloneHooks(hooks);

    // Given a component, Instantiate returns that component's clone, and the copied hierarchy
    // starts at Hand: Body above it is not cloned.
    Object* clone = Instantiate(ComponentOf<Targeting>(*hand));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetClassID(), Targeting::kClassID);
    const Targeting& aim = *static_cast<Targeting*>(clone);
    GameObject& handClone = aim.GetGameObject();
    EXPECT_NE(&handClone, hand);
    EXPECT_STREQ(handClone.GetName(), "Hand(Clone)") << "a component's name is its game object's";
    EXPECT_EQ(TransformOf(handClone).GetParent(), nullptr);
    EXPECT_EQ(ClassIDs(handClone), ClassIDs(*hand));
    ASSERT_EQ(TransformOf(handClone).GetChildrenCount(), 1u);
    EXPECT_EQ(aim.m_Target.GetInstanceID(), ChildObject(handClone, 0).GetInstanceID());
    EXPECT_EQ(aim.m_Damage, 3);
    EXPECT_EQ(bound, (std::vector<std::pair<int32_t, int32_t>>{{ComponentOf<Targeting>(*hand).GetInstanceID(), 0}}))
        << "bound once, before the data arrived";
}

TEST_F(CloneObjectTests, InstantiateOfAnAssetCopiesItsDataUnderANewName)
{
    TestMaterial* steel = Create<TestMaterial>(TestMaterial::kClassID);
    steel->SetName("Steel");
    steel->m_Shininess = 0.75f;

    CloneRemapTable table(MemoryLabel::TempAlloc);
    Object* copied = CloneObject(*steel, table);
    // An asset without a hierarchy gives the table a single pair, from the source's ID to the
    // clone's.
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].source, steel->GetInstanceID());
    EXPECT_EQ(table[0].clone, copied->GetInstanceID());
    EXPECT_STREQ(copied->GetName(), "Steel") << "CloneObject leaves the name to Instantiate";

    Object* clone = Instantiate(*steel);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetClassID(), TestMaterial::kClassID);
    EXPECT_NE(clone, steel);
    EXPECT_STREQ(clone->GetName(), "Steel(Clone)");
    EXPECT_EQ(static_cast<TestMaterial*>(clone)->m_Shininess, 0.75f);
}

TEST_F(CloneObjectTests, InstantiateWithPositionAndRotationPlacesTheRoot)
{
    GameObject* body = MakeGameObject("Body", {});
    // The parent's offset must not reach the clone: its root has no parent, so the local position
    // equals the position asked for.
    TransformOf(*body).SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    GameObject* hand = MakeChild("Hand", {MeshFilter::kClassID}, *body);

    const Vector3f position(1.0f, 2.0f, 3.0f);
    // The rotation has length 2; divided by it, (0, 0, 2, 0) becomes (0, 0, 1, 0).
    GameObject* clone = CastToGameObject(InstantiateWithPositionAndRotation(*hand, position, Quaternionf(0, 0, 2, 0)));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Hand(Clone)");
    const Transform& transform = TransformOf(*clone);
    EXPECT_EQ(transform.GetParent(), nullptr);
    EXPECT_EQ(transform.GetLocalPosition(), position);
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf(0.0f, 0.0f, 1.0f, 0.0f)) << "normalised";

    // A rect transform is copied with its data and placed after its set-up.
    GameObject* panel = Create<GameObject>(GameObject::kClassID);
    panel->SetName("Panel");
    panel->PostLoadSetup(4);
    panel->Activate();
    FakeAddComponent(*panel, UI::RectTransform::kClassID);
    // The cast relies on QueryTransform returning the RectTransform added above.
    UI::RectTransform& rect = *static_cast<UI::RectTransform*>(panel->QueryTransform());
    rect.SetSizeDelta(Vector2f(30.0f, 40.0f));
    GameObject* panelClone =
        CastToGameObject(InstantiateWithPositionAndRotation(*panel, position, Quaternionf::identity()));
    ASSERT_NE(panelClone, nullptr);
    const UI::RectTransform* rectClone = CastToRectTransform(&TransformOf(*panelClone));
    ASSERT_NE(rectClone, nullptr);
    EXPECT_EQ(rectClone->GetSizeDelta(), Vector2f(30.0f, 40.0f));
    EXPECT_EQ(rectClone->GetLocalPosition(), position);
    // The x and y of the position become the anchored position; z stays with the local position.
    EXPECT_EQ(rectClone->GetAnchoredPosition(), Vector2f(1.0f, 2.0f)) << "the anchors follow the placement";
}

TEST_F(CloneObjectTests, MemoryWriterKeepsOneBlockPerStartedBlockAndRemapPassesStrangers)
{
    BlockMemoryCacheWriter blocks(MemoryLabel::TempAlloc);
    const std::vector<uint8_t> bytes(600, 0x5a);
    struct Case
    {
        size_t written;
        size_t blocks;
    };
    // Blocks hold 256 bytes, and filling one starts the next: 255 bytes need one block, 256
    // already two, 600 two full ones and a third. The closing case of 0 shows that a new writer
    // does not keep the blocks of the previous one.
    for (const Case& testCase : {Case{0, 1}, Case{255, 1}, Case{256, 2}, Case{600, 3}, Case{0, 1}})
    {
        CachedWriter writer;
        writer.Init(&blocks);
        writer.Write(bytes.data(), testCase.written);
        writer.End();
        EXPECT_EQ(blocks.GetBlockCount(), testCase.blocks) << testCase.written;
        EXPECT_EQ(blocks.GetFileLength(), testCase.written);
    }
    EXPECT_EQ(blocks.GetCacheSize(), 256u);
    EXPECT_EQ(blocks.GetPathName(), "MemoryStream");

    CloneRemapTable table(MemoryLabel::TempAlloc);
    for (const CloneRemapPair pair : {CloneRemapPair{3, -20}, CloneRemapPair{7, -22}, CloneRemapPair{12, -24}})
        table.push_back(pair);
    RemapFunctorTempRemapTable functor(table);
    // 7 is in the table and gives its clone's ID; 8, which falls between two entries, comes back
    // unchanged, as does 0.
    EXPECT_EQ(functor.GenerateInstanceID(7, 0), -22);
    EXPECT_EQ(functor.GenerateInstanceID(12, 0), -24);
    EXPECT_EQ(functor.GenerateInstanceID(8, 0), 8);
    EXPECT_EQ(functor.GenerateInstanceID(0, 0), 0);
}

} // namespace
