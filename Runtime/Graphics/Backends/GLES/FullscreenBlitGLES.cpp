/*
 * Copies a texture into the current render target by drawing one oversized triangle with a small
 * program whose source is put together at run time. Prepare has to succeed first: it builds the
 * program for an alpha mode and sRGB choice on first use, keeps it and selects it for the draws
 * that follow. DrawFull and DrawRect only work out which part of the texture to show and pass it
 * to Draw, which uses the selected program. All programs share one vertex buffer, one index buffer
 * and one set of device states.
 */
#include "Runtime/Graphics/Backends/GLES/FullscreenBlitGLES.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// One triangle over the whole viewport: x, y, u, v per vertex; u and v run
// 0-1 over the visible part.
const float kBlitVertices[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kBlitIndices[3] = {0, 1, 2};

const char* BlitVersionLine(const GLESLevel level)
{
    if (level >= kGLESLevelGLCore32)
        return "#version 150";
    if (level >= kGLESLevelES3)
        return "#version 300 es";
    return "";
}

// Lets one shader body serve every level. DECLARE_FRAG_COLOR is left undefined for ES2, where
// gl_FragColor is built in, and the fragment text tests for it with #ifdef.
const char* BlitMacroBlock(const GLESLevel level)
{
    if (level == kGLESLevelES2)
        return "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
               "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
    return "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
           "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n"
           "#define SAMPLE_TEXTURE_2D texture\n";
}

// Gives 0 to 3: opaque, alpha, sRGB opaque, sRGB with alpha. Every non-zero alpha mode shares a
// variant, so the shader text must not tell such modes apart.
int BlitVariantIndex(const int alphaMode, const bool srgb)
{
    return (srgb ? 2 : 0) + (alphaMode != 0 ? 1 : 0);
}
} // namespace

// The version line has to stay first, since GLSL allows only blanks and comments before it. The
// uniform holds the offset in xy and the scale in zw: with offset 0.25 and scale 0.5, the visible
// 0-1 range samples 0.25 to 0.75.
EngineString GetFullscreenBlitVertexText(const GLESLevel level)
{
    return EngineString(FormatString("%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\n"
                                     "uniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\nvoid main()\n{\n"
                                     "    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                                     "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n",
                                     BlitVersionLine(level), BlitMacroBlock(level)));
}

EngineString GetFullscreenBlitFragmentText(const GLESLevel level, const int alphaMode, const bool srgb)
{
    // step picks the straight segment below 0.00313 and the power curve from there on, per
    // channel: 0.002 becomes about 0.026, and 0.5 becomes about 0.735.
    const char* const function =
        srgb ? "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), "
               "step(vec3(0.003130), c));\n}\n"
             : "";
    const char* output = nullptr;
    // Alpha is never sRGB-encoded. With alpha mode 0 the output alpha is forced to 1, whatever the
    // texture holds.
    if (srgb)
        output = alphaMode != 0 ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)";
    else
        output = alphaMode != 0 ? "c" : "vec4(c.rgb, 1.0)";
    return EngineString(FormatString("%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n"
                                     "#ifdef DECLARE_FRAG_COLOR\n    DECLARE_FRAG_COLOR;\n#endif\n"
                                     "uniform sampler2D tex;\n%svoid main()\n{\n"
                                     "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n",
                                     BlitVersionLine(level), BlitMacroBlock(level), function, output));
}

// On false the earlier selection stays in place, so the caller must skip the draw or it would run
// with the previously selected program.
bool FullscreenBlitGLES::Prepare(GLCallLayerGLES& callLayer, GfxDevice& device, const int alphaMode, const bool srgb)
{
    const int index = BlitVariantIndex(alphaMode, srgb);
    Variant& variant = m_Variants[index];
    // A failed variant is remembered, so a broken shader is compiled and logged once and not on
    // every call.
    if (variant.program == 0 && !variant.failed)
    {
        const GLESLevel level = GetGraphicsCaps().gles.level;
        uint32_t vertexShader = callLayer.CreateShader(0, GetFullscreenBlitVertexText(level).c_str());
        uint32_t fragmentShader =
            callLayer.CreateShader(4, GetFullscreenBlitFragmentText(level, alphaMode, srgb).c_str());
        // Both checks run so that each failing stage is reported.
        const bool vertexCompiled = callLayer.CheckShader(vertexShader);
        const bool fragmentCompiled = callLayer.CheckShader(fragmentShader);
        uint32_t program = 0;
        if (vertexCompiled && fragmentCompiled)
        {
            program = callLayer.CreateGraphicsProgram(vertexShader, 0, 0, 0, fragmentShader);
            // Attribute locations take effect only at link time, so this has to precede
            // LinkProgram. Draw feeds the vertices through attribute 0.
            callLayer.gl.glBindAttribLocation(program, 0, "vertex");
            callLayer.LinkProgram(program);
            if (!callLayer.CheckProgram(program))
                program = 0;
        }
        // Runs on success and failure alike, as neither outcome needs the shader objects any more.
        callLayer.DeleteShader(vertexShader);
        callLayer.DeleteShader(fragmentShader);
        if (program == 0)
        {
            ErrorString("Fullscreen blit: the copy program failed to build; nothing is drawn with it");
            variant.failed = true;
            return false;
        }
        variant.program = program;
        // Looked up once, after linking; the locations hold until the program is linked again.
        variant.textureLocation = callLayer.gl.glGetUniformLocation(program, "tex");
        variant.scaleOffsetLocation = callLayer.gl.glGetUniformLocation(program, "uvOffsetAndScale");
    }
    if (variant.program == 0)
        return false;
    m_Selected = index;

    if (m_VertexBuffer == 0)
        m_VertexBuffer = callLayer.CreateBuffer(kGLBufferArray, sizeof(kBlitVertices), kBlitVertices, GL_STATIC_DRAW);
    if (m_IndexBuffer == 0)
        m_IndexBuffer =
            callLayer.CreateBuffer(kGLBufferElementArray, sizeof(kBlitIndices), kBlitIndices, GL_STATIC_DRAW);
    // The depth state stands for all four, which are created together. Depth testing always passes
    // and writes nothing, and culling is off, so neither old depth values nor winding can drop the
    // triangle.
    if (m_DepthState == nullptr)
    {
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncAlways;
        m_DepthState = device.CreateDepthState(depth);
        m_StencilState = device.CreateStencilState(GfxStencilState());
        m_BlendState = device.CreateBlendState(GfxBlendState());
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        m_RasterState = device.CreateRasterState(raster);
    }
    return true;
}

