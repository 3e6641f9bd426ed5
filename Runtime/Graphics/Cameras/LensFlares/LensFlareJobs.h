#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"

class GfxDevice;

// A flare vertex: position, colour and one texture coordinate.
constexpr uint32_t kLensFlareVertexStride = 24;

// --- Visibility: one job per record, each flare's occlusion ray cast
// through the raycast service from the job's thread.

struct FlareVisibilityItem
{
    LensFlareEntry entry;
    // The camera's faded visibility of the flare; only this item's job writes it.
    float* visibility;
    Vector3f viewportPoint;
};

struct FlareVisibilityJobRecord
{
    float farClip;
    Vector3f cameraPosition;
    // How far a visibility moves toward its target this frame, per unit of fade speed.
    float rate;
    int count;
    FlareVisibilityItem items[LensFlareManager::kFlaresPerVisibilityJob];
};

// Fades every item's visibility toward 1 when it lies on screen (and before
// the far clip unless directional) with nothing on the ray from the camera,
// else toward 0 at half the rate. One job per record on the job workers, or
// inline without a job queue; returns when all are done.
void RunLensFlareVisibilityJobs(FlareVisibilityJobRecord* records, uint32_t count);

// --- Geometry: one job per record writing its elements' quads into the
// record's slice of the dynamic vertex buffer.

struct FlareElementItem
{
    FlareAssetElement element;
    float strength;
    ColorRGBAf entryColor;
    int32_t textureLayout;
    Vector3f viewPosition;
    float halfTexelX;
    float halfTexelY;
};

struct FlareGeometryJobRecord
{
    DynamicVBOGeometryJobDataHead head;
    bool linearColorSpace;
    int count;
    FlareElementItem items[LensFlareManager::kElementsPerGeometryJob];
};

// Writes the records' quads, in record order, into one chunk of the device's
// dynamic vertex buffer through its geometry jobs and waits for them; the
// chunk is then ready to draw and the records may be freed.
void WriteLensFlareGeometry(GfxDevice& device, FlareGeometryJobRecord* const* records, size_t count,
                            DynamicVBOChunkHandle& chunk);

// The 4 quad vertices (kLensFlareVertexStride bytes each) of one element of a
// flare at view-space position viewPosition with the given strength;
// halfTexel is half a texel of the texture.
void WriteLensFlareVertices(const FlareAssetElement& element, float strength, const ColorRGBAf& entryColor,
                            int textureLayout, const Vector3f& viewPosition, float halfTexelX, float halfTexelY,
                            bool linearColorSpace, uint8_t* out);
