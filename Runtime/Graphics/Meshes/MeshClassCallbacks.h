#pragma once

#include <cstdint>

// The mesh class's start-up and clean-up callbacks, for the class list
// (which cannot include the mesh header next to the transform's).
constexpr int32_t kMeshClassID = 43;
void RegisterMeshClassInfo();
// The mesh handle table and the vertex format manager.
void InitializeMeshClass();
void CleanupMeshClass();
