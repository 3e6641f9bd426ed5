/*
 * Draws nine small square images pixel by pixel from functions, turns them into textures and
 * writes those to a resource file of their own. One table holds each image's path, size, sampling
 * and pixel function, and MakeAssets fills m_Textures in that table's order. The position then
 * serves as identity: the texture at index i has local identifier i + 1 both in the resource file
 * and in the mapping that the resource table's pointers go through. MakeAssets has to succeed
 * first, because the other two methods walk m_Textures and have nothing to list or write while it
 * is empty.
 */
#include "Tools/DataBuilder/NodeEditorResources.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/PortTypeRegistry.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using PixelFunction = std::function<ColorRGBA32(int x, int y)>;

struct EditorImage
{
    // Used twice: its last component without extension names the texture, and the whole path
    // without extension is its key in the resource table.
    const char* path;
    int side;
    int filterMode;
    bool repeat;
    PixelFunction pixel;
};

constexpr ColorRGBA32 kClear(0, 0, 0, 0);
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);
constexpr ColorRGBA32 kEdge(24, 24, 28, 255);

// A fill inside a one-pixel edge.
PixelFunction Framed(const int side, const ColorRGBA32 edge, const ColorRGBA32 fill)
{
    // The captures are copies because the returned function is called after Framed has returned,
    // when references to its parameters would dangle.
    return [=](const int x, const int y) { return x == 0 || y == 0 || x == side - 1 || y == side - 1 ? edge : fill; };
}

// Distance of the pixel's centre from the image's centre.
float FromCentre(const int side, const int x, const int y)
{
    const float half = float(side) * 0.5f;
    // Measured between pixel centres, so on an even side no pixel is at distance 0: with side 16
    // the four middle ones lie about 0.71 away.
    return std::hypot(float(x) + 0.5f - half, float(y) + 0.5f - half);
}

// The images in the order of their local identifiers. The canvas tile is
// dark with a lighter grid line on two sides, so that tiles form a grid of
// its size; the line profile is white, opaque along its middle row and
// fading to the edges across the line; knobs and the arrow are white, to
// be tinted.
std::vector<EditorImage> EditorImages()
{
    using DerozGame::EditorGuiResources;
    constexpr int kTile = 32;
    constexpr int kBox = 12;
    constexpr int kKnob = 16;
    return {
        {EditorGuiResources::kTexturePaths[0], kTile, kTexFilterNearest, true,
         [](const int x, const int y)
         { return x == 0 || y == 0 ? ColorRGBA32(60, 60, 66, 255) : ColorRGBA32(40, 40, 44, 255); }},
        {EditorGuiResources::kTexturePaths[1], 8, kTexFilterNearest, false,
         [](int, int) { return ColorRGBA32(50, 50, 56, 255); }},
        {EditorGuiResources::kTexturePaths[2], kBox, kTexFilterNearest, false,
         Framed(kBox, kEdge, ColorRGBA32(66, 66, 72, 240))},
        {EditorGuiResources::kTexturePaths[3], kBox, kTexFilterNearest, false,
         Framed(kBox, kEdge, ColorRGBA32(92, 92, 100, 255))},
        {EditorGuiResources::kTexturePaths[4], kBox, kTexFilterNearest, false,
         Framed(kBox, ColorRGBA32(90, 200, 220, 255), kClear)},
        {DerozGame::RuntimeEditorGui::kLineProfilePath, 16, kTexFilterBilinear, false,
         [](int, const int y)
         {
             // The 8 is half this image's side of 16 and must change with it. Rows 7 and 8 give
             // across 0.0625 and alpha 254, the outer rows 0 and 15 give 0.9375 and alpha 31.
             const float across = std::fabs((float(y) + 0.5f) / 8.0f - 1.0f);
             return ColorRGBA32(255, 255, 255, uint8_t(std::lround(255.0f * (1.0f - across * across))));
         }},
        {DerozGame::OverlayMenu::kGroupArrowPath, kBox, kTexFilterNearest, false,
         [](const int x, const int y)
         {
             // Pointing right: columns 3 to 8, narrowing to the tip.
             const float half = float(8 - x) * 0.6f + 0.5f;
             // Column 3 has half = 3.5 and fills rows 2 to 9; column 8 has 0.5 and fills just rows
             // 5 and 6.
             return x >= 3 && x <= 8 && std::fabs(float(y) + 0.5f - 6.0f) <= half ? kWhite : kClear;
         }},
        {DerozGame::PortTypeRegistry::kInputKnobPath, kKnob, kTexFilterNearest, false,
         [](const int x, const int y)
         {
             // A ring around a half-bright middle.
             const float distance = FromCentre(kKnob, x, y);
             // Along row 8, column 1 is 6.52 from the centre and clear, columns 2 and 3 (5.52 and
             // 4.53) are white, and column 4 (3.54) is grey.
             if (distance > 6.5f)
                 return kClear;
             return distance > 4.5f ? kWhite : ColorRGBA32(128, 128, 128, 255);
         }},
        {DerozGame::PortTypeRegistry::kOutputKnobPath, kKnob, kTexFilterNearest, false,
         [](const int x, const int y) { return FromCentre(kKnob, x, y) <= 6.5f ? kWhite : kClear; }},
    };
}
} // namespace

NodeEditorResources::~NodeEditorResources()
{
    for (Texture2D* const texture : m_Textures)
        DestroyObjectNow(texture);
}

bool NodeEditorResources::MakeAssets()
{
    for (const EditorImage& image : EditorImages())
    {
        std::vector<ColorRGBA32> pixels;
        pixels.reserve(size_t(image.side * image.side));
        for (int y = 0; y < image.side; ++y)
        {
            for (int x = 0; x < image.side; ++x)
                pixels.push_back(image.pixel(x, y));
        }
        const EngineString name = DeletePathNameExtension(GetLastPathNameComponent(image.path));
        Texture2D* const texture = MakeTexture(name.c_str(), image.side, pixels, image.filterMode);
        if (texture == nullptr)
        {
            std::fprintf(stderr, "Could not make the canvas editor's texture '%s'\n", image.path);
            return false;
        }
        // Kept before the next image is tried, so that if a later one fails the destructor still
        // destroys this one.
        m_Textures.push_back(texture);
        texture->SetIsReadable(true);
        if (image.repeat)
            texture->GetSettings().m_WrapMode = kTexWrapRepeat;
    }
    return true;
}

void NodeEditorResources::AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const
{
    const int32_t resourceFile = writer.AddExternal(kResourceFile);
    const std::vector<EditorImage> images = EditorImages();
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        // The number must equal the one WriteResourceFile gives the same texture, or the pointer
        // would lead to another image. Reordering the table moves both together.
        writer.MapInstanceID(m_Textures[i]->GetInstanceID(), resourceFile, int64_t(i + 1));
        manager.AddResource(DeletePathNameExtension(images[i].path).c_str(), PPtr<Object>(m_Textures[i]));
    }
}

bool NodeEditorResources::WriteResourceFile(const char* const folder) const
{
    SerializedFileWriter writer({});
    for (size_t i = 0; i < m_Textures.size(); ++i)
        writer.AddObject(*m_Textures[i], int64_t(i + 1));
    const EngineString path = AppendPathName(folder, kResourceFile);
    return WriteBuiltFile(writer, path.c_str());
}
