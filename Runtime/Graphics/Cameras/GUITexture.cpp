/*
 * Builds a textured quad or nine-slice on the CPU, copies it into a chunk of the device's dynamic
 * buffer and draws that chunk once per material pass. The geometry functions touch no device state
 * and can be used alone. Materials are reached only through two installed hooks, which must be set
 * before drawing has an effect. The shorter draw overloads fill in defaults and end in the full
 * one.
 */
#include "Runtime/Graphics/Cameras/GUITexture.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Texture.h"

namespace
{
// Both pointers start as null, and drawing returns silently until both are set.
GUITextureMaterialHooks gGUITextureMaterialHooks = {};

// Two triangles sharing the diagonal from vertex 1 to vertex 2, wound the same way. The nine-slice
// cells follow the same pattern.
const uint16_t kGUIQuadIndices[6] = {0, 2, 1, 1, 2, 3};

// The screen edges snapped to pixels and the source's texture coordinates.
struct GUITextureEdges
{
    float left;
    float right;
    float low;
    float high;
    float uA;
    float uB;
    float vA;
    float vB;
};

// Edges are snapped instead of the size, so neighbours sharing an edge stay joined: x 10.4 with
// width 5.3 gives 10 and 16. Being a floor, this keeps negative edges negative, unlike
// RoundRectToPixels. Texture coordinates are passed on unsnapped.
GUITextureEdges SnapGUITextureEdges(const Rectf& screenRect, const Rectf& sourceRect)
{
    return GUITextureEdges{std::floor(screenRect.x + 0.5f),
                           std::floor(screenRect.x + screenRect.width + 0.5f),
                           std::floor(screenRect.y + 0.5f),
                           std::floor(screenRect.y + screenRect.height + 0.5f),
                           sourceRect.x,
                           sourceRect.x + sourceRect.width,
                           sourceRect.y,
                           sourceRect.y + sourceRect.height};
}

// The offsets must match GUITextureVertex: three floats take bytes 0 to 11, the four-byte colour
// 12 to 15, and the two texture coordinates 16 to 23. Change the struct and this layout together.
ChannelLayout GUITextureVertexLayout()
{
    ChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
    return layout;
}
} // namespace

void SetGUITextureMaterialHooks(const GUITextureMaterialHooks& hooks)
{
    gGUITextureMaterialHooks = hooks;
}

void BuildGUITextureQuad(const Rectf& screenRect, const Rectf& sourceRect, const ColorRGBA32 color,
                         GUITextureVertex outVertices[4])
{
    const GUITextureEdges e = SnapGUITextureEdges(screenRect, sourceRect);
    // The high screen edge gets the source's starting v and the low edge its end, so v grows as
    // screen y falls.
    outVertices[0] = GUITextureVertex{e.left, e.high, 0.0f, color, e.uA, e.vA};
    outVertices[1] = GUITextureVertex{e.right, e.high, 0.0f, color, e.uB, e.vA};
    outVertices[2] = GUITextureVertex{e.left, e.low, 0.0f, color, e.uA, e.vB};
    outVertices[3] = GUITextureVertex{e.right, e.low, 0.0f, color, e.uB, e.vB};
}

