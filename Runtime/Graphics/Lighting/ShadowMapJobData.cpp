/*
 * Computes the matrices of a light's shadow map and decides which cascades each caster is drawn
 * into, working only on values stored in the job data so that it can run off the main thread. The
 * splits are set up first; preparation then merges the caster bounds, and the light type selects
 * six cube faces, one spot projection or a fit per cascade. Directional cascades are each fitted
 * to a slice of the camera frustum, used to mask the casters, and finally moved to their tile of
 * the shared map. Cascades without casters borrow the matrix of one that has them.
 */
#include "Runtime/Graphics/Lighting/ShadowMapJobData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

namespace
{
constexpr float kShadowInfinity = std::numeric_limits<float>::infinity();

// The point faces: right, up, forward.
const Vector3f kCubeFaceAxes[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

// Starting from EmptyShadowBounds, the first call yields exactly the given box, since every value
// is below plus infinity and above minus infinity.
void Encapsulate(MinMaxAABB& box, const Vector3f& low, const Vector3f& high)
{
    box.m_Min = Vector3f(std::min(box.m_Min.x, low.x), std::min(box.m_Min.y, low.y), std::min(box.m_Min.z, low.z));
    box.m_Max = Vector3f(std::max(box.m_Max.x, high.x), std::max(box.m_Max.y, high.y), std::max(box.m_Max.z, high.z));
}

// x, y and z to [0, 1].
Matrix4x4f TextureSpaceMatrix()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        // Maps v to 0.5 v + 0.5, so -1 becomes 0 and 1 stays 1. The offset sits in the w column,
        // so it also holds for spot matrices after the divide by w.
        matrix.Get(i, i) = 0.5f;
        matrix.Get(i, 3) = 0.5f;
    }
    return matrix;
}

// The third axis points backward, away from what is seen: FitCascade passes -forward, and the cube
// face table holds the negated face direction. Points in front of the eye thus get a negative view
// z.
Matrix4x4f ViewFromBasis(const Vector3f& right, const Vector3f& up, const Vector3f& forward, const Vector3f& eye)
{
    // Rows right, up, forward; translation -basis x eye.
    Matrix4x4f view;
    view.SetIdentity();
    const Vector3f rows[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r)
    {
        view.Get(r, 0) = rows[r].x;
        view.Get(r, 1) = rows[r].y;
        view.Get(r, 2) = rows[r].z;
        view.Get(r, 3) = -Dot(rows[r], eye);
    }
    return view;
}

// Gives the cascade valid placeholder matrices. The flag is what counts: masks and tile placement
// skip the cascade, and its worldToShadow is replaced in ComputeShadowMapMatrices.
void SetCascadeWithoutCasters(ShadowCascadeRecord& cascade)
{
    cascade.view.SetIdentity();
    cascade.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    cascade.hasCasters = false;
}

