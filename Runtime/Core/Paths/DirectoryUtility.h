#pragma once

#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

// Directory and file helpers over the path file system (PathFileSystem.h).
// Failures are returned as false or an empty string, without logging.

// Whether path is a directory when it exists; otherwise creates it.
bool EnsureDirectory(std::string_view path, bool recursive);
// Creates the missing folders of path. A relative path whose parent folder is
// empty is left alone and counts as done.
bool CreateDirectoryRecursive(std::string_view path);
// Whether path is not a directory when it exists; otherwise creates it empty.
bool EnsureFileExists(std::string_view path);
// False when nothing is there.
bool DeletePathIfExists(std::string_view path, bool recursive);
// Moves from onto to, replacing a file there. Refuses a missing destination
// folder and an existing destination directory, except for a change of letter
// case only.
bool MovePathReplacing(std::string_view from, std::string_view to);

// The application contents path joined with "Data".
EngineString GetDataFolderPath();
// The documents folder, created when missing; empty when unavailable.
EngineString GetPersistentDataPath();
EngineString GetSharedFolderName();

// The platform's documents folder; empty when unavailable. The platform layer
// installs its own; the default is $HOME/Documents.
using DocumentsFolderPathSource = EngineString (*)();
void SetDocumentsFolderPathSource(DocumentsFolderPathSource source);
EngineString GetDocumentsFolderPath();
