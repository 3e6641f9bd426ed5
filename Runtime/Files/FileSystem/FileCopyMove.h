#pragma once

#include <cstdint>

class FileEntry;

// Flag of CopyFileOrDirectory: delete the target (recursively) first.
constexpr uint32_t kCopyDeleteTarget = 1;
// Low two bits of MoveFileOrDirectory's flags: back up an existing target.
constexpr uint32_t kMoveModeMask = 3;
constexpr uint32_t kMoveWithBackup = 2;

// File flags set on a move's backup (it is excluded from device backup).
constexpr uint32_t kMoveBackupFileFlagsMask = 11;
constexpr uint32_t kMoveBackupFileFlagsValue = 3;

constexpr uint64_t kFileCopyChunkSize = 65536;

bool CopyFileOrDirectory(FileEntry& source, FileEntry& target, uint32_t flags);
// A move with an optional backup of the target that is restored when the
// move fails.
bool MoveFileOrDirectory(FileEntry& source, FileEntry& target, uint32_t flags);
// Copy, then delete the source; the copy is removed again when that fails.
bool MoveByCopy(FileEntry& source, FileEntry& target, uint32_t flags);
// Streams the bytes of an open-able source into the target in chunks of at
// most 64 KiB; true for an empty source.
bool CopyFileBytes(FileEntry& source, FileEntry& target);
