/*
 * Turns simulated particles into world-space quads, four vertices per particle written in buffer
 * order straight into the caller's array. GenerateParticleQuads picks one of three paths by render
 * mode; within a path the particle's depth limits its size, its corners are placed around a
 * centre, and texture coordinates and bent normals go out with them. The inputs must be finished
 * first: the camera-space matrices, axes and velocity in the params, and the sizes, colours and
 * frames in the scratch. Nothing is kept between calls, and params, buffer and scratch are read
 * only. A particle whose size comes out as 0 still gets its four vertices, so quad q starts at
 * vertex 4q.
 */
#include <cmath>
#include <cstring>

#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleGeometry.h"

namespace
{
// Compared with the squared length of the pivot, so pivots shorter than about 0.0032 count as
// none: 0.003 squares to 9e-6 and is ignored, 0.004 squares to 1.6e-5 and is used.
constexpr float kPivotEpsilon = 1e-5f;
constexpr float kQuarterPi = 0.7853981f;

// A 3x3 transform as its three columns.
struct Basis
{
    Vector3f x;
    Vector3f y;
    Vector3f z;

    Vector3f Apply(const Vector3f& v) const { return x * v.x + y * v.y + z * v.z; }
    // The same product for a point in the XY plane, with the z column left out.
    Vector3f Apply(const float a, const float b) const { return x * a + y * b; }
};

// The result applies b first, then a: its columns are a applied to the columns of b.
Basis Compose(const Basis& a, const Basis& b)
{
    return Basis{a.Apply(b.x), a.Apply(b.y), a.Apply(b.z)};
}

// Takes the axes without the translation, so the result suits offsets and directions but not
// positions.
Basis BasisOf(const Matrix4x4f& m)
{
    return Basis{m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
}

Basis IdentityBasis()
{
    return Basis{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
}

// diag(s.x, s.z, s.y) from the left: the size scale's X, Z and Y, in that order.
Vector3f ScaleRows(const Vector3f& v, const Vector3f& s)
{
    return Vector3f(v.x * s.x, v.y * s.z, v.z * s.y);
}

// Scaling the columns equals scaling the transformed vector, so the scale acts along the axes of
// the output space, after any rotation already in b.
Basis ScaleRows(const Basis& b, const Vector3f& s)
{
    return Basis{ScaleRows(b.x, s), ScaleRows(b.y, s), ScaleRows(b.z, s)};
}

// Euler angles applied Z first, then X, then Y (Ry·Rx·Rz).
Basis EulerBasis(const float x, const float y, const float z)
{
    // Angles are in radians. With x = y = 0 and z = pi/2 the X axis goes to (0, 1, 0).
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    const Basis rz{Vector3f(cz, sz, 0), Vector3f(-sz, cz, 0), Vector3f(0, 0, 1)};
    const Basis rx{Vector3f(1, 0, 0), Vector3f(0, cx, sx), Vector3f(0, -sx, cx)};
    const Basis ry{Vector3f(cy, 0, -sy), Vector3f(0, 1, 0), Vector3f(sy, 0, cy)};
    return Compose(Compose(ry, rx), rz);
}

// A zero vector stays zero instead of becoming NaN, so a collapsed quad adds no bend and keeps the
// plain base normal.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float lengthSquared = SqrMagnitude(v);
    return lengthSquared > 0.0f ? v / std::sqrt(lengthSquared) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Texture coordinates of one particle: texcoord 0 and the tangent channel per
// corner (top-left, top-right, bottom-right, bottom-left).
struct QuadTexCoords
{
    float uv[4][2];
    float next[4][2];
    float blend;
};

// Without frames neither the scratch nor i is read, so one call with index 0 serves a whole
// buffer, even an empty one. With frames, scratch.frames must hold an entry for i.
void ComputeTexCoords(const ParticleGeometryParams& params, const ParticleRenderScratch& scratch, const size_t i,
                      QuadTexCoords& out)
{
    if (!params.HasFrames())
    {
        // The next-frame coordinates repeat the current ones, so a shader that blends the two gets
        // the same texel whatever the blend.
        static const float kCorners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k)
        {
            out.uv[k][0] = out.next[k][0] = kCorners[k][0];
            out.uv[k][1] = out.next[k][1] = kCorners[k][1];
        }
        out.blend = 0.0f;
        return;
    }
    const ParticleSheetCell cell = ComputeSheetCell(params, scratch.frames[i]);
    float nu0, nv0, nu1, nv1;
    // The following frame's index is passed on as it is, with no wrap at this point.
    GetSheetFrameBounds(params, cell.frame + 1, nu0, nv0, nu1, nv1);
    const float cells[2][4] = {{cell.uMin, cell.vMin, cell.uMax, cell.vMax}, {nu0, nv0, nu1, nv1}};
    for (int c = 0; c < 2; ++c)
    {
        float(*target)[2] = c == 0 ? out.uv : out.next;
        const float* const b = cells[c];
        // Top corners take vMax. Bounds (0.25, 0.5, 0.5, 0.75) give (0.25, 0.75), (0.5, 0.75),
        // (0.5, 0.5), (0.25, 0.5).
        target[0][0] = b[0], target[0][1] = b[3];
        target[1][0] = b[2], target[1][1] = b[3];
        target[2][0] = b[2], target[2][1] = b[1];
        target[3][0] = b[0], target[3][1] = b[1];
    }
    out.blend = cell.blend;
}

// The third row of the column-major matrix times the point, which spares the billboard loop the
// camera-space x and y it has no use for.
float CameraDepth(const Matrix4x4f& systemToCamera, const Vector3f& p)
{
    return systemToCamera.m_Data[2] * p.x + systemToCamera.m_Data[6] * p.y + systemToCamera.m_Data[10] * p.z +
           systemToCamera.m_Data[14];
}

// Half the particle's size after the view-width limits at its depth.
float HalfSize(const ParticleGeometryParams& params, const float size, const float depth)
{
    // Both limits are full sizes, linear in depth, and the result is never negative. A negative
    // minimum collapses the quad to 0, while a negative maximum means no upper limit. The maximum
    // is applied last and wins over the minimum: size 2 with limits 0.5 and 1 gives 1 after the
    // minimum and 0.5 after the maximum.
    const float minLimit = params.minSizeSlope * depth + params.minSizeConstant;
    const float maxLimit = params.maxSizeSlope * depth + params.maxSizeConstant;
    const float half = minLimit >= 0.0f ? std::max(size, minLimit) * 0.5f : 0.0f;
    return maxLimit >= 0.0f && maxLimit * 0.5f < half ? maxLimit * 0.5f : half;
}

void WriteVertex(ParticleVertex& v, const Vector3f& position, const Vector3f& normal, const ColorRGBA32 color,
                 const QuadTexCoords& tex, const int corner)
{
    v.position = position;
    v.normal = normal;
    v.color = color;
    v.uv[0] = tex.uv[corner][0];
    v.uv[1] = tex.uv[corner][1];
    v.tangent[0] = tex.next[corner][0];
    v.tangent[1] = tex.next[corner][1];
    v.tangent[2] = tex.blend;
    v.tangent[3] = 0.0f;
}

// Four vertices around the centre at the given corner offsets; vertices 2
// and 3 bend their normals opposite to 0 and 1.
void WriteQuad(ParticleVertex* out, const ParticleGeometryParams& params, const Vector3f& centre,
               const Vector3f (&offsets)[4], const ColorRGBA32 color, const QuadTexCoords& tex)
{
    // Normals come from offsets 0 and 1 alone, also when a pivot keeps offsets 2 and 3 from being
    // their exact opposites. The sums are not normalised again.
    const Vector3f n0 = NormalizeOrZero(offsets[0]) * params.bendFactor;
    const Vector3f n1 = NormalizeOrZero(offsets[1]) * params.bendFactor;
    const Vector3f normals[4] = {params.baseNormal + n0, params.baseNormal + n1, params.baseNormal - n0,
                                 params.baseNormal - n1};
    for (int k = 0; k < 4; ++k)
        WriteVertex(out[k], centre + offsets[k], normals[k], color, tex, k);
}

// Maps the quad's own axes to world space. World alignment leaves the quad in the world XY plane;
// values other than 1 and 2 face the view.
Basis AlignmentBasis(const ParticleGeometryParams& params, const ParticleRenderSettings& settings)
{
    switch (settings.renderAlignment)
    {
    case 1:
        return IdentityBasis();
    case 2:
        return BasisOf(params.systemRotation);
    default:
        return BasisOf(params.cameraToWorld);
    }
}

// A positive angle turns clockwise with X right and Y up: pi/2 takes X to (0, -1, 0). The 3D
// branch negates its angles to match, so with X and Y at 0 both branches give the same basis.
Basis BillboardRotation(const ParticleBuffer& buffer, const size_t i)
{
    if (buffer.has3DRotation)
        return EulerBasis(-buffer.rotationX[i], -buffer.rotationY[i], -buffer.rotation[i]);
    const float c = std::cos(buffer.rotation[i]);
    const float s = std::sin(buffer.rotation[i]);
    return Basis{Vector3f(c, -s, 0), Vector3f(s, c, 0), Vector3f(0, 0, 1)};
}

// The bent normal directions of corners 0 and 1 of an unpivoted quad in the
// basis: they do not depend on the half size, only on whether it is 0.
void ComputeCornerBends(const Basis& basis, const float bend, Vector3f (&bends)[2])
{
    bends[0] = NormalizeOrZero(basis.Apply(-1.0f, 1.0f)) * bend;
    bends[1] = NormalizeOrZero(basis.Apply(1.0f, 1.0f)) * bend;
}

// kFrames must equal params.HasFrames(): with false on a job that has frames, all particles would
// show particle 0's cell. kPivot selects the general corner path; without it two corners are
// computed and the other two mirrored.
template <bool kPivot, bool kFrames>
void GenerateBillboards(const ParticleGeometryParams& params, const ParticleRenderSettings& settings,
                        const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, ParticleVertex* out)
{
    const size_t count = buffer.Count();
    const Basis aligned = ScaleRows(AlignmentBasis(params, settings), params.sizeScale);
    // With one rotation for every particle the basis is folded once.
    const bool uniform = params.uniformRotation && count > 0;
    // Rotation comes first, then alignment, then the size scale. The count test in the uniform
    // flag keeps an empty buffer from having its element 0 read.
    Basis basis = uniform ? Compose(aligned, BillboardRotation(buffer, 0)) : aligned;
    Vector3f bends[2];
    if (!kPivot && uniform)
        ComputeCornerBends(basis, params.bendFactor, bends);
    const Vector3f pivot = settings.pivot;
    const Vector3f base = params.baseNormal;
    // World-space systems (the common case) skip the identity transform.
    Matrix4x4f identity;
    identity.SetIdentity();
    // A bitwise test, made once per call. A matrix holding -0.0 fails it and merely takes the full
    // transform.
    const bool systemInWorld = std::memcmp(identity.m_Data, params.systemToWorld.m_Data, sizeof(identity.m_Data)) == 0;
    QuadTexCoords tex;
    if constexpr (!kFrames)
        ComputeTexCoords(params, scratch, 0, tex);
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        const Vector3f& p = buffer.position[i];
        const float size = scratch.sizes[i];
        // Depth is taken at the particle's position, before any pivot shift.
        const float h = HalfSize(params, size, CameraDepth(params.systemToCamera, p));
        const Vector3f centre = systemInWorld ? p : params.systemToWorld.MultiplyPoint3(p);
        if constexpr (kFrames)
            ComputeTexCoords(params, scratch, i, tex);
        if (!uniform)
            basis = Compose(aligned, BillboardRotation(buffer, i));
        if constexpr (kPivot)
        {
            // The pivot shift uses the unlimited size while the half extent uses the limited one:
            // size 2 with pivot.x 0.5 shifts by 1 even where h is cut to 0.25.
            const float px = size * pivot.x, py = size * pivot.y, pz = size * pivot.z;
            const Vector3f offsets[4] = {
                basis.Apply(Vector3f(px - h, py + h, pz)), basis.Apply(Vector3f(px + h, py + h, pz)),
                basis.Apply(Vector3f(px + h, py - h, pz)), basis.Apply(Vector3f(px - h, py - h, pz))};
            WriteQuad(out, params, centre, offsets, scratch.colors[i], tex);
        }
        else
        {
            if (!uniform)
                ComputeCornerBends(basis, params.bendFactor, bends);
            const Vector3f corner0 = basis.Apply(-h, h);
            const Vector3f corner1 = basis.Apply(h, h);
            // The bends were normalised without h, so a zero-size quad has to drop them here to
            // get the plain base normal that WriteQuad would give it.
            const Vector3f bend0 = h > 0.0f ? bends[0] : Vector3f(0.0f, 0.0f, 0.0f);
            const Vector3f bend1 = h > 0.0f ? bends[1] : Vector3f(0.0f, 0.0f, 0.0f);
            const ColorRGBA32 color = scratch.colors[i];
            WriteVertex(out[0], centre + corner0, base + bend0, color, tex, 0);
            WriteVertex(out[1], centre + corner1, base + bend1, color, tex, 1);
            WriteVertex(out[2], centre - corner0, base - bend0, color, tex, 2);
            WriteVertex(out[3], centre - corner1, base - bend1, color, tex, 3);
        }
    }
}

// Derives kFrames from the params, which keeps the template argument and the frame array in step.
template <bool kPivot>
void GenerateBillboardsWithSheet(const ParticleGeometryParams& params, const ParticleRenderSettings& settings,
                                 const ParticleBuffer& buffer, const ParticleRenderScratch& scratch,
                                 ParticleVertex* out)
{
    if (params.HasFrames())
        GenerateBillboards<kPivot, true>(params, settings, buffer, scratch, out);
    else
        GenerateBillboards<kPivot, false>(params, settings, buffer, scratch, out);
}

// Spans the quad with the params' right and up axes, which are in camera space and hence go
// through cameraToWorld. Just the one rotation angle is used, about the quad's centre; the pivot's
// z has no effect.
void GenerateFlatBillboards(const ParticleGeometryParams& params, const ParticleRenderSettings& settings,
                            const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, ParticleVertex* out)
{
    const size_t count = buffer.Count();
    const Basis toWorld = ScaleRows(BasisOf(params.cameraToWorld), params.sizeScale);
    const bool hasPivot = SqrMagnitude(settings.pivot) > kPivotEpsilon;
    QuadTexCoords tex;
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        const Vector3f& p = buffer.position[i];
        const float size = scratch.sizes[i];
        const float h = HalfSize(params, size, params.systemToCamera.MultiplyPoint3(p).z);
        Vector3f centre = params.systemToWorld.MultiplyPoint3(p);
        // The pivot shifts the square within its plane, in units of the size.
        if (hasPivot)
            centre += toWorld.Apply(params.right * (size * settings.pivot.x) + params.up * (size * settings.pivot.y));
        // The extra quarter turn of 45 degrees points d1 between the two axes: at rotation 0 it is
        // (right + up) * 0.7071 * h. d2 is the same direction a further 90 degrees on, and the
        // negatives give the opposite corners.
        const float angle = buffer.rotation[i] + kQuarterPi;
        const float c = std::cos(angle), s = std::sin(angle);
        const Vector3f d1 = toWorld.Apply((params.right * c + params.up * s) * h);
        const Vector3f d2 = toWorld.Apply((params.up * c - params.right * s) * h);
        const Vector3f offsets[4] = {d1, d2, -d1, -d2};
        ComputeTexCoords(params, scratch, i, tex);
        WriteQuad(out, params, centre, offsets, scratch.colors[i], tex);
    }
}

