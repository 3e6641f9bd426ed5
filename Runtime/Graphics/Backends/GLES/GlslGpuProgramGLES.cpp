/*
 * Turns one combined GLSL text into a linked GL program and replays packed parameter buffers into
 * it. The constructor splits the text into stages, compiles and links them, reflects the
 * parameters into a layout and then sizes the uniform cache from that layout. For drawing,
 * ApplyParameters makes the program current and walks the buffer in a fixed order: loose values,
 * one section per uniform block, textures, then compute buffers. The buffer must have been written
 * for the same layout, because the size of each value entry is known only from the layout.
 */
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"

#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/ConstantBuffersGLES.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslPatchingGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslReflectionGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/ShaderTextSections.h"

namespace
{
// Stays null until SetComputeBufferBinderGLES is called. ApplyParameters then still reads the
// compute buffer entries but binds nothing.
ComputeBufferBinderGLES gComputeBufferBinderGLES = nullptr;

// Each location has room for four 32-bit words, the widest vector entry.
constexpr size_t kUniformCacheEntryWords = 4;

const char* GlslProgramShaderName(const CreateGpuProgramOutput& output)
{
    return output.shaderName != nullptr ? output.shaderName : "<unknown>";
}

// Text made up only of blanks, tabs and line feeds becomes empty, which is how CompileAndLink
// recognises an absent stage.
TempString TrimGlslStageText(const std::string_view text)
{
    constexpr std::string_view kTrimmed = " \n\t";
    const size_t first = text.find_first_not_of(kTrimmed);
    if (first == std::string_view::npos)
        return TempString();
    const size_t last = text.find_last_not_of(kTrimmed);
    return TempString(text.substr(first, last - first + 1));
}

// The shared text goes first, so a stage can use what it declares.
TempString JoinGlslStageText(const std::string_view shared, const std::string_view stage)
{
    TempString joined;
    joined.reserve(shared.size() + stage.size());
    joined.append(shared).append(stage);
    return joined;
}

// Returns false and leaves the output untouched for other input types, such as the adjacency
// primitives.
bool GlslMapGeometryInput(const GLint type, GfxPrimitiveType& primitive)
{
    switch (type)
    {
    case GL_POINTS:
        primitive = kPrimitivePoints;
        return true;
    case GL_LINES:
        primitive = kPrimitiveLines;
        return true;
    case GL_LINE_STRIP:
        primitive = kPrimitiveLineStrip;
        return true;
    case GL_TRIANGLES:
        primitive = kPrimitiveTriangles;
        return true;
    case GL_TRIANGLE_STRIP:
        primitive = kPrimitiveTriangleStrip;
        return true;
    default:
        return false;
    }
}

// The value is copied out because the cursor need not be aligned for T. The cursor is advanced by
// reference, and there is no end pointer: the reading stops only at the section marks, so a buffer
// without them would be overrun.
template <typename T>
T ReadGlslParamBuffer(const uint8_t*& cursor)
{
    T value;
    std::memcpy(&value, cursor, sizeof(value));
    cursor += sizeof(value);
    return value;
}

// This test decides whether an entry takes 16 or 64 bytes. The walk over loose values and the one
// over block values both depend on it, so a change here shifts everything that follows in the
// buffer.
bool IsGlslVectorEntry(const GpuProgramValueParam& param)
{
    return param.isMatrix == 0 && param.arraySize == 1;
}

// The size of a value entry after its index word.
size_t GlslValueEntrySize(const GpuProgramValueParam& param)
{
    return IsGlslVectorEntry(param) ? 16 : 64;
}

// One value entry written into its block at the parameter's byte offset in
// the std140 form: a vector as its components (integers for every base type
// but float, as glUniform*iv would send them), a 3 x 3 matrix as three
// 16-byte columns, any other matrix or array entry as the whole 64 bytes.
void WriteGlslBlockValue(ConstantBuffersGLES& blocks, const int block, const GpuProgramValueParam& param,
                         const uint8_t* const value)
{
    const size_t offset = static_cast<size_t>(param.location);
    // Here the location is a byte offset into the block, not a GL uniform location. A negative one
    // has no place to go, so nothing is written.
    if (param.location < 0)
        return;
    if (IsGlslVectorEntry(param))
    {
        if (param.columnCount < 1 || param.columnCount > 4)
            return;
        // Only the components in use are written, because std140 lets the next member sit in the
        // unused part. A three-component vector at offset 0 writes 12 bytes and leaves a float at
        // offset 12 alone.
        const size_t bytes = static_cast<size_t>(param.columnCount) * sizeof(uint32_t);
        if (param.baseType == kGpuProgramBaseFloat)
        {
            blocks.SetData(block, offset, value, bytes);
            return;
        }
        float components[4];
        std::memcpy(components, value, sizeof(components));
        int32_t integers[4];
        // The entry stores its components as floats even for integer types. The cast drops the
        // fraction, so 2.9 becomes 2 and -2.9 becomes -2.
        for (int i = 0; i < 4; ++i)
            integers[i] = static_cast<int32_t>(components[i]);
        blocks.SetData(block, offset, integers, bytes);
        return;
    }
    if (param.isMatrix != 0 && param.rowCount == 3 && param.columnCount == 3)
    {
        // Columns start 16 bytes apart in both the entry and the block, but only 12 bytes of each
        // are copied. For offset 32 the writes start at 32, 48 and 64, and the fourth word of each
        // column keeps its content.
        for (size_t column = 0; column < 3; ++column)
            blocks.SetData(block, offset + column * 16, value + column * 16, 3 * sizeof(float));
        return;
    }
    blocks.SetData(block, offset, value, 16 * sizeof(float));
}
} // namespace

