/*
 * Calls the engine's script-facing texture functions the way managed code reaches them: each test
 * looks an entry up by its registered name, casts it to a function pointer and passes a managed
 * wrapper bound to a native texture. Results are judged from the managed side (array lengths,
 * exception messages) and from the native side (captured log, loaded object count, the render
 * textures found by class). The fixture's set-up has to finish first, because the name lookup
 * depends on the calls registered there.
 */
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Support/LogCapture.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

namespace
{
// The texture calls through the real engine API image over textures of the
// object model.
class TextureBindingsTest : public RenderTextureFixture
{
protected:
    // The base fixture comes first so that the object model stands before the runtime starts.
    // Registering the internal calls has to precede any InternalCall lookup in a test body.
    void SetUp() override
    {
        RenderTextureFixture::SetUp();
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCalls();
    }

    // Ties a new managed object to an existing native texture by both instance ID and pointer. The
    // wrapper does not create a texture of its own, so the native one must be made first.
    DerozEngine::Texture2D* WrapperOf(Texture2D& texture)
    {
        DerozEngine::Texture2D* const wrapper = ManagedNew<DerozEngine::Texture2D>();
        BindTestWrapper(wrapper, texture.GetInstanceID(), &texture);
        return wrapper;
    }

    // Nothing checks Function against the registered native function, so the pointer type must
    // match its signature exactly, with the wrapper as first argument for instance methods. The
    // const_cast is needed because reinterpret_cast cannot drop the const of the looked-up
    // pointer.
    template <class Function>
    static Function InternalCall(const char* name)
    {
        return reinterpret_cast<Function>(const_cast<void*>(ManagedResolveInternalCall(name)));
    }
};

TEST_F(TextureBindingsTest, GetPixelsSizesAndRefusedBlocks)
{
    using GetPixels = System::Array* (*)(DerozEngine::Texture2D*, int, int, int, int, int);
    const GetPixels getPixels = InternalCall<GetPixels>("DerozEngine.Texture2D::GetPixels");
    DerozEngine::Texture2D* const texture = WrapperOf(MakePatterned(4, 4, TextureFormat::RGBA32));
    EXPECT_EQ(ScriptingArrayLength(getPixels(texture, 0, 0, 3, 2, 0)), 6);

    // A side of 0 or less, or more than 2^31 pixels: logged, an empty array.
    struct Block
    {
        int width, height;
    };
    // 65536 x 65536 is 2^32, which becomes 0 when cut to 32 bits, so the product has to be judged
    // in a wider type. Two sides of -65536 give the same positive product, so the sign of a side
    // must count on its own.
    for (const Block block : {Block{0, 2}, Block{3, -1}, Block{65536, 65536}, Block{-65536, -65536}})
    {
        // A new capture for each block, so a message logged for an earlier block cannot satisfy
        // the search for this one.
        LogCapture log;
        System::Array* const pixels = getPixels(texture, 0, 0, block.width, block.height, 0);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(ScriptingArrayLength(pixels), 0);
        EXPECT_NE(log.Text().find("GetPixels: invalid block size"), std::string::npos) << block.width;
    }
}

TEST_F(TextureBindingsTest, PixelCallsOnAnUnreadableTextureRaise)
{
    Texture2D& native = MakePatterned(2, 2, TextureFormat::RGBA32);
    native.SetName("Locked");
    // Readability is withdrawn only after MakePatterned has filled the pixels. The name is set
    // because the expected message quotes it.
    native.SetIsReadable(false);
    DerozEngine::Texture2D* const texture = WrapperOf(native);
    ColorRGBAf color{};
    System::Exception* const raised = RaisedManagedException(
        [&]
        {
            // This entry hands the colour back through its last argument, hence the void return
            // type in the cast.
            InternalCall<void (*)(DerozEngine::Texture2D*, int, int, ColorRGBAf*)>(
                "DerozEngine.Texture2D::INTERNAL_CALL_GetPixel")(texture, 0, 0, &color);
        });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised),
              "Texture 'Locked' is not readable, the texture memory can not be accessed from scripts. You can make "
              "the texture readable in the Texture Import Settings.");
}

TEST_F(TextureBindingsTest, ATextureOfInvalidSizeRaisesAndLeavesNoObject)
{
    // Counted before the call, so a native texture that stayed registered after the raise would
    // show up as one object more.
    const size_t before = Object::GetLoadedObjectCount();
    DerozEngine::Texture2D* const texture = ManagedNew<DerozEngine::Texture2D>();
    LogCapture log;
    System::Exception* const raised = RaisedManagedException(
        [&]
        {
            InternalCall<void (*)(DerozEngine::Texture2D*, int, int, int, bool, bool, void*)>(
                "DerozEngine.Texture2D::Internal_Create")(texture, 20000, 4, int(TextureFormat::RGBA32), false, false,
                                                          nullptr);
        });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "Failed to create texture because of invalid parameters.");
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
}
} // namespace

namespace
{
TEST_F(TextureBindingsTest, RenderTextureFormatsOutsideTheEnumRaise)
{
    const auto supports = InternalCall<bool (*)(int32_t)>("DerozEngine.SystemInfo::SupportsRenderTextureFormat");
    GetGraphicsCaps().supportsRenderTextures = true;
    // Entry 21 is switched on so that a true answer proves the format was accepted and looked up.
    // The loop then tries the values just beyond both ends: -1 below the first index and 22 right
    // after 21.
    GetGraphicsCaps().supportsRenderTextureFormat[21] = 1;
    EXPECT_TRUE(supports(21));
    for (const int32_t format : {-1, 22})
    {
        System::Exception* const raised = RaisedManagedException([&] { supports(format); });
        ASSERT_NE(raised, nullptr) << format;
        EXPECT_EQ(ManagedExceptionMessage(raised),
                  "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    }
}
} // namespace

namespace
{
// The depth bits a script asks for become the pool's depth code.
TEST_F(TextureBindingsTest, TemporaryRenderTexturesTakeTheDepthCodeOfTheirBits)
{
    using GetTemporary = System::Object* (*)(int, int, int, int, int, int);
    const auto getTemporary = InternalCall<GetTemporary>("DerozEngine.RenderTexture::GetTemporary");
    struct Case
    {
        int bits;
        int depthCode;
    };
    // The width doubles as the key by which the new texture is found again: 32, 64, 96, 128 and
    // 160 for the five cases.
    int width = 32;
    // Zero and negative bits mean no depth, code 0. A request for 1 bit gets code 1, the same as
    // 16, so small positive values are not dropped to none.
    for (const Case c : {Case{16, 1}, Case{24, 2}, Case{-1, 0}, Case{0, 0}, Case{1, 1}})
    {
        getTemporary(width, 16, c.bits, 0, 0, 1);
        // The managed return value is ignored. The native texture is found by listing the render
        // textures and picking the one with this pass's width.
        dynamic_array<Object*> textures(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(RenderTexture::kClassID, textures, false);
        // Stays null when no texture has the width, and the assertion below then ends the test
        // before the pointer is used.
        const RenderTexture* made = nullptr;
        for (Object* const texture : textures)
        {
            if (static_cast<const RenderTexture*>(texture)->GetDataWidth() == width)
                made = static_cast<const RenderTexture*>(texture);
        }
        ASSERT_NE(made, nullptr) << c.bits;
        EXPECT_EQ(made->GetDepthFormat(), c.depthCode) << c.bits;
        width += 32; // a new descriptor each time: nothing is reused
    }
}
} // namespace
