/*
 * Lets an IFile be used through a FileEntry by forwarding the entry's input and output to the file
 * object. MakeFileEntryForIFile allocates the adapter and binds it to a new entry; Close ends that
 * binding and frees the adapter, so an adapter serves a single open and close.
 */
#include "Runtime/Files/FileSystem/IFileAdapter.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/IFile.h"

IFileAdapter::IFileAdapter(IFile* file, const MemoryLabel label, const bool ownsFile)
    : m_File(file), m_Label(label), m_OwnsFile(ownsFile)
{
}

bool IFileAdapter::Open(FileEntry& entry, FileOpenMode, uint32_t)
{
    // The file object already exists, so mode and flags have no effect.
    entry.SetHandle(m_File);
    return true;
}

bool IFileAdapter::ReadAt(FileEntry&, const uint64_t position, const uint64_t size, void* buffer, uint64_t* count)
{
    return m_File->ReadAt(position, size, buffer, count);
}

bool IFileAdapter::Read(FileEntry&, const uint64_t size, void* buffer, uint64_t* count)
{
    return m_File->Read(size, buffer, count);
}

bool IFileAdapter::WriteAt(FileEntry&, const uint64_t position, const uint64_t size, const void* data, uint64_t* count)
{
    return m_File->WriteAt(position, size, data, count);
}

bool IFileAdapter::Write(FileEntry&, const uint64_t size, const void* data, uint64_t* count)
{
    return m_File->Write(size, data, count);
}

bool IFileAdapter::Close(FileEntry& entry)
{
    // A file owned by the caller is neither closed nor deleted, and the result is then true.
    bool result = true;
    if (m_OwnsFile)
    {
        result = m_File->Close();
        DeleteWithLabel(m_File, m_Label);
    }
    // Detach the entry before the adapter goes, or it would keep pointers to freed objects.
    entry.SetAccessHandler(nullptr);
    entry.SetHandle(nullptr);

    // The adapter frees itself, so no member may be used after this; the result waits in a local.
    DeleteWithLabel(this, m_Label);
    return result;
}

bool IFileAdapter::Seek(FileEntry&, const int64_t offset, const FileSeekOrigin origin)
{
    return m_File->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(FileEntry&)
{
    return m_File->Position();
}

bool IFileAdapter::SetLength(FileEntry&, const uint64_t length)
{
    return m_File->SetLength(length);
}

uint64_t IFileAdapter::Size(FileEntry&)
{
    return m_File->Size();
}

FileEntry MakeFileEntryForIFile(const MemoryLabel label, IFile* file, const bool ownsFile)
{
    // The label serves twice: an owned file must have been allocated with it too, since Close
    // deletes both with it.
    IFileAdapter* const adapter = NewWithLabel<IFileAdapter>(label, file, label, ownsFile);
    FileEntry entry;
    entry.SetAccessHandler(adapter);
    return entry;
}