// --- UniformValueCache

void UniformValueCache::Init(const GpuProgramParamLayout& layout)
{
    // Frees the entries of an earlier layout, so Init can be called again without leaking.
    Release();
    // The cache is indexed directly by uniform location, so its size follows the highest location
    // and not the number of parameters. Locations 0, 3 and 7 give a highest value of 7, a count of
    // 8 and 8 * 4 * 4 = 128 bytes. With no suitable parameter, -1 gives a count of 0 and nothing
    // is allocated.
    int32_t highest = -1;
    for (const GpuProgramValueParam& param : layout.GetValueParams())
    {
        if (param.rowCount == 1 && param.arraySize == 1 && param.location > highest)
            highest = param.location;
    }
    m_Count = static_cast<size_t>(highest + 1);
    if (m_Count == 0)
        return;
    const size_t bytes = m_Count * kUniformCacheEntryWords * sizeof(uint32_t);
    m_Entries = static_cast<uint32_t*>(MallocWithLabel(bytes, 16, MemoryLabel::Shader, 0, __FILE__, __LINE__));
    if (m_Entries == nullptr)
    {
        // The count must not promise entries that do not exist, so a failed allocation leaves the
        // same state as an empty cache.
        m_Count = 0;
        return;
    }
    // All bits set is a NaN when read as a float. The entries thus start with a pattern that
    // ordinary values do not have, instead of zeros that could pass for a value already sent.
    std::memset(m_Entries, 0xFF, bytes);
}

// Can be called on an empty cache, and leaves it in the state that Init starts from.
void UniformValueCache::Release()
{
    if (m_Entries != nullptr)
        FreeWithLabel(m_Entries, MemoryLabel::Shader);
    m_Entries = nullptr;
    m_Count = 0;
}

// The glUniform calls act on the program in use, so the owning program must be current before this
// is called.
void UniformValueCache::Send(const int components, const int32_t baseType, const int32_t location,
                             const float* const value)
{
    const GLFunctionsGLES& gl = GetCurrentGLCallLayer()->gl;
    if (baseType != kGpuProgramBaseFloat)
    {
        GLint integers[4];
        // All four floats are read whatever the component count, so value must point to four of
        // them even for a scalar.
        for (int i = 0; i < 4; ++i)
            integers[i] = static_cast<GLint>(value[i]);
        switch (components)
        {
        case 1:
            gl.glUniform1iv(location, 1, integers);
            break;
        case 2:
            gl.glUniform2iv(location, 1, integers);
            break;
        case 3:
            gl.glUniform3iv(location, 1, integers);
            break;
        default:
            gl.glUniform4iv(location, 1, integers);
            break;
        }
        return;
    }
    switch (components)
    {
    case 1:
        gl.glUniform1fv(location, 1, value);
        break;
    case 2:
        gl.glUniform2fv(location, 1, value);
        break;
    case 3:
        gl.glUniform3fv(location, 1, value);
        break;
    default:
        gl.glUniform4fv(location, 1, value);
        break;
    }
}

