// Network instantiation over the object model: prefab hierarchies with
// stand-in network views, cloned by a received record.
#include <gtest/gtest.h>

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"

using namespace NetKit;

namespace
{
// A component that takes the identifiers a network view would.
class ViewComponent : public Deroz::Component, public INetworkView
{
public:
    static constexpr int32_t kClassID = 148;

    // Starting at id 0 lets the tests recognise a view that was given no identifier.
    explicit ViewComponent(const MemoryLabel label) : Component(label), m_ID{0, 0, 0} {}
    int GetClassIDVirtual() const override { return kClassID; }

    NetworkViewID GetViewID() const override { return m_ID; }
    void SetViewID(const NetworkViewID& id) override { m_ID = id; }
    int32_t GetGroup() const override { return 0; }
    SystemAddress GetOwnerAddress() const override { return SystemAddress(0, 0); }
    void SendState(const SystemAddress&, bool) override {}
    void SendStateToOthers() override {}
    void ReceiveState(BitStream&, const NetworkMessageInfo&, uint8_t) override {}
    void SetScope(int32_t, bool) override {}
    void SetInitialStateSent(int32_t, bool) override {}
    void ClearOnDisconnect() override {}

private:
    NetworkViewID m_ID;
};

void RegisterViewComponent()
{
    Object::RegisterClass(ViewComponent::kClassID, Deroz::Component::kClassID, "ViewComponent", sizeof(ViewComponent),
                          &ProduceObject<ViewComponent>, false);
}

// Builds the payload in the order the manager reads it: group, four GUID words, component index,
// position, rotation, identifier count, identifiers. The fields carry no names, so a change of
// order or width here would shift everything after it.
BitStream Record(const uint8_t component, const std::vector<uint32_t>& ids)
{
    BitStream payload;
    StatePacker packer(payload, false);
    int32_t group = 0;
    packer.Serialize(group);
    // These words are the GUID under which SetUp registers the ship, so every record names that
    // prefab.
    for (int32_t word : {5, 6, 7, 8})
        packer.Serialize(word);
    // The index is sent as one byte. 255 turns into -1 where char is signed, but the bits sent
    // stay 0xFF.
    char index = char(component);
    packer.Serialize(index);
    Vector3f position(4.0f, 5.0f, 6.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    packer.Serialize(position, -1.0f);
    packer.Serialize(rotation, -1.0f);
    int32_t count = int32_t(ids.size());
    // The count goes ahead of the identifiers and follows the list passed in, so a test can send
    // fewer than the prefab has views.
    packer.Serialize(count);
    for (const uint32_t id : ids)
    {
        NetworkViewID viewID{0, id, 0};
        packer.Serialize(viewID);
    }
    return payload;
}

class NetworkInstantiateTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        GetRuntimeSceneManager().CreateEmptyActiveScene();
        ship = MakeGameObject("Ship", {ViewComponent::kClassID});
        Deroz::GameObject* const turret = MakeGameObject("Turret", {ViewComponent::kClassID});
        Deroz::GameObject* const barrel = MakeGameObject("Barrel", {ViewComponent::kClassID});
        // Each object gets at most one child. ViewIDs depends on this chain, because it follows
        // only the first child.
        TransformOf(*turret).SetParent(&TransformOf(*ship), kSetParentWorldPositionStays);
        TransformOf(*barrel).SetParent(&TransformOf(*turret), kSetParentWorldPositionStays);
        manager = NewWithLabel<NetworkManager>(MemoryLabel::Network);
        // Only the root is registered; turret and barrel get into the clone through the transform
        // hierarchy.
        manager->AddAssetToPrefab(GUID(5, 6, 7, 8), ship->GetInstanceID());
    }
    void TearDown() override
    {
        // Freed under the label it was allocated with, and before the base fixture takes down the
        // object system.
        DeleteWithLabel(manager, MemoryLabel::Network);
        SceneObjectTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(ViewComponent::kClassID, &RegisterViewComponent, nullptr, nullptr, nullptr);
    }

    // Takes the path a received record would take. The payload is a local that lives until the
    // manager returns, and the result may be null.
    Object* Instantiate(const uint8_t component, const std::vector<uint32_t>& ids)
    {
        BitStream payload = Record(component, ids);
        return manager->NetworkInstantiate(payload, SystemAddress(0, 0), 0);
    }

    // The hierarchy's view identifiers, parent before children.
    static std::vector<uint32_t> ViewIDs(const Deroz::GameObject& root)
    {
        std::vector<uint32_t> ids;
        const Deroz::GameObject* gameObject = &root;
        while (gameObject != nullptr)
        {
            ids.push_back(ComponentOf<ViewComponent>(*gameObject).GetViewID().id);
            const Transform& transform = TransformOf(*gameObject);
            // Goes down through child 0 and stops at the first object without children. For this
            // prefab that gives ship, turret, barrel.
            gameObject = transform.GetChildrenCount() > 0 ? &transform.GetChild(0)->GetGameObject() : nullptr;
        }
        return ids;
    }

    Deroz::GameObject* ship = nullptr;
    NetworkManager* manager = nullptr;
};
} // namespace

TEST_F(NetworkInstantiateTest, TheCloneTakesTheIdentifiersParentFirstAndTooFewAreReported)
{
    // With 255 the game object itself is cloned and returned, not one of its components.
    Object* const clone = Instantiate(255, {51, 52, 53});
    Deroz::GameObject* const root = CastToGameObject(clone);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, ship);
    EXPECT_EQ(std::string(root->GetName()), "Ship(Clone)");
    EXPECT_EQ(TransformOf(*root).GetPosition(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(ViewIDs(*root), (std::vector<uint32_t>{51, 52, 53}));
    // The prefab's own views still hold 0, which shows that the identifiers went to the clone and
    // not to the original.
    EXPECT_EQ(ViewIDs(*ship), (std::vector<uint32_t>{0, 0, 0}));

    LogCapture log;
    // Two identifiers for three views: they are handed out from the parent down, the barrel keeps
    // 0, and the clone is returned all the same. The trailing underscore avoids the keyword short.
    Deroz::GameObject* const short_ = CastToGameObject(Instantiate(255, {61, 62}));
    ASSERT_NE(short_, nullptr);
    EXPECT_EQ(ViewIDs(*short_), (std::vector<uint32_t>{61, 62, 0}));
    EXPECT_NE(log.Text().find("Network.Instantiate received non-matching number of view id's as contained in prefab"),
              std::string::npos);
}

TEST_F(NetworkInstantiateTest, AComponentIndexPicksWhatIsClonedAndOutOfRangeClonesNothing)
{
    // Index 0 is the game object's first component, its transform.
    Object* const transform = Instantiate(0, {51, 52, 53});
    ASSERT_NE(CastToComponent(transform), nullptr);
    EXPECT_EQ(transform->GetClassIDVirtual(), Transform::kClassID);
    // Picking a component changes what is returned, but the copy still covers the whole hierarchy,
    // so three identifiers are used up.
    EXPECT_EQ(ViewIDs(CastToComponent(transform)->GetGameObject()), (std::vector<uint32_t>{51, 52, 53}));

    LogCapture log;
    // Ship has its transform at index 0 and its view at index 1, which makes 2 the first index
    // past the end.
    EXPECT_EQ(Instantiate(2, {51, 52, 53}), nullptr);
    EXPECT_NE(log.Text().find("Network.Instantiate component index is out of bounds."), std::string::npos);
}
