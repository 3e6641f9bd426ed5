/*
 * Calls the managed Sprite and DataUtility methods on wrappers built by hand around native
 * sprites, and compares the results with what was stored natively. Each test changes the native
 * sprite directly and reads it back through its wrapper, so a value has to cross the bindings to
 * be seen.
 */
#include <cstring>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Graphics/Sprites/SpriteBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
// The managed Sprite and Sprites.DataUtility over real sprites through the
// engine's sprite bindings.
class SpriteBindingTest : public SpriteFixture
{
protected:
    // Runs once before the first test of the suite; the wrappers need the runtime, the image and
    // the bindings in place.
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterSpriteBindings();
    }

    // Fills the new managed object by byte offset: the 4-byte instance ID at 16 and the native
    // pointer at 24. The offsets must follow the managed object's layout. The wrapper holds a bare
    // address, so the sprite has to outlive its use.
    static DerozEngine::Sprite* WrapperOf(Sprite& sprite)
    {
        DerozEngine::Sprite* const wrapper = ManagedNew<DerozEngine::Sprite>();
        const int32_t instanceID = sprite.GetInstanceID();
        Object* const native = &sprite;
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
        return wrapper;
    }
};

TEST_F(SpriteBindingTest, StoredValuesReadThroughTheWrapper)
{
    Sprite& sprite = Make<Sprite>();
    sprite.SetRect(Rectf(4.0f, 8.0f, 32.0f, 16.0f));
    sprite.SetBorder(Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    sprite.SetPixelsToUnits(50.0f);
    DerozEngine::Sprite* const wrapper = WrapperOf(sprite);

    const DerozEngine::Rect rect = wrapper->get_rect();
    EXPECT_EQ(4.0f, rect.m_XMin);
    EXPECT_EQ(16.0f, rect.m_Height);
    EXPECT_EQ(50.0f, wrapper->get_pixelsPerUnit());
    const DerozEngine::Vector4 border = wrapper->get_border();
    EXPECT_EQ(3.0f, border.z);
    // Left + right, bottom + top.
    const DerozEngine::Vector2 minSize = DerozEngine::Sprites::DataUtility::GetMinSize(wrapper);
    // Border (1, 2, 3, 4) is left, bottom, right, top: 1 + 3 = 4 across and 2 + 4 = 6 up.
    EXPECT_EQ(4.0f, minSize.x);
    EXPECT_EQ(6.0f, minSize.y);
    // No texture was assigned, and the getter answers null for that.
    EXPECT_EQ(nullptr, wrapper->get_texture());
}

TEST_F(SpriteBindingTest, TextureRectOfATightlyPackedSpriteRaises)
{
    Sprite& sprite = Make<Sprite>();
    sprite.GetRenderData().textureRect = Rectf(2.0f, 3.0f, 10.0f, 12.0f);
    DerozEngine::Sprite* const wrapper = WrapperOf(sprite);
    // Packing bits: 0 not packed, 1 packed tightly, 3 packed as a rectangle;
    // the rotation bits above them do not matter.
    for (const uint32_t settings : {0u, 3u, 3u | (2u << 2)})
    {
        // One wrapper serves all the values, since the getter looks at the native settings on each
        // call.
        sprite.GetRenderData().settingsRaw = settings;
        EXPECT_EQ(12.0f, wrapper->get_textureRect().m_Height) << settings;
    }
    for (const uint32_t settings : {1u, 1u | (1u << 2)})
    {
        sprite.GetRenderData().settingsRaw = settings;
        // The getter is expected to raise, so it runs inside the capture, which hands back the
        // exception for the message check.
        const System::Exception* const raised = RaisedManagedException([&] { wrapper->get_textureRect(); });
        ASSERT_NE(raised, nullptr) << settings;
        EXPECT_EQ(ManagedExceptionMessage(raised), "Sprite is not rectangle-packed. TextureRect is invalid.");
    }
}
} // namespace
