#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Objects/Component.h"

namespace DerozEngine
{
class Material;

// Base of the wrappers of renderers. The materials it hands out are copies
// owned by this renderer (instantiated on first access by the engine).
class Renderer : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    bool get_enabled();
    void set_enabled(bool value);
    Material* get_material();
    System::ArrayOf<Material*>* get_materials();
    Bounds get_bounds();
    void INTERNAL_get_bounds(Bounds* value);
    System::String* get_sortingLayerName();
    void set_sortingLayerName(System::String* value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    // The engine keeps the order as 16 bits: values outside that range wrap.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

// Wrapper of a trail renderer; time is how long a trail point lives, in
// seconds.
class TrailRenderer : public Renderer
{
    DEROZ_MANAGED_CLASS()

public:
    float get_time();
    void set_time(float value);
};
} // namespace DerozEngine
