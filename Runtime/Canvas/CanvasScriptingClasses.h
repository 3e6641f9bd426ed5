#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed method the canvas manager calls once a frame before the
// canvases update: DerozEngine.Canvas's static "SendWillRenderCanvases".
struct CanvasScriptingClasses
{
    ScriptingMethod sendWillRenderCanvases;
};

// Built on first use while the managed runtime is loaded; rebuilt when the
// scripting classes are set up again and freed when they are cleaned up.
// Without a loaded runtime the method reads null.
const CanvasScriptingClasses& GetCanvasScriptingClasses();
