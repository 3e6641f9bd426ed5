/*
 * Follows procedural materials and their textures through loading, input changes, animation,
 * cloning, uploads and cache files. The tests take ready-made packages, materials and outputs from
 * the shared fixture, then change public data or call a setter and check flags, stored values,
 * console text or the graphics calls the device recorded. Flags carry much of the state between
 * steps: input flags tell what has changed, while material flags decide whether pixels may be
 * read, whether the cache is out of date and whether a copy gets its outputs. Recorded calls are
 * cleared just before the action under test, so the counts cover that action alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Runtime/Graphics/Shaders/Procedural/ProceduralTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
// A procedural material as version 2 stored it: one maximum size, no
// loading behaviour and no mipmap switch.
struct StoredProceduralMaterialVersion2
{
    // The member names and their order in Transfer define the stored layout. The converted read
    // matches fields by name, so these must stay as old data has them, whatever the current class
    // does.
    EngineString m_Name{"Old"};
    int32_t m_MaximumSize = 10;
    uint32_t m_Flags = 0x20001;

    // Gives the same type name as the current class, so the type tree built from this struct
    // describes a ProceduralMaterial.
    static const char* GetTypeString() { return "ProceduralMaterial"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is set before the fields, so the tree records it and the reader can tell old
        // data from new.
        transfer.SetVersion(2);
        TRANSFER(m_Name);
        TRANSFER(m_MaximumSize);
        TRANSFER(m_Flags);
    }
};

class ProceduralMaterialTests : public ProceduralTest
{
};
} // namespace

TEST_F(ProceduralMaterialTests, OlderDataSetsBothSizesAndTakesTheBehaviourFromTheLegacyBit)
{
    StoredProceduralMaterialVersion2 stored;
    // The tree describes the layout of the bytes, and the converted read needs both: it maps old
    // fields onto the current class where the two layouts differ.
    TypeTree tree;
    BuildTypeTree(stored, tree);
    const std::vector<uint8_t> bytes = WriteBinary(stored);
    ProceduralMaterial& material = *Create<ProceduralMaterial>();
    ReadObjectConverted(tree, bytes, material);
    // The single stored size of 10 becomes both width and height. The stored flags 0x20001 come
    // back as 0x80000, so neither of the old bits is left in the flag word.
    EXPECT_EQ(material.GetWidth(), 10);
    EXPECT_EQ(material.GetHeight(), 10);
    EXPECT_TRUE(material.GetGenerateMipmaps());
    EXPECT_EQ(material.GetLoadingBehavior(), LoadingBehavior::GenerateAtLoad);
    EXPECT_EQ(material.GetFlags(), 0x80000u);
    EXPECT_STREQ(material.GetData().prototypeName.c_str(), "Old") << "an empty prototype takes the name";

    // The current form keeps its fields through a write and a read.
    material.SetAnimationUpdateRate(17);
    material.GetData().inputs.push_back(Input("roughness", 0, 11, {100, 7}));
    // All five low bits are set so that the read's effect shows: 0x1F without 0x4 is 0x1B, and 0x8
    // is already in it.
    material.GetData().inputs[0].flags = 0x1F;
    const std::vector<uint8_t> current = WriteObject(material);
    ProceduralMaterial& copy = *Create<ProceduralMaterial>();
    ReadObject<BinaryReadTransfer>(current, copy);
    EXPECT_EQ(copy.GetAnimationUpdateRate(), 17);
    ASSERT_EQ(copy.GetData().inputs.size(), 1u);
    EXPECT_EQ(copy.GetData().inputs[0].flags, 0x1Bu) << "flags 0x4 cleared, 0x8 set on every read";
    // The texture ids went in as 100, 7 and come back as 7, 100, so callers cannot rely on the
    // order in which they were added.
    EXPECT_EQ(std::vector<uint32_t>(copy.GetData().inputs[0].alteredTexturesUID.begin(),
                                    copy.GetData().inputs[0].alteredTexturesUID.end()),
              (std::vector<uint32_t>{7, 100}));
}

TEST_F(ProceduralMaterialTests, SettingInputsValidatesStoresAndFlags)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateOnRequest);
    ProceduralMaterialData& data = material.GetData();
    SubstanceInput choice = Input("choice", 4, 13);
    choice.type = 7;
    // The listed values are 3 and 5, leaving 4 as a value in between that the table below uses as
    // an unlisted choice.
    choice.enumValues.resize(2);
    choice.enumValues[0].value = 3;
    choice.enumValues[1].value = 5;
    SubstanceInput clamped = Input("clamped", 0, 14);
    clamped.flags |= SubstanceInputFlags::kClamp;
    clamped.minimum = 0.0f;
    clamped.maximum = 2.0f;
    SubstanceInput image = Input("picture", 5, 15);
    image.type = 8;
    image.label = "Picture Label";
    data.inputs.push_back(choice);
    data.inputs.push_back(clamped);
    data.inputs.push_back(image);

    struct Case
    {
        const char* name;
        float value;
        float stored;
    };
    // Shows how a value is adjusted before it is stored. For the choice, 4 is not listed and
    // becomes 3, while 5 is listed and stays. The clamped input turns 9 into 2 and -1 into 0,
    // "count" rounds 2.6 to 3, and "roughness" takes 0.25 as given. The last row also sets up the
    // unchanged-value check that follows.
    for (const Case c : {Case{"choice", 4.0f, 3.0f}, Case{"choice", 5.0f, 5.0f}, Case{"clamped", 9.0f, 2.0f},
                         Case{"clamped", -1.0f, 0.0f}, Case{"count", 2.6f, 3.0f}, Case{"roughness", 0.25f, 0.25f}})
    {
        material.SetInput(c.name, c.value, 0, 0, 0);
        EXPECT_EQ(material.FindInput(c.name)->value.scalar[0], c.stored) << c.name << " " << c.value;
    }

    // An unchanged value leaves every flag as it was.
    SubstanceInput& roughness = *material.FindInput("roughness");
    // Cleared by hand, because the table above has already marked this input; otherwise a flag set
    // by the next call could not be told from an old one.
    roughness.flags = 0;
    const uint32_t materialFlags = material.GetFlags();
    material.SetInput("roughness", 0.25f, 0, 0, 0);
    EXPECT_EQ(roughness.flags, 0u);
    EXPECT_EQ(material.GetFlags(), materialFlags);
    // With generation on request, a real change sets kChanged and nothing else on the input; the
    // cached behaviour tested further down adds more.
    material.SetInput("roughness", 0.5f, 0, 0, 0);
    EXPECT_EQ(roughness.flags, SubstanceInputFlags::kChanged);

    // Texture inputs always count as changed; the label finds an input.
    SubstanceInput* const picture = material.FindInput("Picture Label");
    ASSERT_NE(picture, nullptr);
    picture->flags = 0;
    const float none[4] = {0, 0, 0, 0};
    // The value is passed as four floats even for a texture input, where the change flag does not
    // depend on them.
    material.SetInputValue(*picture, none, 0);
    EXPECT_EQ(picture->flags, SubstanceInputFlags::kChanged);
    EXPECT_EQ(material.FindInput("missing"), nullptr);

    // A cache behaviour marks every input for sending and the cache out of date.
    material.SetLoadingBehavior(LoadingBehavior::GenerateAtLoadCached);
    // Only "roughness" is set here, yet "count" ends up dirty as well: under a cached behaviour
    // one change marks the other inputs too.
    material.SetInput("roughness", 0.75f, 0, 0, 0);
    EXPECT_NE(material.GetFlags() & ProceduralFlags::kCacheOutOfDate, 0u);
    EXPECT_NE(material.FindInput("count")->flags & SubstanceInputFlags::kDirty, 0u);
}

TEST_F(ProceduralMaterialTests, AnimationRebuildsAtItsRateAndAtOnceWhenTimeGoesBack)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateOnRequest);
    // The input is added before its pointer is taken, since a later push_back could move the
    // elements and leave the pointer dangling.
    material.GetData().inputs.push_back(Input("$time", 0, 16));
    SubstanceInput* const time = material.FindInput("$time");
    const auto applied = [&] { return time->value.scalar[0]; };
    struct Step
    {
        float time;
        float applied;
    };
    // Each step is measured from the last applied time, which starts at 0. A gap of 0.01 is too
    // short and 0.05 is long enough; from 0.05, a gap of 0.03 to 0.08 is too short, but 0.043 to
    // 0.093 is enough. Going back to 0.02 applies at once, whatever the gap.
    for (const Step step :
         {Step{0.01f, 0.0f}, Step{0.05f, 0.05f}, Step{0.08f, 0.05f}, Step{0.093f, 0.093f}, Step{0.02f, 0.02f}})
    {
        material.UpdateAnimation(step.time);
        EXPECT_FLOAT_EQ(applied(), step.applied) << step.time;
    }
    material.SetAnimationUpdateRate(0);
    // The time jumps far ahead, yet the input keeps 0.02 from the last step: a rate of 0 stops
    // updates instead of dividing by zero or updating on every call.
    material.UpdateAnimation(5.0f);
    EXPECT_FLOAT_EQ(applied(), 0.02f) << "rate 0 ignores time";
}

TEST_F(ProceduralMaterialTests, ClonesShareThePackageAndAFrozenSourceGivesNoOutputSetUp)
{
    ProceduralMaterial& source = *Wood(Package(), LoadingBehavior::GenerateOnRequest, 0x20 | 0x80);
    ProceduralMaterial& copy = *ProceduralMaterial::Clone(source);
    // Looks at the low byte alone. 0x20 is dropped, 0x80 is kept and 0x08 is added, which gives
    // 0x88.
    EXPECT_EQ(copy.GetFlags() & 0xFFu, 0x88u) << "source 0xA0 becomes 0x88";
    // Compares the package references themselves, so the clone must use the same package object
    // and not an equal copy.
    EXPECT_EQ(copy.GetData().packageData, source.GetData().packageData);
    EXPECT_EQ(copy.GetData().outputs.size(), 2u);
    EXPECT_EQ(copy.GetData().inputs.size(), source.GetData().inputs.size());

    // SetFlags replaces the whole word, so the present flags are combined with the new one to keep
    // the others.
    source.SetFlags(source.GetFlags() | ProceduralFlags::kFrozen);
    ProceduralMaterial& frozen = *ProceduralMaterial::Clone(source);
    EXPECT_TRUE(frozen.GetData().outputs.empty());
}

TEST_F(ProceduralMaterialTests, RendererCopiesOfProceduralMaterialsAreProceduralMaterials)
{
    Shader* const shader = NewShaderAsset("Shader \"Lit\" { SubShader { Pass { } } }");
    ProceduralMaterial& source = *Wood(Package(), LoadingBehavior::GenerateOnRequest);
    source.SetShader(shader);
    source.SetInput("roughness", 0.125f, 0, 0, 0);
    // An archive acts as the owner, because the call needs an object whose instance id it can
    // record, not a real renderer.
    const SubstanceArchive& renderer = *Package();
    Deroz::Material* const copy = Deroz::Material::InstantiateForRenderer(&source, renderer, true);
    // The static type is the base class, so the cast is what proves that the copy was made as the
    // derived class and not cut down to a plain material.
    ProceduralMaterial* const procedural = dynamic_cast<ProceduralMaterial*>(copy);
    ASSERT_NE(procedural, nullptr);
    EXPECT_STREQ(procedural->GetName(), "Wood (Instance)");
    EXPECT_EQ(procedural->GetShaderInstanceID(), shader->GetInstanceID());
    EXPECT_EQ(procedural->GetOwnerRenderer(), renderer.GetInstanceID());
    // 0.125 has an exact binary form and is copied without arithmetic, so plain equality is
    // fitting. It shows that changed input values travel with the copy.
    EXPECT_EQ(procedural->FindInput("roughness")->value.scalar[0], 0.125f);
    EXPECT_EQ(procedural->GetData().outputs.size(), 2u);
    EXPECT_EQ(Deroz::Material::InstantiateForRenderer(procedural, renderer, true), procedural);

    source.SetFlags(source.GetFlags() | ProceduralFlags::kFrozen);
    ProceduralMaterial* const frozen =
        dynamic_cast<ProceduralMaterial*>(Deroz::Material::InstantiateForRenderer(&source, *Package(), true));
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->GetData().outputs.empty()) << "no output set-up while frozen";

    // A plain material still gets a plain copy.
    Deroz::Material* const plain = Deroz::Material::CreateWithShader(shader, 0);
    Deroz::Material* const plainCopy = Deroz::Material::InstantiateForRenderer(plain, renderer, true);
    // The class id must equal the base class's own id; a cast to the base would also succeed for a
    // procedural material.
    EXPECT_EQ(plainCopy->GetClassID(), Deroz::Material::kClassID);
}

TEST_F(ProceduralMaterialTests, WithoutTheSystemNoMaterialIsMade)
{
    DestroySubstanceSystem();
    // Creation fails with null and a console message, so callers have to test the result before
    // using it.
    EXPECT_EQ(ProceduralMaterial::CreateObject(4, MemoryLabel::BaseObject), nullptr);
    EXPECT_NE(console.Text().find("procedural material system is not running"), std::string::npos);
    // Puts a new system into the fixture's member, which would otherwise still hold what it had
    // before the destruction.
    system = CreateSubstanceSystem();
}

// --- Textures

TEST_F(ProceduralMaterialTests, StoredFormatsAboveThreeReadAsCompressed)
{
    // Format 7 lies above the highest accepted value of 3 and reads back as 0. The id 100 sits in
    // the upper 32 bits of the stored texture id, hence the shift in the check.
    ProceduralTexture& texture = *Output(100, 7);
    const std::vector<uint8_t> bytes = WriteObject(texture);
    ProceduralTexture& read = *Create<ProceduralTexture>();
    ReadObject<BinaryReadTransfer>(bytes, read);
    EXPECT_EQ(read.GetOutput().format, 0);
    EXPECT_EQ(read.GetOutput().substanceTextureUID, uint64_t(100) << 32);
}

TEST_F(ProceduralMaterialTests, GeneratedUploadsResolveTheirMipChainAndReplaceTexelsInPlace)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateOnRequest, ProceduralFlags::kReadable);
    ProceduralTexture& texture = *material.GetTextures()[0];
    // Nine levels follow from the longer side: 256, 128, 64, 32, 16, 8, 4, 2, 1. The output's mip
    // count is left unset, so the upload has to work it out and write it back.
    std::vector<uint8_t> pixels(size_t(MipChainByteSize(256, 64, TextureFormat::RGBA32, 9)), 7);
    SubstanceOutput output;
    output.pixels = pixels.data();
    output.width = 256;
    output.height = 64;
    output.kitFormat = 0;
    scope.device.ClearCalls();
    texture.UploadSubstanceOutput(output);
    EXPECT_EQ(output.mipCount, 9);
    EXPECT_EQ(texture.CountMipmaps(), 9);
    EXPECT_EQ(texture.GetOutput().uploadState, ProceduralUploadState::Generated);
    // 256 x 64 x 4 is 65536 bytes, which is the top level alone; the smaller levels are not part
    // of the kept copy.
    EXPECT_EQ(texture.GetBakedData().size(), size_t(256 * 64 * 4)) << "a readable RGBA output keeps its pixels";
    const std::vector<std::string> first = scope.device.CallsNamed("UploadTexture2D");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(Arguments(first[0])[8], "2") << first[0];

    scope.device.ClearCalls();
    // The first upload wrote 9 into this field, so it is reset to make the second one resolve the
    // chain again from the same starting point.
    output.mipCount = 0;
    texture.UploadSubstanceOutput(output);
    const std::vector<std::string> second = scope.device.CallsNamed("UploadTexture2D");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Arguments(second[0])[8], "0") << "same shape: texels replaced";
    EXPECT_EQ(scope.device.CountCalls("DeleteTexture"), 0);

    // A compressed output keeps no pixel copy.
    ProceduralTexture& other = *material.GetTextures()[1];
    // DXT1 stores 4x4 blocks of 8 bytes, and a level takes at least one block, so 8x8 with four
    // levels needs 32 + 8 + 8 + 8 = 56 bytes.
    std::vector<uint8_t> blocks(size_t(MipChainByteSize(8, 8, TextureFormat::DXT1, 4)), 1);
    SubstanceOutput compressed;
    compressed.pixels = blocks.data();
    compressed.width = 8;
    compressed.height = 8;
    compressed.kitFormat = 1;
    other.UploadSubstanceOutput(compressed);
    EXPECT_TRUE(other.GetBakedData().empty());
    EXPECT_EQ(other.GetCurrentImage().textureFormat, ToInt(TextureFormat::DXT1));
}

TEST_F(ProceduralMaterialTests, PixelReadsNeedRawReadableOutputs)
{
    // This output has no material, so the read is refused and the message names "(no material)" in
    // its place. With a material that is not readable, the refusal names the material instead.
    ProceduralTexture& loose = *Output(100, 0);
    uint8_t pixels[64] = {};
    EXPECT_FALSE(loose.CopyReadablePixels(pixels));
    EXPECT_NE(console.Text().find("Substance (no material) should be set to RAW"), std::string::npos) << console.Text();

    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateOnRequest);
    ProceduralTexture& texture = *material.GetTextures()[0];
    EXPECT_FALSE(texture.CopyReadablePixels(pixels));
    EXPECT_NE(console.Text().find("The isReadable property of Substance Wood"), std::string::npos);

    // The permission is a flag on the material, not on the texture, so setting it here changes the
    // answer for the texture fetched earlier.
    material.SetFlags(material.GetFlags() | ProceduralFlags::kReadable);
    std::vector<uint8_t> argb(16 * 4);
    // Ascending bytes make channel moves visible: the first texel is A=0, R=1, G=2, B=3, which as
    // RGBA reads 1, 2, 3, 0.
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = uint8_t(i);
    texture.SetBakedData(argb.data(), argb.size(), ProceduralTexture::TextureParameters{4, 4, 1, 5});
    ASSERT_TRUE(texture.CopyReadablePixels(pixels));
    EXPECT_EQ(pixels[0], 1) << "ARGB becomes RGBA";
    EXPECT_EQ(pixels[3], 0);
}

// --- Cache files

TEST_F(ProceduralMaterialTests, CacheNamesComeFromTheHashAndThePackageUID)
{
    ProceduralMaterialData data;
    // Hash bytes are written in decimal without padding: sixteen zero bytes give sixteen digits,
    // while sixteen bytes of 255 give 48.
    EXPECT_STREQ(data.GetCacheFolderName().c_str(), "0000000000000000");
    std::memset(data.hash.hashData.bytes, 255, 16);
    std::string expected;
    for (int i = 0; i < 16; ++i)
        expected += "255";
    EXPECT_EQ(std::string(data.GetCacheFolderName().c_str()), expected);
    ProceduralOutputRecord record;
    // The file name uses the upper 32 bits, printed unsigned: 0x80000001 is 2147483649, where a
    // signed print would give a negative number.
    record.substanceTextureUID = uint64_t(0x80000001u) << 32;
    EXPECT_STREQ(GetCacheFileName(record).c_str(), "2147483649.cache");
}

TEST_F(ProceduralMaterialTests, CacheFilesRoundTripAndBadFilesAreRefused)
{
    ProceduralMaterialData data;
    data.loadingBehavior = int32_t(LoadingBehavior::GenerateAtLoadCached);
    ProceduralOutputRecord record;
    record.texture = 77;
    record.substanceTextureUID = uint64_t(5) << 32;
    record.wantedFormat = ToInt(TextureFormat::RGBA32);
    data.outputs.push_back(record);
    // 84 bytes hold a 4x4 RGBA chain: 64 for 4x4, 16 for 2x2 and 4 for 1x1. The fill ends at 83 *
    // 3 = 249, so no byte value repeats and a shifted copy cannot compare equal.
    std::vector<uint8_t> pixels(84);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 3);
    SubstanceOutput output;
    output.pixels = pixels.data();
    output.width = 4;
    output.height = 4;

    const EngineString folder(ProceduralTestLibraryFolder().c_str());
    EngineString path;
    // Also fills path, which the rest of the test uses to read the file back and to overwrite it.
    ASSERT_TRUE(data.WriteCacheFile(path, folder, record, output));
    std::vector<uint8_t> file(size_t(GetFileLength(path)));
    ASSERT_TRUE(ReadFromFile(path, file.data(), 0, file.size()));
    uint32_t magic = 0;
    uint32_t u = 0;
    // memcpy reads the header fields from a byte buffer without alignment or aliasing trouble. The
    // magic is at offset 0 and the image size at offset 16.
    std::memcpy(&magic, file.data(), 4);
    std::memcpy(&u, file.data() + 16, 4);
    EXPECT_EQ(magic, 0xF0000D01u);
    EXPECT_EQ(u, 84u) << "64 + 16 + 4";
    EXPECT_EQ(file[10], 0) << "the mip count as delivered";

    SubstanceMap<int32_t, SubstanceOutput> read;
    ASSERT_TRUE(data.ReadCacheFile(path, read, folder, record, false));
    // The result is keyed by the record's texture id, 77.
    ASSERT_EQ(read.count(77), 1u);
    EXPECT_EQ(std::memcmp(read[77].pixels, pixels.data(), pixels.size()), 0);
    // The pixels belong to the caller after a read. They must be freed before clear(), which drops
    // the pointer without releasing the memory.
    FreeSubstanceOutput(read[77]);
    read.clear();

    struct Bad
    {
        const char* what;
        size_t cut;
        int zeroAt;
    };
    // A row damages the file in one way: cut removes bytes from the end, and zeroAt clears four
    // bytes at that offset, with -1 meaning none.
    for (const Bad bad : {Bad{"one byte short", 1, -1}, Bad{"compressed size 0", 0, 12}, Bad{"image size 0", 0, 16},
                          Bad{"wrong magic", 0, 0}})
    {
        // Starts again from the intact bytes in each round, so the damage from one row does not
        // carry over into the next.
        std::vector<uint8_t> broken(file.begin(), file.end() - ptrdiff_t(bad.cut));
        if (bad.zeroAt >= 0)
            std::memset(broken.data() + bad.zeroAt, 0, 4);
        ASSERT_TRUE(WriteBytesToFile(broken.data(), broken.size(), path));
        EXPECT_FALSE(data.ReadCacheFile(path, read, folder, record, false)) << bad.what;
        // Frees whatever a refused read may have left in the map, so this holds whether or not the
        // failure came after an entry was added.
        for (auto& entry : read)
            FreeSubstanceOutput(entry.second);
        read.clear();
    }
    // An image size other than the upload's is refused too.
    std::vector<uint8_t> shorter(file);
    // 64 covers the 4x4 level alone, while the full chain needs 84, so a plausible but different
    // size is refused as well.
    const uint32_t wrong = 64;
    std::memcpy(shorter.data() + 16, &wrong, 4);
    ASSERT_TRUE(WriteBytesToFile(shorter.data(), shorter.size(), path));
    EXPECT_FALSE(data.ReadCacheFile(path, read, folder, record, false));
}

TEST_F(ProceduralMaterialTests, LoadedTexturesShowTheirBakedImageElseAPlaceholder)
{
    // Cleared before the texture is made, because making it already triggers the placeholder
    // upload that is checked here.
    scope.device.ClearCalls();
    ProceduralTexture& empty = *Output(100);
    EXPECT_EQ(empty.GetOutput().uploadState, ProceduralUploadState::Placeholder);
    const std::vector<std::string> placeholder = scope.device.CallsNamed("UploadTexture2D");
    ASSERT_EQ(placeholder.size(), 1u);
    EXPECT_EQ(Arguments(placeholder[0])[4], "1") << placeholder[0];
    EXPECT_EQ(Arguments(placeholder[0])[6], "5") << "one ARGB texel";

    ProceduralTexture& baked = *Create<ProceduralTexture>();
    const std::vector<uint8_t> pixels(8 * 8 * 4, 9);
    // The baked bytes have to be in place before PostLoadSetup, which uploads them; without them
    // the texture ends up with the placeholder, as above.
    baked.SetBakedData(pixels.data(), pixels.size(), ProceduralTexture::TextureParameters{8, 8, 1, 4});
    baked.PostLoadSetup(0);
    EXPECT_EQ(baked.GetOutput().uploadState, ProceduralUploadState::Baked);
    EXPECT_EQ(baked.GetDataWidth(), 8);
    EXPECT_TRUE(baked.GetBakedData().empty()) << "the upload empties the baked bytes";

    scope.device.ClearCalls();
    // Unloading deletes the device texture and sets the state to Nothing, so a second call makes
    // no further delete and can be repeated freely.
    baked.UnloadFromDevice(false);
    EXPECT_EQ(scope.device.CountCalls("DeleteTexture"), 1);
    EXPECT_EQ(baked.GetOutput().uploadState, ProceduralUploadState::Nothing);
    baked.UnloadFromDevice(false);
    EXPECT_EQ(scope.device.CountCalls("DeleteTexture"), 1) << "nothing left to delete";
}
