#pragma once

// Registers the internal calls of the managed canvas API (Canvas, CanvasGroup,
// CanvasRenderer). Called before the runtime starts (RegisterAllInternalCalls).
void RegisterCanvasBindings();
