/*
 * Walks the active resources of a linked program through GL's query calls and turns them into
 * entries of a GpuProgramParamLayout. Uniform blocks and atomic counter buffers are read first,
 * because the uniform loop that follows needs the counter bindings. The loop sorts each uniform by
 * its GL type into vector, matrix, sampler, image or counter, and sets counters aside in a list.
 * The storage-block pass comes last and joins those counters to their blocks by interned name. The
 * walk also changes the program: it assigns block bindings and sampler units, so it has to run
 * after linking and before drawing.
 */
#include "Runtime/Graphics/Backends/GLES/GlslReflectionGLES.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/ShaderTextSections.h"

namespace
{
// Elements past this count get no parameter: an array of 120 logs an error and yields elements 0
// to 98.
constexpr int32_t kMaxReflectedArraySize = 99;
// At least this much room for a name GL reports.
constexpr GLint kMinReflectedNameBuffer = 1024;

// Both names are compared and returned whole, index and field included, so each light of the table
// needs its own row.
struct GlslBuiltinUniformName
{
    const char* glslName;
    const char* engineName;
};

// The fixed-function light table of hand-written GLSL.
constexpr GlslBuiltinUniformName kGlslBuiltinUniformNames[] = {
    {"_glesLightSource[0].diffuse", "deroz_LightColor0"},
    {"_glesLightSource[1].diffuse", "deroz_LightColor1"},
    {"_glesLightSource[2].diffuse", "deroz_LightColor2"},
    {"_glesLightSource[3].diffuse", "deroz_LightColor3"},
    {"_glesLightSource[0].position", "deroz_LightPosition0"},
    {"_glesLightSource[1].position", "deroz_LightPosition1"},
    {"_glesLightSource[2].position", "deroz_LightPosition2"},
    {"_glesLightSource[3].position", "deroz_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "deroz_SpotDirection0"},
    {"_glesLightSource[1].spotDirection", "deroz_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "deroz_SpotDirection2"},
    {"_glesLightSource[3].spotDirection", "deroz_SpotDirection3"},
    {"_glesLightSource[0].atten", "deroz_LightAtten0"},
    {"_glesLightSource[1].atten", "deroz_LightAtten1"},
    {"_glesLightSource[2].atten", "deroz_LightAtten2"},
    {"_glesLightSource[3].atten", "deroz_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

// Cut off the front of a sampler's name, so "hlslcc_zcmp_ShadowMap" is entered as "_ShadowMap".
constexpr const char kShadowCompareSamplerPrefix[] = "hlslcc_zcmp";

// What a scalar or vector GL type becomes in the layout. Matrices have a branch of their own in
// ReflectGLSLProgram and do not belong here.
struct GlslValueType
{
    GLenum type;
    int32_t baseType;
    int32_t columns;
};

// A type found neither here nor in the matrix, sampler, image or counter branches is passed over
// without a parameter or an error.
constexpr GlslValueType kGlslValueTypes[] = {
    {GL_FLOAT, kGpuProgramBaseFloat, 1},
    {GL_FLOAT_VEC2, kGpuProgramBaseFloat, 2},
    {GL_FLOAT_VEC3, kGpuProgramBaseFloat, 3},
    {GL_FLOAT_VEC4, kGpuProgramBaseFloat, 4},
    {GL_INT, kGpuProgramBaseInt, 1},
    {GL_INT_VEC2, kGpuProgramBaseInt, 2},
    {GL_INT_VEC3, kGpuProgramBaseInt, 3},
    {GL_INT_VEC4, kGpuProgramBaseInt, 4},
    {GL_BOOL, kGpuProgramBaseBool, 1},
    {GL_BOOL_VEC2, kGpuProgramBaseBool, 2},
    {GL_BOOL_VEC3, kGpuProgramBaseBool, 3},
    {GL_BOOL_VEC4, kGpuProgramBaseBool, 4},
    {GL_UNSIGNED_INT, kGpuProgramBaseUInt, 1},
    {GL_UNSIGNED_INT_VEC2, kGpuProgramBaseUInt, 2},
    {GL_UNSIGNED_INT_VEC3, kGpuProgramBaseUInt, 3},
    {GL_UNSIGNED_INT_VEC4, kGpuProgramBaseUInt, 4},
};

struct GlslSamplerType
{
    GLenum type;
    int32_t dimension;
};

// Plain, shadow and integer samplers of one shape share a dimension; the layout is not told which
// of them the shader declared.
constexpr GlslSamplerType kGlslSamplerTypes[] = {
    {GL_SAMPLER_2D, kTexDim2D},
    {GL_SAMPLER_2D_SHADOW, kTexDim2D},
    {GL_INT_SAMPLER_2D, kTexDim2D},
    {GL_UNSIGNED_INT_SAMPLER_2D, kTexDim2D},
    {GL_SAMPLER_3D, kTexDim3D},
    {GL_INT_SAMPLER_3D, kTexDim3D},
    {GL_UNSIGNED_INT_SAMPLER_3D, kTexDim3D},
    {GL_SAMPLER_CUBE, kTexDimCube},
    {GL_SAMPLER_CUBE_SHADOW, kTexDimCube},
    {GL_INT_SAMPLER_CUBE, kTexDimCube},
    {GL_UNSIGNED_INT_SAMPLER_CUBE, kTexDimCube},
};

// Membership is all that counts here: the unit of an image is read from the program, and its shape
// is not recorded.
constexpr GLenum kGlslImageTypes[] = {
    GL_IMAGE_2D,
    GL_IMAGE_3D,
    GL_IMAGE_CUBE,
    GL_IMAGE_2D_ARRAY,
    GL_INT_IMAGE_2D,
    GL_INT_IMAGE_3D,
    GL_INT_IMAGE_CUBE,
    GL_INT_IMAGE_2D_ARRAY,
    GL_UNSIGNED_INT_IMAGE_2D,
    GL_UNSIGNED_INT_IMAGE_3D,
    GL_UNSIGNED_INT_IMAGE_CUBE,
    GL_UNSIGNED_INT_IMAGE_2D_ARRAY,
};

// Null means "not a scalar or vector" and sends the caller on to its next type test, so it is not
// an error.
const GlslValueType* FindGlslValueType(const GLenum type)
{
    for (const GlslValueType& entry : kGlslValueTypes)
    {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

// kTexDimNone doubles as "not a sampler", so no row of the table may use it as a dimension.
int32_t FindGlslSamplerDimension(const GLenum type)
{
    for (const GlslSamplerType& entry : kGlslSamplerTypes)
    {
        if (entry.type == type)
            return entry.dimension;
    }
    return kTexDimNone;
}

bool IsGlslImageType(const GLenum type)
{
    for (const GLenum image : kGlslImageTypes)
    {
        if (image == type)
            return true;
    }
    return false;
}

// An atomic counter seen among the uniforms, waiting for its storage block.
struct GlslCounterRecord
{
    // Interned name of the counter with its "_counter" suffix removed, which makes it equal to the
    // interned name of the block it belongs to.
    int32_t name;
    // Buffer binding of the counter, or -1 when its counter buffer could not be looked up.
    int32_t counterBinding;
    // Byte offset of the counter inside its counter buffer.
    int32_t offset;
};

// A storage block by binding; name -1 for bindings no block uses.
struct GlslStorageBlockRecord
{
    int32_t name;
    int32_t counterBinding;
    int32_t offset;
};

// Storage-block bindings are indices of the table below.
constexpr GLint kMaxReflectedStorageBinding = GpuProgramParamLayout::kMaxBufferBindPoint;

// Builds both spellings of an array element: "color" and 3 give "color[3]" with brackets, the form
// GL looks up, and "color3" without, the form the layout stores.
TempString GlslElementName(const std::string_view base, const int32_t element, const bool brackets)
{
    TempString name(base);
    char digits[16];
    std::snprintf(digits, sizeof(digits), brackets ? "[%d]" : "%d", element);
    name.append(digits);
    return name;
}

// GL leaves the output alone when a query fails, so a failure reads as 0 and the loops over counts
// do nothing.
GLint GlslProgramInteger(const GLFunctionsGLES& gl, const uint32_t program, const GLenum parameter)
{
    GLint value = 0;
    gl.glGetProgramiv(program, parameter, &value);
    return value;
}

// Starts from -1 instead of 0, because 0 is a valid binding or buffer index and a failed query
// must not look like one.
GLint GlslResourceInteger(const GLFunctionsGLES& gl, const uint32_t program, const GLenum interface, const GLuint index,
                          const GLenum property)
{
    GLint value = -1;
    gl.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
    return value;
}

// Enters each active block under its index and binds it to the binding point of the same number.
// The name buffer is sized once for the longest name and reused for all blocks.
void ReflectGlslUniformBlocks(const GLFunctionsGLES& gl, const uint32_t program, GpuProgramParamLayout& layout)
{
    const GLint count = GlslProgramInteger(gl, program, GL_ACTIVE_UNIFORM_BLOCKS);
    const GLint nameSize =
        std::max(GlslProgramInteger(gl, program, GL_ACTIVE_UNIFORM_BLOCK_MAX_NAME_LENGTH), kMinReflectedNameBuffer);
    dynamic_array<char> name(static_cast<size_t>(nameSize), '\0', MemoryLabel::TempAlloc);
    layout.ClearConstantBuffers(count > 0 ? static_cast<size_t>(count) : 0);
    for (GLint block = 0; block < count; ++block)
    {
        GLsizei length = 0;
        gl.glGetActiveUniformBlockName(program, block, nameSize, &length, name.data());
        GLint size = 0;
        gl.glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        layout.AddConstantBuffer(FastPropertyName::InternName(name.data()), size, block);
        // Makes binding point and block index equal, so the index stored in the layout above
        // serves as both. This replaces a binding given in the shader text.
        gl.glUniformBlockBinding(program, block, block);
    }
}

void ReflectGlslCounterBuffers(const GLFunctionsGLES& gl, const uint32_t program, GpuProgramParamLayout& layout)
{
    GLint count = 0;
    gl.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
    if (count <= 0)
        return;
    layout.ClearCounterBindings();
    // Bindings are appended in buffer order, so a position in the layout's list equals GL's atomic
    // counter buffer index. The uniform loop indexes the list with exactly that number.
    for (GLint index = 0; index < count; ++index)
        layout.AddCounterBinding(GlslResourceInteger(gl, program, GL_ATOMIC_COUNTER_BUFFER, index, GL_BUFFER_BINDING));
}

// Gathers the blocks into a table indexed by binding, then adds them in ascending binding order,
// whatever order GL lists them in. If two blocks share a binding, the one listed later replaces
// the earlier one. Counters that match a block are taken out of the list; those left over are
// added at the end.
void ReflectGlslStorageBlocks(const GLFunctionsGLES& gl, const uint32_t program, GpuProgramParamLayout& layout,
                              dynamic_array<GlslCounterRecord>& counters, SortedIntVector* const names)
{
    GLint count = 0;
    gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    GLint nameSize = 0;
    gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_MAX_NAME_LENGTH, &nameSize);
    nameSize = std::max(nameSize, kMinReflectedNameBuffer);
    dynamic_array<char> name(static_cast<size_t>(nameSize), '\0', MemoryLabel::TempAlloc);

    dynamic_array<GlslStorageBlockRecord> blocks(MemoryLabel::TempAlloc);
    for (GLint index = 0; index < count; ++index)
    {
        GLsizei length = 0;
        gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, index, nameSize, &length, name.data());
        const GLint binding = GlslResourceInteger(gl, program, GL_SHADER_STORAGE_BLOCK, index, GL_BUFFER_BINDING);
        // A block without a binding, or with one beyond the table's limit, is dropped here. The
        // test also bounds how far the table below can grow.
        if (binding < 0 || binding > kMaxReflectedStorageBinding)
            continue;
        GlslStorageBlockRecord record{FastPropertyName::InternName(name.data()), -1, 0};
        for (size_t counter = 0; counter < counters.size(); ++counter)
        {
            // Names are interned, so comparing indices compares the texts. The match is erased,
            // and whatever remains after the loop is a counter without a block.
            if (counters[counter].name == record.name)
            {
                record.counterBinding = counters[counter].counterBinding;
                record.offset = counters[counter].offset;
                counters.erase(counters.begin() + counter);
                break;
            }
        }
        // Grows just far enough and marks the gaps: blocks at bindings 0 and 3 give four entries,
        // of which 1 and 2 keep name -1 and are skipped below.
        if (blocks.size() <= static_cast<size_t>(binding))
            blocks.resize_initialized(static_cast<size_t>(binding) + 1, GlslStorageBlockRecord{-1, -1, -1});
        blocks[binding] = record;
    }

    for (size_t binding = 0; binding < blocks.size(); ++binding)
    {
        const GlslStorageBlockRecord& block = blocks[binding];
        if (block.name == -1)
            continue;
        FastPropertyName property;
        property.index = block.name;
        layout.AddBufferParam(static_cast<int32_t>(binding), property.GetName(), names, block.counterBinding,
                              block.offset);
    }
    // A counter without its block has no bind point: appended, not placed.
    for (const GlslCounterRecord& counter : counters)
    {
        FastPropertyName property;
        property.index = counter.name;
        layout.AddBufferParam(-1, property.GetName(), names, counter.counterBinding, counter.offset);
    }
}
} // namespace

// The result points either into the static table or into the argument itself, just past the
// prefix. In the second case it lives no longer than the caller's string and follows later edits
// of it.
const char* MapBuiltinUniformName(const char* const name)
{
    for (const GlslBuiltinUniformName& entry : kGlslBuiltinUniformNames)
    {
        if (std::strcmp(entry.glslName, name) == 0)
            return entry.engineName;
    }
    // sizeof counts the terminator, so one is taken off to compare the visible characters alone.
    constexpr size_t prefixLength = sizeof(kShadowCompareSamplerPrefix) - 1;
    if (std::strncmp(name, kShadowCompareSamplerPrefix, prefixLength) == 0)
        return name + prefixLength;
    return nullptr;
}

// For "color[0]" with 3 elements the record holds the name "color0" and bracketAt 5, so the base
// is "color". The layout then gets "color" with 0 columns, followed by "color0", "color1" and
// "color2".
void AddVectorUniform(GpuProgramParamLayout& layout, const int32_t baseType, const uint32_t program,
                      const int32_t columns, const GlslUniformRecord& uniform, SortedIntVector* const names)
{
    if (uniform.arraySize <= 1)
    {
        layout.AddVectorParam(uniform.location, baseType, columns, uniform.propertyName, uniform.blockIndex, names);
        return;
    }
    const GLFunctionsGLES& gl = GetCurrentGLCallLayer()->gl;
    const TempString base(std::string_view(*uniform.name).substr(0, uniform.bracketAt));
    // GL accepts an array's name without an index as its first element. The answer is -1 for a
    // member of a uniform block, where the byte offset in the record is used instead.
    const GLint baseLocation = gl.glGetUniformLocation(program, base.c_str());
    layout.AddVectorParam(baseLocation >= 0 ? baseLocation : uniform.location, baseType, 0, base.c_str(),
                          uniform.blockIndex, names);
    // Outside a block each element's location is asked for by name instead of being counted up
    // from the base. Inside one, an array at offset 32 puts element 3 at 32 + 16 * 3 = 80.
    for (int32_t element = 0; element < uniform.arraySize; ++element)
    {
        // Inside a block the location is the byte offset; elements are
        // 16 bytes apart.
        const GLint location = baseLocation < 0
                                   ? uniform.location + 16 * element
                                   : gl.glGetUniformLocation(program, GlslElementName(base, element, true).c_str());
        layout.AddVectorParam(location, baseType, columns, GlslElementName(base, element, false).c_str(),
                              uniform.blockIndex, names);
    }
}

// Differs from the vector case in adding no entry for the bare base name: an array "bones" of 2
// gives just "bones0" and "bones1".
void AddMatrixUniform(GpuProgramParamLayout& layout, const uint32_t program, const int32_t rows, const int32_t columns,
                      const GlslUniformRecord& uniform, SortedIntVector* const names)
{
    if (uniform.arraySize < 2)
    {
        layout.AddMatrixParam(uniform.location, kGpuProgramBaseFloat, uniform.propertyName, rows, columns,
                              uniform.blockIndex, names);
        return;
    }
    const GLFunctionsGLES& gl = GetCurrentGLCallLayer()->gl;
    const std::string_view base = std::string_view(*uniform.name).substr(0, uniform.bracketAt);
    for (int32_t element = 0; element < uniform.arraySize; ++element)
    {
        const GLint location = gl.glGetUniformLocation(program, GlslElementName(base, element, true).c_str());
        layout.AddMatrixParam(location, kGpuProgramBaseFloat, GlslElementName(base, element, false).c_str(), rows,
                              columns, uniform.blockIndex, names);
    }
}

void ReflectGLSLProgram(const uint32_t program, GpuProgramParamLayout& layout, SortedIntVector* const names)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool hasUniformBuffers = caps.gles.hasUniformBuffers;
    const bool hasComputeShaders = caps.hasComputeShaders;
    const GLFunctionsGLES& gl = GetCurrentGLCallLayer()->gl;

    if (hasUniformBuffers)
        ReflectGlslUniformBlocks(gl, program, layout);
    if (hasComputeShaders)
        ReflectGlslCounterBuffers(gl, program, layout);

    // Filled by the uniform loop and used up by the storage-block pass at the end.
    dynamic_array<GlslCounterRecord> counters(MemoryLabel::TempAlloc);
    const GLint uniformCount = GlslProgramInteger(gl, program, GL_ACTIVE_UNIFORMS);
    const GLint nameSize =
        std::max(GlslProgramInteger(gl, program, GL_ACTIVE_UNIFORM_MAX_LENGTH), kMinReflectedNameBuffer);
    dynamic_array<char> nameBuffer(static_cast<size_t>(nameSize), '\0', MemoryLabel::TempAlloc);
    TempString name;
    for (GLint index = 0; index < uniformCount; ++index)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, index, nameSize, &length, &arraySize, &type, nameBuffer.data());
        // Keeps the copy inside the buffer, with room for the terminator, whatever length the
        // driver reports.
        length = std::clamp<GLsizei>(length, 0, nameSize - 1);
        name.assign(nameBuffer.data(), static_cast<size_t>(length));
        if (name.starts_with("gl_"))
            continue;

        // GL answers -1 for members of uniform blocks and for atomic counters, since neither is
        // set through a location. From here on the variable holds their byte offset instead.
        GLint location = gl.glGetUniformLocation(program, name.c_str());
        GLint blockIndex = -1;
        if (location == -1 && hasUniformBuffers)
        {
            const GLuint uniformIndex = static_cast<GLuint>(index);
            gl.glGetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_OFFSET, &location);
            gl.glGetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            // An atomic counter lies in no uniform block, so the free field takes the index of its
            // counter buffer. An ordinary uniform answers -1 here too and stays outside any block.
            if (blockIndex < 0 && hasComputeShaders)
                blockIndex = GlslResourceInteger(gl, program, GL_UNIFORM, uniformIndex, GL_ATOMIC_COUNTER_BUFFER_INDEX);
        }
        // Decided on the GLSL name, before an array's "[0]" is turned into "0".
        const char* const builtinName = MapBuiltinUniformName(name.c_str());

        size_t bracketAt = name.size();
        bool bracketed = false;
        if (IsArrayUniformName(name.c_str(), name.size(), arraySize, &bracketed))
        {
            if (arraySize > kMaxReflectedArraySize)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                arraySize = kMaxReflectedArraySize;
            }
            if (bracketed)
            {
                // "color[0]" has 8 characters, so bracketAt becomes 5 and the name "color0". The
                // string must not grow here, as builtinName may point into it; the new text is two
                // characters shorter.
                bracketAt = name.size() - 3;
                name.resize(bracketAt);
                name.push_back('0');
            }
        }
        // Holds pointers into name, which the next round of the loop overwrites, so the record is
        // good for this one uniform.
        const GlslUniformRecord uniform{
            location, arraySize, blockIndex, builtinName != nullptr ? builtinName : name.c_str(), &name, bracketAt};

