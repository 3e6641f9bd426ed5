#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Math/Rectf.h"

class GfxDevice;

// Small device helpers shared by cameras, render loops, blits, GUI and canvas
// drawing: pixel rounding of rectangles, pixel-space projections with the
// half-texel adjustment some devices need, saving the device's matrices
// around a pass, and the device's frustum planes.

// x and y rounded half up; the right and bottom edges (x + width + 0.5,
// y + height + 0.5) truncated as unsigned values (negative edges become 0),
// width and height measured from the rounded x and y.
RectInt RoundRectToPixels(const Rectf& rect);
// Called before every viewport or scissor set from a camera rectangle and
// before grabs of the current target: the hook where a platform would adjust
// the rectangle. Answers the device unchanged.
GfxDevice& DeviceRectAdjustStub(GfxDevice& device, const RectInt& rect);
// The device's viewport over the rounded rectangle.
void SetViewportFromRect(const Rectf& rect);
// An orthographic projection over the rectangle, near -1 and far 100.
void MakeOrthoFromRect(const Rectf& rect, Matrix4x4f& outMatrix);
// On devices that need a half-texel offset: moves the projection's x
// translation by half a pixel and its y translation by half a pixel, with the
// sign turned by a flipped target and again by invert.
void ApplyHalfTexelOffset(bool invert, Matrix4x4f& matrix, bool flippedTarget);
// A projection over the rectangle in pixels with the half-texel offset; with
// setView also an identity view matrix.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView, bool invert);
// The whole screen as viewport, then LoadPixelMatrix over it with an identity view.
void LoadFullScreenPixelMatrix();
// A projection over the unit square (offset by half a texel of the viewport
// when the device needs it and noOffset is false) and an identity view.
void LoadPixelOrthoMatrix(bool noOffset, GfxDevice& device, float zNear, float zFar);

// Recomputes the device's frustum planes from its applied projection and view.
void UpdateDeviceFrustumPlanes(GfxDevice& device);

// Captures the device's world, view and projection matrices; the destructor
// restores projection, view and world and refreshes the frustum planes.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
};

// The same for the view and projection alone.
class SavedViewProjectionMatrices
{
public:
    explicit SavedViewProjectionMatrices(GfxDevice& device);
    ~SavedViewProjectionMatrices();
    SavedViewProjectionMatrices(const SavedViewProjectionMatrices&) = delete;
    SavedViewProjectionMatrices& operator=(const SavedViewProjectionMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
