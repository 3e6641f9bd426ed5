#pragma once

// Internal calls of the script SystemInfo that the platform answers
// (operating system, processor, memory, device model); the graphics
// capabilities' answers are the shaders' (SystemInfoGraphicsBindings).
// Registered before the runtime starts (RegisterAllInternalCalls).
void RegisterSystemInfoBindings();
