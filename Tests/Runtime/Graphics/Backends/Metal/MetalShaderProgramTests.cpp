/*
 * Builds Metal vertex and fragment sub-programs from shader data records and checks that a
 * property's value arrives in the constant block of either stage. The fixture sets up the name,
 * keyword and tag tables on top of the drawing fixture. The test then follows one pass: the GPU
 * programs are made, PreparePassProgramParams gathers their values, SetShadersThreadable hands
 * these to the device, and a draw adds the matrix. The blocks are read back as raw bytes, so the
 * offsets in the records and in the test must agree.
 */
#include <cstring>

#include "Runtime/Graphics/Backends/Metal/MetalTestSupport.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPassApply.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
// Metal sub-programs as the shader data carries them: Metal source, vertex
// bindings and constant buffers with a per-draw matrix and typed vectors.
ShaderSubProgram* NewMetalSubProgram(const ShaderGpuProgramType type, const char* const source)
{
    ShaderLab::ParserSubProgram record;
    record.programType = type;
    const size_t length = std::strlen(source);
    record.code.assign(reinterpret_cast<const uint8_t*>(source), reinterpret_cast<const uint8_t*>(source) + length);
    if (type == kShaderGpuProgramMetalVS)
    {
        record.BindChannel(kShaderChannelVertex, 12);
        record.BindChannel(kShaderChannelTexCoord0, 15);
        // The matrix takes bytes 0 to 63 and _Tint bytes 64 to 79, so the test finds the tint at
        // offset 64. The remaining bytes of the 128 have no parameter.
        record.AddConstantBuffer("VGlobals", 128);
        record.AddMatrixParameter(kGpuProgramBaseFloat, 0, 4, "glstate_matrix_mvp");
        record.AddVectorParameter(kGpuProgramBaseFloat, 64, 4, "_Tint");
        record.AddConstantBufferBinding("VGlobals", 0);
    }
    else
    {
        record.AddConstantBuffer("FGlobals", 16);
        // The same property as in the vertex stage but stored as halves, so one colour has to be
        // converted differently for the two blocks. It fills 8 of the 16 bytes.
        record.AddVectorParameter(kGpuProgramBaseHalf, 0, 4, "_Tint");
        record.AddConstantBufferBinding("FGlobals", 0);
    }
    return ShaderLab::CreateSubProgram(record, nullptr, BinaryShaderData{});
}

class MetalShaderProgramTest : public MetalDrawTest
{
protected:
    void SetUp() override
    {
        MetalDrawTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before anything builds on it.
        if (HasFatalFailure())
            return;
        FastPropertyName::InitializeNameTable();
        ShaderKeywordRegistry::Initialize();
        ShaderTagRegistry::Initialize();
        InstallShaderDeviceHooks();
    }

    void TearDown() override
    {
        // The stages are destroyed while the device and the name tables still exist; the tables
        // then go in the reverse order of SetUp.
        for (ShaderSubProgram*& stage : m_Stages)
        {
            if (stage != nullptr)
                m_Device->DestroySubProgram(stage);
            stage = nullptr;
        }
        ShaderTagRegistry::Cleanup();
        ShaderKeywordRegistry::Cleanup();
        FastPropertyName::CleanupNameTable();
        MetalDrawTest::TearDown();
    }

    // Held by the fixture and not by the test, so that a failed ASSERT, which leaves the test
    // early, still gets them destroyed.
    ShaderSubProgram* m_Stages[kShaderTypeCount] = {};
};

TEST_F(MetalShaderProgramTest, SubProgramsBecomeMetalProgramsWhoseValuesLandInTheirBlocks)
{
    ShaderSubProgram** const stages = m_Stages;
    stages[kShaderVertex] = NewMetalSubProgram(kShaderGpuProgramMetalVS, "vertex float4 xlatMtlMain() {}");
    stages[kShaderFragment] = NewMetalSubProgram(kShaderGpuProgramMetalFS, "fragment half4 xlatMtlMain() {}");
    for (const int slot : {int(kShaderVertex), int(kShaderFragment)})
    {
        ASSERT_NE(stages[slot], nullptr) << slot;
        stages[slot]->EnsureGpuProgram();
        ASSERT_NE(stages[slot]->GetGpuProgram(), nullptr);
        EXPECT_EQ(stages[slot]->GetGpuProgram()->GetProgramKind(), GpuProgramMetal::kProgramKindMetal);
        EXPECT_TRUE(stages[slot]->GetGpuProgram()->IsSupported());
    }

    ShaderPassContext context;
    FastPropertyName tint;
    tint.index = FastPropertyName::InternName("_Tint");
    // All four values are exact in half precision, so the bits can be compared without a
    // tolerance: 1 is 0x3C00, -2 is 0xC000, 0.5 is 0x3800, and 65504, the largest finite half, is
    // 0x7BFF.
    context.properties.SetVector(tint, Vector4f(1.0f, -2.0f, 0.5f, 65504.0f), false);
    GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParamLayout* layouts[kShaderTypeCount];
    const uint8_t* values[kShaderTypeCount];
    dynamic_array<uint8_t> buffer(MemoryLabel::TempAlloc);
    PreparePassProgramParams(buffer, programs, layouts, values, stages, nullptr, context);
    m_Device->SetShadersThreadable(programs, layouts, values);

    const uint8_t* const fragment = m_Device->GetStageConstants(kShaderFragment);
    uint16_t halves[4];
    std::memcpy(halves, fragment, sizeof(halves));
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0xC000);
    EXPECT_EQ(halves[2], 0x3800);
    EXPECT_EQ(halves[3], 0x7BFF);
    float vertexTint[4];
    std::memcpy(vertexTint, m_Device->GetStageConstants(kShaderVertex) + 64, sizeof(vertexTint));
    EXPECT_EQ(vertexTint[1], -2.0f);

    // The draw writes the model-view-projection matrix at its offset.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(3.0f, 0.0f, 0.0f));
    m_Device->SetWorldMatrix(world);
    // Fetched before the draw and read after it, so the test relies on the block staying at the
    // same address while the draw writes the matrix.
    const uint8_t* const vertexBlock = m_Device->GetStageConstants(kShaderVertex);
    const VertexStreamSource stream{m_Vertices, 32};
    const DrawBuffersRange range = Triangles(3);
    // Without an index buffer the draw is recorded as drawPrimitives, which is counted below.
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, stages[kShaderVertex]->GetChannelBindings());
    float mvp[16];
    std::memcpy(mvp, vertexBlock, sizeof(mvp));
    // Element 12 starts the fourth column of a column-major matrix, the x translation. The
    // expected 3 is the world offset unchanged, so view and projection must add nothing to it
    // here.
    EXPECT_EQ(mvp[12], 3.0f);
    EXPECT_EQ(Calls("drawPrimitives:").size(), 1u);
}
} // namespace
