/*
 * Does the per-flare work of the lens flare manager in two job passes. The visibility pass tests
 * each flare against the viewport and a ray cast, then moves its stored visibility a step toward 0
 * or 1. The geometry pass turns each element into a four-vertex quad in view space, written to the
 * vertex buffer slice given to its record. Both entry points wait for their jobs, so the caller's
 * records need only outlive the call.
 */
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareJobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

namespace
{
constexpr float kDirectionalRayLength = 10000.0f;

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
// The geometry job copies whole vertices but advances by the stride constant, so the two must
// agree: 12 bytes of position, 4 of colour, 8 of u and v.
static_assert(sizeof(FlareVertex) == kLensFlareVertexStride);

// --- Visibility

// True when a collider outside the ignored layers lies on the ray.
bool IsOccluded(const Vector3f& from, const Vector3f& direction, const float length, const uint32_t ignoreLayers)
{
    const IRaycast* const raycast = GetIRaycast();
    // Without a raycast service nothing blocks a flare, and the screen test alone decides.
    if (raycast == nullptr)
        return false;
    RaycastHit hit;
    // The entry stores layers to ignore, hence the inversion: all bits set leaves a mask of 0,
    // with no layer to hit.
    return raycast->Raycast(Ray{from, direction}, ~ignoreLayers, kQueryTriggerUseGlobal, hit, length);
}

void LensFlareVisibilityJob(void* const userData, const uint32_t index)
{
    FlareVisibilityJobRecord& record = static_cast<FlareVisibilityJobRecord*>(userData)[index];
    for (int i = 0; i < record.count; ++i)
    {
        FlareVisibilityItem& item = record.items[i];
        const LensFlareEntry& entry = item.entry;
        const Vector3f& point = item.viewportPoint;
        float target = 0.0f;
        // The bounds are strict, so a point exactly on the viewport's edge counts as off screen
        // and costs no ray.
        if ((entry.directional || point.z < record.farClip) && point.x > 0.0f && point.x < 1.0f && point.y > 0.0f &&
            point.y < 1.0f)
        {
            target = 1.0f;
            Vector3f direction;
            float length = kDirectionalRayLength;
            if (entry.directional)
            {
                // Negated as Render does for the view position, so the ray runs toward the point
                // where the flare is drawn.
                direction = -entry.position;
            }
            else
            {
                direction = entry.position - record.cameraPosition;
                length = Magnitude(direction);
                // A flare at the camera's own position has no direction; the guard avoids a
                // division by zero.
                direction = length > 0.0f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
            }
            if (IsOccluded(record.cameraPosition, direction, length, entry.ignoreLayers))
                target = 0.0f;
        }

        float& value = *item.visibility;
        // With fade speed 3 and a rate of 0.02 the step is 0.06 up and 0.03 down, so a full fade
        // takes 17 frames in and 34 out.
        const float rate = entry.fadeSpeed * record.rate;
        if (target > value)
            value = std::min(value + rate, 1.0f);
        else if (target < value)
            value = std::max(value - rate * 0.5f, 0.0f);
    }
}

// --- Geometry

void LensFlareGeometryJob(void* const userData)
{
    const FlareGeometryJobRecord& job = *static_cast<const FlareGeometryJobRecord*>(userData);
    uint8_t* out = static_cast<uint8_t*>(job.head.vertexData);
    if (out == nullptr)
        return;
    for (int i = 0; i < job.count; ++i)
    {
        const FlareElementItem& item = job.items[i];
        WriteLensFlareVertices(item.element, item.strength, item.entryColor, item.textureLayout, item.viewPosition,
                               item.halfTexelX, item.halfTexelY, job.linearColorSpace, out);
        // Quads lie back to back, matching the count * 4 vertices requested for the record.
        out += 4 * kLensFlareVertexStride;
    }
}

// The image rectangle (x0, y0, x1, y1) of image g in layout d.
void FlareImageRect(const int d, const uint32_t g, const float hx, const float hy, float rect[4])
{
    const auto set = [rect](const float x0, const float y0, const float x1, const float y1)
    {
        rect[0] = x0;
        rect[1] = y0;
        rect[2] = x1;
        rect[3] = y1;
    };
    // Image 0 takes the half with v below 0.5, images 1 to 4 a 2 x 2 grid in the other. Image 4 is
    // column 1, row 1: u 0.5 to 1 and v 0.75 to 1, less the half-texel inset that keeps filtering
    // off the neighbours.
    if (d == 0)
    {
        if (g == 0)
            return set(hx, hy, 1.0f - hx, 0.5f - hy);
        const float column = float((g - 1) & 1);
        const float row = float((g - 1) / 2);
        return set(column * 0.5f + hx, 0.5f + row * 0.25f + hy, (column + 1.0f) * 0.5f - hx,
                   0.5f + (row + 1.0f) * 0.25f - hy);
    }
    if (d == 1)
    {
        // The three large images start at the texture's edges without an inset.
        if (g == 0)
            return set(0.0f, 0.0f, 1.0f - hx, 0.5f - hy);
        if (g == 1)
            return set(0.0f, 0.5f, 0.5f - hx, 0.75f - hy);
        if (g == 2)
            return set(0.0f, 0.75f, 0.5f - hx, 1.0f - hy);
        // Images from 3 on fill a grid two wide in the remaining quarter. Image 6 is column 1, row
        // 1: u 0.75 to 1, v 0.625 to 0.75 before the inset.
        const float column = float((g - 3) & 1);
        const float row = float((g - 3) / 2);
        return set(0.5f + column * 0.25f + hx, 0.5f + row * 0.125f + hy, 0.5f + (column + 1.0f) * 0.25f - hx,
                   0.5f + (row + 1.0f) * 0.125f - hy);
    }
    // Layout 1 has returned above, so n is not 0 as a divisor. Layout 4 gives a 3 x 3 grid, where
    // image 5 is column 2, row 1.
    const uint32_t n = uint32_t(d - 1);
    const float column = float(g % n);
    const float row = float(g / n);
    const float size = float(n);
    set(column / size + hx, row / size + hy, (column + 1.0f) / size - hx, (row + 1.0f) / size - hy);
}

// The sRGB curve up to 1, and a plain 2.2 root above it, since brightness can push a strength past
// 1. A strength of 0.5 gives about 0.735.
float StrengthToGamma(const float s)
{
    if (s <= 0.0f)
        return 0.0f;
    if (s <= 0.0031308f)
        return 12.92f * s;
    if (s < 1.0f)
        return 1.055f * std::pow(s, 1.0f / 2.4f) - 0.055f;
    if (s == 1.0f)
        return 1.0f;
    return std::pow(s, 1.0f / 2.2f);
}

ColorRGBA32 ToVertexColor(const ColorRGBAf& color, const bool linearColorSpace)
{
    // The colour is reduced to 8 bits before the linear conversion, which leaves alpha as it is.
    const ColorRGBA32 gamma(color);
    if (!linearColorSpace)
        return gamma;
    const ColorRGBAf linear(GammaToLinearSpace(gamma.r / 255.0f), GammaToLinearSpace(gamma.g / 255.0f),
                            GammaToLinearSpace(gamma.b / 255.0f), gamma.a / 255.0f);
    return ColorRGBA32(linear);
}
} // namespace

