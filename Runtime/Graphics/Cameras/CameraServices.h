#pragma once

// Connects the cameras and the render manager to the layers that call them:
// the player loop's render step (device frame, off-screen cameras, cameras
// per display), the render textures' queries of the current camera and their
// release notices, and the render manager's clean-up. Engine start-up, once.
void RegisterCameraServices();

// The player loop's render-step entries alone: device frame and validity,
// back buffer, off-screen cameras and the cameras of each display.
void InstallCameraRenderStepHooks();

// Scripts with OnRenderObject join the render manager's list, which calls
// them once per camera after its scene.
void InstallScriptRenderObjectHook();