// Fits one cascade in three steps: find its depth range along the camera, measure that slice in
// the light's frame, then build an orthographic projection around it. Mode 0 fits tightly to the
// visible receivers; mode 1 uses a sphere around the slice, whose size does not change as the
// camera turns. The tile size must be set beforehand.
void FitCascade(ShadowMapJobData& job, const int k, const int projectionMode, const float nearPlaneOffset)
{
    ShadowCascadeRecord& cascade = job.cascades[k];
    cascade.worldToShadow.SetIdentity();
    cascade.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    // Stays in place for projection mode 0, where no sphere is fitted.
    cascade.sphereRadius = -1e9f;
    cascade.hasCasters = false;
    if (IsEmptyShadowBounds(job.visibleCasterBounds))
    {
        SetCascadeWithoutCasters(cascade);
        return;
    }
    const CameraShadowCullParams& camera = job.camera;
    const float nearClip = camera.nearClip;
    const float farClip = camera.farClip;

    float zoom = 1.0f;
    if (projectionMode == 1)
    {
        Matrix4x4f projection, inverse;
        projection.SetPerspective(camera.fieldOfView, camera.aspect, nearClip, farClip);
        InvertMatrix4x4_Full(projection.m_Data, inverse.m_Data);
        // Summing each row of the inverse transforms the clip point (1, 1, 1, 1), a corner of the
        // far plane, back to camera space.
        const float w = inverse.Get(3, 0) + inverse.Get(3, 1) + inverse.Get(3, 2) + inverse.Get(3, 3);
        if (std::fabs(w) > 1e-7f)
        {
            const float x = inverse.Get(0, 0) + inverse.Get(0, 1) + inverse.Get(0, 2) + inverse.Get(0, 3);
            const float y = inverse.Get(1, 0) + inverse.Get(1, 1) + inverse.Get(1, 2) + inverse.Get(1, 3);
            const float z = inverse.Get(2, 0) + inverse.Get(2, 1) + inverse.Get(2, 2) + inverse.Get(2, 3);
            const Vector3f far(x / w, y / w, z / w);
            const float t = SqrMagnitude(far) / (farClip * farClip);
            const float b = job.sphereOffsetFactor;
            // Finds the depth, as a share of the shadow distance, where the ray through the
            // frustum corner leaves the stable sphere with centre b and radius 1 - b. It is the
            // larger root of t z^2 - 2 b z + b^2 = (1 - b)^2. With b = 0.4 and t = 2 it is (0.4 +
            // 0.748) / 2, about 0.574, so a distance of 100 shrinks to 57.4. With t = 1 it is 1.
            zoom = (b + std::sqrt(b * b + (1.0f - b) * (1.0f - b) * t - b * b * t)) / t;
        }
    }

    // The shadow range as a share of near to far: near 1, far 101 and distance 51 give 0.5. A
    // split fraction of 0.2 then lies at 1 + 100 x 0.5 x 0.2 = 11. When the range ends at or
    // before the near plane, there is nothing to shadow.
    const float r = (camera.shadowDistance * zoom - nearClip) / (farClip - nearClip);
    if (r <= 0.00001f)
    {
        SetCascadeWithoutCasters(cascade);
        return;
    }
    cascade.splitNear = nearClip + (farClip - nearClip) * r * job.splitFractions[k];
    cascade.splitFar = nearClip + (farClip - nearClip) * r * job.splitFractions[k + 1];

    Vector3f frustum[8];
    Vector3f slice[8];
    ExtractFrustumCorners(camera.clipToWorld, frustum);
    // The corners are interpolated between the near and far plane, so the split depths are turned
    // back into shares of that range.
    LerpFrustumCorners(frustum, (cascade.splitNear - nearClip) / (farClip - nearClip),
                       (cascade.splitFar - nearClip) / (farClip - nearClip), slice);

    const Vector3f right = job.lightToWorld.GetAxisX();
    const Vector3f up = job.lightToWorld.GetAxisY();
    const Vector3f forward = job.direction;

    dynamic_array<Vector3f> extruded(MemoryLabel::TempJobAlloc);
    if (projectionMode == 0)
    {
        // No extruded points means that no receiver lies in this slice, so the cascade needs no
        // casters.
        ClipFrustumToBoxAndExtrude(slice, forward, job.receiverBounds, extruded);
        if (extruded.empty())
        {
            SetCascadeWithoutCasters(cascade);
            return;
        }
    }

    const MinMaxAABB& casters = job.visibleCasterBounds;
    const Vector3f center = (casters.m_Min + casters.m_Max) * 0.5f;
    const float radius = Magnitude(casters.m_Max - casters.m_Min) * 0.5f;
    // A provisional eye, set back beyond the sphere around the casters. It only serves as the
    // origin for the measurements below; the snapped eye replaces it.
    const Vector3f eye = center - forward * (1.2f * radius);
    cascade.lightFrame.SetAxesAndPosition(eye, right, up, forward);

    MinMaxAABB depthBox = casters;
    // The depth range must hold receivers as well as casters, or receivers beyond the last caster
    // would fall outside the map.
    Encapsulate(depthBox, job.receiverBounds.m_Min, job.receiverBounds.m_Max);
    Vector3f boxCorners[8];
    depthBox.GetCorners(boxCorners);
    float minDepth = kShadowInfinity;
    float maxDepth = -kShadowInfinity;
    for (const Vector3f& corner : boxCorners)
    {
        const float depth = Dot(forward, corner - eye);
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
    }
    const float mid = (minDepth + maxDepth) * 0.5f;
    const float halfDepth = (maxDepth - minDepth) * 0.5f;

    float minX = kShadowInfinity, maxX = -kShadowInfinity, minY = kShadowInfinity, maxY = -kShadowInfinity;
    const auto grow = [&](const Vector3f& point)
    {
        const float x = Dot(right, point - eye);
        const float y = Dot(up, point - eye);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    if (projectionMode == 0)
    {
        for (const Vector3f& point : extruded)
            grow(point);
    }
    else
    {
        Vector3f sphereCenter;
        float sphereRadius = 0.0f;
        FrustumSliceBoundingSphere(slice, sphereCenter, sphereRadius);
        const float viewDepth = std::fabs(Dot(camera.viewDirection, sphereCenter - camera.position));
        // The sphere reaches past the slice, so the cascade's far split grows with it, up to the
        // shadow distance: depth 20 and radius 15 reach 35, cut to 30 when the distance is 30. The
        // caster masks use this larger value.
        cascade.splitFar = std::min(viewDepth + sphereRadius, camera.shadowDistance);
        cascade.sphereCenter = sphereCenter;
        cascade.sphereRadius = sphereRadius;
        const float x = Dot(right, sphereCenter - eye);
        const float y = Dot(up, sphereCenter - eye);
        // The width is twice the sphere radius in every camera orientation, which keeps the texel
        // size steady for the snapping below.
        minX = x - sphereRadius;
        maxX = x + sphereRadius;
        minY = y - sphereRadius;
        maxY = y + sphereRadius;
    }

    float width = maxX - minX;
    float height = maxY - minY;
    if (job.cascadeCount > 1)
    {
        // Cascades share one map, so each gets a margin of about five texels per side against its
        // neighbours. A width of 100 on a 1000 texel tile becomes 101.
        width += width / float(job.tileWidth) * 10.0f;
        height += height / float(job.tileHeight) * 10.0f;
    }
    cascade.texelSizeX = width / float(job.tileWidth);
    cascade.texelSizeY = height / float(job.tileHeight);

    // The centre snaps to whole texels so that small camera moves keep the map.
    const Vector3f worldCenter = eye + right * ((minX + maxX) * 0.5f) + up * ((minY + maxY) * 0.5f) + forward * mid;
    // The remainder is what the centre lies beyond a whole texel: at 10.3 with texels of 0.25 it
    // is 0.05, and the centre moves to 10.25. Depth along the light is not snapped, as it does not
    // shift texels.
    const double snapX = std::fmod(double(Dot(right, worldCenter)), double(cascade.texelSizeX));
    const double snapY = std::fmod(double(Dot(up, worldCenter)), double(cascade.texelSizeY));
    const Vector3f snappedEye = worldCenter - right * float(snapX) - up * float(snapY) - forward * (halfDepth * 1.1f);

    // The eye lies 1.1 half depths before the middle. For a half depth of 10 the contents span 1
    // to 21 from the eye, inside the clip range 1 to 22. A positive offset pulls the near plane
    // toward the light and may make it negative: an offset of 3 gives -2.
    cascade.nearClip = halfDepth * 0.1f - std::max(0.0f, nearPlaneOffset);
    cascade.farClip = halfDepth * 2.2f;
    cascade.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.nearClip,
                                cascade.farClip);
    cascade.lightFrame.SetAxesAndPosition(snappedEye, right, up, forward);
    cascade.view = ViewFromBasis(right, up, -forward, snappedEye);
    MultiplyMatrices4x4(cascade.projection, cascade.view, cascade.viewProjection);
    // The result covers [0, 1] of this cascade alone; ComputeShadowMapMatrices applies the tile
    // placement later.
    MultiplyMatrices4x4(TextureSpaceMatrix(), cascade.viewProjection, cascade.worldToShadow);
    cascade.hasCasters = true;
}
} // namespace

