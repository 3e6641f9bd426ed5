#pragma once

#include <cstdint>
#include <set>
#include <string>

// Path-level file operations over the registry, for callers that do not
// build entries themselves.
bool DirectoryExists(const std::string& path);
bool FileExists(const std::string& path);
bool IsAbsoluteFilePath(const std::string& path);
std::string ToAbsolutePath(const std::string& path);
// Creates only the last component; true when it exists as a directory.
bool CreateDirectory(const std::string& path);
bool GetFolderContents(const std::string& path, uint32_t flags, std::set<std::string>& contents);
// True only when every byte came; otherwise the text is emptied.
bool ReadStringFromFile(std::string& text, const std::string& path);
bool WriteBytesToFile(const void* data, uint64_t size, const std::string& path);
bool ReadFromFile(const std::string& path, void* buffer, uint64_t position, uint64_t size);
bool DeleteFileOrDirectory(const std::string& path);
uint64_t GetFileLength(const std::string& path);
bool SetFileFlags(const std::string& path, uint32_t mask, uint32_t value);
bool IsFileCreated(const std::string& path);
bool IsPathLocked(const std::string& path);
void SetCurrentDirectory(const std::string& path);
void ClearCurrentDirectory();
