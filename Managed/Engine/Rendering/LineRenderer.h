#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Rendering/Renderer.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// Wrapper of a line renderer; the engine checks counts and indices and logs
// what it refuses.
class LineRenderer : public Renderer
{
    DEROZ_MANAGED_CLASS()

public:
    void SetWidth(float start, float end);
    void SetColors(Color start, Color end);
    void SetVertexCount(int32_t count);
    void SetPosition(int32_t index, Vector3 position);
    // Copies from the start, at most the vertex count; null raises.
    void SetPositions(System::ArrayOf<Vector3>* positions);
};
} // namespace DerozEngine
