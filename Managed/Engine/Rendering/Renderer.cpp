/*
 * Forwards the renderer and trail renderer calls to the engine. DEROZ_EXTERN pairs a managed
 * signature string with a C++ function pointer type, and the wrapper itself goes in as the first
 * argument. The compiler can't compare the two, so a changed parameter or return type has to be
 * changed in both places. No renderer state is kept here.
 */
#include "Managed/Engine/Rendering/Renderer.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
bool Renderer::get_enabled()
{
    return DEROZ_EXTERN(bool (*)(Renderer*), "DerozEngine.Renderer::get_enabled()")(this);
}

void Renderer::set_enabled(const bool value)
{
    DEROZ_EXTERN(void (*)(Renderer*, bool), "DerozEngine.Renderer::set_enabled(System.Boolean)")(this, value);
}

Material* Renderer::get_material()
{
    return DEROZ_EXTERN(Material * (*)(Renderer*), "DerozEngine.Renderer::get_material()")(this);
}

System::ArrayOf<Material*>* Renderer::get_materials()
{
    return DEROZ_EXTERN(System::ArrayOf<Material*> * (*)(Renderer*), "DerozEngine.Renderer::get_materials()")(this);
}

Bounds Renderer::get_bounds()
{
    // Bounds comes back through an out pointer instead of a return value, so a zeroed local is
    // handed down and then returned by copy.
    Bounds bounds{};
    INTERNAL_get_bounds(&bounds);
    return bounds;
}

void Renderer::INTERNAL_get_bounds(Bounds* value)
{
    // The trailing & in the signature marks a by-reference parameter, which is why the C++ side
    // passes Bounds*.
    DEROZ_EXTERN(void (*)(Renderer*, Bounds*), "DerozEngine.Renderer::INTERNAL_get_bounds(DerozEngine.Bounds&)")
    (this, value);
}

System::String* Renderer::get_sortingLayerName()
{
    return DEROZ_EXTERN(System::String * (*)(Renderer*), "DerozEngine.Renderer::get_sortingLayerName()")(this);
}

void Renderer::set_sortingLayerName(System::String* value)
{
    DEROZ_EXTERN(void (*)(Renderer*, System::String*), "DerozEngine.Renderer::set_sortingLayerName(System.String)")
    (this, value);
}

int32_t Renderer::get_sortingLayerID()
{
    return DEROZ_EXTERN(int32_t(*)(Renderer*), "DerozEngine.Renderer::get_sortingLayerID()")(this);
}

void Renderer::set_sortingLayerID(const int32_t value)
{
    DEROZ_EXTERN(void (*)(Renderer*, int32_t), "DerozEngine.Renderer::set_sortingLayerID(System.Int32)")(this, value);
}

int32_t Renderer::get_sortingOrder()
{
    return DEROZ_EXTERN(int32_t(*)(Renderer*), "DerozEngine.Renderer::get_sortingOrder()")(this);
}

void Renderer::set_sortingOrder(const int32_t value)
{
    // Nothing is checked or clamped here: the full int32 goes down, so get_sortingOrder can return
    // a different number from the one set.
    DEROZ_EXTERN(void (*)(Renderer*, int32_t), "DerozEngine.Renderer::set_sortingOrder(System.Int32)")(this, value);
}

float TrailRenderer::get_time()
{
    return DEROZ_EXTERN(float (*)(TrailRenderer*), "DerozEngine.TrailRenderer::get_time()")(this);
}

void TrailRenderer::set_time(const float value)
{
    DEROZ_EXTERN(void (*)(TrailRenderer*, float), "DerozEngine.TrailRenderer::set_time(System.Single)")(this, value);
}
} // namespace DerozEngine
