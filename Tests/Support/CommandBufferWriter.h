/*
 * Appends rendering commands to a byte vector in the layout the command buffer reads back. Each
 * command method calls Begin, which aligns the stream and writes the command number, and then puts
 * its arguments in a fixed order; targets and property sheets go through helpers of their own. The
 * order and width of the fields are the format, so both must stay in step with the reader. WriteTo
 * hands the collected stream to a buffer, and Clear empties it for the next one.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// Writes command streams as RenderingCommandBuffer::Execute reads them, for
// tests, fuzz seeds and benchmarks (the engine itself records none).
class CommandBufferWriter
{
public:
    // A render target as a command names it: a texture instance ID, a
    // built-in type (1-14) or a temporary's property name.
    struct Target
    {
        // A target is named by one of the three fields, while the others keep their neutral values
        // 0, 0 and -1; the factories below set just one.
        int32_t textureID = 0;
        int32_t builtinType = 0;
        int32_t temporaryName = -1;

        static Target Texture(const int32_t instanceID) { return {instanceID, 0, -1}; }
        static Target Builtin(const int32_t type) { return {0, type, -1}; }
        static Target Temporary(const FastPropertyName name) { return {0, 0, name.index}; }
    };

    // The two 16-bit values share one word, so the command takes 4 + 4 + 4 + 2 + 2 = 16 bytes and
    // ends on a multiple of 4.
    void DrawRenderer(const int32_t renderer, const int32_t material, const int16_t subMesh, const int16_t pass)
    {
        Begin(kCommandDrawRenderer);
        Put(renderer);
        Put(material);
        Put(subMesh);
        Put(pass);
    }
    void DrawMesh(const Matrix4x4f& matrix, const int32_t mesh, const int32_t material, const int16_t subMesh,
                  const int16_t pass, const ShaderPropertySheet* const block = nullptr)
    {
        Begin(kCommandDrawMesh);
        Put(matrix);
        Put(mesh);
        Put(material);
        Put(subMesh);
        Put(pass);
        PutBlock(block);
    }
    // pass is 32 bits wide here but 16 in DrawMesh. Put writes as many bytes as the parameter's
    // type has, so changing a type in a signature changes the stream.
    void DrawProcedural(const Matrix4x4f& matrix, const int32_t material, const int32_t pass, const int32_t topology,
                        const int32_t vertexCount, const int32_t instanceCount,
                        const ShaderPropertySheet* const block = nullptr)
    {
        Begin(kCommandDrawProcedural);
        Put(matrix);
        Put(material);
        Put(pass);
        Put(topology);
        Put(vertexCount);
        Put(instanceCount);
        PutBlock(block);
    }
    void DrawProceduralIndirect(const Matrix4x4f& matrix, const int32_t material, const int32_t pass,
                                const int32_t topology, const int32_t buffer, const int32_t offset,
                                const ShaderPropertySheet* const block = nullptr)
    {
        Begin(kCommandDrawProceduralIndirect);
        Put(matrix);
        Put(material);
        Put(pass);
        Put(topology);
        Put(buffer);
        Put(offset);
        PutBlock(block);
    }
    void SetRenderTarget(const Target& target, const int32_t mipLevel = 0, const int32_t cubeFace = -1)
    {
        Begin(kCommandSetRenderTarget);
        PutTarget(target);
        Put(mipLevel);
        Put(cubeFace);
    }
    // Up to eight colour targets are written; count is written as given.
    void SetRenderTargetMulti(const int32_t count, const std::vector<Target>& colors, const Target& depth,
                              const int32_t mipLevel = 0, const int32_t cubeFace = -1)
    {
        Begin(kCommandSetRenderTargetMulti);
        Put(count);
        // Slots without a colour keep the default target, and colours beyond the limit are
        // dropped. count is not adjusted, so a test can make it disagree with the list.
        Target slots[kCommandBufferMaxColorTargets];
        for (size_t i = 0; i < colors.size() && i < kCommandBufferMaxColorTargets; ++i)
            slots[i] = colors[i];
        // Written field by field, not target by target: first the texture IDs of all slots, then
        // the built-in types, then the names. The unused slots are written too, so the command's
        // size doesn't depend on count.
        for (const Target& slot : slots)
            Put(slot.textureID);
        for (const Target& slot : slots)
            Put(slot.builtinType);
        for (const Target& slot : slots)
            Put(slot.temporaryName);
        PutTarget(depth);
        Put(mipLevel);
        Put(cubeFace);
    }
    void Blit(const Target& source, const Target& destination, const int32_t material = 0, const int16_t pass = -1)
    {
        Begin(kCommandBlit);
        PutTarget(source);
        PutTarget(destination);
        Put(material);
        Put(pass);
        // Fills the word that the 16-bit pass began.
        Put(int16_t(0));
    }
    void ClearTarget(const ColorRGBAf& color, const uint32_t flags, const float depth, const int32_t stencil)
    {
        Begin(kCommandClearTarget);
        Put(color);
        Put(flags);
        Put(depth);
        Put(stencil);
    }
    void GetTemporaryTexture(const FastPropertyName name, const int32_t width, const int32_t height,
                             const int32_t format = 0, const int32_t depthBits = 0, const int32_t filterMode = 1,
                             const int32_t readWrite = 0, const int32_t antiAliasing = 1)
    {
        Begin(kCommandGetTemporaryTexture);
        // The stream carries the name's index and not its text, so it means the same only where
        // that index stands for the same name.
        Put(name.index);
        Put(width);
        Put(height);
        Put(format);
        Put(depthBits);
        Put(filterMode);
        Put(readWrite);
        Put(antiAliasing);
    }
    void ReleaseTemporaryTexture(const FastPropertyName name)
    {
        Begin(kCommandReleaseTemporaryTexture);
        Put(name.index);
    }
    void SetGlobalFloat(const FastPropertyName name, const float value)
    {
        Begin(kCommandSetGlobalFloat);
        Put(name.index);
        Put(value);
    }
    void SetGlobalVector(const FastPropertyName name, const Vector4f& value)
    {
        Begin(kCommandSetGlobalVector);
        Put(name.index);
        Put(value);
    }
    void SetGlobalMatrix(const FastPropertyName name, const Matrix4x4f& value)
    {
        Begin(kCommandSetGlobalMatrix);
        Put(name.index);
        Put(value);
    }
    void SetGlobalTexture(const FastPropertyName name, const Target& texture)
    {
        Begin(kCommandSetGlobalTexture);
        Put(name.index);
        PutTarget(texture);
    }
    void SetShadowSamplingMode(const Target& texture, const int32_t mode)
    {
        Begin(kCommandSetShadowSamplingMode);
        PutTarget(texture);
        Put(mode);
    }
    void IssuePluginCallback(void (*const callback)(int), const int32_t event)
    {
        // The address is stored as a number, so the stream is only usable in the process that
        // holds the callback.
        IssuePluginCallbackAddress(reinterpret_cast<uintptr_t>(callback), event);
    }
    void IssuePluginCallbackAddress(const uint64_t address, const int32_t event)
    {
        Begin(kCommandIssuePluginCallback);
        // The 64-bit address has to start at a multiple of 8 from the beginning of the stream. A
        // command number at 8 ends at 12, so four zeros follow and the address sits at 16; a
        // number at 12 ends at 16 and needs none.
        while (m_Bytes.size() % 8 != 0)
            m_Bytes.push_back(0);
        Put(address);
        Put(event);
        // Rounds event up to 8 bytes, so the command ends on a multiple of 8 as well.
        Put(int32_t(0));
    }
    // Only a command number (a bad or cut stream).
    void RawNumber(const int32_t number) { Begin(number); }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }
    void Clear() { m_Bytes.clear(); }
    void WriteTo(RenderingCommandBuffer& buffer) const { buffer.SetStream(m_Bytes.data(), m_Bytes.size()); }

private:
    // Zeros fill the gap up to the next multiple of 4: after 10 bytes, two are added and the
    // number lands at 12.
    void Begin(const int32_t number)
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        Put(number);
    }
    // Copies the value's bytes as they lie in memory, so T must be trivially copyable. memcpy is
    // used because the position may not be aligned for T.
    template <class T>
    void Put(const T& value)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + sizeof(T));
        std::memcpy(m_Bytes.data() + at, &value, sizeof(T));
    }
    // ID, type and name of one target stay together here, unlike the colour slots of
    // SetRenderTargetMulti.
    void PutTarget(const Target& target)
    {
        Put(target.textureID);
        Put(target.builtinType);
        Put(target.temporaryName);
    }
    // The size word ends the fixed part; the flat sheet follows, padded to 4.
    void PutBlock(const ShaderPropertySheet* const block)
    {
        // Without a sheet the size word is 0 and nothing follows it.
        if (block == nullptr)
        {
            Put(int32_t(0));
            return;
        }
        const size_t size = block->GetFlatSize();
        // The word holds the unpadded size, while the space reserved is rounded up: a sheet of 10
        // bytes writes 10 and takes (10 + 3) & ~3 = 12.
        Put(int32_t(size));
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + ((size + 3) & ~size_t(3)), 0);
        // The pointer is taken after the resize, which may have moved the bytes.
        block->WriteFlat(m_Bytes.data() + at);
    }

    std::vector<uint8_t> m_Bytes;
};
