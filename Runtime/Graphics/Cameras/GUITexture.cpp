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
GUITextureMaterialHooks gGUITextureMaterialHooks = {};

const uint16_t kGUIQuadIndices[6] = {0, 2, 1, 1, 2, 3};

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
    const float left = std::floor(screenRect.x + 0.5f);
    const float right = std::floor(screenRect.x + screenRect.width + 0.5f);
    const float low = std::floor(screenRect.y + 0.5f);
    const float high = std::floor(screenRect.y + screenRect.height + 0.5f);
    const float uA = sourceRect.x;
    const float uB = sourceRect.x + sourceRect.width;
    const float vA = sourceRect.y;
    const float vB = sourceRect.y + sourceRect.height;
    outVertices[0] = GUITextureVertex{left, high, 0.0f, color, uA, vA};
    outVertices[1] = GUITextureVertex{right, high, 0.0f, color, uB, vA};
    outVertices[2] = GUITextureVertex{left, low, 0.0f, color, uA, vB};
    outVertices[3] = GUITextureVertex{right, low, 0.0f, color, uB, vB};
}

void DrawGUITexture(const Rectf& screenRect, Texture* const texture, const ColorRGBA32 color,
                    Deroz::Material* const material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    const GUITextureMaterialHooks& hooks = gGUITextureMaterialHooks;
    if (hooks.prepare == nullptr || hooks.setPass == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const dynamicVBO = device.GetDynamicVBO();
    if (dynamicVBO == nullptr)
        return;
    DynamicVBOChunkHandle chunk;
    if (!dynamicVBO->GetChunk(sizeof(GUITextureVertex), 4, 6, kPrimitiveTriangles, chunk))
        return;
    GUITextureVertex vertices[4];
    BuildGUITextureQuad(screenRect, Rectf(0.0f, 0.0f, 1.0f, 1.0f), color, vertices);
    std::memcpy(chunk.vertexData, vertices, sizeof(vertices));
    std::memcpy(chunk.indexData, kGUIQuadIndices, sizeof(kGUIQuadIndices));
    dynamicVBO->ReleaseChunk(chunk, 4, 6);

    const int passCount = hooks.prepare(material, *texture);
    VertexDeclaration* const declaration = device.GetVertexDeclaration(GUITextureVertexLayout());
    for (int pass = 0; pass < passCount; ++pass)
    {
        const VertexChannelBindings* const bindings = hooks.setPass(material, pass);
        if (bindings != nullptr)
            dynamicVBO->DrawChunk(chunk, *bindings, bindings->channelMask, declaration, nullptr, 0);
    }
}