// An inverted box that any Encapsulate call overrides. IsEmptyShadowBounds tests for these exact
// infinities, so a box that has taken in finite bounds no longer counts as empty.
MinMaxAABB EmptyShadowBounds()
{
    return MinMaxAABB(Vector3f(kShadowInfinity, kShadowInfinity, kShadowInfinity),
                      Vector3f(-kShadowInfinity, -kShadowInfinity, -kShadowInfinity));
}

bool IsEmptyShadowBounds(const MinMaxAABB& box)
{
    return (box.m_Min.x == kShadowInfinity && box.m_Min.y == kShadowInfinity && box.m_Min.z == kShadowInfinity) ||
           (box.m_Max.x == -kShadowInfinity && box.m_Max.y == -kShadowInfinity && box.m_Max.z == -kShadowInfinity);
}

ShadowMapJobData::ShadowMapJobData()
    : width(0), height(0), cube(false), resolutionShift(0), format(kRTFormatShadowMap),
      casters(MemoryLabel::TempJobAlloc), drawEntries(MemoryLabel::TempJobAlloc), lightType(kLightDirectional),
      range(0.0f), shadowType(0), bias(0.0f), normalBias(0.0f), shadowNearPlane(0.0f), position(0.0f, 0.0f, 0.0f),
      direction(0.0f, 0.0f, 1.0f), spotCotangent(1.0f), shadowProjection(0), shadowNearPlaneOffset(0.0f),
      sphereOffsetFactor(0.0f), cascadeColumns(1), cascadeRows(1), tileWidth(0), tileHeight(0), cascadeCount(1)
{
    // Clears the struct bytewise, so its members must tolerate being all zero bytes. The same goes
    // for the cascade records below.
    std::memset(static_cast<void*>(&camera), 0, sizeof(camera));
    screenExtent[0] = screenExtent[1] = 0.0f;
    receiverBounds = EmptyShadowBounds();
    visibleCasterBounds = EmptyShadowBounds();
    lightToWorld.SetIdentity();
    worldToLight.SetIdentity();
    for (Matrix4x4f& matrix : worldToShadow)
        matrix.SetZero();
    std::memset(static_cast<void*>(cascades), 0, sizeof(cascades));
    // No squared distance is below minus infinity, so an unused sphere contains no point.
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -kShadowInfinity);
    for (int i = 0; i <= kMaxShadowCascades; ++i)
        splitDistances[i] = splitFractions[i] = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        cubeFaceViews[i].SetIdentity();
        cubeFaceProjections[i].SetIdentity();
        cubeFaceDirections[i] = Vector3f(0.0f, 0.0f, 0.0f);
    }
    spotView.SetIdentity();
    spotProjection.SetIdentity();
}

