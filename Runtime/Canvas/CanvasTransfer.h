#pragma once

#include <algorithm>
#include <cstdint>

// The stored fields of the canvas components after their behaviour base, and
// the checks a load applies to them. Included only by the components' sources
// and the fuzz target that reads stored canvases.
namespace UI
{

// The camera pointer is a parameter so that readers without the object
// model can store it as a bare instance ID.
template <class CameraPointer>
struct CanvasSerializedData
{
    int32_t& renderMode;
    CameraPointer& camera;
    float& planeDistance;
    bool& pixelPerfect;
    bool& receivesEvents;
    bool& overrideSorting;
    bool& overridePixelPerfect;
    float& sortingBucketNormalizedSize;
    int32_t& sortingLayerID;
    int16_t& sortingOrder;
    int8_t& targetDisplay;
};

template <class TransferFunction, class CameraPointer>
void TransferCanvasData(TransferFunction& transfer, CanvasSerializedData<CameraPointer>& data)
{
    transfer.Transfer(data.renderMode, "m_RenderMode");
    transfer.Transfer(data.camera, "m_Camera");
    transfer.Transfer(data.planeDistance, "m_PlaneDistance");
    transfer.Transfer(data.pixelPerfect, "m_PixelPerfect");
    transfer.Transfer(data.receivesEvents, "m_ReceivesEvents");
    transfer.Transfer(data.overrideSorting, "m_OverrideSorting");
    transfer.Transfer(data.overridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(data.sortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Align();
    transfer.Transfer(data.sortingLayerID, "m_SortingLayerID");
    transfer.Transfer(data.sortingOrder, "m_SortingOrder");
    transfer.Transfer(data.targetDisplay, "m_TargetDisplay");
}

struct CanvasGroupSerializedData
{
    float& alpha;
    bool& interactable;
    bool& blocksRaycasts;
    bool& ignoreParentGroups;
};

template <class TransferFunction>
void TransferCanvasGroupData(TransferFunction& transfer, CanvasGroupSerializedData& data)
{
    transfer.Transfer(data.alpha, "m_Alpha");
    transfer.Transfer(data.interactable, "m_Interactable");
    transfer.Transfer(data.blocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(data.ignoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}

// A loaded group alpha brought into 0..1. A NaN stays NaN: the batches skip
// elements whose inherited alpha is not above 0.
inline float ClampCanvasGroupAlpha(const float alpha)
{
    return std::clamp(alpha, 0.0f, 1.0f);
}

// The overlap grid's smallest cell in pixels: the longer side of the canvas
// times the stored normalized bucket size (0 means 0.1), at least 1. A stored
// size whose product leaves the int range (or is NaN) is held at the nearest
// end of 1..INT_MAX instead of being converted as is.
inline int32_t SortingBucketPixels(float normalizedSize, const float width, const float height)
{
    if (normalizedSize == 0.0f)
        normalizedSize = 0.1f;
    const float pixels = (width >= height ? width : height) * normalizedSize;
    if (!(pixels > 1.0f))
        return 1;
    if (pixels >= 2147483520.0f)
        return INT32_MAX;
    return static_cast<int32_t>(pixels);
}

} // namespace UI
