#pragma once

#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace DerozEngine
{
class Material;
class Mesh;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class VertexHelper;

// Changes the mesh a graphic on the same object generated, before it reaches
// the canvas renderer.
class IMeshModifier : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    // Obsolete: the mesh form of the legacy generation path.
    virtual void ModifyMesh(Mesh* mesh) = 0;
    virtual void ModifyMesh(VertexHelper* verts) = 0;
};

// Replaces the material a graphic on the same object renders with.
class IMaterialModifier : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual Material* GetModifiedMaterial(Material* baseMaterial) = 0;
};
} // namespace DerozEngine::UI
