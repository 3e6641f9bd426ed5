#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Rect.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Material;
class RenderTexture;
class Texture;

// What DrawTexture hands the engine, read through its address.
struct InternalDrawTextureArguments
{
    Rect screenRect;
    Texture* texture;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    Color32 color;
    Material* mat;
};

// Texture drawing in screen pixels and full-target blits.
class Graphics final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void DrawTexture(Rect screenRect, Texture* texture, Material* mat);
    static void DrawTexture(Rect screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Material* mat);
    // Drawn with the neutral tint (128, 128, 128, 128).
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Material* mat);

    // A copy through the built-in copy material; without a source, the
    // destination only becomes the active target.
    static void Blit(Texture* source, RenderTexture* dest);
    // Every pass of the material (pass -1).
    static void Blit(Texture* source, RenderTexture* dest, Material* mat);
    static void Blit(Texture* source, RenderTexture* dest, Material* mat, int32_t pass);
};
} // namespace DerozEngine