// --- GlslGpuProgramGLES

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string_view source, CreateGpuProgramOutput& output)
{
    // The kind is set before the early return, so an empty program can also be recognised by its
    // kind.
    m_ProgramKind = kShaderGpuProgramGLCore32;
    // An empty program draws with nothing sent.
    if (source.empty())
        return;

    // Set at the start and cleared on the last line, so each early return in between leaves the
    // program marked as unsupported.
    m_NotSupported = true;
    // The channel bindings are created before compiling because Create fills them while binding
    // attributes, which has to happen before the link.
    VertexChannelBindings& bindings = output.CreateChannelBindings();
    if (!Create(source, bindings))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n", GlslProgramShaderName(output));
        return;
    }

    GpuProgramParamLayout& layout = output.CreateParamLayout();
    QueryParameters(m_Program, layout, output.propertyNames);
    // The cache takes its size from the locations in the layout, so it can be set up only after
    // the reflection has filled it.
    m_UniformCache.Init(layout);
    if (layout.GetTextureParams().size() > static_cast<size_t>(GetGraphicsCaps().maxTextureUnits))
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                      GlslProgramShaderName(output));
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    GLCallLayerGLES* const layer = GetCurrentGLCallLayer();
    if (layer == nullptr)
        return;
    // The shader objects are kept after linking and released here. Slots that hold kNone after a
    // failed compile are passed over by DeleteShader itself.
    for (uint32_t& shader : m_Shaders)
    {
        if (shader != 0)
            layer->DeleteShader(shader);
    }
    if (m_Program != 0)
        layer->DeleteProgram(m_Program);
}

void GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParamLayout&, const uint8_t*)
{
}

bool GlslGpuProgramGLES::Create(const std::string_view source, VertexChannelBindings& bindings)
{
    const TempString text(source);
    TempString afterVertex;
    TempString afterFragment;
    TempString afterGeometry;
    TempString afterDomain;
    TempString shared;
    // Each extraction takes one section and passes what is left to the next. What remains after
    // HULL belongs to no stage and is the shared text, which is why the joining can start only
    // after the last extraction.
    const TempString vertex = ExtractIfdefSection("VERTEX", text, &afterVertex);
    const TempString fragment = ExtractIfdefSection("FRAGMENT", afterVertex, &afterFragment);
    const TempString geometry = ExtractIfdefSection("GEOMETRY", afterFragment, &afterGeometry);
    const TempString domain = ExtractIfdefSection("DOMAIN", afterGeometry, &afterDomain);
    const TempString hull = ExtractIfdefSection("HULL", afterDomain, &shared);

    // The optional stages take the shared text only when they have a body
    // beyond a line break.
    const auto optionalStage = [&shared](const TempString& stage)
    { return stage.size() > 2 ? JoinGlslStageText(shared, stage) : stage; };
    // CompileAndLink reads this array by position: vertex, fragment, geometry, hull as
    // tessellation control, domain as tessellation evaluation. Note that hull comes before domain
    // here, while they are extracted the other way round. An optional stage holding just a line
    // break gets no shared text and is trimmed to nothing, so it counts as absent.
    const TempString texts[5] = {
        TrimGlslStageText(JoinGlslStageText(shared, vertex)),
        TrimGlslStageText(JoinGlslStageText(shared, fragment)),
        TrimGlslStageText(optionalStage(geometry)),
        TrimGlslStageText(optionalStage(hull)),
        TrimGlslStageText(optionalStage(domain)),
    };
    return CompileAndLink(texts, bindings);
}

