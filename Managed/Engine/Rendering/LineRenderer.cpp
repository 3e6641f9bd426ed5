/*
 * Forwards line width, colours and points to the engine's line renderer; no values are kept or
 * checked on this side. The vertex count is set separately from the points, and SetPositions does
 * not change it, so a line that grows needs SetVertexCount first.
 */
#include "Managed/Engine/Rendering/LineRenderer.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
void LineRenderer::SetWidth(const float start, const float end)
{
    // The engine entry is static, so the renderer goes in as an explicit first argument.
    DEROZ_EXTERN(void (*)(LineRenderer*, float, float),
                 "DerozEngine.LineRenderer::INTERNAL_CALL_SetWidth(DerozEngine.LineRenderer,System.Single,"
                 "System.Single)")
    (this, start, end);
}

void LineRenderer::SetColors(Color start, Color end)
{
    // Both colours are this call's own copies, passed by address as the entry's reference
    // parameters require.
    DEROZ_EXTERN(void (*)(LineRenderer*, Color*, Color*),
                 "DerozEngine.LineRenderer::INTERNAL_CALL_SetColors(DerozEngine.LineRenderer,DerozEngine.Color&,"
                 "DerozEngine.Color&)")
    (this, &start, &end);
}

void LineRenderer::SetVertexCount(const int32_t count)
{
    DEROZ_EXTERN(void (*)(LineRenderer*, int32_t),
                 "DerozEngine.LineRenderer::INTERNAL_CALL_SetVertexCount(DerozEngine.LineRenderer,System.Int32)")
    (this, count);
}

void LineRenderer::SetPosition(const int32_t index, Vector3 position)
{
    // The index travels by value and only the vector by address.
    DEROZ_EXTERN(void (*)(LineRenderer*, int32_t, Vector3*),
                 "DerozEngine.LineRenderer::INTERNAL_CALL_SetPosition(DerozEngine.LineRenderer,System.Int32,"
                 "DerozEngine.Vector3&)")
    (this, index, &position);
}

void LineRenderer::SetPositions(System::ArrayOf<Vector3>* positions)
{
    // The array object itself is passed, without a separate length.
    DEROZ_EXTERN(void (*)(LineRenderer*, System::ArrayOf<Vector3>*),
                 "DerozEngine.LineRenderer::SetPositions(DerozEngine.Vector3[])")
    (this, positions);
}
} // namespace DerozEngine
