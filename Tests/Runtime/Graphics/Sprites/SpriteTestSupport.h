/*
 * Shared support for the sprite tests: a fixture that adds the Sprite class to the texture fixture
 * and builds sprites with a given mesh, and a tracer that records its input. Neither checks what
 * it is given, so tests can also set up broken meshes.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Sprites/OutlineTracer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

// Sprites and textures over the recording device.
class SpriteFixture : public TextureFixture
{
protected:
    void RegisterClasses() override
    {
        // The texture classes are registered first, then Sprite is added to them.
        TextureFixture::RegisterClasses();
        RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClassInfo, &Sprite::InitializeClass, nullptr,
                               &Sprite::CleanupClass);
    }

    // A sprite whose mesh holds the given positions and triangles.
    Sprite& MakeSprite(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
    {
        Sprite& sprite = Make<Sprite>();
        SharedSpriteRenderData& mesh = *sprite.GetRenderData().GetSharedData();
        // Writes straight into the shared mesh, without the checks made on loading. The UV (-7,
        // -7) is a marker: a test that still finds it knows that no UVs were computed.
        for (const Vector3f& position : positions)
            mesh.vertices.push_back(SpriteVertex{position, Vector2f(-7.0f, -7.0f)});
        for (const uint16_t index : indices)
            mesh.indices.push_back(index);
        return sprite;
    }
};

// Records what sprites ask of the outline tracer and answers fixed paths.
class FakeOutlineTracer : public OutlineTracer
{
public:
    // Copies the pixels at once, as the pointer is good only for the call. The block must be
    // packed, width * height * 4 bytes. Each call overwrites the last record; only traceCount adds
    // up.
    void Trace(const ColorRGBA32* pixels, const int width, const int height, const int alphaThreshold,
               const bool detectHoles, const int extrude, const int simplificationMode, const float tolerance,
               const float factor) override
    {
        traced.assign(reinterpret_cast<const uint8_t*>(pixels),
                      reinterpret_cast<const uint8_t*>(pixels) + size_t(width) * height * 4);
        this->width = width;
        this->height = height;
        this->alphaThreshold = alphaThreshold;
        this->detectHoles = detectHoles;
        this->extrude = extrude;
        this->simplificationMode = simplificationMode;
        this->tolerance = tolerance;
        this->factor = factor;
        ++traceCount;
    }
    int GetPathCount() const override { return int(answer.size()); }
    // The index must be below GetPathCount().
    void GetPath(const int index, SpritePath& path) const override
    {
        path.clear();
        for (const Vector2f& point : answer[size_t(index)])
            path.push_back(point);
    }

    // Set by the test before it asks for a shape; left empty, it means no paths.
    std::vector<std::vector<Vector2f>> answer;
    std::vector<uint8_t> traced;
    int width = 0, height = 0, alphaThreshold = 0, extrude = 0, simplificationMode = 0, traceCount = 0;
    bool detectHoles = false;
    float tolerance = 0.0f, factor = 0.0f;
};