bool GlslGpuProgramGLES::CompileAndLink(const TempString* const texts, VertexChannelBindings& bindings)
{
    GLCallLayerGLES& layer = *GetCurrentGLCallLayer();
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const TempString& vertexText = texts[0];
    const TempString& fragmentText = texts[1];
    const TempString& geometryText = texts[2];
    const TempString& tessControlText = texts[3];
    const TempString& tessEvaluationText = texts[4];

    if (!vertexText.empty())
    {
        if (!gles.hasVertexTextures &&
            (vertexText.find("texture2D") != TempString::npos || vertexText.find("tex2D") != TempString::npos))
        {
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
        }
        else
        {
            // The define is added to a copy, because the unpatched vertex text is needed again for
            // BindVertexAttributes.
            TempString patched(vertexText);
            const bool patchedText = AddAdrenoES3Define(patched);
            m_Shaders[kSlotVertex] =
                layer.CreateShader(kGlslStageVertex, patchedText ? patched.c_str() : vertexText.c_str());
        }
    }
    if (!fragmentText.empty())
        m_Shaders[kSlotFragment] = PrepareAndCompileFragmentShader(fragmentText, false);
    if (!geometryText.empty() && gles.hasGeometryShaders)
        m_Shaders[kSlotGeometry] = layer.CreateShader(kGlslStageGeometry, geometryText.c_str());
    if (gles.hasTessellation)
    {
        if (!tessControlText.empty())
            m_Shaders[kSlotTessControl] = layer.CreateShader(kGlslStageTessControl, tessControlText.c_str());
        if (!tessEvaluationText.empty())
            m_Shaders[kSlotTessEvaluation] = layer.CreateShader(kGlslStageTessEvaluation, tessEvaluationText.c_str());
    }

    bool compiled = true;
    // The stages are checked only after all of them have been handed to GL, which leaves a driver
    // free to compile them side by side. The loop does not stop at the first failure, so the log
    // shows the errors of each broken stage.
    for (int slot = kSlotVertex; slot < kSlotCount; ++slot)
    {
        if (m_Shaders[slot] == 0)
            continue;
        if (layer.CheckShader(m_Shaders[slot]))
            continue;
        if (slot == kSlotFragment && kGlslDriverHasBuggyCubeLod)
        {
            // The failed check has already deleted the first fragment shader, so its slot can be
            // filled again. The second attempt prepares the text in the other mode, and only if
            // that fails too does the program count as not compiled.
            m_Shaders[kSlotFragment] = PrepareAndCompileFragmentShader(fragmentText, true);
            if (layer.CheckShader(m_Shaders[kSlotFragment]))
                continue;
        }
        compiled = false;
    }
    // Stages that did compile stay in m_Shaders and are released by the destructor.
    if (!compiled)
        return false;

    uint32_t program =
        layer.CreateGraphicsProgram(m_Shaders[kSlotVertex], m_Shaders[kSlotTessControl], m_Shaders[kSlotTessEvaluation],
                                    m_Shaders[kSlotGeometry], m_Shaders[kSlotFragment]);
    // Attribute locations take effect at link time, so they are bound between attaching and
    // linking.
    if (!BindVertexAttributes(vertexText, bindings, program))
    {
        layer.DeleteProgram(program);
        m_Program = 0;
        return false;
    }
    layer.LinkProgram(program);
    if (!layer.CheckProgram(program))
    {
        // CheckProgram has deleted the program and written kNone into the local variable. The
        // member gets 0 instead, because the rest of the class tests for 0.
        m_Program = 0;
        return false;
    }
    m_Program = program;

    m_StagePresent[kSlotVertex] = 1;
    m_StagePresent[kSlotFragment] = 1;
    m_StagePresent[kSlotTessControl] = tessControlText.empty() ? 0 : 1;
    m_StagePresent[kSlotTessEvaluation] = tessEvaluationText.empty() ? 0 : 1;
    m_StagePresent[kSlotGeometry] = geometryText.empty() ? 0 : 1;
    // The patch size is fixed by the linked control stage, so it is read from GL once and kept for
    // MakeCurrent.
    if (m_StagePresent[kSlotTessControl] != 0)
        layer.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_StagePresent[kSlotGeometry] != 0)
    {
        GLint inputType = 0;
        layer.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &inputType);
        if (!GlslMapGeometryInput(inputType, m_GeometryInput))
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            layer.DeleteProgram(m_Program);
            // DeleteProgram leaves kNone in the member, which the zero tests elsewhere would take
            // for a usable program.
            m_Program = 0;
            return false;
        }
    }
    return true;
}

