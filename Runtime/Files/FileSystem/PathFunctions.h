#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// Path-level file operations over the registry, for callers that do not
// build entries themselves. Paths are copied once into a terminated
// temporary before they reach an entry.
bool DirectoryExists(std::string_view path);
bool FileExists(std::string_view path);
bool IsAbsoluteFilePath(std::string_view path);
EngineString ToAbsolutePath(std::string_view path);
// Creates only the last component; true when it exists as a directory.
bool CreateDirectory(std::string_view path);
using FolderContents = std::set<EngineString, std::less<>, STLLabelAllocator<EngineString, MemoryLabel::File>>;
bool GetFolderContents(std::string_view path, uint32_t flags, FolderContents& contents);
// True only when every byte came; otherwise the text is emptied.
bool ReadStringFromFile(EngineString& text, std::string_view path);
bool WriteBytesToFile(const void* data, uint64_t size, std::string_view path);
bool ReadFromFile(std::string_view path, void* buffer, uint64_t position, uint64_t size);
bool DeleteFileOrDirectory(std::string_view path);
uint64_t GetFileLength(std::string_view path);
bool SetFileFlags(std::string_view path, uint32_t mask, uint32_t value);
bool IsFileCreated(std::string_view path);
bool IsPathLocked(std::string_view path);
void SetCurrentDirectory(std::string_view path);
void ClearCurrentDirectory();
