#pragma once

#include "Runtime/Graphics/Sprites/OutlineTracer.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"

// The sprite outline tracer: alpha outlines from SpriteOutlineGenerator, each
// path a copy of one outline without its redundant points.
class SpriteOutlineTracer : public OutlineTracer
{
public:
    void Trace(const ColorRGBA32* pixels, int width, int height, int alphaThreshold, bool detectHoles, int extrude,
               int simplificationMode, float tolerance, float offset) override;
    int GetPathCount() const override;
    void GetPath(int index, SpritePath& path) const override;

private:
    SpriteOutlineGenerator m_Generator;
};

// Creates the tracer at start-up and installs it with SetOutlineTracer; the
// cleanup pass uninstalls and destroys it. Called once, before the init pass.
void RegisterSpriteOutlineTracerInitCleanup();