// Needs job.camera filled in. With near 1, distance 101, two cascades and a split of 0.33 the
// distances are 1, 34, 101, 102.01 and about 103.03.
void SetupShadowSplits(ShadowMapJobData& job, const int cascadeCount, const float cascade2Split,
                       const Vector3f& cascade4Split)
{
    const float nearClip = job.camera.nearClip;
    const float distance = job.camera.shadowDistance;
    job.cascadeCount = cascadeCount;
    job.splitDistances[0] = nearClip;
    job.splitDistances[cascadeCount] = distance;
    job.splitFractions[0] = 0.0f;
    job.splitFractions[cascadeCount] = 1.0f;
    if (cascadeCount == 2)
        job.splitFractions[1] = cascade2Split;
    else if (cascadeCount == 4)
    {
        job.splitFractions[1] = cascade4Split.x;
        job.splitFractions[2] = cascade4Split.y;
        job.splitFractions[3] = cascade4Split.z;
    }
    for (int i = 1; i < cascadeCount; ++i)
        job.splitDistances[i] = nearClip + (distance - nearClip) * job.splitFractions[i];
    // Entries past the last cascade grow by 1 percent each, so the distance list keeps rising past
    // the shadow distance instead of holding stale values.
    for (int i = cascadeCount + 1; i <= kMaxShadowCascades; ++i)
    {
        job.splitDistances[i] = job.splitDistances[i - 1] * 1.01f;
        job.splitFractions[i] = job.splitFractions[i - 1] * 1.01f;
    }
    for (Vector4f& sphere : job.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -kShadowInfinity);
    // ComputeShadowMapMatrices relies on this: when no cascade has casters it copies matrix 3,
    // which must be zero even with fewer than four cascades.
    for (int i = cascadeCount; i < kMaxShadowCascades; ++i)
        job.worldToShadow[i].SetZero();
}

// The job's entry point. With no casters it returns early, and the matrices keep the values they
// had from setup.
void PrepareShadowMapJob(ShadowMapJobData& job)
{
    MinMaxAABB allCasters = EmptyShadowBounds();
    for (const ShadowCasterRecord& caster : job.casters)
    {
        const Vector3f low = caster.worldBounds.GetMin();
        const Vector3f high = caster.worldBounds.GetMax();
        // For a directional light, casters in the camera frustum are kept apart, and those outside
        // it do not widen the fit while any are inside. Other light types collect everything in
        // allCasters, which then becomes the visible bounds.
        if (job.lightType == kLightDirectional && IntersectAABBFrustum(caster.worldBounds, job.camera.cullingPlanes))
            Encapsulate(job.visibleCasterBounds, low, high);
        else
            Encapsulate(allCasters, low, high);
    }
    if (IsEmptyShadowBounds(job.visibleCasterBounds))
        job.visibleCasterBounds = allCasters;
    if (job.casters.empty())
        return;
    ComputeShadowMapMatrices(job);
}

