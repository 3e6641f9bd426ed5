#pragma once

// Lets render nodes resolve their material slots through the material
// system (shared data with a reference taken, tag values, the default
// material for empty slots) and their probe anchors through the object
// model. Installed by the camera subsystem's start-up.
void InstallRenderNodeServices();
