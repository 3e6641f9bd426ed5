// Reads arbitrary bytes as a stored Font (plain, swapped and converting reads,
// the converting read at stored versions 1 to 4 and as an old grid font), runs
// the after-load set-up and asks for characters; or takes the bytes as the
// font file of a dynamic font and renders glyphs from it into the atlas.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"
#include "Tests/Support/RecordingGfxDevice.h"

using TextRenderingPrivate::Font;

namespace
{
// The layout of an old grid font, so that the converting read finds the grid fields.
struct StoredGridFontLayout
{
    std::string m_Name;
    int32_t m_AsciiStartOffset = 0;
    float m_LineSpacing = 0.0f;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.0f;
    bool m_GridFont = false;
    int32_t m_FontCountX = 0;
    int32_t m_FontCountY = 0;
    std::vector<SerializedPair<int32_t, float>> m_PerCharacterKerning;
    std::vector<uint8_t> m_FontData;
    float m_FontSize = 0.0f;
    std::vector<std::string> m_FontNames;

    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_PixelScale, "m_PixelScale");
        transfer.Transfer(m_GridFont, "m_GridFont");
        transfer.Align();
        transfer.Transfer(m_FontCountX, "m_FontCountX");
        transfer.Transfer(m_FontCountY, "m_FontCountY");
        transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
        transfer.Transfer(m_FontData, "m_FontData");
        transfer.Align();
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontNames, "m_FontNames");
    }
};

void ReadConverting(Font& font, TypeTree& tree, const std::vector<uint8_t>& bytes, MemoryCacherReadBlocks& cacher)
{
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    font.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
}

void ReadInto(Font& font, const uint8_t kind, const std::vector<uint8_t>& bytes, const size_t blockSize)
{
    const ExactSizeBlocks blocks(bytes, blockSize);
    if (blocks.Empty())
        return;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    if (kind == 0)
    {
        BinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::Font);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        font.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
    }
    else if (kind == 1)
    {
        SwappedBinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::Font);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        font.TransferSwappedBinaryRead(transfer);
        transfer.GetCachedReader().End();
    }
    else if (kind == 6)
    {
        TypeTree tree;
        StoredGridFontLayout layout;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &layout, sizeof(layout));
        build.BeginTransfer(CommonString::kBase, "Font", &layout, kNoTransferMetaFlags);
        layout.Transfer(build);
        build.EndTransfer();
        ReadConverting(font, tree, bytes, cacher);
    }
    else
    {
        // The class's own tree, stored at version 1 to 4.
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &font, 0);
        font.TransferTypeTreeBuild(build);
        tree.GetNodes()[0].m_Version = int16_t(kind - 1);
        ReadConverting(font, tree, bytes, cacher);
    }
}

// Placement and lookups of what the font now holds; the atlas has no texture
// here, so cells are placed without uploads.
void AskForCharacters(Font& font)
{
    static const uint16_t kText[] = {'D', 'e', 'r', 'o', 'z', ' ', 0xE9, 0x4E00, 9, 'W'};
    const int count = int(sizeof(kText) / sizeof(kText[0]));
    if (font.IsDynamic())
    {
        font.m_PageSize = 128;
        font.StartNewPage();
        for (int i = 0; i < count; ++i)
        {
            if (kText[i] >= 32 && !font.TouchCharacter(kText[i], 0, i & 3))
                font.AddCharacterToTexture(kText[i], 0, i & 3, 1.0f);
        }
    }
    font.CacheFontForText(kText, count, 0, 0, 1.0f);
    for (int i = 0; i < count; ++i)
    {
        Rectf vert;
        Rectf uv;
        bool flipped = false;
        font.GetCharacterRenderInfo(kText[i], 0, 0, vert, uv, flipped);
        (void)font.GetCharacterAdvance(kText[i], 0, 0);
        (void)font.HasCharacter(kText[i], 0, 0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    static RecordingGfxDevice* const device = []
    {
        auto* const created = new RecordingGfxDevice();
        created->knobs.recordsCalls = false;
        SetGfxDevice(created);
        InitializeFontFaces();
        return created;
    }();
    (void)device;
    // First byte: what the bytes are; second: the block size of the reads.
    const uint8_t selector = input[0] % 8;
    const size_t blockSize = size_t(4) << (input[1] % 8);
    const std::vector<uint8_t> bytes(input + 2, input + size);
    Font font(MemoryLabel::Font);
    if (selector == 7)
    {
        font.m_ConvertCase = Font::kDynamicConvertCase;
        font.m_FontSize = 16;
        font.m_FontNames.emplace_back("Fuzzed");
        font.m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    }
    else
    {
        ReadInto(font, selector, bytes, blockSize);
        // No file behind the read: its pointers name nothing.
        font.m_Texture = PPtr<Texture>();
        font.m_FallbackFonts.clear();
    }
    font.PostLoadSetup(1);
    AskForCharacters(font);
    return 0;
}