void GlslGpuProgramGLES::MakeCurrent() const
{
    GLCallLayerGLES& layer = *GetCurrentGLCallLayer();
    const bool tessellated = UsesTessellation();
    // When a live device state exists, the switch goes through it so that its record of the
    // current program stays in step with GL. The direct path below is for the case where there is
    // none.
    if (DeviceStateGLES* const state = GetLiveDeviceStateGLES())
    {
        state->SetProgram(layer, m_Program, tessellated, static_cast<uint32_t>(m_PatchVertices));
        return;
    }
    layer.UseProgram(m_Program, tessellated);
    if (tessellated && GetGraphicsCaps().gles.hasTessellation)
        layer.SetPatchVertices(static_cast<uint32_t>(m_PatchVertices));
}

void GlslGpuProgramGLES::QueryParameters(const uint32_t program, GpuProgramParamLayout& layout,
                                         SortedIntVector* const names)
{
    if (program == 0)
        return;
    // This binds m_Program and not the argument, so the two must be the same, as they are in the
    // constructor's call.
    MakeCurrent();
    ReflectGLSLProgram(program, layout, names);
    if (IsGfxDeviceAvailable())
    {
        GfxDevice& device = GetBackendGfxDevice();
        // Registering gives the device the name and size of each block; ApplyParameters later
        // looks its blocks up by these values.
        for (size_t i = 0; i < layout.GetConstantBufferCount(); ++i)
            device.RegisterConstantBuffer(layout.GetConstantBuffer(i).name, layout.GetConstantBuffer(i).size);
    }
    // Comes last, once the reflection has added everything to the layout.
    layout.MakeReady();
}

