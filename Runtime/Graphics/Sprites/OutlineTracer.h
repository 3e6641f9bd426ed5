#pragma once

#include <cstdint>

#include "Runtime/Graphics/Sprites/SpritePaths.h"

struct ColorRGBA32;

// Traces the outline of the opaque pixels of an RGBA image into closed paths
// (outer boundaries and, when asked, holes), in pixel coordinates of the
// image with the origin at its first pixel (y grows with the rows).
// SpriteOutlineTracer is the implementation installed at start-up.
class OutlineTracer
{
public:
    virtual ~OutlineTracer() = default;

    // Pixels (width * height RGBA records, rows first) whose alpha exceeds
    // the threshold are solid; the solid area grows by extrude pixels
    // (city-block); simplification mode 1 thins each path towards
    // (1 - tolerance) of its points; a negative tolerance lets the tracer
    // choose; the points move outward by offset along their normals.
    virtual void Trace(const ColorRGBA32* pixels, int width, int height, int alphaThreshold, bool detectHoles,
                       int extrude, int simplificationMode, float tolerance, float offset) = 0;
    virtual int GetPathCount() const = 0;
    // A copy of traced path index.
    virtual void GetPath(int index, SpritePath& path) const = 0;
};

// The tracer sprite outlines use (null: none installed). Main thread.
void SetOutlineTracer(OutlineTracer* tracer);
OutlineTracer* GetOutlineTracer();
