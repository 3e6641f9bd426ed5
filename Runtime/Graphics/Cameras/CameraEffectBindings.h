#pragma once

// The internal calls of "DerozEngine.Graphics" (full-target blits and GUI
// texture drawing), of the immediate-mode drawing of "DerozEngine.GL" and of
// the GUI layer's hit test ("DerozEngine.GUILayer").
void RegisterCameraEffectBindings();