void ComputeShadowMapMatrices(ShadowMapJobData& job)
{
    // A hundredth of the range, at most 0.1, but not below the light's own setting: range 5 gives
    // 0.05, range 50 gives 0.1, and a setting of 0.2 raises both to 0.2.
    const float nearPlane = std::max(std::min(job.range * 0.01f, 0.1f), job.shadowNearPlane);
    if (job.lightType == kLightPoint)
    {
        for (int f = 0; f < 6; ++f)
        {
            const Vector3f* const axes = kCubeFaceAxes[f];
            job.cubeFaceViews[f] = ViewFromBasis(axes[0], axes[1], axes[2], job.position);
            // The stored third axis points backward, so the direction a face looks in is its
            // negation.
            job.cubeFaceDirections[f] = -axes[2];
            job.cubeFaceProjections[f].SetPerspective(90.0f, 1.0f, nearPlane, job.range * 1.01f);
        }
        return;
    }
    if (job.lightType == kLightSpot)
    {
        Matrix4x4f flip, viewProjection;
        // Light space looks along positive z while the projection expects negative z, so z is
        // mirrored between the two.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(flip, job.worldToLight, job.spotView);
        job.spotProjection.SetPerspectiveCotan(job.spotCotangent, nearPlane, job.range);
        MultiplyMatrices4x4(job.spotProjection, job.spotView, viewProjection);
        MultiplyMatrices4x4(TextureSpaceMatrix(), viewProjection, job.worldToShadow[0]);
        return;
    }

    const int projectionMode = job.shadowProjection;
    const float nearPlaneOffset = job.shadowNearPlaneOffset;
    // Four cascades form a 2 x 2 grid and two form a 2 x 1 row. The tile sizes must be set before
    // FitCascade, which divides by them; the minimum of 1 keeps that division valid.
    job.cascadeColumns = job.cascadeCount == 4 || job.cascadeCount == 2 ? 2 : 1;
    job.cascadeRows = job.cascadeCount == 4 ? 2 : 1;
    job.tileWidth = std::max(job.width / job.cascadeColumns, 1);
    job.tileHeight = std::max(job.height / job.cascadeRows, 1);
    for (int k = 0; k < job.cascadeCount; ++k)
    {
        FitCascade(job, k, projectionMode, nearPlaneOffset);
        job.worldToShadow[k] = job.cascades[k].worldToShadow;
        const ShadowCascadeRecord& cascade = job.cascades[k];
        // The radius is stored squared, so a distance test against it needs no square root.
        job.splitSpheres[k] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                                       cascade.sphereRadius * cascade.sphereRadius);
    }
    // Needs the spheres and split depths of all cascades, so it follows the whole fitting loop.
    ComputeCasterCascadeMasks(job);

    int firstWithCasters = -1;
    for (int k = 0; k < job.cascadeCount; ++k)
    {
        if (!job.cascades[k].hasCasters)
        {
            job.worldToShadow[k].SetZero();
            continue;
        }
        // Tiles fill row by row: in a 2 x 2 grid cascade 3 is at column 1, row 1, so its
        // coordinates are scaled by 0.5 and moved by 0.5 on both axes.
        const int column = k % job.cascadeColumns;
        const int row = k / job.cascadeColumns;
        Matrix4x4f atlas;
        atlas.SetIdentity();
        atlas.Get(0, 0) = 1.0f / float(job.cascadeColumns);
        atlas.Get(1, 1) = 1.0f / float(job.cascadeRows);
        atlas.Get(0, 3) = float(column) / float(job.cascadeColumns);
        atlas.Get(1, 3) = float(row) / float(job.cascadeRows);
        Matrix4x4f placed;
        MultiplyMatrices4x4(atlas, job.worldToShadow[k], placed);
        job.worldToShadow[k] = placed;
        if (firstWithCasters < 0)
            firstWithCasters = k;
    }
    // Gives every unused or casterless cascade the matrix of the first one with casters, so each
    // index holds a usable matrix. With none, source is 3, whose matrix is zero by now, and all
    // four end up zero.
    const int source = firstWithCasters >= 0 ? firstWithCasters : 3;
    for (int k = 0; k < kMaxShadowCascades; ++k)
    {
        if (k >= job.cascadeCount || !job.cascades[k].hasCasters)
        {
            if (k != source)
                job.worldToShadow[k] = job.worldToShadow[source];
        }
    }
}