// Builds a streak from head to tail in camera space, where the eye is the origin, then takes both
// ends to world space. Particle rotation plays no part.
void GenerateStretched(const ParticleGeometryParams& params, const ParticleRenderSettings& settings,
                       const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, ParticleVertex* out)
{
    const size_t count = buffer.Count();
    const Basis toWorld = ScaleRows(BasisOf(params.cameraToWorld), params.sizeScale);
    const bool hasPivot = SqrMagnitude(settings.pivot) > kPivotEpsilon;
    // Needs the camera velocity already in camera space, since it is subtracted from camera-space
    // particle velocities below.
    const Vector3f cameraVelocity = params.cameraVelocity * settings.cameraVelocityScale;
    QuadTexCoords tex;
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        const Vector3f& p = buffer.position[i];
        const float size = scratch.sizes[i];
        Vector3f head = params.systemToCamera.MultiplyPoint3(p);
        const float h = HalfSize(params, size, head.z);
        const Vector3f velocity =
            params.systemToCamera.MultiplyVector3(buffer.velocity[i] + buffer.animatedVelocity[i]) - cameraVelocity;
        const float lengthSquared = SqrMagnitude(velocity);
        // Near-zero speeds get 0 here, which avoids a division by zero and drops the length-scale
        // and pivot.y terms.
        const float invLength = lengthSquared > 1e-5f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
        if (hasPivot)
            head += velocity * (size * settings.pivot.y * invLength);
        // The streak is speed * velocityScale + lengthScale * size long. Speed 4, scales 0.5 and 2
        // and size 1 give a factor of 0.5 + 2 * 1 / 4 = 1, so the tail lies 4 units behind the
        // head.
        Vector3f tail = head - velocity * (settings.velocityScale + settings.lengthScale * size * invLength);

        // The cross product is normal to the plane through the eye, head and tail, and its x and y
        // are perpendicular to the streak as seen on screen. It vanishes when the streak points
        // straight at the eye or has no length; the direction then stays zero and the quad has no
        // width.
        const Vector3f across = Cross(tail, head);
        const float across2D = across.x * across.x + across.y * across.y;
        Vector3f direction(0.0f, 0.0f, 0.0f);
        if (across2D > 0.0f)
        {
            const float inv = 1.0f / std::sqrt(across2D);
            direction = Vector3f(across.x * inv, across.y * inv, 0.0f);
        }
        if (hasPivot)
        {
            // Done after the direction is known, and equally to both ends, so the sideways pivot
            // leaves the streak's length and heading alone.
            head += direction * (size * settings.pivot.x);
            tail += direction * (size * settings.pivot.x);
        }
        // The size scale enters through toWorld and so affects the width; the ends below use the
        // unscaled cameraToWorld.
        const Vector3f side = toWorld.Apply(direction * h);
        const Vector3f headWorld = params.cameraToWorld.MultiplyPoint3(head);
        const Vector3f tailWorld = params.cameraToWorld.MultiplyPoint3(tail);
        const Vector3f bend = NormalizeOrZero(side) * params.bendFactor;
        ComputeTexCoords(params, scratch, i, tex);
        const ColorRGBA32 color = scratch.colors[i];
        // The texture's u runs from 0 at the head to 1 at the tail, and v is 1 on the plus side.
        // Both ends of a side share one normal.
        WriteVertex(out[0], headWorld + side, params.baseNormal + bend, color, tex, 0);
        WriteVertex(out[1], tailWorld + side, params.baseNormal + bend, color, tex, 1);
        WriteVertex(out[2], tailWorld - side, params.baseNormal - bend, color, tex, 2);
        WriteVertex(out[3], headWorld - side, params.baseNormal - bend, color, tex, 3);
    }
}
} // namespace

// The caller provides room for four vertices per particle in out. Modes without a case of their
// own are drawn as billboards.
void GenerateParticleQuads(const ParticleGeometryParams& params, const ParticleRenderSettings& settings,
                           const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, ParticleVertex* out)
{
    switch (settings.renderMode)
    {
    case kParticleRenderStretched:
        GenerateStretched(params, settings, buffer, scratch, out);
        break;
    case kParticleRenderHorizontalBillboard:
    case kParticleRenderVerticalBillboard:
        GenerateFlatBillboards(params, settings, buffer, scratch, out);
        break;
    default:
        if (SqrMagnitude(settings.pivot) > kPivotEpsilon)
            GenerateBillboardsWithSheet<true>(params, settings, buffer, scratch, out);
        else
            GenerateBillboardsWithSheet<false>(params, settings, buffer, scratch, out);
        break;
    }
}
