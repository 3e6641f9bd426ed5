#pragma once

// The engine initialisation step of start-up without graphics: the class
// registry, the asynchronous reader, native messages and the manager
// context's class identifiers, the modules' initialise callbacks (which fill
// the module-interface registry), then the classes' initialise callbacks, the
// scene-object services and the batch-delete thread.
void InitializeEngine();
// The player's engine initialisation: InitializeEngine, then the screen
// manager and the scene manager's load services. True on success.
bool InitializeEngineNoGraphics();

// The part of graphics initialisation that does not need a device: the
// classes' post-initialise callbacks and the message-by-class support matrix.
void InitializeEngineMessageHandlers();

// The engine clean-up step, in reverse.
void CleanupEngine();