// Starts each caster in all cascades and clears the bits where a test proves it cannot matter. The
// tests only remove clear misses, so a caster may still be drawn into a cascade it does not
// affect.
void ComputeCasterCascadeMasks(ShadowMapJobData& job)
{
    const int projectionMode = job.shadowProjection;
    // A single cascade in mode 0 has nothing to separate, so the masks keep the value 1 from
    // gathering.
    if (job.cascadeCount == 1 && projectionMode == 0)
        return;
    const Vector3f right = job.lightToWorld.GetAxisX();
    const Vector3f up = job.lightToWorld.GetAxisY();

    float sphereX[kMaxShadowCascades] = {};
    float sphereY[kMaxShadowCascades] = {};
    Plane planes[kMaxShadowCascades][kMaxShadowCasterCullPlanes];
    int planeCounts[kMaxShadowCascades] = {};
    for (int k = 0; k < job.cascadeCount; ++k)
    {
        const ShadowCascadeRecord& cascade = job.cascades[k];
        if (!cascade.hasCasters)
            continue;
        if (projectionMode == 1)
        {
            sphereX[k] = Dot(right, cascade.sphereCenter);
            sphereY[k] = Dot(up, cascade.sphereCenter);
        }
        if (job.cascadeCount > 1)
        {
            // Cascades share the camera's side planes, so only the split depths tell them apart.
            // The first cascade also leaves out its near plane and the last its far plane, as no
            // neighbour lies beyond them.
            uint32_t skip = (1u << kShadowCullPlaneLeft) | (1u << kShadowCullPlaneRight) |
                            (1u << kShadowCullPlaneBottom) | (1u << kShadowCullPlaneTop);
            if (k == 0)
                skip |= 1u << kShadowCullPlaneNear;
            if (k == job.cascadeCount - 1)
                skip |= 1u << kShadowCullPlaneFar;
            const CameraShadowCullParams& camera = job.camera;
            Plane cameraPlanes[6];
            std::memcpy(cameraPlanes, camera.cullingPlanes, sizeof(cameraPlanes));
            const float along = Dot(camera.viewDirection, camera.position);
            // Both planes face into the slice. With the camera at the origin and splits at 10 and
            // 30, a point at depth 15 is 5 inside the near plane and 15 inside the far plane.
            cameraPlanes[kShadowCullPlaneNear] = Plane(camera.viewDirection, -(along + cascade.splitNear));
            cameraPlanes[kShadowCullPlaneFar] = Plane(-camera.viewDirection, along + cascade.splitFar);
            planeCounts[k] = BuildShadowCasterCullPlanes(
                camera.orthographic, cameraPlanes, camera.clipToWorld, camera.position, true, job.direction, planes[k],
                skip, cascade.splitNear / camera.nearClip, cascade.splitFar / camera.farClip);
        }
    }

    for (ShadowCasterRecord& caster : job.casters)
    {
        // One bit per cascade: two cascades start as binary 11. Cascades without casters are
        // skipped below and keep their bit.
        caster.cascadeMask = (1u << job.cascadeCount) - 1u;
        for (int k = 0; k < job.cascadeCount; ++k)
        {
            const ShadowCascadeRecord& cascade = job.cascades[k];
            if (!cascade.hasCasters)
                continue;
            if (projectionMode == 1)
            {
                // Compares circles seen along the light, so depth toward the light does not count:
                // a caster above the sphere can still shadow it. With extent (3, 4, 0) its radius
                // is 5, and against a sphere of radius 10 a distance of 16 clears the bit.
                const float dx = Dot(right, caster.worldBounds.m_Center) - sphereX[k];
                const float dy = Dot(up, caster.worldBounds.m_Center) - sphereY[k];
                if (std::sqrt(dx * dx + dy * dy) > Magnitude(caster.worldBounds.m_Extent) + cascade.sphereRadius)
                    caster.cascadeMask &= ~(1u << k);
            }
            // In mode 1 with several cascades a caster has to pass both tests to keep its bit.
            if (job.cascadeCount > 1 && !IntersectAABBPlanes(caster.worldBounds, planes[k], planeCounts[k]))
                caster.cascadeMask &= ~(1u << k);
        }
    }
}
