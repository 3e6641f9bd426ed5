#pragma once

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozEngine
{
class Canvas;
class RectTransform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
// Puts a rect transform's rectangle into a canvas's space.
class RectangularVertexClipper final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    static RectangularVertexClipper* New();

    // The zero rectangle for a null or destroyed canvas.
    Rect GetCanvasRect(RectTransform* t, Canvas* c);

    // Registered fields, in declaration order: scratch corners.
    System::ArrayOf<Vector3>* m_WorldCorners;
    System::ArrayOf<Vector3>* m_CanvasCorners;
};

// The rectangle from corner 0 to corner 2 of four corners.
inline Rect RectFromCorners(const System::ArrayOf<Vector3>* corners)
{
    const Vector3& lowerLeft = corners->Data()[0];
    const Vector3& upperRight = corners->Data()[2];
    return Rect{lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y};
}
} // namespace DerozEngine::UI