// Fills the current viewport, and the scissor still applies. The program, texture and device
// states set here stay set afterwards; only the element buffer is unbound.
void FullscreenBlitGLES::Draw(GLCallLayerGLES& callLayer, DeviceStateGLES& state, GfxDevice& device,
                              const TextureID texture, const float scaleOffset[4])
{
    ErrorAndReturnIf(m_Selected < 0, "Fullscreen blit: drawn before a program was prepared");
    const Variant& variant = m_Variants[m_Selected];
    // Must come before the uniform calls, because glUniform writes to the program in use.
    state.SetProgram(callLayer, variant.program, false, 0);
    callLayer.SetVertexAttrib(0, m_VertexBuffer, kGLAttribFloat, 4, kGLVertexFloat, 0, nullptr);
    callLayer.BindElementArrayBuffer(m_IndexBuffer);
    state.SetTexture(callLayer, GetGLTextureName(texture), kTexDim2D, 0, kSamplerNone);
    // The sampler uniform takes a texture unit number, not a texture name.
    callLayer.gl.glUniform1i(variant.textureLocation, 0);
    callLayer.gl.glUniform4fv(variant.scaleOffsetLocation, 1, scaleOffset);
    device.SetBlendState(m_BlendState);
    device.SetDepthState(m_DepthState);
    device.SetStencilState(m_StencilState, 0);
    device.SetRasterState(m_RasterState);
    callLayer.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    callLayer.BindElementArrayBuffer(0);
}

void FullscreenBlitGLES::DrawFull(GLCallLayerGLES& callLayer, DeviceStateGLES& state, GfxDevice& device,
                                  const TextureID texture)
{
    const float scaleOffset[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Draw(callLayer, state, device, texture, scaleOffset);
}

// Draws a source rectangle, given in texels, into the destination, then restores the viewport and
// scissor. The source sizes are divisors and must not be zero.
void FullscreenBlitGLES::DrawRect(GLCallLayerGLES& callLayer, DeviceStateGLES& state, GfxDevice& device,
                                  const int sourceWidth, const int sourceHeight, const TextureID texture, const float x,
                                  const float y, const float width, const float height, const RectInt& destination)
{
    const float sw = static_cast<float>(sourceWidth);
    const float sh = static_cast<float>(sourceHeight);
    // For a 1024 by 512 source, the rectangle at 256, 128 sized 512 by 256 gives offset 0.25, 0.25
    // and scale 0.5, 0.5.
    const float scaleOffset[4] = {x / sw, y / sh, width / sw, height / sh};
    const bool scissorEnabled = device.IsScissorEnabled();
    const RectInt scissor = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    device.SetViewport(destination);
    // A scissor left on by earlier drawing would clip the copy.
    device.DisableScissor();
    Draw(callLayer, state, device, texture, scaleOffset);
    device.SetViewport(viewport);
    // The rectangle is set again only if scissoring was on, so a disabled scissor stays disabled.
    if (scissorEnabled)
        device.SetScissorRect(scissor);
}

// Needs the context that owns these objects to be current. Variants that were never built are
// passed on with program 0.
void FullscreenBlitGLES::Release(GLCallLayerGLES& callLayer)
{
    for (Variant& variant : m_Variants)
        callLayer.DeleteProgram(variant.program);
    callLayer.DeleteBuffer(m_VertexBuffer);
    callLayer.DeleteBuffer(m_IndexBuffer);
    Forget();
}

// Resets every member without deleting any GL object, which suits a lost context whose names mean
// nothing now. The next Prepare builds everything again, and Draw must wait for it.
void FullscreenBlitGLES::Forget()
{
    *this = FullscreenBlitGLES();
}