void RunLensFlareVisibilityJobs(FlareVisibilityJobRecord* const records, const uint32_t count)
{
    if (count == 0)
        return;
    if (!JobQueueExists())
    {
        for (uint32_t i = 0; i < count; ++i)
            LensFlareVisibilityJob(records, i);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &LensFlareVisibilityJob, records, count);
    SyncJobFence(fence);
}

void WriteLensFlareGeometry(GfxDevice& device, FlareGeometryJobRecord* const* const records, const size_t count,
                            DynamicVBOChunkHandle& chunk)
{
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    dynamic_array<DynamicVBOGeometryJobData> requests(MemoryLabel::TempAlloc);
    requests.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        FlareGeometryJobRecord* const record = records[i];
        // The request carries only the head's address, which the job casts back to the whole
        // record, so head must stay the record's first member.
        record->head = DynamicVBOGeometryJobDataHead{};
        requests.push_back(
            DynamicVBOGeometryJobData{fence, &record->head, kLensFlareVertexStride, uint32_t(record->count) * 4, 0});
    }
    device.ScheduleDynamicVBOGeometryJobs(&LensFlareGeometryJob, requests.data(), int(requests.size()), kPrimitiveQuads,
                                          &chunk);
    device.EndGeometryJob(fence);
}

void WriteLensFlareVertices(const FlareAssetElement& element, const float strength, const ColorRGBAf& entryColor,
                            const int textureLayout, const Vector3f& viewPosition, const float halfTexelX,
                            const float halfTexelY, const bool linearColorSpace, uint8_t* const out)
{
    const float x = viewPosition.x;
    const float y = viewPosition.y;
    const float depth = viewPosition.z;
    const float length = std::sqrt(x * x + y * y);
    // The unit direction from the view axis to the flare; on the axis itself there is none, and
    // (1, 0) stands in.
    const float m = length > 1e-5f ? x / length : 1.0f;
    const float l = length > 1e-5f ? y / length : 0.0f;

    float rect[4];
    FlareImageRect(textureLayout, element.imageIndex, halfTexelX, halfTexelY, rect);

    // Scaling by depth cancels the perspective divide, so a sprite looks equally large at any
    // distance. Depth is negative ahead of the camera and so is c: size 10 at depth -5 gives -0.5.
    float c = element.size * depth * (element.zoom ? 0.01f * strength : 0.01f);
    float d = c;
    if (element.rotate)
    {
        // Puts a diagonal of the quad on the flare's axis; 1.4 is close to the square root of 2
        // and so keeps the edge length. d comes first because it reads c before c is overwritten.
        d = 1.4f * c * l;
        c = 1.4f * c * m;
    }

    const float gamma = StrengthToGamma(strength);
    ColorRGBAf color = element.color;
    if (element.useLightColor)
    {
        color =
            ColorRGBAf(color.r * entryColor.r, color.g * entryColor.g, color.b * entryColor.b, color.a * entryColor.a);
        // With the light's colour and no fade, strength leaves the colour alone and can only act
        // through zoom.
        if (element.fade)
            color = ColorRGBAf(color.r * gamma, color.g * gamma, color.b * gamma, color.a * gamma);
    }
    else
    {
        color = ColorRGBAf(color.r * gamma, color.g * gamma, color.b * gamma, color.a * gamma);
    }
    const ColorRGBA32 vertexColor = ToVertexColor(color, linearColorSpace);

    // Positions above 1 land across the screen centre: x = 0.4 with position 1.5 gives -0.2.
    const float cx = (1.0f - element.position) * x;
    const float cy = (1.0f - element.position) * y;
    const FlareVertex vertices[4] = {
        {Vector3f(cx - c, cy - d, depth), vertexColor, rect[2], 1.0f - rect[1]},
        {Vector3f(cx + d, cy - c, depth), vertexColor, rect[0], 1.0f - rect[1]},
        {Vector3f(cx + c, cy + d, depth), vertexColor, rect[0], 1.0f - rect[3]},
        {Vector3f(cx - d, cy + c, depth), vertexColor, rect[2], 1.0f - rect[3]},
    };
    std::memcpy(out, vertices, sizeof(vertices));
}
