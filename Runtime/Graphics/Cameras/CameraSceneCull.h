#pragma once

#include <cstdint>

class Camera;
class CullResults;
struct CameraCullOutput;
struct CullingParameters;

// The camera's side of a scene cull: the culling parameters taken from the
// camera, and the cull the running cameras use.

// Planes, position, mask, layer distances and path of the camera; the
// scene inputs are left to CullCameraScene.
void FillCameraCullingParameters(const Camera& camera, CullingParameters& parameters);

// The steps of a camera's cull after its own: culling groups, queued
// renderers and dirty bounds, the five scene inputs and their visible lists,
// LOD data, replacement, shadow culling, then CullScene. Does nothing
// without a culling record.
void CullCameraScene(Camera& camera, CameraCullOutput& output, uint32_t requestFlags);

CullResults* CreateCameraCullResults();
// Waits for the record's jobs, then frees it.
void DestroyCameraCullResults(CullResults* results);
void SyncCameraCullJobs(CullResults* results);

// Installs the renderer scene's visibility flags at the start of a frame.
void InstallSceneCullHooks();
