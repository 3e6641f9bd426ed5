/*
 * Forwards immediate-mode drawing calls to the engine without keeping any state here. Vectors and
 * colours go by address, plain numbers by value.
 */
#include "Managed/Engine/Rendering/GL.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
void GL::Vertex3(const float x, const float y, const float z)
{
    Vertex(Vector3{x, y, z});
}

void GL::Vertex(Vector3 position)
{
    // The address is that of this method's own copy, so the caller's vector stays unchanged.
    DEROZ_EXTERN(void (*)(Vector3*), "DerozEngine.GL::INTERNAL_CALL_Vertex(DerozEngine.Vector3&)")(&position);
}

void GL::Color(DerozEngine::Color color)
{
    // The parameter type is written in full because the method's own name hides Color inside the
    // class.
    DEROZ_EXTERN(void (*)(DerozEngine::Color*), "DerozEngine.GL::INTERNAL_CALL_Color(DerozEngine.Color&)")(&color);
}

void GL::TexCoord2(const float x, const float y)
{
    DEROZ_EXTERN(void (*)(float, float), "DerozEngine.GL::TexCoord2(System.Single,System.Single)")(x, y);
}

void GL::Begin(const int32_t mode)
{
    DEROZ_EXTERN(void (*)(int32_t), "DerozEngine.GL::Begin(System.Int32)")(mode);
}

void GL::End()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.GL::End()")();
}
} // namespace DerozEngine
