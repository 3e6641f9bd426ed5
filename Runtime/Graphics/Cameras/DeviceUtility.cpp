/*
 * Sets viewports and projections from rectangles in pixels, and derives the device's frustum
 * planes from its matrices. A rectangle is rounded to whole pixels for the viewport but goes
 * unrounded into the projection. The half-texel shift is applied only where the graphics caps ask
 * for it. The two saving classes copy matrices on construction and put them back on destruction,
 * so a pass that changes them belongs inside the object's scope.
 */
#include "Runtime/Graphics/Cameras/DeviceUtility.h"

#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{

// floor(value + 0.5) without a call: truncation, after stepping negative
// values down by just under one (1 - 2^-24).
int32_t RoundHalfUpToPixel(const float value)
{
    float shifted = value + 0.5f;
    // The cast truncates toward zero, so negative values need the step down first: -1.2 becomes
    // -0.7, then about -1.7, and is cut to -1. Without the step it would give 0.
    if (shifted < 0.0f)
        shifted -= 0.99999994f;
    return static_cast<int32_t>(shifted);
}

// A pixel edge as the unsigned truncation of value + 0.5: negative edges are 0.
int32_t PixelEdge(const float value)
{
    const float shifted = value + 0.5f;
    // The sign is tested first because converting a float of -1 or less to an unsigned type is
    // undefined in C++.
    return shifted > 0.0f ? static_cast<int32_t>(static_cast<uint32_t>(shifted)) : 0;
}

// No surface of this engine's devices is stored upside down, so no target is
// flipped; the half-texel offsets keep the flag for devices that would be.
bool IsActiveColorSurfaceFlipped(const GfxDevice&)
{
    return false;
}

Matrix4x4f IdentityMatrix()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

} // namespace

RectInt RoundRectToPixels(const Rectf& rect)
{
    const int32_t x = RoundHalfUpToPixel(rect.x);
    const int32_t y = RoundHalfUpToPixel(rect.y);
    // The edges are rounded, not the size, so rectangles sharing a positive edge meet without a
    // gap. For x 10.4 and width 5.3 the edges are 10 and 16, hence width 6, though 5.3 alone would
    // round to 5.
    const int32_t right = PixelEdge(rect.x + rect.width);
    const int32_t bottom = PixelEdge(rect.y + rect.height);
    return RectInt(x, y, right - x, bottom - y);
}

GfxDevice& DeviceRectAdjustStub(GfxDevice& device, const RectInt&)
{
    return device;
}

void SetViewportFromRect(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt pixels = RoundRectToPixels(rect);
    DeviceRectAdjustStub(device, pixels).SetViewport(pixels);
}

void MakeOrthoFromRect(const Rectf& rect, Matrix4x4f& outMatrix)
{
    outMatrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void ApplyHalfTexelOffset(const bool invert, Matrix4x4f& matrix, const bool flippedTarget)
{
    if (!GetGraphicsCaps().needsHalfTexelOffset)
        return;
    float yShift = flippedTarget ? -0.5f : 0.5f;
    if (invert)
        yShift = -yShift;
    // In an orthographic matrix over the viewport's own rectangle, Get(0, 0) is 2 / width, the
    // clip-space size of one pixel. Half of it is therefore half a pixel: 0.00125 for a width of
    // 800.
    matrix.Get(0, 3) -= 0.5f * matrix.Get(0, 0);
    matrix.Get(1, 3) -= yShift * matrix.Get(1, 1);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, const bool setView, const bool invert)
{
    Matrix4x4f projection;
    MakeOrthoFromRect(rect, projection);
    ApplyHalfTexelOffset(invert, projection, IsActiveColorSurfaceFlipped(device));
    device.SetProjectionMatrix(projection);
    if (setView)
        device.SetViewMatrix(IdentityMatrix());
}

void LoadFullScreenPixelMatrix()
{
    GfxDevice& device = GetGfxDevice();
    const ScreenManager& screen = GetScreenManager();
    const Rectf whole(0.0f, 0.0f, static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight()));
    // The viewport and the projection take the same rectangle, so one unit of the projection
    // covers one pixel.
    SetViewportFromRect(whole);
    LoadPixelMatrix(whole, device, true, false);
}

void LoadPixelOrthoMatrix(const bool noOffset, GfxDevice& device, const float zNear, const float zFar)
{
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (GetGraphicsCaps().needsHalfTexelOffset && !noOffset)
    {
        // The viewport must already be set, since its size determines the offset: a width of 800
        // gives 0.5 / 800 = 0.000625 of the unit square. A zero dimension gets no offset instead
        // of a division by zero.
        const RectInt viewport = device.GetViewport();
        offsetX = viewport.width != 0 ? 0.5f / static_cast<float>(viewport.width) : 0.0f;
        offsetY = viewport.height != 0 ? 0.5f / static_cast<float>(viewport.height) : 0.0f;
        if (IsActiveColorSurfaceFlipped(device))
            offsetY = -offsetY;
    }
    Matrix4x4f projection;
    projection.SetOrtho(offsetX, 1.0f + offsetX, offsetY, 1.0f + offsetY, zNear, zFar);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(IdentityMatrix());
}

void UpdateDeviceFrustumPlanes(GfxDevice& device)
{
    Matrix4x4f worldToClip;
    // Projection times view, in this order, takes world space to clip space, so the extracted
    // planes are in world space.
    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), device.GetViewMatrix(), worldToClip);
    ExtractProjectionPlanes(worldToClip, device.GetFrustumPlanes());
}

// The matrices are copied, but the device is held by reference and must outlive this object.
SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // This comes last because the planes are computed from the projection and view just restored.
    UpdateDeviceFrustumPlanes(m_Device);
}

SavedViewProjectionMatrices::SavedViewProjectionMatrices(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

// The world matrix is not saved here, so a change made to it during the scope stays in force.
SavedViewProjectionMatrices::~SavedViewProjectionMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    UpdateDeviceFrustumPlanes(m_Device);
}