// The caller's arrays must have room for the largest case, 16 vertices and 54 indices, though the
// plain quad fills only 4 and 6.
int BuildGUITextureMesh(const Rectf& screenRect, const Rectf& sourceRect, const GUITextureBorders& borders,
                        const int dataWidth, const int dataHeight, const ColorRGBA32 color,
                        GUITextureVertex outVertices[kGUITextureMaxVertices],
                        uint16_t outIndices[kGUITextureMaxIndices], int& outIndexCount)
{
    if (!borders.Any())
    {
        BuildGUITextureQuad(screenRect, sourceRect, color, outVertices);
        std::memcpy(outIndices, kGUIQuadIndices, sizeof(kGUIQuadIndices));
        outIndexCount = 6;
        return 4;
    }

    const GUITextureEdges e = SnapGUITextureEdges(screenRect, sourceRect);
    // A texture without data size gives borders no texture extent.
    const float width = dataWidth > 0 ? float(dataWidth) : 1.0f;
    const float height = dataHeight > 0 ? float(dataHeight) : 1.0f;
    // The borders keep their pixel size while the middle column takes up the rest. They are not
    // clamped, so the columns stay in order only while left plus right fits within the snapped
    // width; the rows depend on top plus bottom in the same way.
    const float xs[4] = {e.left, e.left + borders.left, e.right - borders.right, e.right};
    // A border in pixels is divided by the texture size to get its share of u: 16 pixels of a
    // texture 64 wide end at u 0.25 when the source starts at 0.
    const float us[4] = {e.uA, e.uA + borders.left / width, e.uB - borders.right / width, e.uB};
    const float ys[4] = {e.high, e.high - borders.top, e.low + borders.bottom, e.low};
    const float vs[4] = {e.vA, e.vA + borders.top / height, e.vB - borders.bottom / height, e.vB};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            outVertices[row * 4 + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    }
    int index = 0;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // The index of the cell's corner at its left and high edges; a + 1 is the next column
            // and a + 4 the next row. Row 1, column 2 gives a = 6 and the triangles 6, 10, 7 and
            // 7, 10, 11.
            const uint16_t a = uint16_t(row * 4 + column);
            const uint16_t cell[6] = {
                a, uint16_t(a + 4), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 4), uint16_t(a + 5)};
            std::memcpy(outIndices + index, cell, sizeof(cell));
            index += 6;
        }
    }
    outIndexCount = index;
    return 16;
}

void DrawGUITexture(const Rectf& screenRect, Texture* const texture, const Rectf& sourceRect,
                    const GUITextureBorders& borders, const ColorRGBA32 color, Deroz::Material* const material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    const GUITextureMaterialHooks& hooks = gGUITextureMaterialHooks;
    // Checked before any buffer space is requested, so a missing hook costs no chunk.
    if (hooks.prepare == nullptr || hooks.setPass == nullptr)
        return;

    GUITextureVertex vertices[kGUITextureMaxVertices];
    uint16_t indices[kGUITextureMaxIndices];
    int indexCount = 0;
    const int vertexCount = BuildGUITextureMesh(screenRect, sourceRect, borders, texture->GetDataWidth(),
                                                texture->GetDataHeight(), color, vertices, indices, indexCount);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const dynamicVBO = device.GetDynamicVBO();
    if (dynamicVBO == nullptr)
        return;
    DynamicVBOChunkHandle chunk;
    // Only the counts actually built are requested and copied, not the full size of the local
    // arrays. If no chunk is granted, the draw is dropped without a message.
    if (!dynamicVBO->GetChunk(sizeof(GUITextureVertex), uint32_t(vertexCount), uint32_t(indexCount),
                              kPrimitiveTriangles, chunk))
        return;
    std::memcpy(chunk.vertexData, vertices, sizeof(GUITextureVertex) * size_t(vertexCount));
    std::memcpy(chunk.indexData, indices, sizeof(uint16_t) * size_t(indexCount));
    // The chunk's memory is written before this call and not touched after it; the handle is still
    // used for the draws below.
    dynamicVBO->ReleaseChunk(chunk, uint32_t(vertexCount), uint32_t(indexCount));

    // The material may be null here and is passed on as it is, leaving the choice of a default to
    // the hook. This runs before the first setPass because it supplies the pass count and receives
    // the texture.
    const int passCount = hooks.prepare(material, *texture);
    VertexDeclaration* const declaration = device.GetVertexDeclaration(GUITextureVertexLayout());
    for (int pass = 0; pass < passCount; ++pass)
    {
        const VertexChannelBindings* const bindings = hooks.setPass(material, pass);
        // A null binding skips only this pass, and the loop goes on. The same chunk serves all
        // passes, so the geometry is uploaded once.
        if (bindings != nullptr)
            dynamicVBO->DrawChunk(chunk, *bindings, bindings->channelMask, declaration, nullptr, 0);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* const texture, const GUITextureBorders& borders,
                    const ColorRGBA32 color, Deroz::Material* const material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), borders, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* const texture, const ColorRGBA32 color,
                    Deroz::Material* const material)
{
    // With all borders zero, Any() is false and the mesh builder takes the four-vertex path.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), GUITextureBorders{0.0f, 0.0f, 0.0f, 0.0f}, color,
                   material);
}
