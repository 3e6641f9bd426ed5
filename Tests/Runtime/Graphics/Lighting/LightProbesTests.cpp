/*
 * Writes a light probe asset to bytes, reads it back through plain, byte-swapped and
 * tree-converting readers, and checks both the bytes and the restored data. BuildStoredProbes
 * fills the asset, ReadAs picks the reader for a ReadKind, and ReadAt looks at single values in
 * the stream. The two structs without the map describe an asset layout that differs from the
 * current class, so that a converting read has a field it can't find. Their fields must be
 * transferred in stored order, because the bytes themselves carry no names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Tests/Runtime/Graphics/Lighting/LightProbeTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
// Bytes count up from first, so HashOf(0x20) is 0x20, 0x21 and on to 0x2F. Sixteen different bytes
// make a reversed or shifted hash visible, which one repeated byte would hide.
Hash128 HashOf(const uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(first + i);
    return hash;
}

// Corner probes with a probe set, an unsorted map and a matrix whose
// element (R, C) is 10 R + C.
void BuildStoredProbes(LightProbes& probes)
{
    probes.SetName("Probes");
    LightProbeTestSupport::BuildCornerProbes(probes);
    LightProbeData& data = probes.GetData();
    // Twelve different values, such as 12 at row 1, column 2, tell a matrix stored row by row from
    // a transposed one.
    Matrix3x4f& matrix = data.m_Tetrahedralization.m_Tetrahedra[0].matrix;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
            matrix.Get(row, column) = float(10 * row + column);
    }
    data.m_ProbeSets.push_back(ProbeSetIndex{HashOf(0x10), 0, 4});
    // The larger hash goes in first, so a read or write that sorted the map by key would change
    // the order and be noticed.
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(0x90), 7});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(0x20), 3});
}

// The four reads of the same asset: plain, swapped, and converting from each
// byte order through the asset's own tree.
enum class ReadKind
{
    Binary,
    Swapped,
    Converted,
    ConvertedSwapped,
};
const ReadKind kReadKinds[] = {ReadKind::Binary, ReadKind::Swapped, ReadKind::Converted, ReadKind::ConvertedSwapped};

// Writes the source in the byte order the kind asks for, then reads it into target, which may
// already hold data. The two direct readers must answer the full size of the stream; another
// number means that a field was skipped or read at the wrong size.
void ReadAs(const ReadKind kind, LightProbes& source, LightProbes& target)
{
    const bool swapped = kind == ReadKind::Swapped || kind == ReadKind::ConvertedSwapped;
    const uint32_t options = swapped ? uint32_t(kTransferOptionSwapBytes) : uint32_t(kTransferOptionsNone);
    const std::vector<uint8_t> bytes = WriteBinary(source, options);
    switch (kind)
    {
    case ReadKind::Binary:
        EXPECT_EQ(ReadBinary<BinaryReadTransfer>(bytes, target), bytes.size());
        break;
    case ReadKind::Swapped:
        EXPECT_EQ(ReadBinary<SwappedBinaryReadTransfer>(bytes, target), bytes.size());
        break;
    default:
    {
        // The tree is built from the source itself, so stored and current layouts agree and the
        // conversion path alone is tested. The read gets the same options as the write, because
        // both must agree on the byte order.
        TypeTree tree;
        BuildObjectTypeTree(source, tree);
        ReadObjectConverted(tree, bytes, target, options);
        break;
    }
    }
}

// The stored form of an asset without the map of probe sets left out of the
// tetrahedralization.
struct StoredLightProbeDataWithoutMap
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{MemoryLabel::TempAlloc};
    dynamic_array<Vector3f> m_Positions{MemoryLabel::TempAlloc};

    // The type strings are those of the current asset, since the tree built from these structs has
    // to pass for a stored light probe asset.
    static const char* GetTypeString() { return "LightProbeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Tetrahedralization);
        TRANSFER(m_ProbeSets);
        TRANSFER(m_Positions);
    }
};

struct StoredLightProbesWithoutMap
{
    std::string m_Name = "Old";
    StoredLightProbeDataWithoutMap m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{MemoryLabel::TempAlloc};

    static const char* GetTypeString() { return "LightProbes"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        // The name varies in length, so the stream is padded to a multiple of 4 before the data:
        // "Old" takes 4 + 3 bytes and 1 byte of padding.
        transfer.Align();
        TRANSFER(m_Data);
        TRANSFER(m_BakedCoefficients);
    }
};

template <class T>
T ReadAt(const std::vector<uint8_t>& bytes, const size_t offset)
{
    T value;
    // Copied rather than read through a cast pointer, since an offset into a byte vector need not
    // be aligned for T. The caller must keep offset + sizeof(T) within the vector.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
} // namespace

TEST(LightProbesSerializationTests, AnEmptyAssetIsSixZeroCountsAfterTheName)
{
    LightProbes empty(MemoryLabel::Default);
    empty.SetName("ab");
    const std::vector<uint8_t> bytes = WriteBinary(empty);
    // "ab": length 2, two bytes, aligned to 4.
    ASSERT_EQ(bytes.size(), 8u + 24u);
    // The six counts are those of tetrahedra, hull rays, probe sets, positions, map entries and
    // coefficients.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), std::vector<uint8_t>(24, 0));

    for (const ReadKind kind : kReadKinds)
    {
        LightProbes read(MemoryLabel::Default);
        // The target starts out filled, so a read that left its arrays alone on a zero count would
        // fail here.
        LightProbeTestSupport::BuildCornerProbes(read);
        ReadAs(kind, empty, read);
        EXPECT_STREQ(read.GetName(), "ab");
        EXPECT_EQ(read.GetProbeCount(), 0u) << int(kind);
        EXPECT_EQ(read.GetTetrahedronCount(), 0u) << int(kind);
        EXPECT_TRUE(read.GetData().m_Tetrahedralization.m_HullRays.empty());
        EXPECT_TRUE(read.GetBakedCoefficients().empty());
    }
}

TEST(LightProbesSerializationTests, EveryReadKindGivesBackTheWrittenBytes)
{
    LightProbes probes(MemoryLabel::Default);
    BuildStoredProbes(probes);
    const std::vector<uint8_t> bytes = WriteBinary(probes);
    // Name (4 + 6 + 2 padding), then the cell count and the first cell: four
    // indices, four neighbours, the matrix row by row.
    const size_t cell = 12 + 4;
    // With cell at 16, the fourth index sits at 28, the fourth neighbour at 44, and the matrix
    // starts at 48. Its element i = 6 is at 72 and holds 10 * 1 + 2 = 12.
    EXPECT_EQ(ReadAt<int32_t>(bytes, 12), 5);
    EXPECT_EQ(ReadAt<int32_t>(bytes, cell + 12), 3);
    EXPECT_EQ(ReadAt<int32_t>(bytes, cell + 28), 4);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ReadAt<float>(bytes, cell + 32 + 4 * i), float(10 * (i / 4) + i % 4)) << i;
    // Each array is a 4-byte count and its elements: cells of 80 bytes (16 + 16 + 48), hull rays
    // of 12, one probe set of 24, positions of 12, map entries of 20 (hash and int) and
    // coefficients of 108 (27 floats). The sum is 1028.
    EXPECT_EQ(bytes.size(), 12 + (4 + 5 * 80) + (4 + 4 * 12) + (4 + 24) + (4 + 4 * 12) + (4 + 2 * 20) + (4 + 4 * 108));

    for (const ReadKind kind : kReadKinds)
    {
        LightProbes read(MemoryLabel::Default);
        ReadAs(kind, probes, read);
        // Writing the copy again covers the stored fields in one comparison, but a mistake shared
        // by reading and writing would cancel out. The direct looks at memory below catch that.
        EXPECT_EQ(WriteBinary(read), bytes) << int(kind);
        // In memory the matrix lies column by column.
        const Matrix3x4f& matrix = read.GetData().m_Tetrahedralization.m_Tetrahedra[0].matrix;
        // Index 1 is row 1, column 0, hence 10; index 3 is row 0, column 1, hence 1.
        EXPECT_EQ(matrix.m_Data[1], 10.0f);
        EXPECT_EQ(matrix.m_Data[3], 1.0f);
        // The map stays in stream order.
        const ProbeSetIndexMap& map = read.GetData().m_NonTetrahedralizedProbeSetIndexMap;
        ASSERT_EQ(map.size(), 2u);
        EXPECT_EQ(map[0].second, 7);
        EXPECT_EQ(map[1].first, HashOf(0x20));
    }

    // The other byte order swaps every 4-byte value but keeps the hash bytes in order.
    const std::vector<uint8_t> swapped = WriteBinary(probes, kTransferOptionSwapBytes);
    ASSERT_EQ(swapped.size(), bytes.size());
    // Name, cells and hull rays put the probe sets at 468. The hash follows the count at 472, and
    // m_Size, which is 4, comes after the hash and m_Offset at 492.
    const size_t probeSets = 12 + (4 + 5 * 80) + (4 + 4 * 12);
    EXPECT_EQ(ReadAt<uint32_t>(swapped, probeSets), 0x01000000u);
    EXPECT_EQ(std::memcmp(swapped.data() + probeSets + 4, bytes.data() + probeSets + 4, 16), 0);
    EXPECT_EQ(ReadAt<uint32_t>(swapped, probeSets + 4 + 16 + 4), 0x04000000u);
}

TEST(LightProbesSerializationTests, TheTreeDeclaresTheStoredLayout)
{
    LightProbes probes(MemoryLabel::Default);
    TypeTree tree;
    BuildObjectTypeTree(probes, tree);
    // The leading line break lets the first node match the same pattern as the later ones.
    const std::string dump = "\n" + DumpTypeTree(tree);
    // Level, type and name of the nodes, in order.
    const char* const nodes[] = {
        "LightProbes Base",
        "  string m_Name",
        "  LightProbeData m_Data",
        "    ProbeSetTetrahedralization m_Tetrahedralization",
        "      vector m_Tetrahedra",
        "          Tetrahedron data",
        "            int indices[0]",
        "            int neighbors[3]",
        "            Matrix3x4f matrix",
        "              float e00",
        "              float e01",
        "              float e23",
        "      vector m_HullRays",
        "          Vector3f data",
        "    vector m_ProbeSets",
        "        ProbeSetIndex data",
        "          Hash128 m_Hash",
        "            UInt8 bytes[15]",
        "          int m_Offset",
        "          int m_Size",
        "    vector m_Positions",
        "    map m_NonTetrahedralizedProbeSetIndexMap",
        "        pair data",
        "          Hash128 first",
        "          int second",
        "  vector m_BakedCoefficients",
        "      SphericalHarmonicsL2 data",
        "        float sh[ 0]",
        "        float sh[ 9]",
        "        float sh[26]",
    };
    size_t position = 0;
    for (const char* const node : nodes)
    {
        // The line break before the node pins its indentation, so the nesting level is compared
        // too, and the space after it stops a match on a longer name.
        const size_t found = dump.find(std::string("\n") + node + " ", position);
        ASSERT_NE(found, std::string::npos) << node << "\n" << dump;
        // Searching on from here enforces the listed order, while unlisted nodes such as
        // indices[1] may lie between.
        position = found + 1;
    }
    // Vectors are value-type nodes.
    const size_t ray = dump.find("Vector3f data 12 ");
    ASSERT_NE(ray, std::string::npos);
    const std::string line = dump.substr(ray, dump.find('\n', ray) - ray);
    EXPECT_NE(line.find("0x200000"), std::string::npos) << line;
}

TEST(LightProbesSerializationTests, AStoredTreeWithoutTheMapKeepsTheMapAndReadsTheRest)
{
    StoredLightProbesWithoutMap stored;
    stored.m_Data.m_Positions.push_back(Vector3f(1, 2, 3));
    stored.m_Data.m_ProbeSets.push_back(ProbeSetIndex{HashOf(0x40), 0, 1});
    stored.m_BakedCoefficients.resize_initialized(1);
    // This is the last float of the stream, so it arrives intact only if the fields before it were
    // read at their right sizes.
    stored.m_BakedCoefficients[0].sh[26] = 5.0f;
    TypeTree tree;
    BuildTypeTree(stored, tree);

    for (const uint32_t options : {uint32_t(kTransferOptionsNone), uint32_t(kTransferOptionSwapBytes)})
    {
        LightProbes probes(MemoryLabel::Default);
        // Put in before the read, because the stored tree has no node for the map: a field without
        // stored data must keep its value rather than be cleared.
        probes.GetData().m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(0x70), 9});
        ReadObjectConverted(tree, WriteBinary(stored, options), probes, options);
        EXPECT_STREQ(probes.GetName(), "Old");
        ASSERT_EQ(probes.GetProbeCount(), 1u);
        EXPECT_EQ(probes.GetData().m_Positions[0], Vector3f(1, 2, 3));
        EXPECT_EQ(probes.GetData().m_ProbeSets[0].m_Hash, HashOf(0x40));
        EXPECT_EQ(probes.GetBakedCoefficients()[0].sh[26], 5.0f);
        ASSERT_EQ(probes.GetData().m_NonTetrahedralizedProbeSetIndexMap.size(), 1u);
        EXPECT_EQ(probes.GetData().m_NonTetrahedralizedProbeSetIndexMap[0].second, 9);
    }
}