        if (const GlslValueType* const valueType = FindGlslValueType(type))
        {
            AddVectorUniform(layout, valueType->baseType, program, valueType->columns, uniform, names);
        }
        else if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4)
        {
            const int32_t size = type == GL_FLOAT_MAT3 ? 3 : 4;
            AddMatrixUniform(layout, program, size, size, uniform, names);
        }
        else if (const int32_t dimension = FindGlslSamplerDimension(type); dimension != kTexDimNone)
        {
            // The number of textures entered so far is the next free unit: the first sampler gets
            // 0, the second 1. Texture parameters must therefore not be added to this layout from
            // elsewhere in between.
            const int32_t unit = static_cast<int32_t>(layout.GetTextureParams().size());
            gl.glUniform1i(location, unit);
            layout.AddTextureParam(uniform.propertyName, unit, -1, dimension, names);
        }
        else if (IsGlslImageType(type))
        {
            // Unlike a sampler's unit, an image's unit is not assigned but read back from the
            // program, which has it from the shader's binding.
            GLint unit = 0;
            gl.glGetUniformiv(program, location, &unit);
            layout.AddImageParam(FastPropertyName::InternName(name.c_str()), unit);
        }
        else if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER && hasComputeShaders)
        {
            constexpr std::string_view kCounterSuffix = "_counter";
            // The suffix has 8 characters, so 9 demands at least one character in front of it; a
            // uniform named just "_counter" would leave an empty block name.
            if (name.size() >= 9 && name.ends_with(kCounterSuffix))
            {
                name.resize(name.size() - kCounterSuffix.size());
                const dynamic_array<int32_t>& bindings = layout.GetCounterBindings();
                // For a counter blockIndex is a counter buffer index. With bindings 2 and 5 in the
                // list, index 1 gives 5; an index outside the list gives -1.
                const int32_t counterBinding =
                    blockIndex >= 0 && static_cast<size_t>(blockIndex) < bindings.size() ? bindings[blockIndex] : -1;
                counters.push_back(
                    GlslCounterRecord{FastPropertyName::InternName(name.c_str()), counterBinding, location});
            }
        }
    }

    // Has to follow the loop, because a storage block takes its counter from the list the loop has
    // filled.
    if (hasComputeShaders)
        ReflectGlslStorageBlocks(gl, program, layout, counters, names);
}
