#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

// One vertex of a sprite mesh: 20 bytes, as sprites store them and batching
// reads them. Only pos is stored (type version 2); uv is generated from the
// texture, and read only from version-1 data.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    // Defined with the sprite's transfers.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are 20 bytes");
