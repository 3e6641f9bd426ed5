#pragma once

// The folders and programs of the build tree a test or benchmark program
// reads (fixtures, run folders, programs it starts), by the names its CMake
// target gives them with deroz_test_paths: the macro of each name calls this.
// The paths live in one generated source of the program's own, so no other
// unit of it names the tree and their cached objects serve a clone in another
// folder too. Aborts on a name the program was not given.
const char* GetTestPath(const char* name);
