#pragma once

class Camera;
class CullResults;
struct CullingParameters;

// The LOD groups' part of a camera's cull: the per-manager LOD masks and fades
// a cull reads, and the per-camera state dropped with the camera.
void CalculateCameraLODData(Camera& camera, const CullingParameters& parameters, CullResults& results);

// Installs the two into the camera hooks and the fade into the visible-node
// jobs. Engine start-up, after the camera services.
void InstallLODCullingHooks();
