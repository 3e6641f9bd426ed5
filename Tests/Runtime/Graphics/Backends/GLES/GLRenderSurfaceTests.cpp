/*
 * Checks how render surfaces get their storage, how the current render target is grabbed into a
 * texture and how it is read back, judged by the GL calls a spy records and not by pixels. A test
 * calls Start with a GL ES level, then overrides capability flags, makes surfaces with Surface,
 * makes one of them current with RenderInto and runs the function under test. RenderInto also
 * drops the calls recorded so far, so the expectations that follow see only the grab or the
 * readback. Capability overrides come after Start, because Start initialises the layer and its
 * limits.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfacesGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

// Render-surface storage, grabs and readback over the GL spy.
class GLRenderSurfaceTest : public SpyCallLayerTest
{
protected:
    // Builds the layer first, then the context on it, then the surface device from the context's
    // framebuffer cache; each step needs the one before. The calls are cleared last so that setup
    // traffic does not count in a test.
    void Start(const GLESLevel level)
    {
        InitLayer(level);
        CreateDeviceTextureMap();
        context = std::make_unique<ContextDataGLES>(layer);
        context->framebufferCache.InitBackBuffer(nullptr, nullptr, 0);
        surfaceDevice =
            std::make_unique<SurfaceDeviceGLES>(SurfaceDeviceGLES{layer, context->framebufferCache, device, state});
        spy.ClearCalls();
    }
    // Texture records are looked up by id and are not held by the fixture, so they are erased
    // here; otherwise a later test using the same id would find this one's record.
    ~GLRenderSurfaceTest() override
    {
        for (const TextureID id : textureIds)
            EraseGLTextureRecord(id);
    }

    // Makes a 64x32 2D colour surface with its storage. Id 0 gives it a renderbuffer, any other id
    // a texture recorded under that id. The returned pointer stays valid when more surfaces are
    // added, because the vector holds owning pointers and growth moves only those.
    RenderSurfaceGLES* Surface(const TextureID id, const GLFormatIndex format, const int32_t samples = 1,
                               const int32_t flags = 0)
    {
        RenderSurfaceGLES& surface = *surfaces.emplace_back(std::make_unique<RenderSurfaceGLES>());
        surface = {};
        surface.flags = flags;
        surface.textureID = id;
        surface.width = 64;
        surface.height = 32;
        surface.samples = samples;
        surface.dimension = kTexDim2D;
        surface.colorSurface = true;
        // With id 0 there is no texture id to erase at the end.
        if (id != 0)
            textureIds.push_back(id);
        CreateColorSurfaceGLES(*surfaceDevice, &surface, format);
        return &surface;
    }
    // Makes the surface the current colour target without a depth surface. The flush comes before
    // the clear so that the framebuffer work of the switch stays out of the calls a test counts.
    void RenderInto(RenderSurfaceGLES* surface)
    {
        context->framebufferCache.SetRenderTargets(MakeRenderTargetSetup(surface, nullptr));
        context->framebufferCache.FlushPending();
        spy.ClearCalls();
    }

    RecordingGfxDevice device;
    // The barrier test takes its write stamps from the counter in here.
    DeviceStateGLES state;
    std::unique_ptr<ContextDataGLES> context;
    // Declared after the context, so it is destroyed before the context whose framebuffer cache it
    // was built from.
    std::unique_ptr<SurfaceDeviceGLES> surfaceDevice;
    std::vector<std::unique_ptr<RenderSurfaceGLES>> surfaces;
    std::vector<TextureID> textureIds;
};

// A request for 8 samples against a limit of 4 must end as 4, both in the surface and in the GL
// call. A depth and stencil format without packed support must get a second renderbuffer for
// stencil.
TEST_F(GLRenderSurfaceTest, SampleCountsAreCappedAndSeparateStencilIsMadeWithoutPackedDepthStencil)
{
    // Has to be set before Start, which reads the limit into the capabilities, as the assertion on
    // maxAASamples confirms.
    spy.integers[GL_MAX_SAMPLES] = 4;
    Start(kGLESLevelES3);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultisampleRenderbuffers = true;
    // The slot is filled by hand with the spy's fake so that the multisampled allocation is
    // recorded.
    layer.gl.glRenderbufferStorageMultisample =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(GLSpy::FakeOf("glRenderbufferStorageMultisample"));
    ASSERT_EQ(caps.gles.maxAASamples, 4);
    const RenderSurfaceGLES* const color = Surface(0, kGLFormatRGBA8, 8);
    EXPECT_EQ(color->samples, 4);
    EXPECT_TRUE(spy.Called("glRenderbufferStorageMultisample", {GL_RENDERBUFFER, 4, GL_RGBA8, 64, 32}));
    // A colour format has no stencil part, so no second renderbuffer is made.
    EXPECT_EQ(color->secondRenderbuffer, 0u);

    caps.hasDepthStencilAttachment = true;
    caps.gles.hasPackedDepthStencil = false;
    caps.hasStencil = true;
    spy.ClearCalls();
    const RenderSurfaceGLES* const depth = Surface(0, kGLFormatDepth24Stencil8);
    EXPECT_NE(depth->secondRenderbuffer, 0u);
    EXPECT_TRUE(spy.Called("glRenderbufferStorage", {GL_RENDERBUFFER, GL_STENCIL_INDEX8, 64, 32}));

    // Texture surfaces get a texture and bilinear clamped sampling.
    spy.ClearCalls();
    const RenderSurfaceGLES* const texture = Surface(40, kGLFormatRGBA8);
    EXPECT_NE(GetGLTextureName(texture->textureID), 0u);
    EXPECT_EQ(texture->renderbuffer, 0u);
    EXPECT_TRUE(spy.Called("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
}

// Walks the choice of grab path. RGBA8 into R8 is a plain copy; RGBA8 into RG16F is a copy on
// desktop GL, a blit at ES, and is refused with a log message when blits are off as well.
TEST_F(GLRenderSurfaceTest, GrabsCopyWhenTheChannelsAllowElseBlitElseRefuse)
{
    Start(kGLESLevelES3);
    GraphicsCaps& caps = GetGraphicsCaps();
    // Single-sampled targets: no resolve comes first (multisampled grabs run
    // on a real context).
    caps.hasMultisampleRenderbuffers = false;
    struct Case
    {
        const char* name;
        GLFormatIndex destination;
        bool desktop;
        bool blit;
        // Null means that none of the three checked calls may happen.
        const char* glCall;
    };
    const Case cases[] = {
        {"RGBA8 to R8 at ES", kGLFormatR8, false, true, "glCopyTexSubImage2D"},
        {"RGBA8 to RG16F on desktop GL", kGLFormatRG16F, true, true, "glCopyTexSubImage2D"},
        {"RGBA8 to RG16F at ES", kGLFormatRG16F, false, true, "glBlitFramebuffer"},
        {"RGBA8 to RG16F without blits", kGLFormatRG16F, false, false, nullptr},
    };
    RenderSurfaceGLES* const source = Surface(0, kGLFormatRGBA8);
    // Each destination takes a fresh id, 50 to 53 for the table and 54 for the copy after it, so
    // no case meets another's texture record.
    TextureID next = 50;
    for (const Case& c : cases)
    {
        RenderSurfaceGLES* const destination = Surface(next++, c.destination);
        // Comes after the destination is made, so the calls of its allocation are cleared too.
        RenderInto(source);
        caps.gles.isDesktop = c.desktop;
        caps.gles.hasBlitFramebuffer = c.blit;
        LogCapture capture;
        GrabIntoRenderTextureGLES(*surfaceDevice, destination, 4, 2, 16, 8);
        // Exactly the expected call happens once and the other two not at all. No row expects
        // glReadPixels, so a fallback to reading back would fail here.
        for (const char* call : {"glCopyTexSubImage2D", "glBlitFramebuffer", "glReadPixels"})
            EXPECT_EQ(spy.Count(call), c.glCall != nullptr && std::string(call) == c.glCall ? 1u : 0u)
                << c.name << ": " << call;
        if (c.glCall == nullptr)
        {
            EXPECT_NE(capture.Text().find("Unsupported render texture format :20"), std::string::npos) << c.name;
        }
    }

    // A copy lands at the destination's origin from the rectangle.
    RenderSurfaceGLES* const destination = Surface(next++, kGLFormatR8);
    RenderInto(source);
    caps.gles.isDesktop = false;
    GrabIntoRenderTextureGLES(*surfaceDevice, destination, 4, 2, 16, 8);
    // After the target and level 0 come the destination offset 0, 0, then the source corner 4, 2
    // and the size 16 by 8.
    EXPECT_TRUE(spy.Called("glCopyTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 4, 2, 16, 8}));
    // ... into the destination's texture, bound on the active unit.
    EXPECT_EQ(layer.GetBoundTexture(layer.GetActiveTextureUnit()), GetGLTextureName(destination->textureID));

    // A back-buffer destination is ignored.
    spy.ClearCalls();
    // The same surface was just accepted as a destination, so only this flag can account for the
    // missing calls.
    destination->backBuffer = true;
    GrabIntoRenderTextureGLES(*surfaceDevice, destination, 0, 0, 4, 4);
    EXPECT_EQ(spy.calls.size(), 0u);
}

// An RGBA32 image matches what GL delivers, so the read goes straight into the caller's memory. An
// RGB24 image has 3 bytes per pixel against 4, so the read must go to other memory first.
TEST_F(GLRenderSurfaceTest, ReadbackReadsStraightOnlyWhenTheLayoutsAgree)
{
    Start(kGLESLevelES2);
    GetGraphicsCaps().gles.hasImplementationReadFormat = false;
    RenderSurfaceGLES* const source = Surface(0, kGLFormatRGBA8);
    std::vector<uint8_t> rgb(64 * 32 * 3, 0);
    RenderInto(source);
    ASSERT_TRUE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 3, TextureFormat::RGB24, rgb.data()), 0, 0, 64,
                                  32, 0, 0));
    std::vector<GLSpyCall> reads = spy.CallsNamed("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    // The indices follow the parameters of glReadPixels: 4 is the format, 5 the type and 6 the
    // destination pointer.
    EXPECT_EQ(reads[0].args[4], static_cast<uint64_t>(GL_RGBA));
    EXPECT_EQ(reads[0].args[5], static_cast<uint64_t>(GL_UNSIGNED_BYTE));
    EXPECT_NE(reads[0].args[6], reinterpret_cast<uint64_t>(rgb.data()));

    std::vector<uint8_t> rgba(64 * 32 * 4, 0);
    spy.ClearCalls();
    ASSERT_TRUE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 4, TextureFormat::RGBA32, rgba.data()), 0, 0,
                                  64, 32, 0, 0));
    reads = spy.CallsNamed("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].args[6], reinterpret_cast<uint64_t>(rgba.data()));

    // Unsupported image formats and regions outside the image read nothing.
    spy.ClearCalls();
    LogCapture capture;
    EXPECT_FALSE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 4, TextureFormat::BGRA32, rgba.data()), 0, 0,
                                   64, 32, 0, 0));
    // The copy would start at column 1 and be 64 wide, so it would end at column 65 of a 64 wide
    // image.
    EXPECT_FALSE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 4, TextureFormat::RGBA32, rgba.data()), 0, 0,
                                   64, 32, 1, 0));
    EXPECT_EQ(spy.Count("glReadPixels"), 0u);
}

// A texture written by a compute dispatch needs a memory barrier before its next use, and the kind
// depends on that use: texture update, pixel buffer or framebuffer. Each path is run to show that
// one write leads to its barrier once and that a repeat adds none.
TEST_F(GLRenderSurfaceTest, GrabsBarrierTexturesADispatchWroteOnceAtTheirPlaces)
{
    Start(kGLESLevelES31);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultisampleRenderbuffers = false;
    caps.gles.isDesktop = false;
    // With blits off, a grab that cannot copy falls to the glReadPixels path tested below.
    caps.gles.hasBlitFramebuffer = false;
    // Imitates a dispatch by stamping the texture's record with the current counter and moving the
    // counter on. The surface must have a texture, since the record is used without a check.
    const auto writtenByDispatch = [&](const RenderSurfaceGLES* surface)
    { FindGLTextureRecord(surface->textureID)->lastComputeWrite = state.writeCounter++; };
    const auto barriers = [&] { return spy.CallsNamed("glMemoryBarrier"); };
    // Position of the first call with that name, or the number of calls when there is none. A
    // missing barrier therefore fails the less-than checks.
    const auto index = [&](const char* name)
    {
        for (size_t i = 0; i < spy.calls.size(); ++i)
            if (spy.calls[i].name == name)
                return i;
        return spy.calls.size();
    };

    // The copy: the update barrier once the texture is bound, none the second time.
    RenderSurfaceGLES* const source = Surface(0, kGLFormatRGBA8);
    RenderSurfaceGLES* const destination = Surface(70, kGLFormatR8);
    writtenByDispatch(destination);
    RenderInto(source);
    GrabIntoRenderTextureGLES(*surfaceDevice, destination, 0, 0, 16, 8);
    ASSERT_EQ(barriers().size(), 1u);
    EXPECT_EQ(barriers()[0].args[0], GetGLMemoryBarrierBit(kBarrierTextureUpdate));
    EXPECT_EQ(layer.GetBoundTexture(layer.GetActiveTextureUnit()), GetGLTextureName(destination->textureID));
    EXPECT_LT(index("glMemoryBarrier"), index("glCopyTexSubImage2D"));
    // Rendering again clears the recorded calls, so the count below belongs to the second grab
    // alone.
    RenderInto(source);
    GrabIntoRenderTextureGLES(*surfaceDevice, destination, 0, 0, 16, 8);
    EXPECT_EQ(barriers().size(), 0u) << "no dispatch wrote it since";

    // A texture no dispatch wrote gets none.
    RenderSurfaceGLES* const untouched = Surface(71, kGLFormatR8);
    RenderInto(source);
    GrabIntoRenderTextureGLES(*surfaceDevice, untouched, 0, 0, 16, 8);
    EXPECT_EQ(barriers().size(), 0u);

    // The read-back path: the pixel-buffer barrier before glReadPixels.
    RenderSurfaceGLES* const narrow = Surface(0, kGLFormatR8);
    RenderSurfaceGLES* const wide = Surface(72, kGLFormatRGBA8);
    writtenByDispatch(wide);
    RenderInto(narrow);
    GrabIntoRenderTextureGLES(*surfaceDevice, wide, 0, 0, 16, 8);
    std::vector<uint64_t> bits;
    for (const GLSpyCall& call : barriers())
        bits.push_back(call.args[0]);
    // Comparing whole lists checks the order as well as the number of barriers.
    EXPECT_EQ(bits, (std::vector<uint64_t>{GetGLMemoryBarrierBit(kBarrierTextureUpdate),
                                           GetGLMemoryBarrierBit(kBarrierPixelBuffer)}));
    EXPECT_LT(index("glMemoryBarrier"), index("glReadPixels"));

    // A multisampled source resolved into the texture: the framebuffer barrier once.
    spy.integers[GL_MAX_SAMPLES] = 4;
    // Multisampling is turned on only now, so the surfaces above stayed single-sampled and no
    // resolve came into their grabs.
    caps.hasMultisampleRenderbuffers = true;
    caps.gles.maxAASamples = 4;
    layer.gl.glRenderbufferStorageMultisample =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(GLSpy::FakeOf("glRenderbufferStorageMultisample"));
    RenderSurfaceGLES* const multisampled = Surface(0, kGLFormatRGBA8, 4);
    RenderSurfaceGLES* const resolved = Surface(73, kGLFormatRGBA8);
    writtenByDispatch(resolved);
    RenderInto(multisampled);
    GrabIntoRenderTextureGLES(*surfaceDevice, resolved, 0, 0, 64, 32);
    ASSERT_EQ(barriers().size(), 1u);
    EXPECT_EQ(barriers()[0].args[0], GetGLMemoryBarrierBit(kBarrierFramebuffer));
    RenderInto(multisampled);
    GrabIntoRenderTextureGLES(*surfaceDevice, resolved, 0, 0, 64, 32);
    EXPECT_EQ(barriers().size(), 0u);
}

namespace
{
// The results are static because the provider is installed as a plain function pointer, with no
// object passed along.
struct ProvidedStorage
{
    static inline int calls = 0;
    static inline bool answer = true;
    static inline uint32_t texture = 0;
    static bool Provide(const uint32_t glTexture, TextureDimension, GLFormatIndex, const int32_t width,
                        const int32_t height, int32_t)
    {
        ++calls;
        texture = glTexture;
        // Also declines any size but the 64x32 that Surface asks for, so wrong dimensions would
        // show up as an allocation in the first row.
        return answer && width == 64 && height == 32;
    }
};
} // namespace

// The provider is asked only when one is installed and the surface carries the flag. If it
// declines, the surface allocates its own storage as usual.
TEST_F(GLRenderSurfaceTest, OutsideStorageComesFromTheProviderWhenOneSuppliesIt)
{
    Start(kGLESLevelES3);
    // Either call counts as an allocation, whichever one the texture path picks.
    const auto allocations = [&] { return spy.Count("glTexStorage2D") + spy.Count("glTexImage2D"); };
    struct Case
    {
        const char* name;
        bool installed;
        bool answer;
        int32_t flags;
        bool allocates;
    };
    TextureID next = 90;
    for (const Case c :
         {Case{"supplied", true, true, kSurfaceProvidedStorage, false},
          Case{"provider says no", true, false, kSurfaceProvidedStorage, true},
          Case{"no provider", false, true, kSurfaceProvidedStorage, true}, Case{"flag not set", true, true, 0, true}})
    {
        SetOutsideTextureStorageProvider(c.installed ? &ProvidedStorage::Provide : nullptr);
        ProvidedStorage::calls = 0;
        ProvidedStorage::answer = c.answer;
        spy.ClearCalls();
        const RenderSurfaceGLES* const surface = Surface(next++, kGLFormatRGBA8, 1, c.flags);
        EXPECT_EQ(allocations() > 0, c.allocates) << c.name;
        EXPECT_EQ(ProvidedStorage::calls, c.installed && c.flags != 0 ? 1 : 0) << c.name;
        // Without a call in this row, the static still holds the texture name of an earlier row.
        if (ProvidedStorage::calls > 0)
        {
            EXPECT_EQ(ProvidedStorage::texture, GetGLTextureName(surface->textureID)) << c.name;
        }
        EXPECT_TRUE(spy.Called("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR})) << c.name;
    }
    // The provider outlives the fixture, so it is removed for the tests that follow.
    SetOutsideTextureStorageProvider(nullptr);
}
