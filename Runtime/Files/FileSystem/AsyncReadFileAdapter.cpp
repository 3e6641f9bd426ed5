#include "Runtime/Files/FileSystem/AsyncReadFileAdapter.h"

#include <new>

#include "Runtime/Core/AsyncRead/AsyncReadFile.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/File.h"

namespace
{

void* OpenFile(const char* path)
{
    void* const memory = MallocWithLabel(sizeof(File), alignof(File), MemoryLabel::File, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    File* const file = new (memory) File();
    if (!file->Open(path, kFileOpenRead))
    {
        file->~File();
        FreeWithLabel(memory, MemoryLabel::File);
        return nullptr;
    }
    return file;
}

uint64_t ReadFileAt(void* handle, const uint64_t position, void* buffer, const uint64_t size)
{
    return static_cast<File*>(handle)->ReadAt(position, buffer, size);
}

void CloseFile(void* handle)
{
    File* const file = static_cast<File*>(handle);
    file->Close();
    file->~File();
    FreeWithLabel(file, MemoryLabel::File);
}

const AsyncReadFileBackend kFileBackend = {OpenFile, ReadFileAt, CloseFile};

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
