#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// Immediate-mode drawing with the pass last set through Material.SetPass:
// Begin a primitive, give its vertices, End draws it.
class GL final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Primitive modes of Begin.
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 position);
    static void Color(DerozEngine::Color color);
    // The texture coordinate of every unit, z = 0.
    static void TexCoord2(float x, float y);
    // Any mode but the four above raises DerozException.
    static void Begin(int32_t mode);
    static void End();
};
} // namespace DerozEngine
