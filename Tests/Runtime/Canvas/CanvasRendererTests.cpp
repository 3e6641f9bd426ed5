/*
 * Checks how changes to a canvas renderer reach the element list of its canvas. A setter records
 * dirty bits and queues the renderer with the manager; SyncDirtyRenderers then copies the state
 * into the element and empties the queue. Changes to which elements exist, such as a pop
 * instruction or a new parent canvas, raise a rebuild flag and need Refresh instead. The tests
 * therefore change one thing, look at the bits or flags, sync or refresh, and look at the element.
 */
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

namespace
{
class CanvasRendererTests : public CanvasTest
{
protected:
    // A world-space root canvas with one attached, synced renderer.
    void MakeCanvasWithRenderer(const int32_t mode = UI::kCanvasWorldSpace)
    {
        canvas = &MakeRootCanvas("Canvas", mode);
        graphic =
            MakeUI("Graphic", {UI::CanvasRenderer::kClassID, ScriptBehaviour::kClassID}, &canvas->GetGameObject());
        renderer = &ComponentOf<UI::CanvasRenderer>(*graphic);
        Refresh(*canvas);
        // The refresh has attached the renderer; clearing the flags lets a test tell that a flag
        // it sees was raised by its own step.
        canvas->GetElementList().ClearFlags(UI::kCanvasRebuildAll);
    }

    // Counts the renderers waiting for a sync on this canvas; a sync brings it back to 0.
    size_t DirtyCount() const { return Manager().GetDirtyRendererCount(*canvas); }
    // The main handle must be attached, as its index is used unchecked. The element is looked up
    // anew on each call because a rebuild may place it elsewhere.
    const UI::CanvasElement& MainElement() const
    {
        return canvas->GetElementList().GetElement(renderer->GetMainHandle().elementIndex);
    }

