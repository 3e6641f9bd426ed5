#include <string>
#include <vector>

#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/FixedMetricFont.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Support/LogCapture.h"

using TextRendering::CachedTextMesh;
using TextRendering::CachedTextMeshSettings;

class CachedTextMeshTests : public FontFixture
{
protected:
    void RegisterClasses() override
    {
        // The base registers its own classes first, and Mesh is added because cache entries create
        // Mesh objects.
        FontFixture::RegisterClasses();
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                               &Mesh::CleanupClass);
    }
    void SetUp() override
    {
        FontFixture::SetUp();
        Mesh::InitializeClass();
        font = &MakeFont();
        MakeFixedMetricFont(*font);
    }
    void TearDown() override
    {
        // The flush comes first because entries own meshes, which must be destroyed before the
        // Mesh class is cleaned up.
        CachedTextMesh::Flush();
        FontFixture::TearDown();
        Mesh::CleanupClass();
    }

    CachedTextMesh* Get(const char* text, const CachedTextMeshSettings& settings = CachedTextMeshSettings())
    {
        // The string lives only for this call, so repeated calls must match by content. Tests that
        // need a stable address keep their own UTF16String. The returned entry belongs to the
        // cache and is gone after a flush or collection.
        const UTF16String units(text);
        return CachedTextMesh::Get(units, font, settings);
    }

    TextRenderingPrivate::Font* font = nullptr;
};

TEST_F(CachedTextMeshTests, EqualCallsShareAnEntryAndAlphaMakesANewOne)
{
    CachedTextMesh* first = Get("Deroz");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Get("Deroz"), first);
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 1u);

    CachedTextMeshSettings translucent;
    // Alpha is the one setting changed here, and that is enough for a separate entry.
    translucent.color.a = 254;
    EXPECT_NE(Get("Deroz", translucent), first);
    EXPECT_NE(Get("Deroy"), first);
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 3u);

    // Anchor 9 matches an entry of any anchor and alignment.
    CachedTextMeshSettings any;
    any.anchor = 9;
    any.alignment = 2;
    // The color still has to match, so the translucent entry is no candidate.
    EXPECT_EQ(Get("Deroz", any), first);

    ASSERT_NE(first->mesh, nullptr);
    // (5 + 1) * 4 = 24 vertices, but 5 * 6 = 30 indices: the end slot has vertices and no
    // triangles.
    EXPECT_EQ(first->mesh->GetVertexCount(), 24u) << "four per character and the end slot";
    EXPECT_EQ(first->mesh->GetIndexCount(), 30u);
    EXPECT_EQ(first->mesh->GetHideFlags(), 61);
    EXPECT_EQ(first->extents.width, 50.0f);
}

// A text asked for again at the same address is found by its characters and
// only among live entries.
TEST_F(CachedTextMeshTests, TextsAskedAgainAtTheirAddressFollowTheirCharactersAndLiveEntries)
{
    UTF16String units("abc");
    const CachedTextMeshSettings settings;
    CachedTextMesh* const first = CachedTextMesh::Get(units, font, settings);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CachedTextMesh::Get(units, font, settings), first);

    // The edit is made in place, so address and length stay the same and only a look at the
    // characters can tell "abd" from "abc".
    units.data[2] = 'd';
    CachedTextMesh* const second = CachedTextMesh::Get(units, font, settings);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->text[2], 'd');
    units.data[2] = 'c';
    EXPECT_EQ(CachedTextMesh::Get(units, font, settings), first);
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 2u);

    // Makes both entries 100 frames old for the collection below, which also destroys what first
    // and second point to.
    first->lastUsedFrame = 0;
    second->lastUsedFrame = 0;
    CachedTextMesh::GarbageCollect(100);
    ASSERT_EQ(CachedTextMesh::GetEntryCount(), 0u);
    CachedTextMesh* const remade = CachedTextMesh::Get(units, font, settings);
    ASSERT_NE(remade, nullptr);
    // The count is checked, not the pointer, because a new entry may be allocated at the address
    // of a destroyed one.
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 1u);
    EXPECT_EQ(remade->extents.width, 30.0f);
}

