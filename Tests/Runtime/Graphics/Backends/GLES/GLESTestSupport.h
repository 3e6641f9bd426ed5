#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLSpy.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

// Keeps the argument strings alive while they are the parsed command line.
class GLTestCommandLine
{
public:
    explicit GLTestCommandLine(std::vector<std::string> arguments) : m_Storage(std::move(arguments))
    {
        m_Storage.insert(m_Storage.begin(), "deroz-tests");
        for (std::string& argument : m_Storage)
            m_Pointers.push_back(argument.data());
        m_Pointers.push_back(nullptr);
        ParseCommandLineArguments(static_cast<int>(m_Storage.size()), m_Pointers.data());
    }
    ~GLTestCommandLine() { ParseCommandLineArguments(0, nullptr); }
    GLTestCommandLine(const GLTestCommandLine&) = delete;
    GLTestCommandLine& operator=(const GLTestCommandLine&) = delete;

private:
    std::vector<std::string> m_Storage;
    std::vector<char*> m_Pointers;
};

// A call layer over the GL spy: the spy answers like an ES 3.0 driver with
// 16 texture units and 16 attributes unless a test changes it before Init.
class SpyCallLayerTest : public ::testing::Test
{
protected:
    SpyCallLayerTest()
    {
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        spy.integers = {{GL_MAJOR_VERSION, 3},
                        {GL_MINOR_VERSION, 0},
                        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16},
                        {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16},
                        {GL_MAX_VERTEX_ATTRIBS, 16},
                        {GL_MAX_UNIFORM_BUFFER_BINDINGS, 24},
                        {GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 4},
                        {GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 8},
                        {GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 1},
                        {GL_MAX_SAMPLES, 4},
                        {GL_MAX_TEXTURE_SIZE, 4096},
                        {GL_MAX_CUBE_MAP_TEXTURE_SIZE, 4096},
                        {GL_MAX_COLOR_ATTACHMENTS, 4},
                        {GL_RED_BITS, 8},
                        {GL_GREEN_BITS, 8},
                        {GL_BLUE_BITS, 8}};
    }
    ~SpyCallLayerTest() override
    {
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
    }

    // Init at the level, then (with reset) the state reset; the spy's call
    // list is emptied afterwards. Returns the level Init settled on.
    GLESLevel InitLayer(GLESLevel level, const bool reset = true)
    {
        layer.Init(level);
        if (reset)
            layer.ResetState(nullptr);
        spy.ClearCalls();
        return level;
    }

    GLSpyScope scope;
    GLSpy& spy = scope.spy;
    GLCallLayerGLES layer;
};
