#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed classes and the method the text code reaches: the result
// element types of the text generator's lists and the font's
// texture-rebuilt callback. Classes missing from the engine image read null.
struct TextScriptingClasses
{
    ScriptingClass characterInfo;
    ScriptingMethod fontInvokeTextureRebuiltInternal;
    ScriptingClass textGenerator;
    ScriptingClass uiCharInfo;
    ScriptingClass uiLineInfo;
    ScriptingClass uiVertex;
};

// Built on first use; rebuilt when the scripting classes are set up again and
// freed when they are cleaned up.
const TextScriptingClasses& GetTextScriptingClasses();
