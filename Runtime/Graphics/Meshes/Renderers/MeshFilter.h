#pragma once

#include <cstdint>

#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Mesh;

// Names the mesh a game object shows; pushes it into the MeshRenderer of the
// same game object when either of them is set up or added.
class MeshFilter : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 33;

    explicit MeshFilter(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    // Stores the mesh and hands it to the renderer.
    void SetSharedMesh(const PPtr<Mesh>& mesh);
    // Gives the game object's MeshRenderer this filter's mesh when it differs.
    void AssignMeshToRenderer();

    static void RegisterClassInfo();
    static void InitializeClass();

private:
    PPtr<Mesh> m_Mesh;
};
