// One presented 1280 x 720 frame of a display rendering at 640 x 360 with 4x
// multisampling (resolve, copy to the screen buffer, discards), through the
// display surface code against the same GL work issued directly, on
// llvmpipe. Both wait for the GL work (glFinish) so the figures are the
// frame's whole cost.

#include <GLES3/gl3.h>

#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurfaceGLES.h"
#include "Platform/GLContext/GLContext.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceFactoryGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "bench/Support/RatioReporter.h"

namespace
{
// Builds one engine display and times its present() next to a hand-written sequence of GL calls.
// GetDisplayBench sets up the device, window and surface on first use, and both benchmarks call it
// and make the surface's context current, so they share one GL context and any state left in it.
// Each iteration fills the multisampled target with a clear and then brings the picture to the
// screen-sized buffer. main prints the two timings as a ratio, so a change to the work on one side
// has to be matched on the other.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kTargetWidth = 640;
constexpr int kTargetHeight = 360;

// Handed to the engine as a callback. The same 3 goes to SetGLESMasterContext and
// GetDisplaySurfaceAPI in GetDisplayBench, so change them together.
int SelectedES3ForBench()
{
    return 3;
}

struct DisplayBench
{
    // Doubles as the "already built" flag: GetDisplayBench returns early once it is set.
    GfxDevice* device = nullptr;
    UIWindow* window = nullptr;
    UIView* view = nullptr;
    DerozDisplaySurfaceGLES* surface = nullptr;
};

// Runs its set-up on the first call only; later calls return the same static object. The device
// comes first because the master context is read from whatever context is current after its
// creation, and the surface comes last because it needs the window and view.
DisplayBench& GetDisplayBench()
{
    static DisplayBench bench;
    if (bench.device != nullptr)
        return bench;
    FastPropertyName::InitializeNameTable();
    SetMainDisplaySize(16, 16);
    RegisterGfxDeviceGLES();
    // Must precede CreateGfxDevice if the device is to be created with this choice of API.
    SetSelectedRenderingAPIQuery(&SelectedES3ForBench);
    bench.device = CreateGfxDevice(0);
    SetGLESMasterContext(GetCurrentGLContext(), 3);
    SetDisplaySurfaceAPIOverride(GetDisplaySurfaceAPI(3), 3);
    InitRenderingGLES();
    DeviceProfile profile = GetDefaultDeviceProfile();
    profile.screenWidth = kScreenWidth;
    profile.screenHeight = kScreenHeight;
    profile.screenScale = 1.0;
    SetDeviceProfile(profile);
    bench.window = NewWithLabel<UIWindow>(MemoryLabel::Default, CGRect{{0, 0}, {kScreenWidth, kScreenHeight}});
    bench.view = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {kScreenWidth, kScreenHeight}});
    bench.window->addSubview(bench.view);
    DisplayConnection* const main = DisplayManager::Instance()->mainDisplay();
    main->createWithWindowAndView(bench.window, bench.view);
    main->recreateSurface(RenderingSurfaceParams{4, kTargetWidth, kTargetHeight, 0, 0, 0});
    // Fetched after recreateSurface so that the pointer belongs to the surface with the 4-sample
    // 640 x 360 target. The cast is unchecked and relies on the GLES surface API selected above.
    bench.surface = static_cast<DerozDisplaySurfaceGLES*>(main->surface());
    return bench;
}

