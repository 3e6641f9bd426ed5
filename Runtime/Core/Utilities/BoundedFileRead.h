#pragma once

#include <cstddef>
#include <string>

// Why a whole-file read gave no text.
enum class BoundedFileRead
{
    kRead,
    kMissing,
    // A folder or a device: nothing a settings file can be.
    kNotAFile,
    kTooLarge,
    kFailed,
};

// Reads the regular file at path whole into text when it holds at most
// maxBytes; text is left empty otherwise. The size is checked before any
// byte is kept, and again while reading, so a growing file is refused too.
BoundedFileRead ReadBoundedFile(const char* path, size_t maxBytes, std::string& text);

// The reason for a message: "does not exist", "is a folder, not a file"...
const char* DescribeBoundedFileRead(BoundedFileRead result);
