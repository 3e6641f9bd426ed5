/*
 * Drives renderers through their life in the scene and checks the data they carry. A renderer from
 * MakeRenderer starts out queued; ProcessPendingRendererUpdates moves it into the global renderer
 * scene, and the tests then read its handle, node and bounds there. Disabling, deactivating and
 * moving are checked against that same scene, and script messages and object events through the
 * shared journal. The remaining tests cover the packed sorting key, the per-material subset
 * indices, serialization and the sharing of property sheets. The scene and the journal are global,
 * so every test relies on the fixture to start them afresh.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererBindings.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererBounds.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererServices.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Objects/Names/StoredTagManager.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Copies the indices into a std::vector so that EXPECT_EQ can compare them with a brace-built
// list.
std::vector<int32_t> SubsetsOf(const Renderer& renderer)
{
    return std::vector<int32_t>(renderer.GetSubsetIndices().begin(), renderer.GetSubsetIndices().end());
}
} // namespace

// Adds a tag manager with three sorting layers. A layer's value is its distance from Default in
// the list, not its ID: Back is one place before it, so -1, and Front one after, so 1.
class RendererSortingTest : public RendererTest
{
protected:
    // Sorting layers "Back" (ID 7, value -1), Default, "Front" (ID 9, value 1).
    void SetUp() override
    {
        // The base set-up registers the TagManager class, so it has to run before the manager is
        // created by class ID.
        RendererTest::SetUp();
        TagManager* const tags = static_cast<TagManager*>(
            Object::CreateByClassID(TagManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        tags->Reset();
        StoredTagManager stored;
        stored.sortingLayers = {{"Back", 7}, {"Default", 0}, {"Front", 9}};
        // The layers reach the real manager through its own read path: the stored form is written
        // to bytes and read back into it.
        ReadBinary<BinaryReadTransfer>(WriteBinary(stored), *tags);
        // RendererTest::TearDown empties this slot before the rest of the teardown, so this
        // fixture needs no TearDown of its own.
        SetManagerInContext(kTagManager, tags);
    }
};

// Handles are given in the order the pass takes the queue, newest first: queued A, B, C, the pass
// hands out 0 to C, 1 to B and 2 to A.
TEST_F(RendererTest, PendingPassRegistersTheLastQueuedFirst)
{
    TestRenderer& a = MakeRenderer("A");
    TestRenderer& b = MakeRenderer("B");
    TestRenderer& c = MakeRenderer("C");
    EXPECT_FALSE(a.IsInScene()) << "registration waits for the pending pass";
    EXPECT_TRUE(a.IsQueued());

    Renderer::ProcessPendingRendererUpdates(true);

    EXPECT_EQ(c.GetSceneHandle(), 0);
    EXPECT_EQ(b.GetSceneHandle(), 1);
    EXPECT_EQ(a.GetSceneHandle(), 2);
    EXPECT_FALSE(a.IsQueued());
    // Index 2 is A's handle; the box is the one TestRenderer::UpdateLocalAABB sets.
    EXPECT_EQ(GetRendererScene().GetBounds()[2].m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
}

TEST_F(RendererTest, RendererQueuedDuringAPassWaitsForAPassWithTheDeferredList)
{
    // Static because the hook is a plain function pointer, so its lambda cannot capture a local.
    static TestRenderer* s_Late = nullptr;
    TestRenderer& first = MakeRenderer("First");
    // Made inactive so that the first full pass registers First alone.
    s_Late = &MakeRenderer("Late", false);
    Renderer::ProcessPendingRendererUpdates(true);
    s_Late->GetGameObject().Activate();
    // Late is active but off the queue when the next pass starts, so only the hook can queue it,
    // and it does so in the middle of that pass.
    s_Late->QueueSceneUpdate(false);

    first.onUpdate = [](TestRenderer&) { s_Late->QueueSceneUpdate(true); };
    // First is already registered; switching it off and on queues it again, so that the next pass
    // calls its UpdateRenderer and with it the hook.
    first.SetEnabled(false);
    first.SetEnabled(true);
    Renderer::ProcessPendingRendererUpdates(false);
    EXPECT_TRUE(first.IsInScene());
    EXPECT_FALSE(s_Late->IsInScene());

    first.onUpdate = nullptr;
    // A second partial pass shows that Late is held back by the kind of pass and not merely by
    // having come too late for the previous one.
    Renderer::ProcessPendingRendererUpdates(false);
    EXPECT_FALSE(s_Late->IsInScene()) << "the deferred list waits for a full pass";
    Renderer::ProcessPendingRendererUpdates(true);
    EXPECT_TRUE(s_Late->IsInScene());
}

// Calls the hook directly instead of rendering a camera. The hooks are global, so they are reset
// at the end to keep later tests from seeing this one.
TEST_F(RendererTest, ACameraCullFirstRegistersTheRenderersQueuedSinceTheLastFrame)
{
    InstallRendererCullHook();
    TestRenderer& queued = MakeRenderer("Queued");
    ASSERT_FALSE(queued.IsInScene());
    GetCameraRenderHooks().updateQueuedRenderers();
    EXPECT_TRUE(queued.IsInScene());
    EXPECT_FALSE(queued.IsQueued());
    ResetCameraRenderHooks();
}

TEST_F(RendererTest, DisablingAVisibleRendererTellsItsScriptsFirst)
{
    TestRenderer& renderer = MakeRenderer("Hero");
    Renderer::ProcessPendingRendererUpdates(true);
    renderer.RendererBecameVisible();
    EXPECT_TRUE(renderer.IsVisibleInScene());
    // Drops what becoming visible wrote, so that the journal holds just the entries caused by
    // disabling.
    RendererJournal::entries.clear();

    renderer.SetEnabled(false);

    EXPECT_FALSE(renderer.IsInScene()) << "removal is immediate";
    EXPECT_FALSE(renderer.IsVisibleInScene());
    // The order matters: scripts hear that the renderer became invisible before the object events
    // are raised.
    EXPECT_EQ(RendererJournal::entries,
              (std::vector<std::string>{"Hero OnBecameInvisible", "Hero event 1", "Hero event 1"}));
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0);
}

// Being queued does not guarantee a scene node: renderability is judged when the pass runs, not
// when the renderer is queued.
TEST_F(RendererTest, UnrenderableQueuedRendererStaysOutOfTheScene)
{
    TestRenderer& renderer = MakeRenderer("Ghost");
    renderer.SetRenderable(false);
    EXPECT_TRUE(renderer.IsQueued());
    Renderer::ProcessPendingRendererUpdates(true);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0);
}

TEST_F(RendererTest, DeactivatingTheGameObjectRemovesTheRenderer)
{
    TestRenderer& renderer = MakeRenderer("Prop");
    Renderer::ProcessPendingRendererUpdates(true);
    renderer.GetGameObject().SetActive(false);
    EXPECT_FALSE(renderer.IsInScene());
    // Leaving the scene is not enough: a renderer still queued would be put back by the next pass
    // although its game object is inactive.
    EXPECT_FALSE(renderer.IsQueued());

    renderer.GetGameObject().SetActive(true);
    Renderer::ProcessPendingRendererUpdates(true);
    EXPECT_TRUE(renderer.IsInScene());
}

TEST_F(RendererTest, MovingTheTransformRefreshesTheSceneBounds)
{
    TestRenderer& renderer = MakeRenderer("Mover");
    Renderer::ProcessPendingRendererUpdates(true);
    TransformOf(renderer.GetGameObject()).SetPosition(Vector3f(3, 0, 0));
    // The move just flags the node; the stored box stays old until UpdateDirtyBounds runs.
    EXPECT_TRUE(GetRendererScene().GetNodes()[0].dirty) << "the move queued the node";
    GetRendererScene().UpdateDirtyBounds();
    EXPECT_EQ(GetRendererScene().GetBounds()[0].m_Center, Vector3f(3, 0, 0));
}

// No pending pass runs here, so the bounds calls have to refresh the renderer's data themselves.
// The world box takes the transform, giving half-size 0.5 x 2 = 1, while the object box keeps 0.5.
TEST_F(RendererTest, AGameObjectsRendererBoundsAreRefreshedWorldAndObjectBoxes)
{
    TestRenderer& renderer = MakeRenderer("Boxed");
    Transform& transform = TransformOf(renderer.GetGameObject());
    transform.SetPosition(Vector3f(3, 0, 0));
    transform.SetLocalScale(Vector3f(2, 2, 2));

    AABB world;
    ASSERT_TRUE(GetRendererWorldBounds(renderer.GetGameObject(), world)) << "the move left the data dirty";
    EXPECT_EQ(world.m_Center, Vector3f(3, 0, 0));
    EXPECT_EQ(world.m_Extent, Vector3f(1, 1, 1));
    EXPECT_EQ(GetRendererWorldBounds(renderer.GetGameObject()).m_Extent, Vector3f(1, 1, 1));

    AABB local;
    ASSERT_TRUE(GetRendererLocalBounds(renderer.GetGameObject(), local));
    EXPECT_NEAR(local.m_Center.x, 0.0f, 1e-6f);
    EXPECT_NEAR(local.m_Extent.x, 0.5f, 1e-6f);
    EXPECT_NEAR(local.m_Extent.z, 0.5f, 1e-6f);

    Deroz::GameObject* const bare = MakeGameObject("Bare", {ScriptBehaviour::kClassID});
    // Filled with ones beforehand, so the zeros checked below prove that a failed call clears the
    // output instead of leaving it alone.
    AABB none(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(GetRendererWorldBounds(*bare, none));
    EXPECT_EQ(none.m_Extent, Vector3f(0, 0, 0));
    none = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(GetRendererLocalBounds(*bare, none));
    EXPECT_EQ(none.m_Center, Vector3f(0, 0, 0));
}

TEST_F(RendererTest, SortingOrderPacksIntoTheKey)
{
    struct Case
    {
        int16_t order;
        uint32_t key;
    };
    // The low half is the order plus 32768, so unsigned comparison follows signed order: -32768
    // gives 0x0000, -1 gives 0x7FFF, 0 gives 0x8000 and 32767 gives 0xFFFF. The high half is
    // 0x8000 for layer value 0.
    const Case cases[] = {{0, 0x80008000u}, {-32768, 0x80000000u}, {32767, 0x8000FFFFu}, {-1, 0x80007FFFu}};
    TestRenderer& renderer = MakeRenderer("Sprite");
    for (const Case& c : cases)
    {
        renderer.SetSortingOrder(c.order);
        EXPECT_EQ(renderer.GetSortingKey(), c.key) << c.order;
    }
    // The highest order in layer -1 lands exactly one below 0x80000000, the lowest key of layer 0.
    EXPECT_EQ(MakeRendererSortingKey(-1, 32767), 0x7FFFFFFFu) << "a lower layer sorts first whatever the order";
}

// A script's order is kept in 16 bits and read back sign-extended; the key
// is (layer value << 16) + order + 32768 - 2^31 as a signed word.
TEST_F(RendererTest, ScriptSortingOrderWrapsToSixteenBits)
{
    TestRenderer& renderer = MakeRenderer("Sprite");
    // Stands in for the script-side object: zeroed bytes with the native pointer copied in at the
    // offset where the bindings look for it.
    alignas(8) uint8_t wrapper[32] = {};
    Renderer* const native = &renderer;
    std::memcpy(wrapper + kScriptingWrapperCachedPtrOffset, &native, sizeof(native));
    const ScriptingObjectArg self{reinterpret_cast<ScriptingObject>(wrapper)};

    // Written as - 2147483647 - 1 because 2147483648 does not fit an int literal.
    EXPECT_EQ(static_cast<int32_t>(renderer.GetSortingKey()), 32768 - 2147483647 - 1);
    Renderer_set_sortingOrder(self, 40000);
    // 40000 does not fit 16 signed bits and wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(Renderer_get_sortingOrder(self), -25536);
    EXPECT_EQ(static_cast<int32_t>(renderer.GetSortingKey()), -25536 + 32768 - 2147483647 - 1);
}

TEST_F(RendererSortingTest, SortingLayersSetTheHighHalfOfTheKey)
{
    TestRenderer& renderer = MakeRenderer("Sprite");
    renderer.SetSortingLayerName("Back");
    EXPECT_EQ(renderer.GetSortingLayerID(), 7);
    EXPECT_EQ(renderer.GetSortingLayerValue(), -1);
    // Layer value -1 lowers the high half from 0x8000 to 0x7FFF, and order 0 leaves 0x8000 in the
    // low half. Front, with value 1, gives 0x8001 below.
    EXPECT_EQ(renderer.GetSortingKey(), 0x7FFF8000u);
    EXPECT_STREQ(renderer.GetSortingLayerName(), "Back");

    renderer.SetSortingLayerID(9);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80018000u);

    renderer.SetSortingLayerName("Nowhere");
    EXPECT_EQ(renderer.GetSortingLayerID(), 0) << "an unknown name is the default layer";
    EXPECT_STREQ(renderer.GetSortingLayerName(), "Default");
}

// Unlike an unknown name, which falls back to the default layer, an unknown ID is logged and
// changes nothing: layer 9 and its key stay.
TEST_F(RendererSortingTest, UnknownSortingLayerIDIsRefused)
{
    TestRenderer& renderer = MakeRenderer("Sprite");
    renderer.SetSortingLayerID(9);
    LogCapture capture;
    renderer.SetSortingLayerID(8);
    EXPECT_NE(capture.Text().find("Invalid layer id. Please use the unique id of the layer (which is not the same "
                                  "as its index in the list)."),
              std::string::npos);
    EXPECT_EQ(renderer.GetSortingLayerID(), 9);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80018000u);
}

TEST_F(RendererTest, MaterialCountKeepsSubsetIndicesInStep)
{
    TestRenderer& renderer = MakeRenderer("Batched");
    ASSERT_EQ(renderer.GetMaterialCount(), 1) << "a reset renderer has one empty slot";
    renderer.SetSubsetIndex(0, 5);
    EXPECT_EQ(SubsetsOf(renderer), (std::vector<int32_t>{5}));

    renderer.SetMaterialCount(3);
    // Growing keeps the index already set and gives each new slot its own position, so {5} becomes
    // {5, 1, 2}.
    EXPECT_EQ(SubsetsOf(renderer), (std::vector<int32_t>{5, 1, 2}));
    EXPECT_EQ(renderer.GetMaterial(2), 0);

    renderer.SetMaterialCount(0);
    EXPECT_EQ(renderer.GetMaterialCount(), 0);
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
}

TEST_F(RendererTest, SubsetIndexOutOfRangeStillFillsAndMarksDirty)
{
    TestRenderer& renderer = MakeRenderer("Batched");
    renderer.SetMaterialCount(2);
    // Settles the renderer first, so that the dirty flags checked below can come from
    // SetSubsetIndex alone.
    Renderer::ProcessPendingRendererUpdates(true);
    ASSERT_FALSE(renderer.IsTransformInfoDirty());

    renderer.SetSubsetIndex(4, 9);

    // Slot 4 does not exist with two materials, so 9 is stored nowhere, yet the array is still
    // filled with each slot's own position.
    EXPECT_EQ(SubsetsOf(renderer), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_TRUE(GetRendererScene().GetNodes()[renderer.GetSceneHandle()].dirty);
}

TEST_F(RendererTest, BatchedRendererWithoutItsRootUsesTheIdentity)
{
    // The fixture does not register this callback with the Renderer class, so the test runs it by
    // hand.
    Renderer::PostInitializeClass();
    TestRenderer& renderer = MakeRenderer("Batched");
    // An offset that would show in the bounds if the renderer's own transform were used; the
    // centre stays at the origin instead.
    TransformOf(renderer.GetGameObject()).SetPosition(Vector3f(5, 5, 5));
    renderer.SetSubsetIndex(0, 0);
    renderer.SetStaticBatchRoot(PPtr<Transform>());

    AABB bounds;
    renderer.GetTransformInfo(bounds);
    EXPECT_EQ(renderer.GetTransform(), Renderer::GetIdentityFallbackTransform());
    EXPECT_EQ(bounds.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
}

TEST_F(RendererTest, TransferRoundTripsEveryField)
{
    // The values differ from field to field where the types allow it, so two fields read in the
    // wrong order would show up.
    TestRenderer& source = MakeRenderer("Source");
    source.SetEnabled(false);
    source.SetCastShadows(2);
    source.SetReceiveShadows(false);
    source.SetLightmapIndex(3);
    source.SetLightmapIndexDynamic(4);
    source.SetLightmapTilingOffset(Vector4f(1, 2, 3, 4));
    source.SetLightmapTilingOffsetDynamic(Vector4f(5, 6, 7, 8));
    source.SetMaterialCount(2);
    source.SetMaterial(11, 0);
    source.SetSubsetIndex(1, 6);
    source.SetLightProbeUsage(0);
    source.SetReflectionProbeUsage(3);
    source.SetSortingOrder(-7);

    const std::vector<uint8_t> bytes = WriteObject(source);
    // Component part, then: 4, 4, 4, 32, 4 + 2 x 12, 4 + 2 x 4, 12, 4, 4, 12, 8.
    const size_t componentBytes = WriteBinary(static_cast<Deroz::Component&>(source)).size();
    // The base part is measured rather than written out, which leaves 124 bytes for the renderer's
    // own fields. The 32 are the two lightmap vectors; the 28 and 12 are the material and subset
    // arrays, each a 4-byte count plus two elements.
    EXPECT_EQ(bytes.size() - componentBytes, 4u + 4 + 4 + 32 + 28 + 12 + 12 + 4 + 4 + 12 + 8);

    TestRenderer& copy = MakeRenderer("Copy");
    ReadObject<BinaryReadTransfer>(bytes, copy);
    EXPECT_FALSE(copy.GetEnabled());
    EXPECT_EQ(copy.GetCastShadows(), 2);
    EXPECT_FALSE(copy.GetReceiveShadows());
    EXPECT_EQ(copy.GetLightmapIndex(), 3);
    EXPECT_EQ(copy.GetLightmapIndexDynamic(), 4);
    EXPECT_EQ(copy.GetLightmapTilingOffset(), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(copy.GetLightmapTilingOffsetDynamic(), Vector4f(5, 6, 7, 8));
    EXPECT_EQ(copy.GetMaterialCount(), 2);
    // Slot 0 was never set in the source, so it carries its own position, 0.
    EXPECT_EQ(SubsetsOf(copy), (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(copy.GetLightProbeUsage(), 0);
    EXPECT_EQ(copy.GetReflectionProbeUsage(), 3);
    EXPECT_EQ(copy.GetSortingOrder(), -7);
}

TEST_F(RendererTest, CustomPropertiesAreCopiedWhileShared)
{
    TestRenderer& renderer = MakeRenderer("Tinted");
    ShaderPropertySheet& sheet = renderer.GetOrCreateCustomProperties();
    EXPECT_EQ(&renderer.GetOrCreateCustomProperties(), &sheet) << "an unshared sheet is written in place";

    // With two holders the sheet may no longer be written in place. The next call gives the
    // renderer a copy and drops its hold on the original, leaving one reference on each.
    sheet.Retain(); // a render node holds it
    ShaderPropertySheet& copy = renderer.GetOrCreateCustomProperties();
    EXPECT_NE(&copy, &sheet);
    EXPECT_EQ(sheet.GetRefCount(), 1);
    EXPECT_EQ(copy.GetRefCount(), 1);
    // Gives back the reference taken above, the last one, so the sheet must not be touched
    // afterwards.
    sheet.Release(MemoryLabel::Shader);
}
