#pragma once

#include <string>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Canvas/GL/CanvasBatchDrawingGLES.h"
#include "Tests/Support/GoldenImage.h"

namespace DerozEngine
{
class Texture2D;
}

// A square screen of size x size pixels.
class UISquareScreen final : public ScreenManager
{
public:
    explicit UISquareScreen(const int size) : m_Size(size) {}
    int GetWidth() const override { return m_Size; }
    int GetHeight() const override { return m_Size; }

private:
    int m_Size;
};

// The texture classes, for the engine's built-in textures.
inline void RegisterUIOverlayTextureClasses()
{
    Texture2D::RegisterClassInfo();
    Cubemap::RegisterClassInfo();
    Texture3D::RegisterClassInfo();
}

// The engine's white texture answers the managed call, as in the player.
inline DerozEngine::Texture2D* UIOverlayEngineWhiteTexture()
{
    return static_cast<DerozEngine::Texture2D*>(GetOrCreateScriptingWrapper(GetWhiteTexture()));
}

// The GL device over Mesa's display, kept beside the managed scene, drawing
// an overlay canvas's batches on a square screen: canvas vertices are relative
// to the canvas's centre, and graphics draw their texture tinted by their
// vertex colour.
class UIOverlayDisplayGLES final : public CanvasBatchDrawingGLES<GfxDeviceGLESTestBase>
{
public:
    explicit UIOverlayDisplayGLES(const int size)
        : m_Size(size), m_ProgramText("#version 300 es\n"
                                      "#ifdef VERTEX\n"
                                      "in vec4 _glesVertex;\n"
                                      "in vec4 _glesColor;\n"
                                      "in vec2 _glesMultiTexCoord0;\n"
                                      "out vec4 color;\n"
                                      "out vec2 uv;\n"
                                      "void main() { color = _glesColor; uv = _glesMultiTexCoord0;\n"
                                      "  gl_Position = vec4(_glesVertex.xy / " +
                                      std::to_string(size / 2) +
                                      ".0, 0.0, 1.0); }\n"
                                      "#endif\n"
                                      "#ifdef FRAGMENT\n"
                                      "precision mediump float;\n"
                                      "uniform sampler2D _MainTex;\n"
                                      "in vec4 color;\n"
                                      "in vec2 uv;\n"
                                      "out vec4 fragColor;\n"
                                      "void main() { fragColor = texture(_MainTex, uv) * color; }\n"
                                      "#endif\n")
    {
    }

    void Start()
    {
        SetUp();
        SetMainDisplaySize(m_Size, m_Size);
        ASSERT_TRUE(CreateDevice());
        // The canvas's batch chain fills the main device's buffers.
        SetGfxDevice(device);
    }
    void Stop() { TearDown(); }
    void Draw(const UI::CanvasBatchData& data) { DrawBatches(data, m_Size, m_ProgramText.c_str()); }
    GoldenImage Read() { return ReadBack(m_Size); }

private:
    void TestBody() override {}

    int m_Size;
    std::string m_ProgramText;
};
