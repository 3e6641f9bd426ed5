#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GpuProgram.h"

class ConstantBuffersGLES;
class GpuProgramParamLayout;
class SortedIntVector;

// The last value sent to each uniform location of one program, so that a
// vector equal to it is not sent again. One 16-byte entry per location from
// 0 to the highest location of a one-row, non-array value parameter; entries
// start as all-ones bytes (no value sent yet). Only valid while no other code
// sets this program's uniforms.
class UniformValueCache
{
public:
    UniformValueCache() = default;
    ~UniformValueCache() { Release(); }
    UniformValueCache(const UniformValueCache&) = delete;
    UniformValueCache& operator=(const UniformValueCache&) = delete;

    void Init(const GpuProgramParamLayout& layout);
    void Release();

    // Send components 0..N-1 of value (four 32-bit words) to the location
    // when they differ bitwise from the cache. Values are floats; every base
    // type but float is sent as integers (the fraction dropped).
    void Set1(int32_t baseType, int32_t location, const float* value) { Set<1>(baseType, location, value); }
    void Set2(int32_t baseType, int32_t location, const float* value) { Set<2>(baseType, location, value); }
    void Set3(int32_t baseType, int32_t location, const float* value) { Set<3>(baseType, location, value); }
    void Set4(int32_t baseType, int32_t location, const float* value) { Set<4>(baseType, location, value); }

    size_t GetEntryCount() const { return m_Count; }

private:
    // The comparison is inline: most values of a draw are unchanged.
    template <int kComponents>
    void Set(const int32_t baseType, const int32_t location, const float* const value)
    {
        if (location >= 0 && static_cast<size_t>(location) < m_Count)
        {
            // Compared as 64-bit words where the component count allows.
            constexpr size_t kBytes = kComponents * sizeof(uint32_t);
            uint8_t* const entry = reinterpret_cast<uint8_t*>(m_Entries + static_cast<size_t>(location) * 4);
            const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(value);
            uint64_t difference = 0;
            if constexpr (kComponents >= 2)
            {
                uint64_t cached[2] = {};
                uint64_t sent[2] = {};
                constexpr size_t kWideBytes = kComponents >= 4 ? 16 : 8;
                std::memcpy(cached, entry, kWideBytes);
                std::memcpy(sent, bytes, kWideBytes);
                difference = (cached[0] ^ sent[0]) | (cached[1] ^ sent[1]);
            }
            if constexpr (kComponents % 2 == 1)
            {
                uint32_t cached = 0;
                uint32_t sent = 0;
                std::memcpy(&cached, entry + kBytes - 4, 4);
                std::memcpy(&sent, bytes + kBytes - 4, 4);
                difference |= cached ^ sent;
            }
            if (difference == 0)
                return;
            std::memcpy(entry, bytes, kBytes);
        }
        Send(kComponents, baseType, location, value);
    }
    static void Send(int components, int32_t baseType, int32_t location, const float* value);

    uint32_t* m_Entries = nullptr;
    size_t m_Count = 0;
};

// The GLES backend's GPU program: one linked GL program made from one GLSL
// text holding every stage of a shader variant in "#ifdef VERTEX",
// "FRAGMENT", "GEOMETRY", "HULL" and "DOMAIN" blocks (the text outside them is
// shared by all stages). Construction splits, patches, compiles and links the
// text and reflects the program into the output's parameter layout; on any
// failure the object exists and IsSupported answers false, so the shader
// system can pick another subshader. Lives on the GL thread; the uniform
// cache is unlocked.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    // Indices of the shader objects and stage flags.
    enum StageSlot
    {
        kSlotVertex = 1,
        kSlotFragment = 2,
        kSlotGeometry = 3,
        kSlotTessControl = 4,
        kSlotTessEvaluation = 5,
        kSlotCount = 6,
    };

    GlslGpuProgramGLES(std::string_view source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // Does nothing: the GLES device applies a GLSL program's values itself
    // through ApplyParameters.
    void ApplyGpuProgram(const GpuProgramParamLayout& layout, const uint8_t* parameterBuffer) override;

    // Makes the program current and sends the values of a parameter buffer
    // that changed (matrices always); writes its uniform-block values into
    // constantBuffers (passed over when null); sets its textures and binds
    // its buffers. Nothing for a program without a GL program.
    void ApplyParameters(const GpuProgramParamLayout& layout, const uint8_t* parameterBuffer,
                         ConstantBuffersGLES* constantBuffers = nullptr);

    uint32_t GetGLProgram() const { return m_Program; }
    uint32_t GetShader(const StageSlot slot) const { return m_Shaders[slot]; }
    bool HasStage(const StageSlot slot) const { return m_StagePresent[slot] != 0; }
    GfxPrimitiveType GetGeometryInputPrimitive() const { return m_GeometryInput; }
    int32_t GetPatchVertices() const { return m_PatchVertices; }
    const UniformValueCache& GetUniformCache() const { return m_UniformCache; }

private:
    // Stage split, compile and link.
    bool Create(std::string_view source, VertexChannelBindings& bindings);
    // Texts by stage: vertex, fragment, geometry, tessellation control,
    // tessellation evaluation.
    bool CompileAndLink(const TempString* texts, VertexChannelBindings& bindings);
    void QueryParameters(uint32_t program, GpuProgramParamLayout& layout, SortedIntVector* names);
    void MakeCurrent() const;
    bool UsesTessellation() const
    {
        return m_StagePresent[kSlotTessControl] != 0 || m_StagePresent[kSlotTessEvaluation] != 0;
    }

    UniformValueCache m_UniformCache;
    uint32_t m_Shaders[kSlotCount] = {};
    uint8_t m_StagePresent[kSlotCount] = {};
    uint32_t m_Program = 0;
    GfxPrimitiveType m_GeometryInput = kPrimitiveTriangles;
    int32_t m_PatchVertices = 0;
};

// The GL backend's program factory (RegisterGpuProgramFactory): one
// GlslGpuProgramGLES for every GLSL program type, allocated with the
// GfxDevice label.
GpuProgram* CreateGlslGpuProgramGLES(ShaderGpuProgramType type, const char* source, CreateGpuProgramOutput& output);
void RegisterGlslGpuProgramFactory();

// How a program's buffer parameters reach the device's compute buffers: set
// by the GLES device (no binder: buffer parameters are not bound).
using ComputeBufferBinderGLES = void (*)(ComputeBufferID buffer, int32_t bindPoint, int32_t counterBinding,
                                         int32_t counterOffset);
void SetComputeBufferBinderGLES(ComputeBufferBinderGLES binder);
