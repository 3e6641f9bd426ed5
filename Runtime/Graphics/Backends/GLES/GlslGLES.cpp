// Shader and program objects of the call layer.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"

namespace
{
// Two values mean that there is no object: 0, which GL returns when creation fails, and kNone,
// which the delete methods write into the caller's variable.
bool IsGlslObjectName(const uint32_t name)
{
    return name != 0 && name != GLCallLayerGLES::kNone;
}
} // namespace

// The compile result is not looked at here; CheckShader asks for it later. No length is passed to
// GL, so the source must end with a null character.
uint32_t GLCallLayerGLES::CreateShader(const uint32_t stage, const char* const source) const
{
    const GLuint shader = gl.glCreateShader(GetGLShaderStage(stage));
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// On failure the shader is logged and deleted, and the caller's variable becomes kNone. A caller
// must not go on using the old name after a false result.
bool GLCallLayerGLES::CheckShader(uint32_t& shader) const
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;

    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength <= 0)
    {
        ErrorString("GLSL compilation failed, no infolog provided");
    }
    else
    {
        // The extra zero-filled byte keeps the text terminated whatever the driver writes.
        dynamic_array<char> infoLog(static_cast<size_t>(logLength) + 1, '\0', MemoryLabel::TempAlloc);
        gl.glGetShaderInfoLog(shader, logLength, nullptr, infoLog.data());
        GLint sourceLength = 0;
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength >= 1)
        {
            dynamic_array<char> sourceText(static_cast<size_t>(sourceLength) + 1, '\0', MemoryLabel::TempAlloc);
            gl.glGetShaderSource(shader, sourceLength, nullptr, sourceText.data());
            GLint shaderType = 0;
            // Only the shader's name is known here, so the stage for the message is read back from
            // GL.
            gl.glGetShaderiv(shader, GL_SHADER_TYPE, &shaderType);
            ConsolePrintf("-------- Shader compilation failed\n");
            ConsolePrintLongText(sourceText.data(), -1);
            ConsolePrintf("-------- failed compiling:\n");
            ConsolePrintf("%s\n", GetGLShaderStageName(GetShaderStageFromGL(static_cast<uint32_t>(shaderType))));
            // The compiler's own words name the line at fault.
            ErrorString(FormatString("-------- GLSL compile error: %s", infoLog.data()));
        }
    }
    DeleteShader(shader);
    return false;
}

void GLCallLayerGLES::DeleteShader(uint32_t& shader) const
{
    if (!IsGlslObjectName(shader))
        return;
    gl.glDeleteShader(shader);
    shader = kNone;
}

uint32_t GLCallLayerGLES::CreateProgram() const
{
    return gl.glCreateProgram();
}

// Attaches the stages but does not link, because attribute locations must be bound between the two
// steps. Stages given as 0 are left out; kNone is not filtered, so shaders that failed CheckShader
// must not be passed.
uint32_t GLCallLayerGLES::CreateGraphicsProgram(const uint32_t vertex, const uint32_t tessControl,
                                                const uint32_t tessEvaluation, const uint32_t geometry,
                                                const uint32_t fragment) const
{
    const GLuint program = gl.glCreateProgram();
    for (const uint32_t shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

uint32_t GLCallLayerGLES::CreateComputeProgram(const uint32_t compute) const
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, compute);
    // A compute program has no vertex attributes to bind, so it can be linked at once. The caller
    // still has to run CheckProgram.
    gl.glLinkProgram(program);
    return program;
}

void GLCallLayerGLES::LinkProgram(const uint32_t program) const
{
    gl.glLinkProgram(program);
}

// Works like CheckShader: a failed program is logged and deleted, and the variable becomes kNone.
bool GLCallLayerGLES::CheckProgram(uint32_t& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;

    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        dynamic_array<char> infoLog(static_cast<size_t>(logLength) + 1, '\0', MemoryLabel::TempAlloc);
        gl.glGetProgramInfoLog(program, logLength, nullptr, infoLog.data());
        ErrorString(FormatString("-------- GLSL link error: %s\n\n", infoLog.data()));
    }
    else
    {
        ErrorString("-------- GLSL link failed, no info log provided.");
    }
    DeleteProgram(program);
    return false;
}

void GLCallLayerGLES::DeleteProgram(uint32_t& program)
{
    if (!IsGlslObjectName(program))
        return;
    // GL keeps a deleted program alive while it is in use, so it is unbound first. Clearing
    // m_Program also prevents a later program with the same reused name from looking already
    // bound.
    if (m_Program == program)
    {
        m_Program = 0;
        m_ProgramUsesTessellation = 0;
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kNone;
}
