/*
 * Answers managed calls about a sprite by resolving the script argument to its native object and
 * reading a value from it. Results go back as the return value or through an out pointer that is
 * checked for null before it is written. RegisterSpriteBindings ties the functions to their
 * managed names and has to run before managed code calls them.
 */
#include "Runtime/Graphics/Sprites/SpriteBindings.h"

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
const Sprite& SpriteOf(const ScriptingObjectArg sprite)
{
    // A wrapper without a native sprite raises here, so the callers use the reference without a
    // test of their own.
    return *sprite.GetNativeOrThrow<Sprite>();
}

void Sprite_INTERNAL_get_rect(const ScriptingObjectArg self, Rectf* const out)
{
    // The sprite is read in a statement of its own, so a missing sprite is reported ahead of a
    // null out pointer.
    const Rectf rect = SpriteOf(self).GetRect();
    *ScriptingArgumentCheckNotNull(out) = rect;
}

float Sprite_get_pixelsPerUnit(const ScriptingObjectArg self)
{
    return SpriteOf(self).GetPixelsToUnits();
}

ScriptingObject Sprite_get_texture(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(SpriteOf(self).GetRenderData().GetTexture());
}

void Sprite_INTERNAL_get_textureRect(const ScriptingObjectArg self, Rectf* const out)
{
    const SpriteRenderData& renderData = SpriteOf(self).GetRenderData();
    // Tightly packed: the sprite's mesh follows its pixels and no rectangle
    // of the atlas holds it alone.
    constexpr uint32_t kPackingModeBits = SpriteRenderData::kPacked | SpriteRenderData::kRectanglePacking;
    // Both bits are masked and compared with kPacked alone: settings 1 is refused, 0 and 3 pass.
    // The rotation bits don't matter, so 5 is refused like 1.
    if ((renderData.settingsRaw & kPackingModeBits) == SpriteRenderData::kPacked)
        RaiseDerozException("%s", "Sprite is not rectangle-packed. TextureRect is invalid.");
    *ScriptingArgumentCheckNotNull(out) = renderData.textureRect;
}

void Sprite_INTERNAL_get_border(const ScriptingObjectArg self, Vector4f* const out)
{
    const Vector4f border = SpriteOf(self).GetBorder();
    *ScriptingArgumentCheckNotNull(out) = border;
}

// The getter is a template argument, so each use is a plain function whose address can be
// registered, and one body serves the three getters.
template <Vector4f (Sprite::*Get)() const>
void DataUtilitySpriteVector(const ScriptingObjectArg sprite, Vector4f* const out)
{
    const Vector4f value = (SpriteOf(sprite).*Get)();
    *ScriptingArgumentCheckNotNull(out) = value;
}

// The smallest size that keeps the border: (left + right, bottom + top).
void DataUtility_Internal_GetMinSize(const ScriptingObjectArg sprite, Vector2f* const out)
{
    // A border of (4, 5, 6, 7) gives (10, 12).
    const Vector4f& border = SpriteOf(sprite).GetBorder();
    *ScriptingArgumentCheckNotNull(out) = Vector2f(border.x + border.z, border.y + border.w);
}
} // namespace

void RegisterSpriteBindings()
{
    // The string is the key that matches the managed method. The compiler can't compare the two
    // sides, so a change of name or parameters must be made in both.
    RegisterInternalCall("DerozEngine.Sprite::INTERNAL_get_rect", &Sprite_INTERNAL_get_rect);
    RegisterInternalCall("DerozEngine.Sprite::get_pixelsPerUnit", &Sprite_get_pixelsPerUnit);
    RegisterInternalCall("DerozEngine.Sprite::get_texture", &Sprite_get_texture);
    RegisterInternalCall("DerozEngine.Sprite::INTERNAL_get_textureRect", &Sprite_INTERNAL_get_textureRect);
    RegisterInternalCall("DerozEngine.Sprite::INTERNAL_get_border", &Sprite_INTERNAL_get_border);
    RegisterInternalCall("DerozEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV",
                         &DataUtilitySpriteVector<&Sprite::GetInnerUV>);
    RegisterInternalCall("DerozEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV",
                         &DataUtilitySpriteVector<&Sprite::GetOuterUV>);
    RegisterInternalCall("DerozEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding",
                         &DataUtilitySpriteVector<&Sprite::GetPadding>);
    RegisterInternalCall("DerozEngine.Sprites.DataUtility::Internal_GetMinSize", &DataUtility_Internal_GetMinSize);
}
