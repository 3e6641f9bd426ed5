#pragma once

// The engine's file system for the files layer's targets, with its "mem:/"
// handler mounted: outputs go to memory, never to disk.
void InitializeFuzzFileSystem();
