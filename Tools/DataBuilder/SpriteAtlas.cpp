/*
 * Packs equal square sprites into pages, keeping a copy of each page's pixels in memory and giving
 * the whole page to its texture after each sprite. Add takes a page from PageWithRoom, fills the
 * next cell, then builds a Sprite whose rect, UV transform and quad address that cell. Cells are
 * used in order and never given back.
 */
#include "Tools/DataBuilder/SpriteAtlas.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"

// The page name is kept as a pointer, so its string must outlive the atlas. The division drops any
// remainder: a 1024 page with 100-pixel sprites and a gutter of 2 has 1024 / 104 = 9 cells a row.
SpriteAtlas::SpriteAtlas(const char* const pageName, const int pageSide, const int spriteSide, const int gutter,
                         std::function<void(Texture2D&)> keepTexture)
    : m_PageName(pageName), m_PageSide(pageSide), m_SpriteSide(spriteSide), m_Gutter(gutter),
      m_CellsPerRow(pageSide / (spriteSide + 2 * gutter)), m_KeepTexture(std::move(keepTexture))
{
}

// Looks at the last page only, as earlier ones are full. The pointer returned holds until the next
// page is added, which may move the vector's elements.
SpriteAtlas::Page* SpriteAtlas::PageWithRoom()
{
    if (!m_Pages.empty() && m_Pages.back().used < CellsPerPage())
        return &m_Pages.back();
    // A cell wider than the page gives no cells; stopping here avoids making a page that could
    // never take a sprite.
    if (CellsPerPage() == 0)
        return nullptr;
    const std::string name = m_PageName + std::to_string(m_Pages.size());
    std::vector<ColorRGBA32> clear(size_t(m_PageSide) * size_t(m_PageSide), ColorRGBA32(0, 0, 0, 0));
    Texture2D* const texture = MakeTexture(name.c_str(), m_PageSide, clear, kTexFilterBilinear);
    if (texture == nullptr)
        return nullptr;
    m_KeepTexture(*texture);
    m_Pages.push_back(Page{texture, std::move(clear), 0});
    return &m_Pages.back();
}

Sprite* SpriteAtlas::Add(const char* const name, const std::vector<ColorRGBA32>& pixels, const float pixelsPerUnit)
{
    const size_t side = size_t(m_SpriteSide);
    if (pixels.size() != side * side)
        return nullptr;
    Page* const page = PageWithRoom();
    if (page == nullptr)
        return nullptr;
    // Counted before the sprite exists, so a failure below still uses up the cell. With 9 cells a
    // row, 104-pixel cells and a gutter of 2, cell 10 is column 1, row 1, and left and bottom are
    // both 106.
    const int cell = page->used++;
    const int cellSide = m_SpriteSide + 2 * m_Gutter;
    const int left = (cell % m_CellsPerRow) * cellSide + m_Gutter;
    const int bottom = (cell / m_CellsPerRow) * cellSide + m_Gutter;
    // The sprite and, in its gutter, its edge texels repeated: sampling at
    // its rim reads what a texture of its own clamps to.
    for (int y = -m_Gutter; y < m_SpriteSide + m_Gutter; ++y)
    {
        const int sourceY = std::clamp(y, 0, m_SpriteSide - 1);
        for (int x = -m_Gutter; x < m_SpriteSide + m_Gutter; ++x)
        {
            const int sourceX = std::clamp(x, 0, m_SpriteSide - 1);
            page->pixels[size_t(bottom + y) * size_t(m_PageSide) + size_t(left + x)] =
                pixels[size_t(sourceY) * side + size_t(sourceX)];
        }
    }
    page->texture->SetPixels32(0, page->pixels.data(), int64_t(page->pixels.size()));

    Sprite* const sprite = MakeAsset<Sprite>(Sprite::kClassID, name);
    if (sprite == nullptr)
        return nullptr;
    // Its rect in the page: the sprite's own texels there (its outline is
    // traced from them); its vertices in units round its middle, their UVs
    // from the cell's middle.
    const float width = float(m_SpriteSide);
    const Rectf rect(float(left), float(bottom), width, width);
    sprite->SetRect(rect);
    sprite->SetPixelsToUnits(pixelsPerUnit);
    SpriteRenderData& renderData = sprite->GetRenderData();
    renderData.texture = PPtr<Texture2D>(page->texture);
    renderData.textureRect = rect;
    // Scale and offset for each axis, in page texels. A 100-pixel sprite at left 106 with 100
    // pixels a unit has its middle at 156, and its corner at x = -0.5 lands on -50 + 156 = 106.
    renderData.uvTransform =
        Vector4f(pixelsPerUnit, float(left) + 0.5f * width, pixelsPerUnit, float(bottom) + 0.5f * width);
    renderData.settingsRaw = SpriteRenderData::kPacked | SpriteRenderData::kRectanglePacking;
    SharedSpriteRenderData& mesh = *renderData.GetSharedData();
    const float half = 0.5f * width / pixelsPerUnit;
    for (const Vector3f& corner : {Vector3f(-half, -half, 0.0f), Vector3f(-half, half, 0.0f),
                                   Vector3f(half, half, 0.0f), Vector3f(half, -half, 0.0f)})
        mesh.vertices.push_back(SpriteVertex{corner, Vector2f(0.0f, 0.0f)});
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound the same way.
    for (const uint16_t index : {0, 1, 2, 0, 2, 3})
        mesh.indices.push_back(index);
    return sprite;
}
