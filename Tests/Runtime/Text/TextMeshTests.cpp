/*
 * Checks how a text mesh turns a string and a font into a mesh of its own. The fixture registers
 * the classes, then gives each test a fresh font with known metrics, so that sizes and positions
 * can be worked out by hand. A test sets properties on a text mesh, calls ApplyToMesh or another
 * set-up path, and compares the result with expected counts or with the layout held in
 * CachedTextMesh. That cache is static and outlives a single test unless flushed, so the entry
 * counts checked here depend on TearDown emptying it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/FixedMetricFont.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"

using TextRendering::CachedTextMesh;

// Text meshes on game objects with a real mesh renderer, laid out in the
// fixed-metric font (10 x 10 glyphs, advance 10, line height 10).
class TextMeshTest : public RendererDeviceTest
{
protected:
    void RegisterTestClasses() override
    {
        RendererDeviceTest::RegisterTestClasses();
        RegisterClassCallbacks(::MeshFilter::kClassID, &::MeshFilter::RegisterClassInfo, &::MeshFilter::InitializeClass,
                               nullptr, nullptr);
        RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClassInfo, &MeshRenderer::InitializeClass,
                               nullptr, nullptr);
        // The font's initialiser is passed as null, unlike those of the filter and the renderer;
        // SetUp calls Font::InitializeClass itself and TearDown pairs it with CleanupClass.
        RegisterClassCallbacks(TextRenderingPrivate::Font::kClassID, &TextRenderingPrivate::Font::RegisterClassInfo,
                               nullptr, nullptr, nullptr);
        RegisterClassCallbacks(TextMesh::kClassID, &TextMesh::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        RendererDeviceTest::SetUp();
        TextRenderingPrivate::Font::InitializeClass();
        font = Create<TextRenderingPrivate::Font>(TextRenderingPrivate::Font::kClassID);
        font->Reset();
        MakeFixedMetricFont(*font);
        // A scale other than 1 makes a missing factor show up in the position checks.
        font->m_PixelScale = 0.5f;
    }

    void TearDown() override
    {
        // Entries left behind would be counted by the next test that reads GetEntryCount.
        CachedTextMesh::Flush();
        RendererDeviceTest::TearDown();
        TextRenderingPrivate::Font::CleanupClass();
    }

    // A game object with a mesh renderer and a text mesh in the test font.
    TextMesh& MakeTextMesh(const char* text)
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Sign", {MeshRenderer::kClassID, TextMesh::kClassID});
        TextMesh& textMesh = ComponentOf<TextMesh>(*gameObject);
        textMesh.SetText(text);
        // Nothing is laid out yet on return: GetMesh stays null until ApplyToMesh or PostLoadSetup
        // runs.
        textMesh.SetFont(PPtr<TextRendering::Font>(font));
        return textMesh;
    }

    // ExtractVertexArray writes through a bare pointer, so the vector gets its full size first.
    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        return positions;
    }

    TextRenderingPrivate::Font* font = nullptr;
};

// The anchor counts row by row: column = anchor % 3, row = anchor / 3. dy is row * 5, half the
// height per row, so anchor 4 gives 5 and anchor 8 gives 10. dx is non-zero only where
// left-aligned lines hang from a right anchor: for anchor 2, layout x 20 lands at (20 - 20) *
// 0.125 = 0 and x 0 at -2.5.
TEST_F(TextMeshTest, ApplyToMeshPlacesTheLayoutByAnchorAndAlignmentInWorldUnits)
{
    // "ab" lays out 20 wide and 10 high. World = ((layout x + dx) * s,
    // (dy - layout y) * s, offset z) with s = character size 0.25 x the
    // font's pixel scale 0.5.
    const struct
    {
        int anchor;
        int alignment;
        float dx;
        float dy;
    } cases[] = {
        {0, 0, 0.0f, 0.0f},   // upper left
        {2, 0, -20.0f, 0.0f}, // upper right, left-aligned lines: the whole width to the left
        {4, 1, 0.0f, 5.0f},   // middle centre
        {8, 2, 0.0f, 10.0f},  // lower right
        {6, 3, 0.0f, 10.0f},  // lower left, alignment from the anchor's column
    };
    const float s = 0.125f;
    for (const auto& c : cases)
    {
        TextMesh& textMesh = MakeTextMesh("ab");
        textMesh.SetAnchor(c.anchor);
        textMesh.SetAlignment(c.alignment);
        textMesh.SetCharacterSize(0.25f);
        textMesh.SetOffsetZ(3.0f);
        textMesh.ApplyToMesh();

        // Anchor and alignment must match the text mesh's, or another layout would be compared.
        // Character size and offset z are not given here, as they act through the matrix and not
        // on the layout.
        TextRendering::CachedTextMeshSettings settings;
        settings.anchor = c.anchor;
        settings.alignment = c.alignment;
        const CachedTextMesh* const entry = CachedTextMesh::Get(UTF16String("ab"), font, settings);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->extents.width, 20.0f);
        EXPECT_EQ(entry->extents.height, 10.0f);

        const Mesh* const mesh = textMesh.GetMesh();
        ASSERT_NE(mesh, nullptr) << c.anchor;
        const std::vector<Vector3f> layout = Positions(*entry->mesh);
        const std::vector<Vector3f> world = Positions(*mesh);
        // Fatal on a mismatch, because the loop indexes both arrays with the same v.
        ASSERT_EQ(world.size(), layout.size());
        for (size_t v = 0; v < world.size(); ++v)
        {
            EXPECT_FLOAT_EQ(world[v].x, (layout[v].x + c.dx) * s) << c.anchor << " vertex " << v;
            EXPECT_FLOAT_EQ(world[v].y, (c.dy - layout[v].y) * s) << c.anchor << " vertex " << v;
            EXPECT_FLOAT_EQ(world[v].z, 3.0f) << c.anchor << " vertex " << v;
        }
        EXPECT_EQ(mesh->GetIndexCount(), entry->mesh->GetIndexCount());

        // The bounds go through the same matrix.
        const AABB& layoutBounds = entry->mesh->GetLocalAABB();
        const AABB& bounds = mesh->GetLocalAABB();
        EXPECT_FLOAT_EQ(bounds.m_Center.x, (layoutBounds.m_Center.x + c.dx) * s) << c.anchor;
        EXPECT_FLOAT_EQ(bounds.m_Center.y, (c.dy - layoutBounds.m_Center.y) * s) << c.anchor;
        EXPECT_FLOAT_EQ(bounds.m_Center.z, 3.0f) << c.anchor;
        // Extents are half sizes, so 20 x 10 gives 10 and 5 before the scale, or 1.25 and 0.625
        // after it. The y flip changes the centre but has to leave the extent positive.
        EXPECT_FLOAT_EQ(bounds.m_Extent.x, 10.0f * s) << c.anchor;
        EXPECT_FLOAT_EQ(bounds.m_Extent.y, 5.0f * s) << c.anchor;

        const MeshRenderer& renderer = ComponentOf<MeshRenderer>(*textMesh.GetGameObjectPtr());
        EXPECT_EQ(renderer.GetSharedMesh().GetInstanceID(), mesh->GetInstanceID()) << c.anchor;
    }
}

TEST_F(TextMeshTest, TheOwnMeshIsMadeAtSetUpHiddenReusedAndDestroyedWithTheComponent)
{
    TextMesh& textMesh = MakeTextMesh("a");
    EXPECT_EQ(textMesh.GetMesh(), nullptr) << "made on first use";
    // Set up after a load or by code: the text shows at once.
    textMesh.PostLoadSetup(4);
    const Mesh* const mesh = textMesh.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), 61);
    // The counts in these tests fit four vertices per character plus four more: "a" gives 8, "bb"
    // 12 and "abc" 16.
    EXPECT_EQ(mesh->GetVertexCount(), 8u);

    textMesh.SetText("abc");
    textMesh.ApplyToMesh();
    EXPECT_EQ(textMesh.GetMesh(), mesh);
    EXPECT_EQ(mesh->GetVertexCount(), 16u);

    // The ID is read while the mesh still exists; after WillDestroyComponent the mesh pointer must
    // not be followed.
    const int32_t meshID = mesh->GetInstanceID();
    textMesh.WillDestroyComponent();
    EXPECT_EQ(Object::IDToPointer(meshID), nullptr);
    EXPECT_EQ(textMesh.GetMesh(), nullptr);
}

TEST_F(TextMeshTest, WithoutAnyFontNothingIsMade)
{
    TextMesh& textMesh = MakeTextMesh("a");
    textMesh.SetFont(PPtr<TextRendering::Font>());
    textMesh.ApplyToMesh();
    EXPECT_EQ(textMesh.GetMesh(), nullptr) << "no font given and no built-in one";
    // No layout may be cached either, not just no mesh made.
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 0u);
}

TEST_F(TextMeshTest, AnAtlasRebuildFlushesTheCacheAndLaysEveryTextMeshOutAgain)
{
    TextMesh& first = MakeTextMesh("a");
    TextMesh& second = MakeTextMesh("bb");
    first.ApplyToMesh();
    second.ApplyToMesh();
    CachedTextMesh::Get(UTF16String("stale"), font, TextRendering::CachedTextMeshSettings());
    // No ApplyToMesh follows, so the 16 vertices checked below depend on the refresh picking up
    // the new text.
    first.SetText("abc");

    TextRenderingModule::Create();
    TextRenderingPrivate::RefreshTextUsers();
    // Without the flush the entries would be "a", "bb", "stale" and "abc", four in all; after it
    // only "abc" and "bb" are laid out again.
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 2u) << "the flush, then one layout per text mesh";
    EXPECT_EQ(first.GetMesh()->GetVertexCount(), 16u);
    EXPECT_EQ(second.GetMesh()->GetVertexCount(), 12u);
    TextRenderingModule::Destroy();
}
