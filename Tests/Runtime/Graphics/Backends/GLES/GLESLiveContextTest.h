#pragma once

#include <gtest/gtest.h>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

// A real GL ES 3 context (Mesa's surfaceless display with llvmpipe; CTest sets
// LIBGL_ALWAYS_SOFTWARE=1) with a call layer initialised and reset on it.
class GLESLiveContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        ASSERT_TRUE(InitializeGLDisplay());
        context = CreateGLContext(GLContextParams(), nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(MakeGLContextCurrent(context));
        GLESLevel level = kGLESLevelES3;
        layer.Init(level);
        layer.ResetState(nullptr);
    }
    void TearDown() override
    {
        DestroyGLContext(context);
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
    }

    GLContext* context = nullptr;
    GLCallLayerGLES layer;
};
