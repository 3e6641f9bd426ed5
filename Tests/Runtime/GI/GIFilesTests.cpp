/*
 * Checks how GI files are named, opened, read and let go, mostly against byte images built in
 * memory. Bytes assembles a file through chained calls and hands a stream over it to the reader
 * under test; Payload gives each block contents that can be recognised, and BlockHolds compares
 * them afterwards. The record tests cover which blocks are kept, where the stream stops, and the
 * null answer to a wrong magic, a wrong version or a cut file. The opening test works on real
 * files in a temporary folder and on captured error output, and the last test covers the
 * references an atlased system returns when it is destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Files/FilesTestSupport.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIFiles.h"

namespace
{
// Appends values as the host lays them out in memory, with no padding between them. The appending
// methods return the object itself, so a whole file can be written as one chain in file order.
class Bytes
{
public:
    Bytes& U16(const uint16_t value) { return Raw(&value, 2); }
    Bytes& U32(const uint32_t value) { return Raw(&value, 4); }
    Bytes& Fill(const size_t count, const uint8_t value = 0)
    {
        data.insert(data.end(), count, value);
        return *this;
    }
    // A fixed header of `size` bytes: magic, version, platform index.
    Bytes& Header(const uint32_t version, const size_t size, const uint16_t platform = 0)
    {
        // Magic, version and platform take 4 + 4 + 2 = 10 bytes and zeros fill the rest, so a
        // 48-byte header gets 38 of them. The subtraction is unsigned: a size below 10 would wrap
        // to a huge count.
        return U32(GIKit::kRecordMagic).U32(version).U16(platform).Fill(size - 10);
    }
    // A block is an 8-byte prefix (type, a zero 16-bit field, 32-bit length) followed directly by
    // its bytes. Block 1 with 8 bytes of payload therefore adds 16 to the file.
    Bytes& Block(const uint16_t type, const std::vector<uint8_t>& bytes)
    {
        U16(type).U16(0).U32(uint32_t(bytes.size()));
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The stream is given the vector's own pointer, which a later append may invalidate, so finish
    // building the file before calling this.
    GIMemoryStream Stream() const { return GIMemoryStream(data.data(), data.size()); }

    std::vector<uint8_t> data;

private:
    Bytes& Raw(const void* value, const size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(value);
        data.insert(data.end(), bytes, bytes + size);
        return *this;
    }
};

// Bytes count up from the seed and wrap past 255: Payload(4, 9) is 9, 10, 11, 12. Different seeds
// keep one block from being mistaken for another.
std::vector<uint8_t> Payload(const size_t size, const uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i);
    return bytes;
}

// A 48-byte header for platform 3, then blocks 1 to 4 with 8, 16, 24 and 32 bytes, each seeded
// with its own number. With four 8-byte prefixes the file is 160 bytes long.
Bytes SystemCoreFile()
{
    Bytes file;
    file.Header(GIKit::RadSystemCore::kVersion, 48, 3);
    for (uint16_t block = 1; block <= 4; ++block)
        file.Block(block, Payload(block * 8u, uint8_t(block)));
    return file;
}

// The length is compared before the bytes, so memcmp cannot run past a block that came out short.
// A block without data fails even against an empty payload, which is why skipped blocks are
// checked for null directly.
bool BlockHolds(const GIKit::DataBlock& block, const std::vector<uint8_t>& bytes)
{
    return block.data != nullptr && block.length == bytes.size() &&
           std::memcmp(block.data, bytes.data(), bytes.size()) == 0;
}
} // namespace

TEST(GIFilesTest, FilePathsAndPlatformNames)
{
    Hash128 hash;
    // The bytes run 0x0a, 0x1b, 0x2c and so on; the last sum, 0x109, is cut to 0x09. Starting
    // below 0x10 shows that the leading zero survives in the name and in the folder, which is the
    // name's first two characters.
    for (uint8_t i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(0x0a + i * 0x11);
    const EngineString name = Hash128ToString(hash);
    ASSERT_EQ(name.substr(0, 2), "0a");
    EXPECT_EQ(GetGIFilePath(hash, "ecm"), EngineString("0a/") + name + ".ecm");

    const std::pair<int32_t, const char*> names[] = {{0, "ref"}, {1, "sse"}, {2, "nil"},  {3, "ps3"},
                                                     {4, "nil"}, {5, "neo"}, {-1, "neo"}, {7, "nil"}};
    for (const auto& [platform, expected] : names)
        EXPECT_STREQ(GetGIPlatformName(platform), expected) << platform;
    // A null record gets the same name as platform 0. The template argument is spelled out because
    // it cannot be deduced from nullptr.
    EXPECT_STREQ(GetGIRecordPlatformName<GIKit::RadSystemCore>(nullptr), "ref");
}

TEST(GIFilesTest, EcmImages)
{
    // Width 0: an empty image, read in full.
    Bytes empty;
    // Height 7 with width 0 still asks for no values, so the 8 bytes of sizes are the complete
    // file.
    empty.U32(0).U32(7);
    GIMemoryStream emptyStream = empty.Stream();
    // Zero sizes are accepted here, unlike the negative ones further down. The same image then
    // goes through three reads, so Read has to cope with an object that already holds a picture.
    GIImage* image = GIImage::Create(0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Read(emptyStream));
    EXPECT_EQ(image->data, nullptr);

    Bytes full;
    full.U32(2).U32(2).U32(1).U32(2).U32(3).U32(0xFFFFFFFFu);
    GIMemoryStream fullStream = full.Stream();
    ASSERT_TRUE(image->Read(fullStream));
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->data[3], 0xFFFFFFFFu);

    // Three of four values: fails, the image left for the caller to free.
    Bytes shortData;
    shortData.U32(2).U32(2).U32(1).U32(2).U32(3);
    GIMemoryStream shortStream = shortData.Stream();
    EXPECT_FALSE(image->Read(shortStream));
    GIImage::Destroy(image);

    // Sizes the values could not have: negative, or a product past 32 bits.
    const std::pair<int32_t, int32_t> refused[] = {{-1, 4}, {4, -1}, {65536, 65536}};
    for (const auto& [width, height] : refused)
    {
        // 65536 x 65536 is 2^32, which becomes 0 in 32 bits and would pass for an empty image if
        // the product were not checked.
        EXPECT_EQ(GIImage::Create(width, height), nullptr) << width << " x " << height;
        Bytes sizes;
        sizes.U32(uint32_t(width)).U32(uint32_t(height)).Fill(64);
        GIMemoryStream stream = sizes.Stream();
        // Create would refuse these sizes itself, so the target starts as a valid 1 x 1 image and
        // the refusal has to come from Read.
        GIImage* const target = GIImage::Create(1, 1);
        EXPECT_FALSE(target->Read(stream)) << width << " x " << height;
        GIImage::Destroy(target);
    }
}

// System core with flags 4: blocks 1 and 3 kept, 2 always skipped, 4 only with
// flag 1.
TEST(GIFilesTest, RecordsKeepTheBlocksTheirFlagsAskFor)
{
    const Bytes file = SystemCoreFile();
    GIMemoryStream stream = file.Stream();
    GIKit::RadSystemCore* const core = ReadSystemCore(stream, 4);
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->headerFixedUp);
    EXPECT_TRUE(core->finished);
    EXPECT_STREQ(GetGIRecordPlatformName(core), "ps3");
    EXPECT_TRUE(BlockHolds(core->blocks[0], Payload(8, 1)));
    EXPECT_EQ(core->blocks[1].data, nullptr);
    // A skipped block keeps the length from its prefix while its data stays null, so test the
    // pointer, not the length, before using a block.
    EXPECT_EQ(core->blocks[1].length, 16u);
    EXPECT_TRUE(BlockHolds(core->blocks[2], Payload(24, 3)));
    EXPECT_EQ(core->blocks[3].data, nullptr);
    // Skipped payloads are passed over in the stream as well: it ends at byte 160 although only
    // blocks 1 and 3 were kept.
    EXPECT_EQ(stream.Tell(), int64_t(file.data.size()));
    GIKit::FreeRecord(core);

    GIMemoryStream again = file.Stream();
    GIKit::RadSystemCore* const all = ReadSystemCore(again, kGIReadAllBlocks);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(BlockHolds(all->blocks[3], Payload(32, 4)));
    GIKit::FreeRecord(all);

    Bytes albedo;
    // This reader takes no flags. Block 1 has 4 bytes yet comes back without data, block 2 is
    // empty, and only block 3 is kept; the record still counts as finished, with headerFixedUp
    // left false.
    albedo.Header(GIKit::ClusterAlbedoWorkspaceMaterialData::kVersion, 16)
        .Block(1, Payload(4, 9))
        .Block(2, {})
        .Block(3, Payload(5, 1));
    GIMemoryStream albedoStream = albedo.Stream();
    GIKit::ClusterAlbedoWorkspaceMaterialData* const material = ReadClusterAlbedoMaterialData(albedoStream);
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(material->finished);
    EXPECT_FALSE(material->headerFixedUp);
    EXPECT_EQ(material->blocks[0].data, nullptr);
    EXPECT_EQ(material->blocks[1].data, nullptr);
    EXPECT_TRUE(BlockHolds(material->blocks[2], Payload(5, 1)));
    GIKit::FreeRecord(material);

    Bytes visibility;
    // Visibility data has no magic or version, just a 32-bit length and that many bytes.
    visibility.U32(3).Fill(3, 7);
    GIMemoryStream visibilityStream = visibility.Stream();
    GIKit::PrecomputedVisibilityData* const data = ReadVisibilityData(visibilityStream);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->checked);
    EXPECT_EQ(data->length, 3u);
    GIKit::FreeRecord(data);
}

TEST(GIFilesTest, AnotherVersionIsRefusedUnread)
{
    Bytes file;
    file.Header(GIKit::RadSystemCore::kVersion + 1, 48).Block(1, Payload(8, 1));
    GIMemoryStream stream = file.Stream();
    EXPECT_EQ(ReadSystemCore(stream, kGIReadAllBlocks), nullptr);
    // The fixed header has been consumed and nothing after it, so the refusal comes before the
    // first block prefix is read.
    EXPECT_EQ(stream.Tell(), 48);

    Bytes magic;
    // The version is right and the header has its full 16 bytes, which leaves the magic as the
    // only reason to refuse.
    magic.U32(0x12345678u).U32(GIKit::InputWorkspace::kVersion).Fill(8).Block(1, Payload(8, 1));
    GIMemoryStream magicStream = magic.Stream();
    EXPECT_EQ(ReadInputWorkspace(magicStream, kGIReadAllBlocks), nullptr);
}

// Every reader answers null for its file cut anywhere, skipped blocks too;
// the sanitizer sees the partial records freed.
TEST(GIFilesTest, TruncatedRecordsReadAsNull)
{
    Bytes workspace;
    workspace.Header(GIKit::InputWorkspace::kVersion, 16);
    for (uint16_t block = 1; block <= 5; ++block)
        workspace.Block(block, Payload(4, uint8_t(block)));
    Bytes probes;
    probes.Header(GIKit::RadProbeSetCore::kVersion, 128);
    for (uint16_t block = 1; block <= 6; ++block)
        probes.Block(block, Payload(4, uint8_t(block)));
    Bytes albedo;
    albedo.Header(GIKit::ClusterAlbedoWorkspaceMaterialData::kVersion, 16);
    for (uint16_t block = 1; block <= 3; ++block)
        albedo.Block(block, Payload(4, uint8_t(block)));
    Bytes visibility;
    visibility.U32(6).Fill(6, 1);

    // One row per reader. The lambdas capture nothing, so they convert to plain function pointers;
    // each passes its result to FreeRecord, null included, and reports whether there was a record.
    // A null file stands for the system core file built below the table.
    struct Case
    {
        const char* name;
        const Bytes* file;
        bool (*read)(GIKit::IStream&);
    };
    const Case cases[] = {
        {"input workspace", &workspace,
         [](GIKit::IStream& s)
         {
             GIKit::InputWorkspace* r = ReadInputWorkspace(s, 0);
             GIKit::FreeRecord(r);
             return r != nullptr;
         }},
        {"system core", nullptr,
         [](GIKit::IStream& s)
         {
             // Flags 4 leave blocks 2 and 4 out, so some of the cuts fall inside payloads that are
             // only skipped.
             GIKit::RadSystemCore* r = ReadSystemCore(s, 4);
             GIKit::FreeRecord(r);
             return r != nullptr;
         }},
        {"probe set", &probes,
         [](GIKit::IStream& s)
         {
             GIKit::RadProbeSetCore* r = ReadProbeSetCore(s, kGIReadAllBlocks);
             GIKit::FreeRecord(r);
             return r != nullptr;
         }},
        {"cluster albedo", &albedo,
         [](GIKit::IStream& s)
         {
             GIKit::ClusterAlbedoWorkspaceMaterialData* r = ReadClusterAlbedoMaterialData(s);
             GIKit::FreeRecord(r);
             return r != nullptr;
         }},
        {"visibility", &visibility,
         [](GIKit::IStream& s)
         {
             GIKit::PrecomputedVisibilityData* r = ReadVisibilityData(s);
             GIKit::FreeRecord(r);
             return r != nullptr;
         }},
    };
    const Bytes core = SystemCoreFile();
    for (const Case& test : cases)
    {
        const Bytes& file = test.file != nullptr ? *test.file : core;
        GIMemoryStream whole = file.Stream();
        // The uncut file must read first; otherwise a reader that refuses everything would pass
        // the loop below.
        EXPECT_TRUE(test.read(whole)) << test.name;
        // Sizes run from 0 to one byte short of the file, so the cuts land in headers, block
        // prefixes and payloads, and on the borders between them.
        for (size_t size = 0; size < file.data.size(); ++size)
        {
            GIMemoryStream cut(file.data.data(), size);
            EXPECT_FALSE(test.read(cut)) << test.name << " cut at " << size;
        }
    }
}

class GIFileOpenTest : public FileSystemTest
{
protected:
    void TearDown() override
    {
        // The test body moves the current directory to m_TempFolder, so it is reset here ahead of
        // the base class's own teardown.
        SetCurrentDirectory(std::string());
        FileSystemTest::TearDown();
    }
};

// A file missing in an archive folder is looked for in "Lightmaps" two levels
// above; what is found nowhere is reported unless silent.
TEST_F(GIFileOpenTest, ArchiveDataFallsBackToTheLightmapsFolder)
{
    SetCurrentDirectory(m_TempFolder);
    // The "archive:" folder is an ordinary directory under the temporary folder. With that folder
    // current, the relative path "archive:/CAB-1/level" resolves inside it and no archive has to
    // be mounted.
    std::filesystem::create_directories(TempPath("archive:/Lightmaps/0a"));
    std::filesystem::create_directories(TempPath("data/0b"));
    WriteText(TempPath("archive:/Lightmaps/0a/file.ecm"), "x");
    WriteText(TempPath("data/0b/file.ecm"), "y");

    FileAccessor direct;
    EXPECT_TRUE(OpenGIFile(direct, TempPath("data"), "0b/file.ecm", false));
    FileAccessor fallback;
    // Nothing was created under CAB-1. Dropping "level" and "CAB-1" leaves "archive:/", and
    // "Lightmaps/0a/file.ecm" is found there.
    EXPECT_TRUE(OpenGIFile(fallback, "archive:/CAB-1/level", "0a/file.ecm", false));
    // The first, failed attempt of the fallback must not leave an error behind, even though silent
    // is false.
    EXPECT_TRUE(CapturedOutput::Errors().empty());

    FileAccessor missing;
    EXPECT_FALSE(OpenGIFile(missing, "archive:/CAB-1/level", "0c/file.ecm", true));
    EXPECT_TRUE(CapturedOutput::Errors().empty()) << "silent";
    EXPECT_FALSE(OpenGIFile(missing, TempPath("data"), "0c/file.ecm", false));
    // The silent miss logged nothing, so the single error belongs to the second call.
    ASSERT_EQ(CapturedOutput::Errors().size(), 1u);
    EXPECT_NE(CapturedOutput::Errors()[0].find("Failed opening GI file: '0c/file.ecm'."), std::string::npos);
}

namespace
{
// Release only counts and frees nothing, because the outputs live on the test's stack. That also
// lets `first` be released by both systems in turn. The counter is a reference, so the outputs
// share one total.
struct CountedOutput final : GIKit::IOutputTexture
{
    explicit CountedOutput(int& releases) : released(releases) {}
    void Release() override { ++released; }
    int& released;
};
} // namespace

// A system going away gives back one atlas reference per output it held and
// releases those outputs.
TEST(GIFilesTest, AtlasedSystemsGiveBackTheirAtlasReferences)
{
    AtlasTextureSet atlas;
    atlas.useCount = 5;
    int releases = 0;
    CountedOutput first(releases), second(releases);
    {
        AtlasedSystem system;
        EXPECT_EQ(system.atlas, nullptr);
        system.atlas = &atlas;
        // Slots 0 and 3 leave gaps: empty slots must cost no atlas reference. Two outputs take the
        // count from 5 to 3 when the scope ends, and marking only one of them as updated makes no
        // difference.
        system.outputs[0] = &first;
        system.outputs[3] = &second;
        system.outputUpdated[3] = true;
    }
    EXPECT_EQ(atlas.useCount.load(), 3);
    EXPECT_EQ(releases, 2);

    {
        AtlasedSystem unattached;
        unattached.outputs[1] = &first;
    }
    EXPECT_EQ(releases, 3) << "without an atlas the output is still released";
}
