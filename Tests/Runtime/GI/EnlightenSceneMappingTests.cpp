/*
 * Drives an EnlightenSceneMapping through lookups by system, renderer and hash, through scenes
 * being appended and removed, and through terrain chunk queries. SceneOf builds small mappings in
 * which system i, renderer i and atlas i belong together, so a wrong index shows up as a wrong
 * instance ID or hash. The tests that edit the renderer array by hand call RebuildLookup before
 * they query by instance ID. In the scene tests AssignToScene comes first and claims what is
 * already there, then AppendScene adds ranges behind it, and RemoveScene closes the gap and
 * reports how lightmap indices have to move.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"

namespace
{
// The complement in the second word means that no value, not even 0, gives two zero words, so a
// test hash can't be mistaken for an empty one.
Hash128 HashOf(const uint64_t value)
{
    return Hash128(value, ~value);
}

// A scene of `systemCount` systems, one renderer (instance ID base + i) and
// one atlas per system; system i has input hash base + i.
EnlightenSceneMapping SceneOf(const int32_t base, const int32_t systemCount)
{
    EnlightenSceneMapping mapping;
    for (int32_t i = 0; i < systemCount; ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer.instanceID = base + i;
        renderer.systemId = i;
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(i);
        system.rendererSize = 1;
        system.atlasIndex = i;
        system.inputSystemHash = HashOf(uint64_t(base + i));
        // Shifted by 8 bits so that the two hashes of a system differ: system 102 has input hash
        // HashOf(102) and radiosity hash HashOf(26112). A query that returned the wrong one of the
        // two would fail.
        system.radiositySystemHash = HashOf(uint64_t(base + i) << 8);
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = i;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    // The renderers went straight into the array, so the lookup by instance ID is built here, once
    // they are all in.
    mapping.RebuildLookup();
    return mapping;
}

// One string holds the number of ranges, their order and their bounds, so a single comparison
// checks them together. Scenes of 5 and 3 systems read "(0,5)(5,3)".
std::string Ranges(const EnlightenSceneMapping& mapping)
{
    std::string text;
    for (const SceneLightmapRange& range : mapping.m_SceneRanges)
        text += "(" + std::to_string(range.firstIndex) + "," + std::to_string(range.count) + ")";
    return text;
}
} // namespace

TEST(EnlightenSceneMappingTest, AnEmptyMappingAnswersNothing)
{
    const EnlightenSceneMapping mapping;
    EXPECT_EQ(mapping.GetRendererOfSystem(0), nullptr);
    EXPECT_EQ(mapping.GetRendererCountOfSystem(0), 0u);
    EXPECT_EQ(mapping.FindRendererInformation(1), nullptr);
    EXPECT_EQ(mapping.FindRenderer(1), -1);
    EXPECT_EQ(mapping.GetInputSystemHashOfRenderer(1), Hash128());
    EXPECT_EQ(mapping.FindSystemByInputHash(HashOf(1)), -1);
    EXPECT_EQ(mapping.GetSystemByInputHash(HashOf(1)), nullptr);
    EXPECT_EQ(mapping.GetAtlasOfSystem(nullptr), nullptr);
    EXPECT_EQ(mapping.GetAtlasByInputHash(HashOf(1)), nullptr);
    EXPECT_EQ(mapping.FindSceneRange(1), EnlightenSceneMapping::kNoRange);
    int32_t first = 0, x = 0, y = 0;
    Vector4f scaleOffset;
    EXPECT_FALSE(mapping.GetTerrainChunks(1, first, x, y));
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(HashOf(1), x, y));
    EXPECT_FALSE(mapping.GetTerrainChunkUVScaleOffset(1, HashOf(1), scaleOffset));
    dynamic_array<Hash128> hashes(MemoryLabel::TempAlloc);
    // A leftover entry, so that the empty result below proves the getter clears its output even
    // when it has nothing to add.
    hashes.push_back(HashOf(9));
    mapping.GetRadiositySystemHashes(hashes);
    EXPECT_TRUE(hashes.empty());
}

TEST(EnlightenSceneMappingTest, QueriesFollowTheSystemsAndAtlases)
{
    EnlightenSceneMapping mapping = SceneOf(100, 3);
    mapping.m_Probesets.push_back(HashOf(7));
    EXPECT_EQ(mapping.GetRendererOfSystem(2)->renderer.instanceID, 102);
    EXPECT_EQ(mapping.GetRendererOfSystem(3), nullptr);
    EXPECT_EQ(mapping.GetInputSystemHashOfRenderer(101), HashOf(101));
    EXPECT_EQ(mapping.FindSystemByInputHash(HashOf(102)), 2);
    // Compares addresses: the answer has to be the element inside the mapping's own array, not an
    // equal copy.
    EXPECT_EQ(mapping.GetAtlasByInputHash(HashOf(101)), &mapping.m_SystemAtlases[1]);
    dynamic_array<Hash128> hashes(MemoryLabel::TempAlloc);
    mapping.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[2], HashOf(uint64_t(102) << 8));
    // The array still holds the three radiosity hashes. A size of 1 afterwards shows that the
    // getter replaces the contents and doesn't append.
    mapping.GetProbesetHashes(hashes);
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0], HashOf(7));
}

// Two entries of one renderer: the lookup keeps one, the lowest index.
TEST(EnlightenSceneMappingTest, ADuplicatedRendererFindsItsFirstEntry)
{
    EnlightenSceneMapping mapping = SceneOf(100, 3);
    // The IDs are now 102, 101, 102. Two distinct keys are left for the lookup, 102 answers with
    // index 0 rather than 2, and 100 is gone.
    mapping.m_Renderers[0].renderer.instanceID = 102;
    mapping.RebuildLookup();
    EXPECT_EQ(mapping.FindRenderer(102), 0);
    EXPECT_EQ(mapping.m_RendererLookup.size(), 2u);
    EXPECT_EQ(mapping.FindRenderer(100), -1);
}

// Scenes of 5 and 3 systems: removing the first moves the second to system 0
// and its atlases down by 5; the shift tells the lightmap indices from the
// removed atlases' end on to move down by their count.
TEST(EnlightenSceneMappingTest, RemovingTheFirstSceneMovesTheNextDown)
{
    EnlightenSceneMapping mapping = SceneOf(100, 5);
    mapping.AssignToScene(1);
    mapping.AppendScene(2, SceneOf(200, 3));
    EXPECT_EQ(Ranges(mapping), "(0,5)(5,3)");

    const LightmapIndexShift shift = mapping.RemoveScene(mapping.FindSceneRange(1));
    EXPECT_EQ(shift.from, 5u);
    EXPECT_EQ(shift.shift, -5);
    EXPECT_EQ(Ranges(mapping), "(0,3)");
    ASSERT_EQ(mapping.m_Systems.size(), 3u);
    ASSERT_EQ(mapping.m_SystemAtlases.size(), 3u);
    // Each cross-reference has to be renumbered along with the arrays. The second scene's first
    // renderer had system 0 on its own, system 5 after the append, and has 0 again after the
    // removal.
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mapping.m_Renderers[size_t(i)].systemId, i);
        EXPECT_EQ(mapping.m_Systems[size_t(i)].rendererIndex, uint32_t(i));
        EXPECT_EQ(mapping.m_Systems[size_t(i)].atlasIndex, i);
        EXPECT_EQ(mapping.m_SystemAtlases[size_t(i)].firstSystemId, i);
    }
    // Renderer 201 moved from index 6 to 1. The test doesn't rebuild the lookup itself, so
    // RemoveScene has to leave it up to date.
    EXPECT_EQ(mapping.FindRenderer(201), 1);
    EXPECT_EQ(mapping.FindRenderer(101), -1);

    // The only (so the last) range: nothing follows to move.
    const LightmapIndexShift none = mapping.RemoveScene(0);
    EXPECT_EQ(none.from, LightmapIndexShift::kNoShiftFrom);
    EXPECT_EQ(none.shift, 0);
    EXPECT_TRUE(mapping.m_Systems.empty());
    EXPECT_TRUE(mapping.m_Renderers.empty());
    EXPECT_TRUE(mapping.m_SystemAtlases.empty());
}

// Systems sharing one atlas: the atlas goes by their atlas indices, not by
// which atlas names them first.
TEST(EnlightenSceneMappingTest, RemovedAtlasesAreThoseTheSystemsUse)
{
    EnlightenSceneMapping mapping = SceneOf(100, 2);
    // Both systems now use atlas 0 and the second atlas is dropped, which makes the atlas count
    // (1) differ from the system count (2).
    mapping.m_Systems[1].atlasIndex = 0;
    mapping.m_SystemAtlases.erase(mapping.m_SystemAtlases.begin() + 1);
    mapping.AssignToScene(1);
    mapping.AppendScene(2, SceneOf(200, 1));
    // The appended system had atlas 0 in its own mapping; the one atlas already present moves it
    // to 1.
    ASSERT_EQ(mapping.m_Systems[2].atlasIndex, 1);

    const LightmapIndexShift shift = mapping.RemoveScene(0);
    // The shift counts atlases, not systems: two systems go but one atlas does, so indices from 1
    // on move down by 1.
    EXPECT_EQ(shift.from, 1u);
    EXPECT_EQ(shift.shift, -1);
    ASSERT_EQ(mapping.m_SystemAtlases.size(), 1u);
    EXPECT_EQ(mapping.m_Systems[0].atlasIndex, 0);
    EXPECT_EQ(mapping.m_SystemAtlases[0].firstSystemId, 0);
}

// A scene without systems leaves only its range record behind.
TEST(EnlightenSceneMappingTest, ARangeWithoutSystemsRemovesOnlyItsRecord)
{
    EnlightenSceneMapping mapping = SceneOf(100, 2);
    mapping.AssignToScene(1);
    // An empty scene still gets a record: it starts at 2, where the first scene ends, with count
    // 0. Scene 3 then starts at 2 as well, so two ranges share a first index.
    mapping.AppendScene(2, EnlightenSceneMapping());
    mapping.AppendScene(3, SceneOf(300, 1));
    EXPECT_EQ(Ranges(mapping), "(0,2)(2,0)(2,1)");

    const LightmapIndexShift shift = mapping.RemoveScene(1);
    EXPECT_EQ(shift.from, LightmapIndexShift::kNoShiftFrom);
    EXPECT_EQ(Ranges(mapping), "(0,2)(2,1)");
    EXPECT_EQ(mapping.m_Systems.size(), 3u);
    EXPECT_EQ(mapping.m_Renderers.size(), 3u);
    EXPECT_EQ(mapping.m_SystemAtlases.size(), 3u);
}

// A terrain of 4 x 2 chunks: chunk j has scale (1/4, 1/2) and offset
// ((j mod 4) / 4, (j div 4) / 2).
TEST(EnlightenSceneMappingTest, TerrainChunksGiveTheirTileOfTheTerrain)
{
    // System 0 stays an ordinary renderer (100), so the terrain starts at system 1 and a chunk's
    // place in the grid differs from its system index.
    EnlightenSceneMapping mapping = SceneOf(100, 9);
    // Systems 1..8 are the terrain's chunks, each led by the terrain (500).
    for (size_t i = 1; i < 9; ++i)
        mapping.m_Renderers[i].renderer.instanceID = 500;
    mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 4, 2});
    mapping.RebuildLookup();

    Vector4f scaleOffset;
    // Hash 106 belongs to system 6, which is chunk 6 - 1 = 5. Column 5 mod 4 = 1 and row 5 div 4 =
    // 1 give the offset (1/4, 1/2).
    ASSERT_TRUE(mapping.GetTerrainChunkUVScaleOffset(500, HashOf(106), scaleOffset));
    EXPECT_FLOAT_EQ(scaleOffset.x, 0.25f);
    EXPECT_FLOAT_EQ(scaleOffset.y, 0.5f);
    EXPECT_FLOAT_EQ(scaleOffset.z, 0.25f);
    EXPECT_FLOAT_EQ(scaleOffset.w, 0.5f);
    EXPECT_FALSE(mapping.GetTerrainChunkUVScaleOffset(500, HashOf(100), scaleOffset)) << "not one of its chunks";
    EXPECT_FALSE(mapping.GetTerrainChunkUVScaleOffset(100, HashOf(106), scaleOffset)) << "not a terrain";

    int32_t first = 0, x = 0, y = 0;
    ASSERT_TRUE(mapping.GetTerrainChunks(500, first, x, y));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
    // The counts answer to the hash of the terrain's first chunk, system 1. The second chunk's
    // hash is refused although it belongs to the same terrain.
    EXPECT_TRUE(mapping.GetTerrainChunkCounts(HashOf(101), x, y));
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(HashOf(102), x, y));
}
