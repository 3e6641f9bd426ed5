#pragma once

#include <string>

// Directory and file helpers over the path file system (PathFileSystem.h).
// Failures are returned as false or an empty string, without logging.

// Whether path is a directory when it exists; otherwise creates it.
bool EnsureDirectory(const std::string& path, bool recursive);
// Creates the missing folders of path. A relative path whose parent folder is
// empty is left alone and counts as done.
bool CreateDirectoryRecursive(const std::string& path);
// Whether path is not a directory when it exists; otherwise creates it empty.
bool EnsureFileExists(const std::string& path);
// False when nothing is there.
bool DeletePathIfExists(const std::string& path, bool recursive);
// Moves from onto to, replacing a file there. Refuses a missing destination
// folder and an existing destination directory, except for a change of letter
// case only.
bool MovePathReplacing(const std::string& from, const std::string& to);

// The application contents path joined with "Data".
std::string GetDataFolderPath();
// The documents folder, created when missing; empty when unavailable.
std::string GetPersistentDataPath();
std::string GetSharedFolderName();

// The platform's documents folder; empty when unavailable. The platform layer
// installs its own; the default is $HOME/Documents.
using DocumentsFolderPathSource = std::string (*)();
void SetDocumentsFolderPathSource(DocumentsFolderPathSource source);
std::string GetDocumentsFolderPath();