// Stands in for rendering a scene. The direct benchmark repeats the same calls with the same
// colour, so both frames start with equal work.
void ClearMultisampleTarget(const DerozDisplaySurfaceGLES& surface)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface.msaaFramebuffer);
    glViewport(0, 0, kTargetWidth, kTargetHeight);
    glClearColor(0.2F, 0.4F, 0.6F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void BM_DisplayPresentThroughSurfaces(benchmark::State& state)
{
    DisplayBench& bench = GetDisplayBench();
    MakeGLContextCurrent(bench.surface->context);
    bench.device->SetActiveContext(GetCurrentEAGLContext());
    for (auto _ : state)
    {
        ClearMultisampleTarget(*bench.surface);
        // The clear changed the framebuffer binding, viewport and clear colour by raw GL calls
        // that did not pass through the device, so state the device remembers may no longer match
        // the context.
        bench.device->InvalidateState();
        DisplayManager::Instance()->present();
        glFinish();
    }
}
BENCHMARK(BM_DisplayPresentThroughSurfaces)->Unit(benchmark::kMicrosecond);

// The direct peer: the resolve, the copy with a textured triangle, the
// discards and the flush, on framebuffers of its own.
struct DirectObjects
{
    GLuint msaaFramebuffer = 0, msaaRenderbuffer = 0, depthRenderbuffer = 0;
    GLuint targetFramebuffer = 0, targetTexture = 0;
    GLuint systemFramebuffer = 0, systemRenderbuffer = 0;
    GLuint program = 0;
    GLuint vertexArray = 0;
};

// The caller owns the returned shader and deletes it once the program is linked.
GLuint CompileDirectShader(const GLenum type, const char* const text)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

DirectObjects MakeDirectObjects()
{
    DirectObjects objects;
    glGenRenderbuffers(1, &objects.msaaRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, objects.msaaRenderbuffer);
    // Colour and depth-stencil must have the same sample count, here 4, or the framebuffer is
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kTargetWidth, kTargetHeight);
    glGenRenderbuffers(1, &objects.depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, objects.depthRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, kTargetWidth, kTargetHeight);
    glGenFramebuffers(1, &objects.msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, objects.msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, objects.msaaRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, objects.depthRenderbuffer);

    glGenTextures(1, &objects.targetTexture);
    glBindTexture(GL_TEXTURE_2D, objects.targetTexture);
    // The default minifying filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // RGBA with unsigned bytes is stored as RGBA8, the format of the multisampled colour buffer. A
    // multisample resolve in ES 3.0 fails if the two formats differ.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTargetWidth, kTargetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &objects.targetFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, objects.targetFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, objects.targetTexture, 0);

    glGenRenderbuffers(1, &objects.systemRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, objects.systemRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreenWidth, kScreenHeight);
    glGenFramebuffers(1, &objects.systemFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, objects.systemFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, objects.systemRenderbuffer);

    // Makes one oversized triangle from the vertex index, with no vertex buffer. Indices 0, 1 and
    // 2 give p = (0,0), (2,0) and (0,2), hence positions (-1,-1), (3,-1) and (-1,3). The visible
    // square lies inside it, and uv runs from 0 to 1 across that square.
    const GLuint vertex = CompileDirectShader(
        GL_VERTEX_SHADER, "#version 300 es\nout vec2 uv;\nvoid main() {\n"
                          "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
                          "  uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n}\n");
    const GLuint fragment =
        CompileDirectShader(GL_FRAGMENT_SHADER, "#version 300 es\nprecision mediump float;\nin vec2 uv;\n"
                                                "uniform sampler2D tex;\nout vec4 color;\n"
                                                "void main() { color = vec4(texture(tex, uv).rgb, 1.0); }\n");
    objects.program = glCreateProgram();
    glAttachShader(objects.program, vertex);
    glAttachShader(objects.program, fragment);
    glLinkProgram(objects.program);
    // The shaders stay alive while attached to the program, so they can be deleted here.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glGenVertexArrays(1, &objects.vertexArray);
    return objects;
}

void BM_DisplayPresentDirectGL(benchmark::State& state)
{
    DisplayBench& bench = GetDisplayBench();
    MakeGLContextCurrent(bench.surface->context);
    // Made once, because the library may call this function several times while it settles the
    // iteration count. The context must already be current: framebuffers and vertex arrays belong
    // to one context and are not shared.
    static const DirectObjects objects = MakeDirectObjects();
    const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    for (auto _ : state)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.msaaFramebuffer);
        glViewport(0, 0, kTargetWidth, kTargetHeight);
        glClearColor(0.2F, 0.4F, 0.6F, 1.0F);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        glBindFramebuffer(GL_READ_FRAMEBUFFER, objects.msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.targetFramebuffer);
        // Only colour is resolved, so depth and stencil can be dropped before the blit.
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
        // A multisample resolve needs identical source and destination rectangles; the enlargement
        // to screen size is left to the triangle below.
        glBlitFramebuffer(0, 0, kTargetWidth, kTargetHeight, 0, 0, kTargetWidth, kTargetHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);

        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.systemFramebuffer);
        glViewport(0, 0, kScreenWidth, kScreenHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(objects.program);
        glBindVertexArray(objects.vertexArray);
        // The sampler uniform is never set and keeps its initial value 0, which is this texture
        // unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, objects.targetTexture);
        glDrawArrays(GL_TRIANGLES, 0, 3);

        // The multisampled framebuffer is still bound for reading. Its contents can go, as the
        // next iteration clears all three buffers.
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 3, all);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.targetFramebuffer);
        // Must follow the draw that samples this texture. The framebuffer has no depth or stencil,
        // and GL ignores attachments that do not exist.
        glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 3, all);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.systemFramebuffer);
        // all + 1 skips the colour entry, so the finished picture is kept.
        glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 2, all + 1);
        glBindRenderbuffer(GL_RENDERBUFFER, objects.systemRenderbuffer);
        glFlush();
        glFinish();
    }
}
BENCHMARK(BM_DisplayPresentDirectGL)->Unit(benchmark::kMicrosecond);
} // namespace

// The strings given to PrintRatio are the names of the functions registered with BENCHMARK, so
// renaming one means changing both places.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Presented 1280x720 frame, 640x360 4x target (surface code vs direct GL)",
                        "BM_DisplayPresentThroughSurfaces", "BM_DisplayPresentDirectGL");
    benchmark::Shutdown();
    return 0;
}
