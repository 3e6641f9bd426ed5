#pragma once

namespace UI
{
// The canvas subsystem's frame wiring, installed when the canvas manager is
// made and removed when it goes: the player loop's rectangle, placement,
// will-render, emission and overlay steps, the standalone camera render's
// preparation and the canvases each standalone camera render emits.
void InstallCanvasFrameHooks();
void RemoveCanvasFrameHooks();
} // namespace UI

class ClassRegistrationList;

// The UI canvas's classes, for the class list (RegisterAllClasses).
void RegisterCanvasClasses(ClassRegistrationList& list);
// The UI canvas's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterCanvasInternalCalls();
