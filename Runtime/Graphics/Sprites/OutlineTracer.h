#pragma once

#include <cstdint>

#include "Runtime/Graphics/Sprites/SpritePaths.h"

struct ColorRGBA32;

// Traces the outline of the opaque pixels of an RGBA image into closed paths
// (outer boundaries and, when asked, holes), in pixel coordinates of the
// image with the origin at its first pixel. The 2D polygon code provides the
// implementation and installs it at start-up.
class OutlineTracer
{
public:
    virtual ~OutlineTracer() = default;

    // Pixels whose alpha exceeds the threshold are solid; the solid area grows
    // by extrude pixels (city-block); simplification mode 1 thins each path
    // towards (1 - tolerance) of its points; a negative tolerance lets the
    // tracer choose; every point is multiplied by factor.
    virtual void Trace(const ColorRGBA32* pixels, int width, int height, int alphaThreshold, bool detectHoles,
                       int extrude, int simplificationMode, float tolerance, float factor) = 0;
    virtual int GetPathCount() const = 0;
    // A copy of traced path index.
    virtual void GetPath(int index, SpritePath& path) const = 0;
};

// The tracer sprite outlines use (null: none installed). Main thread.
void SetOutlineTracer(OutlineTracer* tracer);
OutlineTracer* GetOutlineTracer();