    // Null until MakeCanvasWithRenderer runs; a second call overwrites all three.
    UI::Canvas* canvas = nullptr;
    Deroz::GameObject* graphic = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
};

TEST_F(CanvasRendererTests, ColourMarksDirtyEveryTimeButAnUnchangedTextureDoesNot)
{
    MakeCanvasWithRenderer();
    ASSERT_TRUE(renderer->GetMainHandle().IsAttached());
    ASSERT_EQ(0u, DirtyCount());

    // The second pass sets the same white again and must still queue the renderer, so the setter
    // does not compare with the old colour.
    for (int i = 0; i < 2; ++i)
    {
        renderer->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(1u, DirtyCount()) << i;
        EXPECT_EQ(0x840, renderer->GetDirtyBits());
        Manager().SyncDirtyRenderers(*canvas);
        EXPECT_EQ(0, renderer->GetDirtyBits());
    }

    RenderTexture& texture = MakeTexture(4, 8);
    renderer->SetTexture(&texture);
    EXPECT_EQ(1u, DirtyCount());
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_EQ(texture.GetTextureID(), MainElement().texture);
    EXPECT_EQ(8.0f, MainElement().textureParameters[3]);
    // The texture is already set, so neither the queue nor the dirty bits change.
    renderer->SetTexture(&texture);
    EXPECT_EQ(0u, DirtyCount());
    EXPECT_EQ(0, renderer->GetDirtyBits());
}

TEST_F(CanvasRendererTests, MaterialIndexOutOfBoundsLogsAndChangesNothing)
{
    MakeCanvasWithRenderer();
    // Two slots make 0 and 1 valid, so -1 and 2 are the nearest bad indexes on either side. The
    // sync empties the queue, so that the count of 0 below shows the rejected calls queued
    // nothing. Two setters with two indexes each log four errors.
    renderer->SetMaterialCount(2);
    Manager().SyncDirtyRenderers(*canvas);
    LogCapture log;
    for (const int index : {-1, 2})
    {
        renderer->SetMaterial(nullptr, index);
        renderer->SetPopMaterial(nullptr, index);
    }
    EXPECT_EQ(4u, log.Entries().size());
    EXPECT_NE(std::string::npos, log.Text().find("Failed setting material. Index is out of bounds."));
    EXPECT_EQ(0u, DirtyCount());

    // A negative count empties the slots instead of growing them.
    renderer->SetMaterialCount(-3);
    EXPECT_EQ(0, renderer->GetMaterialCount());
}

TEST_F(CanvasRendererTests, SubMeshesBeyondEightWarnOncePerSetAndAreNotDrawn)
{
    MakeCanvasWithRenderer();
    Mesh& mesh = MakeMesh(10);
    // Ten materials for ten sub-meshes, so that the limit of eight is what cuts the number drawn.
    renderer->SetMaterialCount(10);
    LogCapture log;
    renderer->SetMesh(&mesh);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_NE(std::string::npos,
              log.Text().find("Mesh has more than the 8 submeshes. Extra submeshes will be ignored."));
    // The renderer still reports all ten; only the element is cut to eight. With three vertices
    // and three indices per sub-mesh, the totals are 8 * 3 = 24.
    EXPECT_EQ(10, renderer->GetSubMeshCount());
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_EQ(8, MainElement().subMeshCount);
    EXPECT_EQ(24, canvas->GetElementList().GetVertexTotal());
    EXPECT_EQ(24, canvas->GetElementList().GetIndexTotal());

    // Fewer materials, fewer drawn sub-meshes.
    renderer->SetMaterialCount(3);
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_EQ(3, MainElement().subMeshCount);

    // Setting the same mesh again warns again, while the syncs and the change of material count in
    // between added no warning.
    renderer->SetMesh(&mesh);
    EXPECT_EQ(2u, log.Entries().size());
}

TEST_F(CanvasRendererTests, PopInstructionDoublesTheCountsAndCullingRemovesThem)
{
    MakeCanvasWithRenderer();
    Mesh& mesh = MakeMesh(2);
    renderer->SetMaterialCount(2);
    renderer->SetMesh(&mesh);
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_EQ(6, canvas->GetElementList().GetVertexTotal());

    // Popping needs a second element, which a sync alone does not attach, hence the refresh below.
    // Two sub-meshes of three vertices give 6, and the pop element draws them once more for 12.
    renderer->SetHasPopInstruction(true);
    EXPECT_TRUE(canvas->GetElementList().HasFlags(UI::kCanvasRebuildElements));
    Refresh(*canvas);
    ASSERT_TRUE(renderer->GetPopHandle().IsAttached());
    EXPECT_EQ(12, canvas->GetElementList().GetVertexTotal());
    EXPECT_EQ(12, canvas->GetElementList().GetIndexTotal());
    EXPECT_EQ(12, renderer->GetReportedVertexCount());

    // Culling takes the counts out of the totals but keeps the elements attached, so lifting it
    // needs just a sync to get back to 12.
    renderer->SetCull(true);
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_EQ(0, canvas->GetElementList().GetVertexTotal());
    EXPECT_TRUE(MainElement().cull);
    renderer->SetCull(false);
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_EQ(12, canvas->GetElementList().GetVertexTotal());
}

TEST_F(CanvasRendererTests, AMovedCanvasSyncsItsElementsWithoutAGeometryRebuild)
{
    MakeCanvasWithRenderer();
    Transform& canvasTransform = TransformOf(canvas->GetGameObject());
    canvasTransform.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(renderer->HasMoved());
    EXPECT_EQ(0x13, renderer->GetDirtyBits());

    // Cleared after the move, so the 0 below proves that the sync itself asks for no rebuild.
    canvas->GetElementList().ClearFlags(UI::kCanvasRebuildAll);
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_FALSE(renderer->HasMoved());
    EXPECT_EQ(0, canvas->GetElementList().GetFlags());
    // Element space stays root-canvas space: the element matrix is unchanged.
    EXPECT_EQ(0.0f, MainElement().matrix.Get(0, 3));

    // The graphic itself moving is a full change.
    TransformOf(*graphic).SetLocalPosition(Vector3f(0.0f, 3.0f, 0.0f));
    // This is the 0x13 of the canvas move plus the bit 0x800, and here the sync does ask for a
    // batch rebuild. The local y of 3 shows up in the element matrix, unlike the canvas's x of 5.
    EXPECT_EQ(0x813, renderer->GetDirtyBits());
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_TRUE(canvas->GetElementList().HasFlags(UI::kCanvasRebuildBatches));
    EXPECT_EQ(3.0f, MainElement().matrix.Get(1, 3));
}

TEST_F(CanvasRendererTests, APixelPerfectScreenCanvasResyncsAndResnapsItsGraphics)
{
    MakeCanvasWithRenderer(UI::kCanvasScreenSpaceOverlay);
    canvas->SetOwnPixelPerfect(true);
    // Cleared after pixel perfect is switched on, so that only messages caused by the move are
    // counted. The same move on the world-space canvas above gives 0x13, without 0x800.
    SceneJournal::entries.clear();
    TransformOf(canvas->GetGameObject()).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(0x813, renderer->GetDirtyBits());
    EXPECT_EQ(1u, SceneJournal::Matching("Graphic/MonoBehaviour OnRectTransformDimensionsChange").size());
}

TEST_F(CanvasRendererTests, ClearResetsTheRendererAndDeletionLeavesTheCanvas)
{
    MakeCanvasWithRenderer();
    Mesh& mesh = MakeMesh(1);
    renderer->SetMaterialCount(1);
    renderer->SetMesh(&mesh);
    renderer->SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    renderer->EnableRectClipping(Rectf(1.0f, 2.0f, 3.0f, 4.0f));
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_TRUE(MainElement().clipEnabled);
    EXPECT_EQ(3, canvas->GetElementList().GetVertexTotal());

    // Clear drops the materials and the mesh and turns the colour back to white, but the renderer
    // stays attached: its element can still be read after the sync, now without mesh data.
    renderer->Clear();
    EXPECT_EQ(0, renderer->GetMaterialCount());
    EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), renderer->GetColor());
    Manager().SyncDirtyRenderers(*canvas);
    EXPECT_EQ(0, canvas->GetElementList().GetVertexTotal());
    EXPECT_EQ(nullptr, MainElement().meshData);

    const int32_t absoluteDepth = renderer->GetAbsoluteDepth();
    EXPECT_EQ(0, absoluteDepth);
    // Queues the renderer on purpose, so that the deletion has to take it out of the dirty queue
    // as well as out of the element list. A pointer left in either would outlive the renderer.
    renderer->SetColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    renderer->PrepareForDelete();
    EXPECT_FALSE(renderer->GetMainHandle().IsAttached());
    EXPECT_EQ(-1, renderer->GetAbsoluteDepth());
    EXPECT_EQ(0u, DirtyCount());
    EXPECT_EQ(nullptr, canvas->GetElementList().GetHandle(0));
}