TEST_F(CachedTextMeshTests, SizeAndStyleOfAStaticFontAreIgnoredWithAWarning)
{
    // The capture must exist before the call that logs the warning.
    LogCapture log;
    CachedTextMeshSettings sized;
    sized.fontSize = 20;
    CachedTextMesh* entry = Get("a", sized);
    EXPECT_NE(log.Text().find("Font size and style overrides are only supported for dynamic fonts."),
              std::string::npos);
    // The requested 20 is dropped before the entry is stored, so the plain request below finds
    // this same entry.
    EXPECT_EQ(entry->fontSize, 0);
    EXPECT_EQ(Get("a"), entry);
}

TEST_F(CachedTextMeshTests, EntriesUnusedForMoreThanFiveFramesAreDestroyed)
{
    CachedTextMesh* entry = Get("a");
    entry->lastUsedFrame = 10;
    // 15 - 10 = 5 frames is still within the limit, while 16 - 10 = 6 is past it.
    CachedTextMesh::GarbageCollect(15);
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 1u);
    // The ID is read while the entry lives, since neither the entry nor its mesh may be touched
    // after the next collection.
    const int32_t meshID = entry->mesh->GetInstanceID();
    CachedTextMesh::GarbageCollect(16);
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 0u);
    EXPECT_EQ(Object::IDToPointer(meshID), nullptr) << "the mesh goes with its entry";
}

TEST_F(CachedTextMeshTests, CursorPositionsAndHitTests)
{
    CachedTextMeshSettings settings;
    settings.anchor = 0;
    const Rectf rect(100.0f, 50.0f, 200.0f, 40.0f);
    CachedTextMesh* entry = Get("ab\ncd", settings);
    // An index below the text is clamped to the first character, whose position is the rect's
    // corner under anchor 0.
    const Vector2f first = CachedTextMesh::GetCursorPosition(*entry, rect, -1);
    EXPECT_EQ(first.x, 100.0f);
    EXPECT_EQ(first.y, 50.0f);
    // Index 99 is clamped to the end, 5: two characters into the second line, so x = 100 + 2 * 10
    // and y = 50 + 10.
    const Vector2f end = CachedTextMesh::GetCursorPosition(*entry, rect, 99);
    EXPECT_EQ(end.x, 120.0f);
    EXPECT_EQ(end.y, 60.0f);

    // The indices are a 0, b 1, line feed 2, c 3, d 4 and end 5. On the first line they start at x
    // 100, 110 and 120, and x 114 is 4 away from b but 6 from the line feed, so it gives 1.
    const struct
    {
        float x;
        float y;
        int index;
    } hits[] = {
        {90.0f, 55.0f, 0},   // left of the first line
        {114.0f, 55.0f, 1},  // nearer the second character's start
        {400.0f, 55.0f, 2},  // right of the first line: its line feed
        {104.0f, 65.0f, 3},  // second line
        {400.0f, 500.0f, 5}, // below the text: the end
        {100.0f, 0.0f, 0},   // above the text
    };
    for (const auto& hit : hits)
        EXPECT_EQ(CachedTextMesh::GetCursorIndexAtPosition(*entry, rect, Vector2f(hit.x, hit.y)), hit.index)
            << hit.x << ", " << hit.y;

    // An empty text still has an entry, and index 0 is its one possible cursor position.
    CachedTextMesh* empty = Get("", settings);
    EXPECT_EQ(CachedTextMesh::GetCursorIndexAtPosition(*empty, rect, Vector2f(150.0f, 60.0f)), 0);
}

TEST_F(CachedTextMeshTests, TextOffsetFollowsTheAnchor)
{
    // Horizontally the offset is the anchor point of the rect, without the text's width: 10 + 100
    // / 2 = 60 for anchor 4. Vertically the text's height counts: 20 + (40 - 10) / 2 = 35, and 20
    // + 40 - 10 = 50 for anchor 8. Anchor 10 lies outside the nine positions and gives zero.
    const struct
    {
        int anchor;
        float x;
        float y;
    } cases[] = {{0, 10.0f, 20.0f}, {4, 60.0f, 35.0f}, {8, 110.0f, 50.0f}, {10, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // This entry is a local object and never enters the cache; the anchor and extents are set
        // by hand.
        CachedTextMesh entry;
        entry.anchor = c.anchor;
        entry.extents = Rectf(0.0f, 0.0f, 30.0f, 10.0f);
        const Vector2f offset = CachedTextMesh::GetTextOffset(entry, Rectf(10.0f, 20.0f, 100.0f, 40.0f));
        EXPECT_EQ(offset.x, c.x) << c.anchor;
        EXPECT_EQ(offset.y, c.y) << c.anchor;
    }
}

TEST_F(CachedTextMeshTests, AtlasRebuildsFlushOnlyWhileTheModuleExists)
{
    TextRenderingModule::Create();
    Get("a");
    // While the module exists, this refresh empties the cache.
    TextRenderingPrivate::RefreshTextUsers();
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 0u);
    Get("a");
    TextRenderingModule::Destroy();
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 0u) << "the module's end flushes the cache";

    // After the module is gone a rebuild leaves the cache alone.
    Get("a");
    TextRenderingPrivate::RefreshTextUsers();
    // The remaining entry is removed by the fixture's flush in TearDown.
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), 1u);
}

