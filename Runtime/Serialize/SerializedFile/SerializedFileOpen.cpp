// Opening a serialized file from a path: the only part of the reader that touches the
// file system (through a block-cached file reader).
#include "Runtime/Files/Streams/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

int SerializedFile::Open(const char* path, ResourceImage* const* companions, const size_t blockSize,
                         const uint32_t options, const uint64_t startOffset, const int64_t size)
{
    CacheReaderBase* const reader = NewWithLabel<FileCacherRead>(MemoryLabel::File, path, blockSize);
    const int result = OpenFromReader(reader, companions, options, startOffset, size);
    m_OwnsReader = true;
    return result;
}
