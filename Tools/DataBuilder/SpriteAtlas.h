#pragma once

#include <functional>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"

class Sprite;
class Texture2D;

// Square sprites of one side packed into shared atlas pages: each cell holds
// one sprite with a clear gutter round it, so bilinear sampling never reads a
// neighbour; a full page starts the next. The pages' textures and the
// sprites are handed to the keeper (which writes them with its file and
// destroys them with it).
class SpriteAtlas
{
public:
    // Pages are pageSide pixels square, cells spriteSide plus a gutter of
    // gutter pixels on each side.
    SpriteAtlas(const char* pageName, int pageSide, int spriteSide, int gutter,
                std::function<void(Texture2D&)> keepTexture);

    // A sprite of the pixels (spriteSide square, rows from the bottom) in the
    // next free cell, rectangle-packed, pixelsPerUnit texels a unit; null
    // when its page or sprite cannot be made.
    Sprite* Add(const char* name, const std::vector<ColorRGBA32>& pixels, float pixelsPerUnit);

    int PageCount() const { return int(m_Pages.size()); }
    int CellsPerPage() const { return m_CellsPerRow * m_CellsPerRow; }

private:
    struct Page
    {
        Texture2D* texture;
        std::vector<ColorRGBA32> pixels;
        int used;
    };

    Page* PageWithRoom();

    const char* m_PageName;
    int m_PageSide;
    int m_SpriteSide;
    int m_Gutter;
    int m_CellsPerRow;
    std::function<void(Texture2D&)> m_KeepTexture;
    std::vector<Page> m_Pages;
};
