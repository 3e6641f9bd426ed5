/*
 * Forwards sprite, sprite renderer, sorting layer and sprite UV calls to engine functions named by
 * their managed signature. Numbers and object pointers come back as the call's result, while
 * rectangles, vectors and colours are exchanged through the address of a local or parameter.
 * Nothing is cached here, so each call goes to the engine again. The function pointer type and the
 * signature string beside it describe the same call and have to change together.
 */
#include "Managed/Engine/Rendering/Sprite.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
Rect Sprite::get_rect()
{
    // The engine writes its answer through the pointer. The braces zero the rectangle first, so it
    // never holds indeterminate values.
    Rect rect{};
    DEROZ_EXTERN(void (*)(Sprite*, Rect*), "DerozEngine.Sprite::INTERNAL_get_rect(DerozEngine.Rect&)")(this, &rect);
    return rect;
}

float Sprite::get_pixelsPerUnit()
{
    return DEROZ_EXTERN(float (*)(Sprite*), "DerozEngine.Sprite::get_pixelsPerUnit()")(this);
}

Texture2D* Sprite::get_texture()
{
    return DEROZ_EXTERN(Texture2D * (*)(Sprite*), "DerozEngine.Sprite::get_texture()")(this);
}

Rect Sprite::get_textureRect()
{
    Rect rect{};
    DEROZ_EXTERN(void (*)(Sprite*, Rect*), "DerozEngine.Sprite::INTERNAL_get_textureRect(DerozEngine.Rect&)")
    (this, &rect);
    return rect;
}

Vector4 Sprite::get_border()
{
    Vector4 border{};
    DEROZ_EXTERN(void (*)(Sprite*, Vector4*), "DerozEngine.Sprite::INTERNAL_get_border(DerozEngine.Vector4&)")
    (this, &border);
    return border;
}

void SpriteRenderer::set_sprite(Sprite* value)
{
    DEROZ_EXTERN(void (*)(SpriteRenderer*, Sprite*),
                 "DerozEngine.SpriteRenderer::SetSprite_INTERNAL(DerozEngine.Sprite)")
    (this, value);
}

Color SpriteRenderer::get_color()
{
    Color color{};
    DEROZ_EXTERN(void (*)(SpriteRenderer*, Color*),
                 "DerozEngine.SpriteRenderer::INTERNAL_get_color(DerozEngine.Color&)")
    (this, &color);
    return color;
}

void SpriteRenderer::set_color(Color value)
{
    // The engine takes the colour by address. The parameter is this function's own copy, so the
    // caller's colour cannot change through it.
    DEROZ_EXTERN(void (*)(SpriteRenderer*, Color*),
                 "DerozEngine.SpriteRenderer::INTERNAL_set_color(DerozEngine.Color&)")
    (this, &value);
}

int32_t SortingLayer::GetLayerValueFromID(const int32_t id)
{
    return DEROZ_EXTERN(int32_t(*)(int32_t), "DerozEngine.SortingLayer::GetLayerValueFromID(System.Int32)")(id);
}

int32_t SortingLayer::NameToID(System::String* name)
{
    return DEROZ_EXTERN(int32_t(*)(System::String*), "DerozEngine.SortingLayer::NameToID(System.String)")(name);
}

namespace Sprites
{
// The sprite travels as an ordinary first argument, in the place where the instance methods pass
// this; a null is handed on without a check here.
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    Vector4 uv{};
    DEROZ_EXTERN(void (*)(Sprite*, Vector4*),
                 "DerozEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(DerozEngine.Sprite,DerozEngine.Vector4&)")
    (sprite, &uv);
    return uv;
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    Vector4 uv{};
    DEROZ_EXTERN(void (*)(Sprite*, Vector4*),
                 "DerozEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(DerozEngine.Sprite,DerozEngine.Vector4&)")
    (sprite, &uv);
    return uv;
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    Vector4 padding{};
    DEROZ_EXTERN(void (*)(Sprite*, Vector4*),
                 "DerozEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(DerozEngine.Sprite,DerozEngine.Vector4&)")
    (sprite, &padding);
    return padding;
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    // With a border of left 4, bottom 5, right 6 and top 7 the result is (10, 12).
    Vector2 size{};
    DEROZ_EXTERN(void (*)(Sprite*, Vector2*),
                 "DerozEngine.Sprites.DataUtility::Internal_GetMinSize(DerozEngine.Sprite,DerozEngine.Vector2&)")
    (sprite, &size);
    return size;
}
} // namespace Sprites
} // namespace DerozEngine