// Many entries of one text in several settings, across the index's growth and
// a collection of half of them: each call finds the entry it found before
// (any anchor the first one made), and a collected one is made again.
TEST_F(CachedTextMeshTests, LookupsAmongManyEntriesFindTheFirstMadeOfEqualOnes)
{
    constexpr int kTexts = 120;
    constexpr int kAnchors = 3;
    std::vector<CachedTextMesh*> made;
    for (int text = 0; text < kTexts; ++text)
    {
        for (int anchor = 0; anchor < kAnchors; ++anchor)
        {
            CachedTextMeshSettings settings;
            settings.anchor = anchor;
            // Entries are appended text by text, so the one for a text and anchor sits at text * 3
            // + anchor: text 2 with anchor 1 is number 7. Anchor 0 is made first for each text.
            made.push_back(Get(("t" + std::to_string(text)).c_str(), settings));
            ASSERT_NE(made.back(), nullptr);
        }
    }
    ASSERT_EQ(CachedTextMesh::GetEntryCount(), size_t(kTexts * kAnchors));

    const auto expectFound = [&](const int text, const int anchor)
    {
        CachedTextMeshSettings settings;
        settings.anchor = anchor;
        EXPECT_EQ(Get(("t" + std::to_string(text)).c_str(), settings), made[size_t(text * kAnchors + anchor)])
            << "text " << text << " anchor " << anchor;
    };
    CachedTextMeshSettings any;
    any.anchor = 9;
    for (int text = 0; text < kTexts; ++text)
    {
        for (int anchor = 0; anchor < kAnchors; ++anchor)
            expectFound(text, anchor);
        // Three entries fit a request for any anchor, and the one made first, anchor 0, has to
        // win.
        EXPECT_EQ(Get(("t" + std::to_string(text)).c_str(), any), made[size_t(text * kAnchors)]);
    }
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), size_t(kTexts * kAnchors));

    // Anchor 0 of the even texts and every entry of the odd ones are collected.
    for (int text = 0; text < kTexts; ++text)
    {
        // The condition covers the whole && expression: even texts with anchor 1 or 2 get frame
        // 100, the rest get 0.
        for (int anchor = 0; anchor < kAnchors; ++anchor)
            made[size_t(text * kAnchors + anchor)]->lastUsedFrame = text % 2 == 0 && anchor > 0 ? 100 : 0;
    }
    CachedTextMesh::GarbageCollect(100);
    // 60 even texts keep two entries each, which is 120 and so happens to equal kTexts.
    ASSERT_EQ(CachedTextMesh::GetEntryCount(), size_t(kTexts));
    // Visits the even texts alone, because the pointers kept for collected entries now dangle.
    for (int text = 0; text < kTexts; text += 2)
    {
        expectFound(text, 1);
        expectFound(text, 2);
        // With anchor 0 gone, the first survivor is anchor 1, hence the + 1.
        EXPECT_EQ(Get(("t" + std::to_string(text)).c_str(), any), made[size_t(text * kAnchors + 1)]);
    }
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), size_t(kTexts));
    CachedTextMeshSettings settings;
    // All entries of "t1" were collected, so this call has to add one, and the next call has to
    // find it again.
    CachedTextMesh* const remade = Get("t1", settings);
    EXPECT_EQ(CachedTextMesh::GetEntryCount(), size_t(kTexts + 1));
    EXPECT_EQ(Get("t1", settings), remade);
}
