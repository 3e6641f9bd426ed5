#pragma once

#include "Managed/Engine/Math/Rect.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace DerozEngine
{
class RectTransform;
}

namespace DerozEngine::UI
{
// A rectangular clipper the clipper registry lets clip once a frame, between
// the layout and the graphic stages.
class IClipper : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void PerformClipping() = 0;
};

// A graphic a rectangular clipper can clip and cull. Rectangles are in the
// space of the outermost canvas.
class IClippable : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    // Looks for the nearest clipper again.
    virtual void RecalculateClipping() = 0;
    virtual RectTransform* get_rectTransform() = 0;
    virtual void Cull(Rect clipRect, bool validRect) = 0;
    virtual void SetClipRect(Rect value, bool validRect) = 0;
};

// A graphic whose stencil material depends on the masks above it.
class IMaskable : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void RecalculateMasking() = 0;
};
} // namespace DerozEngine::UI
