#pragma once

// The internal calls of the managed Font and TextGenerator: the font's
// properties, and the text generator's native layout with its results copied
// into managed lists. Registered before the runtime starts
// (RegisterAllInternalCalls).
void RegisterTextBindings();
