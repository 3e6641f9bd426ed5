#include "Runtime/Files/FileSystem/AsyncReadFileAdapter.h"

#include "Runtime/Core/AsyncRead/AsyncReadFile.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/File.h"

namespace
{

void* OpenFile(const char* path)
{
    File* const file = NewWithLabel<File>(MemoryLabel::File);
    if (file == nullptr)
        return nullptr;
    if (!file->Open(path, kFileOpenRead))
    {
        DeleteWithLabel(file, MemoryLabel::File);
        return nullptr;
    }
    return file;
}

uint64_t ReadFileAt(void* handle, const uint64_t position, void* buffer, const uint64_t size)
{
    return static_cast<File*>(handle)->ReadAt(position, buffer, size);
}

uint64_t ReadFileAtInTwo(void* handle, const uint64_t position, void* first, const uint64_t firstSize, void* second,
                         const uint64_t secondSize)
{
    return static_cast<File*>(handle)->ReadAtInTwo(position, first, firstSize, second, secondSize);
}

void CloseFile(void* handle)
{
    File* const file = static_cast<File*>(handle);
    file->Close();
    DeleteWithLabel(file, MemoryLabel::File);
}

const AsyncReadFileBackend kFileBackend = {OpenFile, ReadFileAt, CloseFile, ReadFileAtInTwo};

} // namespace

void RegisterAsyncReadFileAdapter()
{
    SetAsyncReadFileBackend(&kFileBackend);
}

void UnregisterAsyncReadFileAdapter()
{
    if (GetAsyncReadFileBackend() == &kFileBackend)
        SetAsyncReadFileBackend(nullptr);
}
