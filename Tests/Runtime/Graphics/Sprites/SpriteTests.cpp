/*
 * Tests how sprites are stored, loaded and mapped onto their textures. One handwritten stream
 * serves as the reference for the binary, byte-swapped and type tree forms, and small stored
 * structs imitate the layout with version 1 vertices. The remaining tests build sprites in memory
 * and check the mesh checks on reading, the sharing of mesh data, the UVs that PostLoadSetup
 * computes, and the bounds. For most of the numeric cases the expected values are worked out in
 * pixels and then divided by the texture size or the pixels per unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"

namespace
{
// The streamed form of a sprite written by hand, in either byte order.
class SpriteStreamWriter
{
public:
    explicit SpriteStreamWriter(const bool swapped) : m_Swapped(swapped) {}

    // Swaps before appending, so the buffer holds the value in the chosen byte order; unswapped
    // values keep the order of the host.
    void U32(uint32_t value)
    {
        if (m_Swapped)
            value = __builtin_bswap32(value);
        Append(&value, 4);
    }
    void U16(uint16_t value)
    {
        if (m_Swapped)
            value = __builtin_bswap16(value);
        Append(&value, 2);
    }
    void I64(const int64_t value)
    {
        uint64_t bits = uint64_t(value);
        if (m_Swapped)
            bits = __builtin_bswap64(bits);
        Append(&bits, 8);
    }
    // Goes through the integer bits, so that floats are swapped just like 32-bit integers.
    void F(const float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Byte(const uint8_t value) { bytes.push_back(value); }
    // Pads with zeros to a multiple of four, counted from the start of the stream.
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<uint8_t> bytes;

private:
    void Append(const void* data, const size_t size)
    {
        const uint8_t* const begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    }
    bool m_Swapped;
};

// The order and padding here must match what Sprite transfers, since one test also compares a
// written sprite with these bytes one for one. A field added to the sprite's stream needs its
// place here too.
std::vector<uint8_t> WriteSpriteStream(const bool swapped)
{
    SpriteStreamWriter out(swapped);
    const std::string name = "hero";
    // Length prefix and four characters make eight bytes, so the Align after the name adds
    // nothing.
    out.U32(uint32_t(name.size()));
    for (const char c : name)
        out.Byte(uint8_t(c));
    out.Align();
    // Ten floats: rect (1, 2, 30, 40), offset (3, -4) and border (5, 6, 7, 8). The values differ
    // from each other, so swapped fields would show.
    for (const float value : {1.0f, 2.0f, 30.0f, 40.0f, 3.0f, -4.0f, 5.0f, 6.0f, 7.0f, 8.0f})
        out.F(value); // m_Rect, m_Offset, m_Border
    out.F(64.0f);     // m_PixelsToUnits
    out.U32(3);       // m_Extrude
    // A single byte; the Align behind it adds three more.
    out.Byte(1);      // m_IsPolygon
    out.Align();
    // The two texture references, texture and alphaTexture, each a 32-bit and a 64-bit number.
    // Zeros mean no texture.
    for (int pointer = 0; pointer < 2; ++pointer)
    {
        out.U32(0);
        out.I64(0);
    }
    // Three vertices of three floats each: the current vertex stores its position alone, without a
    // UV.
    out.U32(3);
    for (const float value : {0.0f, 0.0f, 0.0f, 1.5f, 0.0f, 0.0f, 1.5f, 2.5f, 0.25f})
        out.F(value);
    // Three 16-bit indices take six bytes, so the Align below adds two to bring the next float to
    // a multiple of four.
    out.U32(3);
    for (const uint16_t index : {0, 1, 2})
        out.U16(index);
    out.Align();
    for (const float value : {10.0f, 11.0f, 12.0f, 13.0f, 0.5f, 0.75f})
        out.F(value); // textureRect, textureRectOffset
    out.U32(0x15);
    for (const float value : {2.0f, 1.0f, 3.0f, 4.0f})
        out.F(value); // uvTransform
    out.Align();
    return out.bytes;
}

// Checks a loaded sprite against the values of WriteSpriteStream; the two must change together.
// The text in what names the form that failed.
void ExpectStreamedSprite(Sprite& sprite, const char* what)
{
    EXPECT_STREQ(sprite.GetName(), "hero") << what;
    EXPECT_EQ(sprite.GetRect(), Rectf(1.0f, 2.0f, 30.0f, 40.0f)) << what;
    EXPECT_EQ(sprite.GetOffset(), Vector2f(3.0f, -4.0f)) << what;
    EXPECT_EQ(sprite.GetBorder().w, 8.0f) << what;
    EXPECT_EQ(sprite.GetPixelsToUnits(), 64.0f) << what;
    EXPECT_EQ(sprite.GetExtrude(), 3u) << what;
    EXPECT_TRUE(sprite.IsPolygon()) << what;
    const SpriteRenderData& data = sprite.GetRenderData();
    const SharedSpriteRenderData& mesh = *const_cast<SpriteRenderData&>(data).GetSharedData();
    // Must stop here on a wrong count, as vertices[2] is read next. ASSERT leaves just this
    // helper, and the calling test goes on.
    ASSERT_EQ(mesh.vertices.size(), 3u) << what;
    EXPECT_EQ(mesh.vertices[2].pos, Vector3f(1.5f, 2.5f, 0.25f)) << what;
    EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin(), mesh.indices.end()), (std::vector<uint16_t>{0, 1, 2}))
        << what;
    EXPECT_EQ(data.textureRect, Rectf(10.0f, 11.0f, 12.0f, 13.0f)) << what;
    EXPECT_EQ(data.textureRectOffset, Vector2f(0.5f, 0.75f)) << what;
    EXPECT_EQ(data.settingsRaw, 0x15u) << what;
    EXPECT_EQ(data.uvTransform.x, 2.0f) << what;
    EXPECT_EQ(data.uvTransform.w, 4.0f) << what;
}

// A stored sprite whose vertices are of type version 1 (pos and uv).
struct StoredSpriteVertexV1
{
    Vector3f pos;
    Vector2f uv;
    // The same type name as the current vertex has, so the stored data is taken for an older
    // version of that type and not for a different one.
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is what tells the reader that a UV follows the position.
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

// Render data around the version 1 vertices. The defaults describe a plain 4 x 4 sprite, so a test
// needs to fill in just the mesh.
struct StoredSpriteRenderDataV1
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    std::vector<StoredSpriteVertexV1> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect{0, 0, 4, 4};
    Vector2f textureRectOffset{0, 0};
    uint32_t settingsRaw = 0;
    Vector4f uvTransform{1, 0, 1, 0};
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(alphaTexture, "alphaTexture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        // Needed after the 16-bit indices, whose count may be odd, just as in the handwritten
        // stream.
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
    }
};

// The whole stored sprite, with its fields in the order of WriteSpriteStream; the vertices are
// where the layout differs.
struct StoredSpriteV1
{
    std::string name = "old";
    Rectf rect{0, 0, 4, 4};
    Vector2f offset{0, 0};
    Vector4f border{0, 0, 0, 0};
    float pixelsToUnits = 100.0f;
    uint32_t extrude = 0;
    bool polygon = false;
    StoredSpriteRenderDataV1 rd;
    static const char* GetTypeString() { return "Sprite"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(rect, "m_Rect");
        transfer.Transfer(offset, "m_Offset");
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(pixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(extrude, "m_Extrude");
        transfer.Transfer(polygon, "m_IsPolygon");
        transfer.Align();
        transfer.Transfer(rd, "m_RD");
        transfer.Align();
    }
};
} // namespace

class SpriteTests : public SpriteFixture
{
};

TEST_F(SpriteTests, StreamedFormRoundTripsInEveryKind)
{
    const std::vector<uint8_t> little = WriteSpriteStream(false);
    Sprite& read = Make<Sprite>();
    ReadBinary<BinaryReadTransfer>(little, read);
    ExpectStreamedSprite(read, "binary");
    // Writing back must give the same bytes, which also covers the fields that
    // ExpectStreamedSprite does not look at, such as the texture references.
    EXPECT_EQ(WriteBinary(read), little);

    Sprite& swapped = Make<Sprite>();
    // The same values with every multi-byte number reversed must load to an equal sprite.
    ReadBinary<SwappedBinaryReadTransfer>(WriteSpriteStream(true), swapped);
    ExpectStreamedSprite(swapped, "byte-swapped");

    Sprite& converted = Make<Sprite>();
    // Here the reader goes by the stored type tree, so this also exercises the names and types
    // that the sprite declares.
    TypeTreeRoundTrip(read, converted);
    ExpectStreamedSprite(converted, "type tree");

    TypeTree tree;
    BuildTypeTree(read, tree, kTransferOptionsNone, "Sprite");
    const std::string dump = DumpTypeTree(tree);
    for (const char* node : {"m_RD", "SpriteVertex", "settingsRaw", "uvTransform", "PPtr<Texture2D>"})
        EXPECT_NE(dump.find(node), std::string::npos) << node << "\n" << dump;
}

TEST_F(SpriteTests, VersionOneVerticesBringTheirUVs)
{
    StoredSpriteV1 stored;
    stored.rd.vertices = {{Vector3f(1, 2, 0), Vector2f(0.25f, 0.5f)},
                          {Vector3f(3, 4, 0), Vector2f(0.75f, 1.0f)},
                          {Vector3f(5, 6, 0), Vector2f(0.0f, 0.125f)}};
    stored.rd.indices = {0, 1, 2};
    Sprite& sprite = Make<Sprite>();
    // The stored sprite has no texture, and without one PostLoadSetup leaves UVs alone. The values
    // checked below are therefore the stored ones.
    ReadStoredLayout(stored, sprite);
    const SharedSpriteRenderData& mesh = *sprite.GetRenderData().GetSharedData();
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[1].pos, Vector3f(3, 4, 0));
    EXPECT_EQ(mesh.vertices[1].uv, Vector2f(0.75f, 1.0f));
    EXPECT_EQ(mesh.vertices[2].uv, Vector2f(0.0f, 0.125f));
}

TEST_F(SpriteTests, StoredMeshWithBadIndicesIsRefusedAndEmptied)
{
    struct Case
    {
        const char* what;
        std::vector<uint16_t> indices;
        const char* message;
    };
    // With three vertices the valid indices are 0 to 2, so 3 is the first bad one. Four indices
    // make one triangle and a remainder of one.
    const Case cases[] = {
        {"index past the vertices", {0, 1, 3}, "index out of range of the vertices"},
        {"partial triangle", {0, 1, 2, 0}, "not a whole number of triangles"},
    };
    for (const Case& c : cases)
    {
        Sprite& source = MakeSprite({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, c.indices);
        Sprite& read = Make<Sprite>();
        LogCapture log;
        // Writing does not check the mesh, so the bad indices reach the reader, which has to
        // refuse them.
        ReadBinary<BinaryReadTransfer>(WriteBinary(source), read);
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << c.what << ": " << log.Text();
        const SharedSpriteRenderData& mesh = *read.GetRenderData().GetSharedData();
        // Vertices go along with the indices, so that no half of a refused mesh remains.
        EXPECT_TRUE(mesh.vertices.empty()) << c.what;
        EXPECT_TRUE(mesh.indices.empty()) << c.what;
    }
}

TEST_F(SpriteTests, ReadingWhileARendererHoldsTheMeshLeavesTheRendererCopy)
{
    Sprite& sprite = MakeSprite({{9, 9, 9}}, {});
    SharedSpriteRenderData* const held = sprite.GetRenderData().GetSharedData();
    // Plays the part of a renderer: the mesh now has two owners, the sprite and this test.
    held->Retain();
    ReadBinary<BinaryReadTransfer>(WriteSpriteStream(false), sprite);
    ASSERT_EQ(held->vertices.size(), 1u);
    EXPECT_EQ(held->vertices[0].pos, Vector3f(9, 9, 9));
    // Since the mesh was shared, reading gave the sprite a new one and left the old one as it was.
    EXPECT_NE(sprite.GetRenderData().GetSharedData(), held);
    EXPECT_EQ(sprite.GetRenderData().GetSharedData()->vertices.size(), 3u);
    // The sprite has let go of the old mesh, and just the reference taken above remains.
    EXPECT_EQ(held->GetRefCount(), 1);
    // Gives up the last reference; held must not be used after this.
    held->Release(MemoryLabel::Sprites);
}

TEST_F(SpriteTests, PackingRotationDecidesTheUVs)
{
    // Device size 64 x 32; uvTransform maps units to pixels (x 100 + 10, y 100 + 5).
    Texture2D& texture = MakePatterned(64, 32, TextureFormat::RGBA32);
    const float w = 64.0f, h = 32.0f;
    // The vertex (0.5, 0.25) in pixels: px = 60, py = 30, which unrotated gives the UV (0.9375,
    // 0.9375).
    const float px = 0.5f * 100 + 10, py = 0.25f * 100 + 5;
    // textureRect (8, 4, 16, 8) at offset 0 in a 16 x 8 rect with pivot (0.5, 0.5):
    // m = 16 + 10 - 8 = 18, n = 8 + 5 - 4 = 9.
    const float uSum = (18.0f - 16.0f) / w + 18.0f / w;
    // Low plus high edge of the sprite's area: u runs from 2 to 18 pixels and v from 1 to 9.
    // Subtracting from the sum mirrors a value within that area, so 60 pixels become 20 - 60 =
    // -40, a u of -0.625. The result is negative because the vertex lies outside the area.
    const float vSum = (9.0f - 8.0f) / h + 9.0f / h;
    struct Case
    {
        uint32_t rotation;
        Vector2f uv;
    };
    // Rotation 1 mirrors u, 2 mirrors v and 3 both. Rotation 4 exchanges the axes: u comes from
    // the y position, 35 / 64, and v from the x position, 55 / 32. For 5 and 15 the marker UV
    // stays.
    const Case cases[] = {
        {0, {px / w, py / h}},
        {1, {uSum - px / w, py / h}},
        {2, {px / w, vSum - py / h}},
        {3, {uSum - px / w, vSum - py / h}},
        {4, {(0.25f * 100 + 10) / w, (0.5f * 100 + 5) / h}},
        {5, {-7.0f, -7.0f}},
        {15, {-7.0f, -7.0f}},
    };
    for (const Case& c : cases)
    {
        Sprite& sprite = MakeSprite({{0.5f, 0.25f, 0.0f}}, {});
        SpriteRenderData& data = sprite.GetRenderData();
        data.texture = &texture;
        data.textureRect = Rectf(8, 4, 16, 8);
        data.textureRectOffset = Vector2f(0, 0);
        data.uvTransform = Vector4f(100, 10, 100, 5);
        // The rotation sits above the packing bits, which stay zero here.
        data.settingsRaw = c.rotation << SpriteRenderData::kPackingRotationShift;
        sprite.SetRect(Rectf(0, 0, 16, 8));
        sprite.PostLoadSetup(0);
        // Holds for 5 and 15 as well: the UVs count as up to date although they were left alone.
        EXPECT_FALSE(data.uvsOutOfDate) << c.rotation;
        const Vector2f uv = data.GetSharedData()->vertices[0].uv;
        EXPECT_NEAR(uv.x, c.uv.x, 1e-6f) << c.rotation;
        EXPECT_NEAR(uv.y, c.uv.y, 1e-6f) << c.rotation;
    }
}

TEST_F(SpriteTests, UVRectanglesFollowTheTextureAndItsReloads)
{
    Sprite& sprite = MakeSprite({{0, 0, 0}}, {});
    SpriteRenderData& data = sprite.GetRenderData();
    data.textureRect = Rectf(8, 4, 16, 8);
    data.textureRectOffset = Vector2f(2, 1);
    sprite.SetRect(Rectf(0, 0, 20, 10));
    sprite.SetBorder(Vector4f(1, 2, 3, 4));

    // Without a texture the UVs stay stale and the rectangles are the unit square.
    sprite.PostLoadSetup(0);
    EXPECT_TRUE(data.uvsOutOfDate);
    EXPECT_EQ(data.GetSharedData()->vertices[0].uv, Vector2f(-7.0f, -7.0f));
    for (const Vector4f& uv : {sprite.GetOuterUV(), sprite.GetInnerUV()})
    {
        EXPECT_EQ(uv.x, 0.0f);
        EXPECT_EQ(uv.y, 0.0f);
        EXPECT_EQ(uv.z, 1.0f);
        EXPECT_EQ(uv.w, 1.0f);
    }

    Texture2D& texture = MakePatterned(64, 32, TextureFormat::RGBA32);
    data.texture = &texture;
    // Padding (2, 1, 20 - 18, 10 - 9) = (2, 1, 2, 1).
    const Vector4f padding = sprite.GetPadding();
    EXPECT_EQ(padding.z, 2.0f);
    EXPECT_EQ(padding.w, 1.0f);
    // Laid out as low x, low y, high x, high y of textureRect: the low x is 8 and the high y is 4
    // + 8 = 12 pixels, divided by the texture size.
    const Vector4f outer = sprite.GetOuterUV();
    EXPECT_FLOAT_EQ(outer.x, 8.0f / 64);
    EXPECT_FLOAT_EQ(outer.w, 12.0f / 32);
    // Each side moves inwards by border minus padding, since the padding was cut from the texture.
    // On the left that is 1 - 2 = -1, and the inner edge lands at 7, outside the outer edge at 8:
    // the difference is not clamped at zero.
    const Vector4f inner = sprite.GetInnerUV();
    EXPECT_FLOAT_EQ(inner.x, (8.0f + 1 - 2) / 64);
    EXPECT_FLOAT_EQ(inner.y, (4.0f + 2 - 1) / 32);
    EXPECT_FLOAT_EQ(inner.z, (24.0f - (3 - 2)) / 64);
    EXPECT_FLOAT_EQ(inner.w, (12.0f - (4 - 1)) / 32);

    // With a texture in place the UVs can be computed. The flag has to be false here for the
    // reload below to prove anything.
    sprite.PostLoadSetup(0);
    EXPECT_FALSE(data.uvsOutOfDate);
    // Start-up registers sprites with the texture reloads (the class
    // clean-up removes them again).
    Sprite::InitializeClass();
    // A new texture limit reloads every texture: the UVs are stale again.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_TRUE(data.uvsOutOfDate);
}

TEST_F(SpriteTests, BoundsFlipAroundThePivotWithAThinZ)
{
    Sprite& sprite = Make<Sprite>();
    sprite.SetRect(Rectf(0, 0, 200, 100));
    sprite.SetPixelsToUnits(100);
    struct Case
    {
        Vector2f pivotOffset;
        bool flipX, flipY;
        Vector2f centre;
    };
    const Case cases[] = {
        {{0, 0}, false, false, {0, 0}},           {{0, 0}, true, true, {0, 0}},
        {{50, -20}, false, false, {-0.5f, 0.2f}}, {{50, -20}, true, false, {0.5f, 0.2f}},
        {{50, -20}, false, true, {-0.5f, -0.2f}},
    };
    for (const Case& c : cases)
    {
        sprite.SetOffset(c.pivotOffset);
        const AABB bounds = sprite.GetBounds(Vector2f(0, 0), c.flipX, c.flipY);
        EXPECT_NEAR(bounds.m_Center.x, c.centre.x, 1e-6f);
        EXPECT_NEAR(bounds.m_Center.y, c.centre.y, 1e-6f);
        EXPECT_EQ(bounds.m_Center.z, 0.0f);
        EXPECT_FLOAT_EQ(bounds.m_Extent.x, 1.0f);
        EXPECT_FLOAT_EQ(bounds.m_Extent.y, 0.5f);
        EXPECT_FLOAT_EQ(bounds.m_Extent.z, 0.1f);
    }
    // The bits 0xD come back even when none are asked for. Of the eight low bits asked for below,
    // 0x82 are added and the remaining 0x70 are left out.
    EXPECT_EQ(GetSpriteVertexChannels(0), 0xDu);
    EXPECT_EQ(GetSpriteVertexChannels(0xFF), 0xDu | 0x82u);
}
