/*
 * Tests the compute side of the GLES device at ES 3.1: random write targets, memory barriers,
 * compute buffers and their counters, kernels, constant buffers and transform feedback skinning.
 * One fixture runs the device over a recording spy and checks which GL calls are made and in what
 * order; the other runs it on a real driver and reads the results back from buffers or the
 * display. Both register the same factory before the device is created, since that is what decides
 * the level it starts at. Skinning is compared with the processor kernel on a small two-bone case,
 * and its failure paths are reached by swapping entries in the device's GL function table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GfxDeviceGLESTestSupport.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/SkinPoseBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Backends/GLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The GL factory at ES 3.1, the first level with compute shaders.
GfxDevice* CreateES31DeviceGLES(GfxDeviceRenderer)
{
    // The device is released with the label it was allocated with when Init fails, and the null
    // result then makes the fixture's SetUp stop.
    GfxDeviceGLES* const device = NewWithLabel<GfxDeviceGLES>(MemoryLabel::GfxDevice);
    if (!device->Init(kGLESLevelES31))
    {
        DeleteWithLabel(device, MemoryLabel::GfxDevice);
        return nullptr;
    }
    return device;
}

// A substring match over single entries of any kind, so it finds errors as well as warnings, but
// not a text split over two entries.
bool Warned(const LogCapture& log, const std::string& text)
{
    for (const LogCapture::Entry& entry : log.Entries())
    {
        if (entry.text.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// One glMemoryBarrier call can carry several bits, so calls are counted by the bit they contain
// rather than by an equal argument.
size_t CountBarrierBit(const GLSpy& spy, const uint64_t bit)
{
    size_t count = 0;
    for (const GLSpyCall& call : spy.CallsNamed("glMemoryBarrier"))
    {
        if ((call.args[0] & bit) != 0)
            ++count;
    }
    return count;
}
} // namespace

// The ES 3.1 device over a spy that answers like an ES 3.1 driver.
class GfxDeviceGLESComputeSpyTest : public GfxDeviceGLESTestBase
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTestBase::SetUp();
        // The factory and the spy's answers have to be in place before CreateDevice, because the
        // device reads its version and limits while it starts.
        RegisterGfxBackendFactory(kGfxBackendGL, &CreateES31DeviceGLES);
        spy.version = "OpenGL ES 3.1 Spy 1.0";
        spy.integers = {{GL_MAJOR_VERSION, 3},
                        {GL_MINOR_VERSION, 1},
                        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16},
                        {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16},
                        {GL_MAX_VERTEX_ATTRIBS, 8},
                        {GL_MAX_UNIFORM_BUFFER_BINDINGS, 24},
                        {GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 8},
                        {GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 1},
                        {GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 4},
                        {GL_MAX_SAMPLES, 4},
                        {GL_MAX_TEXTURE_SIZE, 4096},
                        {GL_MAX_CUBE_MAP_TEXTURE_SIZE, 4096},
                        {GL_MAX_COLOR_ATTACHMENTS, 4},
                        {GL_RED_BITS, 8},
                        {GL_GREEN_BITS, 8},
                        {GL_BLUE_BITS, 8}};
        ASSERT_TRUE(CreateDevice());
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
        // Drops the calls made during start-up, so tests count from zero.
        spy.ClearCalls();
    }

    // A texture identifier with a record as a colour surface leaves it.
    TextureID MakeRenderTextureRecord(const TextureID id, const RenderTextureFormat format)
    {
        GLTextureRecord* const record = FindOrCreateGLTextureRecord(id);
        EXPECT_NE(record, nullptr);
        if (record != nullptr)
        {
            // A made-up GL name; no texture is created for it. Tests recognise it as the 77 among
            // the image binding's arguments.
            record->texture = 77;
            record->renderTextureFormat = format;
        }
        return id;
    }

    void Sample(const TextureID texture)
    {
        const GfxTextureBinding binding{0, 0, texture};
        device->SetTextures(kShaderFragment, 1, &binding);
    }

    // One point without vertex buffers is enough to make the device apply its write targets,
    // textures and pending barriers.
    void Draw() { device->DrawNullGeometry(kPrimitivePoints, 1, 1); }

    // The scope must be declared before the reference, because members are initialised in
    // declaration order and the reference is taken from it.
    GLSpyScope scope;
    GLSpy& spy = scope.spy;
};

TEST_F(GfxDeviceGLESComputeSpyTest, RandomWriteTargetSlots)
{
    struct Case
    {
        int index;
        bool warns;
    };
    // 8 and -1 lie just outside the slots, 0 and 7 are the two ends. A rejected index must leave
    // the highest target at -1 and every slot empty.
    for (const Case& c : {Case{8, true}, Case{-1, true}, Case{0, false}, Case{7, false}})
    {
        // The targets live in the device, so those of the previous row would otherwise still be
        // set.
        device->ClearRandomWriteTargets();
        LogCapture log;
        device->SetRandomWriteTargetTexture(c.index, 5);
        device->SetRandomWriteTargetBuffer(c.index, 6);
        EXPECT_EQ(Warned(log, "Random write target index out of bounds"), c.warns) << c.index;
        EXPECT_EQ(device->HasRandomWriteTargets(), !c.warns) << c.index;
        EXPECT_EQ(device->GetHighestRandomWriteTarget(), c.warns ? -1 : c.index);
        for (int i = 0; i < GfxDeviceGLES::kRandomWriteTargetCount; ++i)
        {
            // A buffer set after a texture at one index leaves only the buffer.
            EXPECT_EQ(device->GetRandomWriteTexture(i), 0) << c.index << " " << i;
            EXPECT_EQ(device->GetRandomWriteBuffer(i), !c.warns && i == c.index ? 6 : 0) << c.index << " " << i;
        }
    }
    // The opposite order to the loop above: a texture set after a buffer replaces it, so a slot
    // holds one kind at a time.
    device->SetRandomWriteTargetBuffer(3, 6);
    device->SetRandomWriteTargetTexture(3, 5);
    EXPECT_EQ(device->GetRandomWriteTexture(3), 5);
    EXPECT_EQ(device->GetRandomWriteBuffer(3), 0);
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    EXPECT_EQ(device->GetRandomWriteTexture(3), 0);
}

TEST_F(GfxDeviceGLESComputeSpyTest, AWrittenTextureGetsOneFetchBarrierWithTheDrawThatSamplesIt)
{
    // The life of one write: a draw writes the texture as an image, a later draw samples it and
    // must be preceded by a barrier, and a third samples it again with nothing new to wait for.
    const TextureID texture = MakeRenderTextureRecord(41, kRTFormatARGB32);
    device->SetRandomWriteTargetTexture(0, texture);
    Draw();
    ASSERT_EQ(spy.Count("glBindImageTexture"), 1u);
    // Unit 0, texture 77, level 0, all layers, write access. The format, GL's seventh argument, is
    // not in the list.
    EXPECT_TRUE(spy.Called("glBindImageTexture", {0, 77, 0, GL_TRUE, 0, GL_WRITE_ONLY}));
    EXPECT_EQ(spy.Count("glMemoryBarrier"), 0u);
    // Takes the texture out of the write slots, so the following draws read it without writing it
    // again.
    device->ClearRandomWriteTargets();

    spy.ClearCalls();
    Sample(texture);
    EXPECT_EQ(spy.Count("glMemoryBarrier"), 0u) << "the barrier waits for the draw";
    Draw();
    EXPECT_EQ(CountBarrierBit(spy, GL_TEXTURE_FETCH_BARRIER_BIT), 1u);
    // Finds the first barrier and the last draw. The name is matched by prefix because the draw
    // may go through the plain or the instanced entry point. A barrier that was never issued
    // leaves its index at the list size, and the comparison fails.
    const std::vector<GLSpyCall> order = spy.calls;
    size_t barrier = order.size(), draw = order.size();
    for (size_t i = 0; i < order.size(); ++i)
    {
        if (order[i].name == "glMemoryBarrier" && barrier == order.size())
            barrier = i;
        if (order[i].name.rfind("glDrawArrays", 0) == 0)
            draw = i;
    }
    EXPECT_LT(barrier, draw);

    // The barrier already issued covers the one write, so sampling again must not cost another.
    spy.ClearCalls();
    Sample(texture);
    Draw();
    EXPECT_EQ(spy.Count("glMemoryBarrier"), 0u);
}

TEST_F(GfxDeviceGLESComputeSpyTest, AnImageOfAFormatWithoutRandomWritesIsNotBound)
{
    // The texture exists and has a GL name; its depth format alone keeps it from being bound as an
    // image.
    const TextureID texture = MakeRenderTextureRecord(42, kRTFormatDepth);
    device->SetRandomWriteTargetTexture(1, texture);
    LogCapture log;
    Draw();
    EXPECT_TRUE(Warned(log, "Bad render texture format for random writes: Not supported as GL image unit format."));
    EXPECT_EQ(spy.Count("glBindImageTexture"), 0u);
}

TEST_F(GfxDeviceGLESComputeSpyTest, BarrierBitsOutsideTheAllowedMaskWaitForACallThatAllowsThem)
{
    DeviceStateGLES& state = device->GetDeviceState();
    // Two barriers are made pending, but a dispatch allows just one of them. The storage bit goes
    // out and the command bit must stay in pendingBarriers, since losing it would leave a later
    // indirect draw unsynchronised.
    state.MarkBarrierPending(kBarrierCommand, state.writeCounter + 1);
    state.MarkBarrierPending(kBarrierShaderStorage, state.writeCounter + 1);
    state.allowedBarriers = kBarriersAllowedDispatch;
    state.IssuePendingBarriers(device->GetCallLayer());
    ASSERT_EQ(spy.Count("glMemoryBarrier"), 1u);
    EXPECT_EQ(spy.calls.back().args[0], static_cast<uint64_t>(GL_SHADER_STORAGE_BARRIER_BIT));
    EXPECT_EQ(state.pendingBarriers, static_cast<uint32_t>(GL_COMMAND_BARRIER_BIT));
    // The allowed mask lasts for one issue and then falls back to the default, so a caller that
    // needs a wider mask has to set it again each time.
    EXPECT_EQ(state.allowedBarriers, kBarriersAllowedDefault);

    spy.ClearCalls();
    Draw();
    EXPECT_EQ(spy.Count("glMemoryBarrier"), 0u) << "a plain draw does not allow the command bit";
    // Sets the mask an indirect draw uses, which lets the command bit left over from above go out
    // and empties the pending set.
    state.allowedBarriers = kBarriersAllowedIndirectDraw;
    state.IssuePendingBarriers(device->GetCallLayer());
    ASSERT_EQ(spy.Count("glMemoryBarrier"), 1u);
    EXPECT_EQ(spy.calls.back().args[0], static_cast<uint64_t>(GL_COMMAND_BARRIER_BIT));
    EXPECT_EQ(state.pendingBarriers, 0u);
}

TEST_F(GfxDeviceGLESComputeSpyTest, WithoutComputeShadersNoComputeBufferIsMade)
{
    // The capabilities are shared state that the device consults on each call, so they can be
    // changed after start-up. The value is put back before TearDown runs.
    GetGraphicsCaps().hasComputeShaders = false;
    device->CreateComputeBuffer(4, 4, 4, 0);
    EXPECT_EQ(device->FindComputeBuffer(4), nullptr);
    GetGraphicsCaps().hasComputeShaders = true;
}

// The ES 3.1 device on Mesa.
class GfxDeviceGLESComputeTest : public GfxDeviceGLESTestBase
{
protected:
    // No spy here: the kernels and copies really run, so these tests judge results and not calls.
    void SetUp() override
    {
        GfxDeviceGLESTestBase::SetUp();
        RegisterGfxBackendFactory(kGfxBackendGL, &CreateES31DeviceGLES);
        ASSERT_TRUE(CreateDevice());
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    }

    // Reads from the start of the buffer up to the wanted word, so index 3 transfers 16 bytes. The
    // filler is not zero, so a read that delivers nothing is not mistaken for a cleared buffer.
    uint32_t ReadWord(const ComputeBufferID buffer, const size_t index)
    {
        std::vector<uint32_t> words(index + 1, 0xDEADBEEF);
        device->GetComputeBufferData(buffer, words.data(), words.size() * 4);
        return words[index];
    }
};

TEST_F(GfxDeviceGLESComputeTest, BufferDataReadsBackAndNewBuffersAreZero)
{
    device->CreateComputeBuffer(1, 1024, 4, 0);
    // The last word is checked, so clearing just the beginning of the new buffer would be noticed.
    EXPECT_EQ(ReadWord(1, 1023), 0u);
    std::vector<uint32_t> data(1024);
    for (uint32_t i = 0; i < data.size(); ++i)
        data[i] = i * 3;
    device->SetComputeBufferData(1, data.data(), data.size() * 4);
    std::vector<uint32_t> back(1024, 0);
    device->GetComputeBufferData(1, back.data(), back.size() * 4);
    EXPECT_EQ(back, data);
    device->DestroyComputeBuffer(1);
}

TEST_F(GfxDeviceGLESComputeTest, AppendBuffersSharingACounterSlotKeepTheirOwnCounts)
{
    // Two buffers take turns in one counter slot. Each time another buffer takes the slot, the
    // value there must be saved for the buffer that leaves, and the newcomer's own value loaded.
    device->CreateComputeBuffer(1, 16, 4, kComputeBufferAppend);
    device->CreateComputeBuffer(2, 16, 4, kComputeBufferAppend);
    device->CreateComputeBuffer(3, 4, 4, 0);
    GLCallLayerGLES& callLayer = device->GetCallLayer();
    // The counter a shader would leave in the shared slot 1 (byte offset 4).
    const auto setSlot = [&](const uint32_t value)
    {
        GLint area = 0;
        // The write goes through the generic atomic counter binding, so some buffer has to be
        // bound there already; with none bound the data would go nowhere. The assertion returns
        // from the lambda, not from the test.
        callLayer.gl.glGetIntegerv(GL_ATOMIC_COUNTER_BUFFER_BINDING, &area);
        ASSERT_NE(area, 0);
        callLayer.gl.glBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 4, 4, &value);
    };
    device->BindComputeBuffer(1, 0, 0, 4, false, false, true);
    setSlot(7);
    // Taking the slot for buffer 2 has to store the 7 for buffer 1 first, or the 3 written next
    // would overwrite it.
    device->BindComputeBuffer(2, 1, 0, 4, false, false, true);
    setSlot(3);
    // Buffer 1 returns, which stores the 3 for buffer 2 and must bring back 7.
    device->BindComputeBuffer(1, 0, 0, 4, false, false, true);

    // The last argument is a byte offset in the destination: 0, 8, 4 and 12 are words 0, 2, 1 and
    // 3 of buffer 3, so no copy hides the result of another.
    device->CopyComputeBufferCount(1, 3, 0);
    EXPECT_EQ(ReadWord(3, 0), 7u);
    device->CopyComputeBufferCount(2, 3, 8);
    EXPECT_EQ(ReadWord(3, 2), 3u);

    // A reset starts the counter the shader uses at 0.
    device->BindComputeBuffer(2, 1, 0, 4, true, false, true);
    device->CopyComputeBufferCount(2, 3, 4);
    EXPECT_EQ(ReadWord(3, 1), 0u);
    // Buffer 2 was reset in the shared slot, and buffer 1 must still hold its 7.
    device->CopyComputeBufferCount(1, 3, 12);
    EXPECT_EQ(ReadWord(3, 3), 7u);
    for (ComputeBufferID id : {1, 2, 3})
        device->DestroyComputeBuffer(id);
}

TEST_F(GfxDeviceGLESComputeTest, BufferDataLargerThanTheBufferReplacesIt)
{
    device->CreateComputeBuffer(3, 4, 4, 0);
    // The record is fetched once and used after the upload, so it also shows that the record stays
    // and just its inner buffer is exchanged.
    const ComputeBufferGLES* const record = device->FindComputeBuffer(3);
    ASSERT_NE(record, nullptr);
    const uint32_t small = record->buffer->GetGLBuffer();
    EXPECT_EQ(record->buffer->GetSize(), 16u);
    const std::vector<uint32_t> data(8, 9);
    // 32 bytes do not fit the 4 x 4 = 16 byte buffer, so a new GL buffer takes its place. Code
    // that keeps the old GL name across such an upload would refer to the wrong buffer.
    device->SetComputeBufferData(3, data.data(), 32);
    EXPECT_EQ(record->buffer->GetSize(), 32u);
    EXPECT_NE(record->buffer->GetGLBuffer(), small);
    EXPECT_EQ(ReadWord(3, 7), 9u);
    device->DestroyComputeBuffer(3);
    EXPECT_EQ(device->FindComputeBuffer(3), nullptr);
}

namespace
{
// Each group covers 64 consecutive elements, and element i gets 2i + 1, so no written element is 0
// and a skipped one shows up in a cleared buffer.
constexpr char kFillKernel[] = "#version 310 es\n"
                               "layout(local_size_x = 64) in;\n"
                               "layout(std430, binding = 0) buffer Values { uint values[]; };\n"
                               "void main() { uint i = gl_GlobalInvocationID.x; values[i] = i * 2u + 1u; }\n";

// Writes its loose uniforms into the buffer: the matrix, then the vector.
constexpr char kUniformKernel[] = "#version 310 es\n"
                                  "layout(local_size_x = 1) in;\n"
                                  "uniform mat4 _Matrix;\n"
                                  "uniform vec3 _Vector;\n"
                                  "layout(std430, binding = 0) buffer Values { float values[]; };\n"
                                  "void main() {\n"
                                  "    for (int i = 0; i < 16; ++i) values[i] = _Matrix[i / 4][i % 4];\n"
                                  "    for (int i = 0; i < 3; ++i) values[16 + i] = _Vector[i];\n"
                                  "}\n";

// The length leaves out the terminating zero, so the program text is passed as bytes with a size.
ComputeProgramHandle MakeKernel(GfxDevice& device, const char* text)
{
    return device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}
} // namespace

// A kernel that writes one buffer at storage binding 0.
class GfxDeviceGLESKernelTest : public GfxDeviceGLESComputeTest
{
protected:
    // The program and buffer 1 go while the device still exists. Both calls also run for tests
    // that made neither, with an empty handle and an unused identifier. The null check covers a
    // SetUp that stopped before there was a device.
    void TearDown() override
    {
        if (device != nullptr)
        {
            device->DestroyComputeProgram(program);
            device->DestroyComputeBuffer(1);
        }
        GfxDeviceGLESComputeTest::TearDown();
    }

    // Describes one written resource, buffer 1 at binding 0, and then dispatches. Texture 0 says
    // that the entry is not an image, and the pair of -1 values says that it has no counter. The
    // arrays are locals, so the device may use the pointers during UpdateComputeResources but not
    // after Run returns.
    void Run(const int groups)
    {
        const ComputeBufferID written[] = {1};
        const int32_t bindings[] = {0};
        const int32_t counters[] = {-1, -1};
        ComputeResourceBindings resources = {};
        resources.writtenCount = 1;
        resources.writtenBuffers = written;
        const TextureID noTexture[] = {0};
        resources.writtenTextures = noTexture;
        resources.writtenBindings = bindings;
        resources.writtenCounterLocations = counters;
        // Resources go first, because the dispatch uses whatever is bound at that moment.
        device->UpdateComputeResources(resources);
        device->DispatchComputeProgram(program, groups, 1, 1);
    }

    ComputeProgramHandle program;
};

TEST_F(GfxDeviceGLESKernelTest, AKernelFillsABufferThatReadsBack)
{
    program = MakeKernel(*device, kFillKernel);
    ASSERT_NE(program.object, nullptr);
    device->CreateComputeBuffer(1, 1024, 4, 0);
    // 16 groups of 64 invocations cover the 1024 elements exactly.
    Run(16);
    std::vector<uint32_t> values(1024, 0);
    device->GetComputeBufferData(1, values.data(), values.size() * 4);
    for (uint32_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], i * 2 + 1) << i;
}

TEST_F(GfxDeviceGLESKernelTest, ProgramsThatDoNotLinkAreNull)
{
    LogCapture log;
    // Compiles, but a compute program needs a work-group size to link.
    const ComputeProgramHandle unlinked = MakeKernel(*device, "#version 310 es\nvoid main() {}\n");
    EXPECT_EQ(unlinked.object, nullptr);
    EXPECT_TRUE(Warned(log, "ERROR: Unable to link compute shader!"));
    // Clears the link error of the first program, so the check below speaks for the second one
    // alone.
    log.Clear();
    // The undeclared x already fails to compile, so linking must not be reported as well.
    EXPECT_EQ(MakeKernel(*device, "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { x; }\n").object,
              nullptr);
    EXPECT_FALSE(Warned(log, "ERROR: Unable to link compute shader!"));
}

TEST_F(GfxDeviceGLESKernelTest, UniformsAreSetByTheirShapeAndSizeMismatchesAreReported)
{
    program = MakeKernel(*device, kUniformKernel);
    ASSERT_NE(program.object, nullptr);
    // Sixteen matrix floats and three vector floats.
    device->CreateComputeBuffer(1, 19, 4, 0);
    ComputeShaderKernel kernel;
    ComputeConstantBufferList constantBuffers;
    ComputeShaderResources resources;
    device->ResolveComputeProgramResources(program, kernel, constantBuffers, resources, false);
    const int32_t matrixName = FastPropertyName("_Matrix").index;
    const int32_t vectorName = FastPropertyName("_Vector").index;
    // These point into resources.values. Resolving appends to that list and may move it, so the
    // program must not be resolved again while they are in use.
    const ComputeProgramParam* matrix = nullptr;
    const ComputeProgramParam* vector = nullptr;
    for (const ComputeProgramParam& param : resources.values)
    {
        if (param.name == matrixName)
            matrix = &param;
        if (param.name == vectorName)
            vector = &param;
    }
    ASSERT_NE(matrix, nullptr);
    ASSERT_NE(vector, nullptr);
    // Reflection gives a vector one row of three columns.
    EXPECT_EQ(vector->rows * vector->columns, 3);

    std::vector<float> values(20);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i + 1);
    LogCapture log;
    // Sizes are in bytes: 80 bytes are 20 floats. The first 16 are used and the other four dropped
    // with a warning.
    device->SetComputeUniform(program, *matrix, 20 * 4, values.data());
    EXPECT_TRUE(Warned(log, "ComputeShader: Trying to set uniform with 20 elements whereas only 16 were expected. The "
                            "excess data is being discarded."));
    const std::vector<float> zeros(12, 0.0f);
    // Too little data must leave the uniform as it was. The zeros make a partial write visible,
    // because the matrix is expected to read back as 1 to 16.
    device->SetComputeUniform(program, *matrix, 12 * 4, zeros.data());
    EXPECT_TRUE(Warned(log, "ComputeShader: Trying to set uniform with 12 elements whereas 16 were expected. Could "
                            "not set uniform."));
    const float vec[3] = {0.5f, 0.25f, 2.0f};
    device->SetComputeUniform(program, *vector, sizeof(vec), vec);
    Run(1);
    std::vector<float> back(19, -1.0f);
    device->GetComputeBufferData(1, back.data(), back.size() * 4);
    // The kernel writes column i / 4, row i % 4, so reading back 1 to 16 in order shows that the
    // matrix is uploaded as it lies in memory, without a transpose. Element 5, for example, is
    // column 1, row 1, and holds 6.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i], static_cast<float>(i + 1)) << "matrix element " << i;
    // These fractions are exact in binary, so plain equality is enough.
    EXPECT_EQ(back[16], 0.5f);
    EXPECT_EQ(back[17], 0.25f);
    EXPECT_EQ(back[18], 2.0f);
}

TEST_F(GfxDeviceGLESKernelTest, ResolvingKeepsOneSetOfEntriesAndThePreResolvedEntries)
{
    program = MakeKernel(*device, "#version 310 es\n"
                                  "layout(local_size_x = 1) in;\n"
                                  "uniform highp sampler2D _Source;\n"
                                  "uniform float _Scale;\n"
                                  "layout(std430, binding = 2) buffer Values { float values[]; };\n"
                                  "void main() { values[0] = texture(_Source, vec2(0.0)).x * _Scale; }\n");
    ASSERT_NE(program.object, nullptr);
    ComputeShaderKernel kernel;
    ComputeConstantBufferList constantBuffers;
    ComputeShaderResources resources;
    device->ResolveComputeProgramResources(program, kernel, constantBuffers, resources, false);
    // The second resolve has to rebuild the kernel's lists rather than add to them, which is why
    // one texture and one buffer are expected. The value list behaves differently, as the count of
    // two below shows.
    device->ResolveComputeProgramResources(program, kernel, constantBuffers, resources, false);
    const int32_t source = FastPropertyName("_Source").index;
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].name, source);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].bindPoint, 2);
    // Each buffer entry owns two words in this parallel list, so the two lists have to grow and
    // shrink together.
    EXPECT_EQ(kernel.bufferWords.size(), 2u);
    size_t scales = 0;
    for (const ComputeProgramParam& param : resources.values)
        scales += param.name == FastPropertyName("_Scale").index ? 1 : 0;
    EXPECT_EQ(scales, 2u) << "the value list is appended to on every resolve";

    // Pre-resolved: the caller's entries are kept and take the program's units.
    ComputeShaderKernel given;
    // The three 9s are stale on purpose: resolving must replace the bind point with the program's
    // unit and reset the other two to -1.
    given.textures.push_back(ComputeResourceEntry{source, -1, 9, 9, 9});
    const int32_t values = FastPropertyName("Values").index;
    // A buffer entry is matched by the name in its second field. Its bind point carries extra bits
    // above the low half, and these have to survive: 0x70000 with the program's binding 2 becomes
    // 0x70002.
    given.buffers.push_back(ComputeResourceEntry{1, values, 0x70000, -1, -1});
    given.bufferWords.push_back(4);
    given.bufferWords.push_back(0);
    // The program has no buffer of this name. Removing the entry must also remove its two words,
    // or the words of later entries would no longer line up.
    given.buffers.push_back(ComputeResourceEntry{2, FastPropertyName("Missing").index, 5, -1, -1});
    given.bufferWords.push_back(4);
    given.bufferWords.push_back(5);
    device->ResolveComputeProgramResources(program, given, constantBuffers, resources, true);
    ASSERT_EQ(given.textures.size(), 1u);
    EXPECT_EQ(given.textures[0].bindPoint, kernel.textures[0].bindPoint);
    EXPECT_EQ(given.textures[0].samplerBindPoint, -1);
    EXPECT_EQ(given.textures[0].dimension, -1);
    ASSERT_EQ(given.buffers.size(), 1u) << "a buffer the program does not name is removed";
    EXPECT_EQ(given.buffers[0].bindPoint, 0x70002);
    ASSERT_EQ(given.bufferWords.size(), 2u);
    // The first word of the pair is the caller's; the second now holds the program's binding, 2.
    EXPECT_EQ(given.bufferWords[1], 2u);
}

TEST_F(GfxDeviceGLESComputeSpyTest, ConstantBuffersWithoutDirtyBitsAreBoundWithoutUpload)
{
    ConstantBufferHandle handles[3];
    // Buffer i takes sizes[i] bytes from offsets[i], so the last one ends at 48 + 16 = 64, the
    // size of the data.
    const uint32_t sizes[] = {16, 32, 16};
    device->CreateComputeConstantBuffers(3, sizes, handles);
    ASSERT_NE(handles[0].object, nullptr);
    spy.ClearCalls();
    const std::vector<uint8_t> data(64, 1);
    const uint32_t offsets[] = {0, 16, 48};
    // A binding of -1 means that the kernel does not use the buffer, so three handles lead to two
    // binds.
    const int32_t bindings[] = {1, 4, -1};
    device->UpdateComputeConstantBuffers(3, handles, 0, data.size(), data.data(), sizes, offsets, bindings);
    EXPECT_EQ(spy.Count("glBufferData") + spy.Count("glBufferSubData"), 0u);
    EXPECT_TRUE(spy.Called("glBindBufferBase", {GL_UNIFORM_BUFFER, 1}));
    EXPECT_TRUE(spy.Called("glBindBufferBase", {GL_UNIFORM_BUFFER, 4}));
    EXPECT_EQ(spy.Count("glBindBufferBase"), 2u);
    // The dirty mask has one bit for each handle: 2 is bit 1, so just the second buffer is
    // uploaded.
    device->UpdateComputeConstantBuffers(3, handles, 2, data.size(), data.data(), sizes, offsets, bindings);
    EXPECT_EQ(spy.Count("glBufferData") + spy.Count("glBufferSubData"), 1u);
    device->DestroyComputeConstantBuffers(3, handles);
    EXPECT_EQ(handles[0].object, nullptr);
}

TEST_F(GfxDeviceGLESComputeSpyTest, WithoutComputeShadersNoProgramOrConstantBufferIsMade)
{
    GetGraphicsCaps().hasComputeShaders = false;
    EXPECT_EQ(MakeKernel(*device, kFillKernel).object, nullptr);
    ConstantBufferHandle handle;
    // Starts as a non-null pointer, so the null expected below must have been written by the call
    // and is not just the initial value.
    handle.object = &handle;
    const uint32_t size = 16;
    device->CreateComputeConstantBuffers(1, &size, &handle);
    EXPECT_EQ(handle.object, nullptr);
    GetGraphicsCaps().hasComputeShaders = true;
}

TEST_F(GfxDeviceGLESComputeTest, PoseBuffersStoreBoneCountsInEightsAndPickTheirTransfer)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    ASSERT_TRUE(caps.hasTransformFeedback);
    EXPECT_TRUE(caps.hasGPUSkinning);
    // Without transform feedback no pose buffer can be made, and callers get null. The capability
    // is switched back on for the rest of the test.
    caps.hasTransformFeedback = false;
    EXPECT_EQ(device->CreateGPUSkinPoseBuffer(), nullptr);
    caps.hasTransformFeedback = true;

    auto* const pose = static_cast<TransformFeedbackSkinPoseBuffer*>(device->CreateGPUSkinPoseBuffer());
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->GetBoneCount(), 0u);
    EXPECT_EQ(pose->method, nullptr);

    // Fixes the point where uniforms run out. At 12 floats a bone, 80 bones need 960 components
    // and fit; 81 are stored as 88, need 1056 and do not.
    caps.gles.maxVertexUniformComponents = 1024;
    std::vector<Matrix4x4f> bones(88);
    for (size_t b = 0; b < bones.size(); ++b)
    {
        // Bone b holds b * 100 + i, so a value that lands in the wrong place tells which bone and
        // element it came from.
        for (int i = 0; i < 16; ++i)
            bones[b].m_Data[i] = static_cast<float>(b * 100 + i);
    }
    // 13 bones round up to the next multiple of 8. A shader is built for a bone count, so rounding
    // lets nearby counts share one.
    device->UpdateSkinPoseBuffer(pose, bones.data(), 13);
    EXPECT_EQ(pose->GetBoneCount(), 16u);
    ASSERT_NE(pose->method, nullptr);
    ASSERT_EQ(pose->method->GetKind(), TFMethod::kUniforms);
    // Rows of the matrix, three per bone; bones past the pose stay zero.
    const float* const data = pose->method->Map(16 * 12);
    // Matrices lie in memory by columns, so a row takes every fourth element: row 0 is 0, 4, 8,
    // 12. The fourth row is left out. Bone 1 starts at float 12, and its values are offset by 100.
    const float firstRows[] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(data[12 + i], 100 + firstRows[i]) << i;
    // Bone 13 is the first one past the 13 given. The source array has values for it, so a zero
    // shows that it was not copied.
    EXPECT_EQ(data[13 * 12], 0.0f);

    struct Case
    {
        int bones;
        uint32_t stored;
        bool uniforms;
    };
    // A method that can hold the new count is kept: 8 bones stay in the
    // uniform buffer that 81 needed.
    for (const Case& c : {Case{80, 80, true}, Case{81, 88, false}, Case{8, 8, false}})
    {
        // The rows run in order on one pose buffer, and each depends on the method the row before
        // it left behind.
        device->UpdateSkinPoseBuffer(pose, bones.data(), c.bones);
        EXPECT_EQ(pose->GetBoneCount(), c.stored) << c.bones;
        ASSERT_NE(pose->method, nullptr);
        EXPECT_EQ(pose->method->GetKind() == TFMethod::kUniforms, c.uniforms) << c.bones;
    }
    device->DeleteGPUSkinPoseBuffer(pose);
    // Deleting null is allowed.
    device->DeleteGPUSkinPoseBuffer(nullptr);

    // Without uniform buffers a pose past the uniforms goes through textures.
    caps.gles.useUniformBuffers = false;
    auto* const large = static_cast<TransformFeedbackSkinPoseBuffer*>(device->CreateGPUSkinPoseBuffer());
    // 88 bones pass the component limit set above, and with uniform buffers switched off a texture
    // is what remains.
    device->UpdateSkinPoseBuffer(large, bones.data(), 88);
    ASSERT_NE(large->method, nullptr);
    EXPECT_EQ(large->method->GetKind(), TFMethod::kTexture);
    // A second update with the same count goes through the method that already exists.
    device->UpdateSkinPoseBuffer(large, bones.data(), 88);
    EXPECT_EQ(large->GetBoneCount(), 88u);
    device->DeleteGPUSkinPoseBuffer(large);
}

TEST(TransformFeedbackSkinShaderGLES, KeysStridesAndInputsFollowTheConfiguration)
{
    // The key packs its arguments into bit ranges: the second from bit 0 (0x83 is 131), the first
    // from bit 16 (65536) and the third from bit 25 (33554432). It needs 64 bits, since 216 in the
    // third place is already past 32.
    EXPECT_EQ(TransformFeedbackSkinKeyGLES(4, 0x83, 32, 0), 4ull * 65536 + 131 + 32ull * 33554432);
    // 88 and 216 differ by exactly 128, so a bone field cut to seven bits would give both the same
    // key, and one pose would be skinned with the other's shader.
    EXPECT_NE(TransformFeedbackSkinKeyGLES(4, 0x83, 88, 1), TransformFeedbackSkinKeyGLES(4, 0x83, 216, 1));
    // One influence is a single 4-byte index, while two and four store a float weight and an
    // integer index each: 2 x 8 = 16 and 4 x 8 = 32 bytes. Three influences are no supported
    // layout and give 1.
    EXPECT_EQ(TransformFeedbackSkinStrideGLES(1), 4u);
    EXPECT_EQ(TransformFeedbackSkinStrideGLES(2), 16u);
    EXPECT_EQ(TransformFeedbackSkinStrideGLES(4), 32u);
    EXPECT_EQ(TransformFeedbackSkinStrideGLES(3), 1u);
    // With one influence there is nothing to blend, so the shader must declare an index and no
    // weights.
    const std::string one = TransformFeedbackSkinVertexShaderGLES(true, 8, 1, kSkinChannelPosition, 0);
    EXPECT_NE(one.find("layout(location=4) in int in_boneIndices;\n"), std::string::npos);
    EXPECT_EQ(one.find("in_boneWeights"), std::string::npos);
    // The non-ES variant has to enable the extension for explicit attribute locations, and a
    // channel that is not asked for must not appear as an output.
    const std::string normals =
        TransformFeedbackSkinVertexShaderGLES(false, 8, 2, kSkinChannelPosition | kSkinChannelNormal, 2);
    EXPECT_NE(normals.find("out vec3 out_normal;\n"), std::string::npos);
    EXPECT_EQ(normals.find("out_tangent"), std::string::npos);
    EXPECT_NE(normals.find("#extension GL_ARB_explicit_attrib_location : enable\n"), std::string::npos);
}

namespace
{
// Four vertices skinned by two bones, two influences each.
struct TwoBoneSkinCase
{
    // Weights first, then indices, 16 bytes in all, which is the stride the skinning shader
    // expects for two influences.
    struct Influence
    {
        float weights[2];
        int32_t indices[2];
    };

    TwoBoneSkinCase()
    {
        // Elements 0, 5, 10 and 15 are the diagonal, so bone 0 starts as the identity and bone 1
        // as a scale by 2. Element 15 is then set back to 1 to keep the matrices affine.
        for (int i = 0; i < 16; ++i)
        {
            bones[0].m_Data[i] = i % 5 == 0 ? 1.0f : 0.0f;
            bones[1].m_Data[i] = i % 5 == 0 ? 2.0f : 0.0f;
        }
        bones[0].m_Data[15] = bones[1].m_Data[15] = 1.0f;
        bones[0].m_Data[12] = 0.5f;  // translation x
        bones[1].m_Data[13] = -1.0f; // translation y
        bones[1].m_Data[4] = 0.25f;  // shear
        // Positions alone: three floats at the start of each vertex, with no normals or tangents.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    }

    // The same influences as raw bytes, for filling a GL buffer: 4 x 16 = 64 bytes.
    std::vector<uint8_t> SkinBytes() const
    {
        const auto* const first = reinterpret_cast<const uint8_t*>(influences.data());
        return std::vector<uint8_t>(first, first + influences.size() * sizeof(Influence));
    }

    // The processor kernel skins the same vertices and so supplies the reference; the tests
    // contain no expected positions of their own.
    std::vector<float> Expected() const
    {
        std::vector<float> expected(12, 0.0f);
        SkinVerticesScalar(2, false, false, bones, reinterpret_cast<const uint8_t*>(positions.data()), 4,
                           influences.data(), reinterpret_cast<uint8_t*>(expected.data()));
        return expected;
    }

    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1};
    // Full weight on either influence, an even blend, and one vertex with its indices swapped.
    // Vertex 1 at (1, 0, 0) goes to (1.5, 0, 0) by bone 0 and to (2, -1, 0) by bone 1, so the even
    // blend gives (1.75, -0.5, 0).
    std::vector<Influence> influences = {
        {{1.0f, 0.0f}, {0, 1}}, {{0.5f, 0.5f}, {0, 1}}, {{0.25f, 0.75f}, {1, 0}}, {{0.0f, 1.0f}, {0, 1}}};
    Matrix4x4f bones[2] = {};
    ChannelLayout layout = {};
};

// Maps the GL buffer for reading and copies it out, since the mapping does not outlive this
// function. If there is no buffer data the expectation fails and zeros are returned, so a caller
// can still index the result.
std::vector<float> ReadFloats(GfxBuffer* const buffer, const size_t count)
{
    std::vector<float> values(count, 0.0f);
    DrawBufferDataGLES* const data = GetDrawBufferDataGLES(buffer);
    EXPECT_NE(data, nullptr);
    if (data == nullptr)
        return values;
    const auto* const mapped = static_cast<const float*>(data->buffer->Map(0, count * sizeof(float), GL_MAP_READ_BIT));
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr)
        std::memcpy(values.data(), mapped, count * sizeof(float));
    data->buffer->Unmap();
    return values;
}

// Hands the driver a vertex shader that does not compile in place of a
// skinning shader while a test holds it.
PFNGLSHADERSOURCEPROC gRealShaderSource = nullptr;
// The replacements are plain functions without a context argument, so the real entry points they
// forward to have to be kept at namespace level.
PFNGLTRANSFORMFEEDBACKVARYINGSPROC gRealFeedbackVaryings = nullptr;
// The program BreakFeedbackVaryings saw last, kept so that a test can ask GL about it after the
// device has dropped it.
GLuint gUnlinkedProgram = 0;

// A skinning shader is recognised by the out_pos in its single source string. Its replacement uses
// out_pos without declaring it, so compilation fails. The lengths are dropped along with the text,
// because they describe the original string; null tells GL that the new one ends with a zero.
void GL_APIENTRY BreakSkinningShaderSource(const GLuint shader, const GLsizei count, const GLchar* const* strings,
                                           const GLint* lengths)
{
    static const GLchar* const broken = "#version 300 es\nvoid main() { out_pos; }\n";
    const bool skinning = count == 1 && std::strstr(strings[0], "out_pos") != nullptr;
    gRealShaderSource(shader, 1, skinning ? &broken : strings, skinning ? nullptr : lengths);
}
// Names an output the skinning shader does not have, so the program cannot link.
void GL_APIENTRY BreakFeedbackVaryings(const GLuint program, const GLsizei, const GLchar* const*, const GLenum mode)
{
    // Varying names are looked up at link time, so this call itself succeeds and the failure
    // appears when the device links the program.
    static const GLchar* const missing = "out_missing";
    gUnlinkedProgram = program;
    gRealFeedbackVaryings(program, 1, &missing, mode);
}
} // namespace

TEST_F(GfxDeviceGLESComputeTest, TransformFeedbackSkinningMatchesTheProcessorKernel)
{
    const TwoBoneSkinCase skinCase;
    GfxBuffer* const source = MakeBuffer(false, skinCase.positions);
    GfxBuffer* const skin = MakeBuffer(false, skinCase.SkinBytes());
    // The destination starts as -7 everywhere, so vertices that were never written cannot pass for
    // skinned ones.
    GfxBuffer* const destination = MakeBuffer(false, std::vector<float>(12, -7.0f));
    GPUSkinPoseBuffer* const pose = device->CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);
    // The pose has to be uploaded before SkinOnGPU, which takes the bones from it.
    device->UpdateSkinPoseBuffer(pose, skinCase.bones, 2);
    LogCapture log;
    // Four vertices with two influences each, matching the layout of the skin buffer.
    device->SkinOnGPU(static_cast<VertexBuffer*>(source), skin, pose, static_cast<VertexBuffer*>(destination), 4, 2,
                      skinCase.layout, true);
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos) << log.Text();
    // The program built for this configuration stays cached after the job.
    EXPECT_EQ(GetTransformFeedbackProgramCountGLES(), 1u);

    const std::vector<float> expected = skinCase.Expected();
    const std::vector<float> skinned = ReadFloats(destination, 12);
    // The GPU may round differently from the processor, so a small tolerance is allowed.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(skinned[i], expected[i], 1e-5f) << i;
    device->DeleteGPUSkinPoseBuffer(pose);
}

TEST_F(GfxDeviceGLESComputeTest, ASkinningShaderThatDoesNotCompileSkinsNothingAndIsBuiltAgainNextTime)
{
    const TwoBoneSkinCase skinCase;
    GfxBuffer* const source = MakeBuffer(false, skinCase.positions);
    GfxBuffer* const skin = MakeBuffer(false, skinCase.SkinBytes());
    GfxBuffer* const destination = MakeBuffer(false, std::vector<float>(12, -7.0f));
    GPUSkinPoseBuffer* const pose = device->CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);
    device->UpdateSkinPoseBuffer(pose, skinCase.bones, 2);

    GLFunctionsGLES& gl = device->GetCallLayer().gl;
    // The real function is saved first because the replacement calls it. It is put back straight
    // after the skinning call, so the second attempt below compiles the true source.
    gRealShaderSource = gl.glShaderSource;
    gl.glShaderSource = &BreakSkinningShaderSource;
    LogCapture log;
    device->SkinOnGPU(static_cast<VertexBuffer*>(source), skin, pose, static_cast<VertexBuffer*>(destination), 4, 2,
                      skinCase.layout, true);
    gl.glShaderSource = gRealShaderSource;
    EXPECT_TRUE(Warned(log, "ERROR: Unable to compile Transform Feedback vertex shader!")) << log.Text();
    // A failed build must not be cached, or later calls would find a broken program and never try
    // again.
    EXPECT_EQ(GetTransformFeedbackProgramCountGLES(), 0u);
    EXPECT_EQ(ReadFloats(destination, 12), std::vector<float>(12, -7.0f)) << "no job ran";

    log.Clear();
    // The same call with the real entry point restored: it has to build the shader afresh and now
    // skin the vertices.
    device->SkinOnGPU(static_cast<VertexBuffer*>(source), skin, pose, static_cast<VertexBuffer*>(destination), 4, 2,
                      skinCase.layout, true);
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos) << log.Text();
    EXPECT_EQ(GetTransformFeedbackProgramCountGLES(), 1u);
    const std::vector<float> expected = skinCase.Expected();
    const std::vector<float> skinned = ReadFloats(destination, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(skinned[i], expected[i], 1e-5f) << i;
    device->DeleteGPUSkinPoseBuffer(pose);
}

TEST_F(GfxDeviceGLESComputeTest, ASkinningProgramThatDoesNotLinkIsDeletedAndSkinsNothing)
{
    const TwoBoneSkinCase skinCase;
    GfxBuffer* const source = MakeBuffer(false, skinCase.positions);
    GfxBuffer* const skin = MakeBuffer(false, skinCase.SkinBytes());
    GfxBuffer* const destination = MakeBuffer(false, std::vector<float>(12, -7.0f));
    GPUSkinPoseBuffer* const pose = device->CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);
    device->UpdateSkinPoseBuffer(pose, skinCase.bones, 2);

    GLFunctionsGLES& gl = device->GetCallLayer().gl;
    gRealFeedbackVaryings = gl.glTransformFeedbackVaryings;
    // Here the shader compiles and the link fails, which exercises the cleanup of a program object
    // that already exists.
    gl.glTransformFeedbackVaryings = &BreakFeedbackVaryings;
    gUnlinkedProgram = 0;
    LogCapture log;
    device->SkinOnGPU(static_cast<VertexBuffer*>(source), skin, pose, static_cast<VertexBuffer*>(destination), 4, 2,
                      skinCase.layout, true);
    gl.glTransformFeedbackVaryings = gRealFeedbackVaryings;
    EXPECT_TRUE(Warned(log, "ERROR: Unable to link Transform Feedback shader!")) << log.Text();
    EXPECT_EQ(GetTransformFeedbackProgramCountGLES(), 0u);
    EXPECT_EQ(ReadFloats(destination, 12), std::vector<float>(12, -7.0f)) << "no job ran";
    // Shows that the replacement ran. Name 0 would also raise GL_INVALID_VALUE in the query below
    // and make the deletion check pass for the wrong reason.
    ASSERT_NE(gUnlinkedProgram, 0u);
    // glGetError hands out older errors first, so they are drained to make sure that the next one
    // belongs to the query.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    GLint status = 0;
    // GL raises GL_INVALID_VALUE for a name it does not know, which is how a deleted program is
    // told from one that merely failed to link.
    gl.glGetProgramiv(gUnlinkedProgram, GL_LINK_STATUS, &status);
    EXPECT_EQ(gl.glGetError(), GLenum(GL_INVALID_VALUE)) << "the program that did not link is deleted";
    device->DeleteGPUSkinPoseBuffer(pose);
}

TEST_F(GfxDeviceGLESKernelTest, ACommandBarrierWaitsPastADispatchForTheIndirectDraw)
{
    program = MakeKernel(*device, kFillKernel);
    ASSERT_NE(program.object, nullptr);
    device->CreateComputeBuffer(1, 64, 4, kComputeBufferDrawArguments);
    // The dispatch writes buffer 1, and that write is what the later read has to be synchronised
    // with.
    Run(1);
    // Reading the written arguments buffer again needs storage and command
    // barriers; a dispatch issues only the first.
    const ComputeBufferID read[] = {1};
    const int32_t bindings[] = {0};
    const int32_t counters[] = {-1, -1};
    ComputeResourceBindings resources = {};
    resources.readBufferCount = 1;
    resources.readBuffers = read;
    resources.readBufferBindings = bindings;
    resources.readBufferCounterLocations = counters;
    // Binding the buffer for reading marks the barriers as pending but issues none; that is left
    // to the next dispatch or draw.
    device->UpdateComputeResources(resources);
    DeviceStateGLES& state = device->GetDeviceState();
    EXPECT_EQ(state.pendingBarriers, static_cast<uint32_t>(GL_SHADER_STORAGE_BARRIER_BIT | GL_COMMAND_BARRIER_BIT));
    // The dispatch issues the storage barrier and must leave the command bit pending for the
    // indirect draw, which reads its arguments from the same buffer.
    device->DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(state.pendingBarriers, static_cast<uint32_t>(GL_COMMAND_BARRIER_BIT));
    device->DrawNullGeometryIndirect(kPrimitivePoints, 1, 0);
    EXPECT_EQ(state.pendingBarriers, 0u);
}

TEST_F(GfxDeviceGLESKernelTest, AnImageADispatchWritesIsSampledByTheNextDraw)
{
    // Red and green rise with x and y and reach 1 at texel 31, while blue is a checkerboard of 8 x
    // 8 cells. A flipped, shifted or partly written image therefore differs from the golden one.
    program = MakeKernel(*device, "#version 310 es\n"
                                  "layout(local_size_x = 8, local_size_y = 8) in;\n"
                                  "layout(rgba8, binding = 0) writeonly uniform highp image2D _Result;\n"
                                  "void main() {\n"
                                  "    ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                                  "    vec2 f = vec2(p) / 31.0;\n"
                                  "    imageStore(_Result, p, vec4(f.x, f.y, (p.x / 8 + p.y / 8) % 2 == 0 ? 1.0 : 0.0, "
                                  "1.0));\n"
                                  "}\n");
    ASSERT_NE(program.object, nullptr);
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color =
        device->CreateRenderColorSurface(texture, kDisplaySize, kDisplaySize, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_TRUE(color.IsValid());
    // Buffer 0 says that the entry is an image, the reverse of what Run passes.
    const ComputeBufferID noBuffer[] = {0};
    const TextureID written[] = {texture};
    // The top bit goes with an entry that names a texture. The remaining bits are the image unit,
    // 0, as in the shader's binding.
    const int32_t bindings[] = {static_cast<int32_t>(0x80000000u)};
    const int32_t counters[] = {-1, -1};
    ComputeResourceBindings resources = {};
    resources.writtenCount = 1;
    resources.writtenBuffers = noBuffer;
    resources.writtenTextures = written;
    resources.writtenBindings = bindings;
    resources.writtenCounterLocations = counters;
    LogCapture log;
    device->UpdateComputeResources(resources);
    // Binding the image is where an unsuitable format would be reported.
    EXPECT_EQ(log.Text().find("Bad render texture format"), std::string::npos) << log.Text();
    // Each group covers 8 x 8 texels, so the display size is divided by 8 in both directions.
    device->DispatchComputeProgram(program, kDisplaySize / 8, kDisplaySize / 8, 1);
    // Nearest filtering copies the texels unblended, which keeps the checkerboard edges sharp for
    // the comparison.
    device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false, kTexColorSpaceLinear,
                             kTexShadowSamplingNone);
    // Samples the image straight after the dispatch. The test issues no barrier itself, so the
    // device has to put one before this draw.
    DrawTextureFullScreen(texture);
    EXPECT_TRUE(MatchesGoldenImage("compute-image", ReadBack(), 1));
    device->DestroyRenderSurface(color);
}