TEST_F(CanvasRendererTests, ARendererMovedUnderAnotherCanvasAttachesThereAtTheNextRebuild)
{
    MakeCanvasWithRenderer();
    UI::Canvas& other = MakeRootCanvas("Other", UI::kCanvasWorldSpace);
    TransformOf(*graphic).SetParent(&TransformOf(other.GetGameObject()), 0);
    // The canvas pointer changes at once, but the element lists do not: the old list is only
    // flagged, and the handle moves over when both canvases are refreshed.
    EXPECT_EQ(&other, renderer->GetCanvas());
    EXPECT_TRUE(canvas->GetElementList().HasFlags(UI::kCanvasRebuildElements));
    Refresh(*canvas);
    Refresh(other);
    EXPECT_EQ(0, canvas->GetElementList().GetHandleCount());
    EXPECT_EQ(&other.GetElementList(), renderer->GetMainHandle().list);
}
// Renderers look for any canvas above them, disabled or not, and forget
// theirs when a canvas leaves the manager. A canvas destroyed outside the
// manager must make them forget it too, or they keep a freed pointer.
TEST_F(CanvasRendererTests, ADestroyedCanvasIsForgottenByItsRenderers)
{
    // The two passes cover a canvas destroyed while enabled and one disabled beforehand; each
    // builds its own objects.
    for (const bool disabledFirst : {false, true})
    {
        MakeCanvasWithRenderer();
        if (disabledFirst)
        {
            canvas->SetEnabled(false);
            // Moved under the disabled canvas: it finds it at once.
            Deroz::GameObject* const moved = MakeUI("Moved", {UI::CanvasRenderer::kClassID}, nullptr);
            TransformOf(*moved).SetParent(&TransformOf(canvas->GetGameObject()), 0);
            ASSERT_EQ(canvas, ComponentOf<UI::CanvasRenderer>(*moved).GetCanvas());
        }
        // The renderers and the root are fetched now because both are reached through the canvas,
        // which is gone after the destroy call.
        dynamic_array<Deroz::Component*> renderers(MemoryLabel::TempAlloc);
        GetComponentsInChildren(canvas->GetGameObject(), true, UI::CanvasRenderer::kClassID, renderers);
        Deroz::GameObject& root = canvas->GetGameObject();
        // Kept for comparing addresses only; it must not be dereferenced once the canvas is
        // destroyed.
        const UI::Canvas* const destroyed = canvas;

        // Destroys the canvas component, not its game object, so the renderers below stay alive
        // and can be checked.
        DestroyObjectWithChecks(canvas, false);

        for (Deroz::Component* const component : renderers)
        {
            UI::CanvasRenderer& below = *static_cast<UI::CanvasRenderer*>(component);
            EXPECT_NE(destroyed, below.GetCanvas()) << disabledFirst;
            // A setter queues the renderer with its canvas, so this call would run into a stale
            // pointer if one had been kept.
            below.SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        }
        // Removes the root that outlived its canvas, so the next pass starts without it.
        FakeDestroyObjectWithChecks(&root, 0);
    }
}
} // namespace