void GlslGpuProgramGLES::ApplyParameters(const GpuProgramParamLayout& layout, const uint8_t* const parameterBuffer,
                                         ConstantBuffersGLES* const constantBuffers)
{
    if (m_Program == 0)
        return;
    MakeCurrent();
    layout.EnsureReady();
    const GLFunctionsGLES& gl = GetCurrentGLCallLayer()->gl;
    const dynamic_array<GpuProgramValueParam>& params = layout.GetValueParams();

    const uint8_t* cursor = parameterBuffer;
    for (;;)
    {
        // An entry is an index word followed by its data. A vector takes 4 + 16 = 20 bytes however
        // many components it uses, and a matrix or array entry takes 4 + 64 = 68.
        const int32_t index = ReadGlslParamBuffer<int32_t>(cursor);
        if (index == GpuProgramParamLayout::kSectionEnd)
            break;
        // A buffer made for another layout: nothing after this is reliable.
        if (index < 0 || static_cast<size_t>(index) >= params.size())
            return;
        const GpuProgramValueParam& param = params[index];
        if (IsGlslVectorEntry(param))
        {
            // Four components follow the index, 4-byte aligned.
            const float* const value = reinterpret_cast<const float*>(cursor);
            cursor += 4 * sizeof(float);
            switch (param.columnCount)
            {
            case 1:
                m_UniformCache.Set1(param.baseType, param.location, value);
                break;
            case 2:
                m_UniformCache.Set2(param.baseType, param.location, value);
                break;
            case 3:
                m_UniformCache.Set3(param.baseType, param.location, value);
                break;
            case 4:
                m_UniformCache.Set4(param.baseType, param.location, value);
                break;
            default:
                break;
            }
            continue;
        }
        float matrix[16];
        std::memcpy(matrix, cursor, sizeof(matrix));
        cursor += sizeof(matrix);
        if (param.rowCount == 3 && param.columnCount == 3)
        {
            // Takes the upper left 3 x 3 part of a 4 x 4 matrix stored by columns. Elements 3, 7
            // and 11 and the whole last column are left out, because glUniformMatrix3fv expects
            // nine tightly packed floats.
            const float upperLeft[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                        matrix[6], matrix[8], matrix[9], matrix[10]};
            gl.glUniformMatrix3fv(param.location, 1, GL_FALSE, upperLeft);
        }
        else
        {
            gl.glUniformMatrix4fv(param.location, 1, GL_FALSE, matrix);
        }
    }

    // Uniform-block values go into the device's copies of the blocks, which
    // its next draw uploads; without a set their sections are passed over.
    for (size_t buffer = 0; buffer < layout.GetConstantBufferCount(); ++buffer)
    {
        const GpuProgramConstantBuffer& block = layout.GetConstantBuffer(buffer);
        // An entry of -1 means there is no set to write to. The section is still read to its end
        // mark, since the following sections start right after it.
        const int entry = constantBuffers != nullptr
                              ? constantBuffers->Find(static_cast<uint32_t>(block.name), block.bindIndex,
                                                      static_cast<uint32_t>(block.size))
                              : -1;
        for (;;)
        {
            const int32_t index = ReadGlslParamBuffer<int32_t>(cursor);
            if (index == GpuProgramParamLayout::kSectionEnd)
                break;
            if (index < 0 || static_cast<size_t>(index) >= block.valueParams.size())
                return;
            const GpuProgramValueParam& param = block.valueParams[index];
            if (entry >= 0)
                WriteGlslBlockValue(*constantBuffers, entry, param, cursor);
            // Advances whether or not the value was written; otherwise the next index would be
            // read from the middle of this entry.
            cursor += GlslValueEntrySize(param);
        }
    }

    if (IsGfxDeviceAvailable())
    {
        cursor = GpuProgramParamLayout::ApplyTextures(cursor, GetBackendGfxDevice(), kShaderFragment);
    }
    else
    {
        // Without a device the bindings are skipped by their count. A count of 3 moves the cursor
        // past three GfxTextureBinding records, and a negative count is taken as 0 so that the
        // cursor cannot move backwards.
        const int32_t count = ReadGlslParamBuffer<int32_t>(cursor);
        cursor += static_cast<size_t>(count > 0 ? count : 0) * sizeof(GfxTextureBinding);
    }

    const dynamic_array<GpuProgramBufferParam>& buffers = layout.GetBufferParams();
    for (;;)
    {
        const int32_t index = ReadGlslParamBuffer<int32_t>(cursor);
        if (index == GpuProgramParamLayout::kSectionEnd)
            break;
        // The handle is read before any test, so the cursor is already at the next entry when a
        // zero handle or a missing binder means that nothing is bound.
        const ComputeBufferID handle = ReadGlslParamBuffer<ComputeBufferID>(cursor);
        if (index < 0 || static_cast<size_t>(index) >= buffers.size())
            return;
        if (handle != 0 && gComputeBufferBinderGLES != nullptr)
        {
            const GpuProgramBufferParam& param = buffers[index];
            gComputeBufferBinderGLES(handle, param.bindPoint, param.counterBinding, param.counterOffset);
        }
    }
}

GpuProgram* CreateGlslGpuProgramGLES(const ShaderGpuProgramType, const char* const source,
                                     CreateGpuProgramOutput& output)
{
    // A null source becomes an empty view, which the constructor accepts as an empty program.
    return NewWithLabel<GlslGpuProgramGLES>(MemoryLabel::GfxDevice,
                                            source != nullptr ? std::string_view(source) : std::string_view(), output);
}

void RegisterGlslGpuProgramFactory()
{
    // Must run before GL programs are requested, since the factory is found through this
    // registration.
    RegisterGpuProgramFactory(kGfxBackendGL, &CreateGlslGpuProgramGLES);
}

void SetComputeBufferBinderGLES(const ComputeBufferBinderGLES binder)
{
    // Replaces any earlier binder; null turns the binding off again.
    gComputeBufferBinderGLES = binder;
}
