#pragma once

// The internal calls of full-target blits ("DerozEngine.Graphics") and of the
// GUI layer's hit test ("DerozEngine.GUILayer").
void RegisterCameraEffectBindings();
