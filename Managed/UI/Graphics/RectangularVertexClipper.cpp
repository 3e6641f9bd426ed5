/*
 * Converts a rectangle's corners from world space to a canvas's local space and builds a Rect from
 * them. The two corner arrays are allocated once in Construct, which New calls, and are
 * overwritten by each GetCanvasRect call.
 */
#include "Managed/UI/Graphics/RectangularVertexClipper.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine::UI
{
namespace
{
System::ArrayOf<Vector3>* NewCorners()
{
    return System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), 4));
}
} // namespace

void RectangularVertexClipper::Construct()
{
    m_WorldCorners = NewCorners();
    m_CanvasCorners = NewCorners();
}

RectangularVertexClipper* RectangularVertexClipper::New()
{
    RectangularVertexClipper* const clipper = ManagedNew<RectangularVertexClipper>();
    clipper->Construct();
    return clipper;
}

Rect RectangularVertexClipper::GetCanvasRect(RectTransform* t, Canvas* c)
{
    // Tested before the transform is touched, so without a canvas the transform may be null.
    if (IsNone(c))
        return Rect{};

    NullCheck(t)->GetWorldCorners(m_WorldCorners);
    Transform* const canvasTransform = c->get_transform();
    for (int32_t index = 0; index < 4; ++index)
        m_CanvasCorners->Data()[index] = canvasTransform->InverseTransformPoint(m_WorldCorners->Data()[index]);
    // Corners 0 at (10, 20) and 2 at (110, 70) give x 10, y 20, width 100 and height 50.
    return RectFromCorners(m_CanvasCorners);
}
} // namespace DerozEngine::UI
