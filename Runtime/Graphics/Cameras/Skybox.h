#pragma once

#include <cstdint>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace Deroz
{
class Material;
}

// A camera's own sky (class 45): while enabled and holding a material, the
// camera's skybox clear draws m_CustomSkybox instead of the render settings'.
class Skybox : public Behaviour
{
public:
    static constexpr int32_t kClassID = 45;

    explicit Skybox(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    void Reset() override;

    Deroz::Material* GetMaterial() const;
    void SetMaterial(Deroz::Material* material);

    PPtr<Deroz::Material> m_CustomSkybox;

protected:
    // The camera asks for the component when it draws its sky.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
