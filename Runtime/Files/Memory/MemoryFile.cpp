/*
 * Implements an open file as a cursor and a mode over reference-counted bytes that several files
 * may share. Each file holds one reference from construction until Close, and a null m_Data is
 * what marks it closed. Read and Write go through ReadAt and WriteAt at m_Position, and those move
 * the position on, so positioned and sequential calls affect each other.
 */
#include "Runtime/Files/Memory/MemoryFile.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/IFileAdapter.h"
#include "Runtime/Files/Memory/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/Memory/SingleBlockMemoryFileData.h"

MemoryFile::MemoryFile(const MemoryLabel label, MemoryFileData* data, const FileOpenMode mode)
    : m_Data(data), m_Mode(mode), m_Label(label), m_Position(0)
{
    // Either branch leaves the file owning exactly one reference: shared data gains one, while
    // data made here already starts with a count of 1.
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = MultiBlocksMemoryFileData::Create(label);
}

MemoryFile::~MemoryFile()
{
    Close();
}

MemoryFile* MemoryFile::Create(const MemoryLabel label, MemoryFileData* data, const FileOpenMode mode)
{
    return NewWithLabel<MemoryFile>(label, label, data, mode);
}

void MemoryFile::Destroy(MemoryFile* file)
{
    if (file != nullptr)
        DeleteWithLabel(file, file->m_Label);
}

bool MemoryFile::IsOpen()
{
    return m_Data != nullptr;
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
    {
        m_Data->Release();
        // Clearing the pointer makes a second Close harmless, which matters because the destructor
        // calls Close again.
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::ReadAt(const uint64_t position, const uint64_t size, void* buffer, uint64_t* count)
{
    if (m_Data == nullptr || (m_Mode != kFileOpenRead && m_Mode != kFileOpenReadWrite))
        return false;
    // A position at or past the end reads nothing.
    if (position >= m_Data->Size())
    {
        // This path succeeds with a count of 0 and leaves m_Position where it was.
        if (count != nullptr)
            *count = 0;
        return true;
    }
    const uint64_t bytes = m_Data->Read(position, size, buffer);
    m_Position = position + bytes;
    if (count != nullptr)
        *count = bytes;
    return true;
}

bool MemoryFile::Read(const uint64_t size, void* buffer, uint64_t* count)
{
    return ReadAt(m_Position, size, buffer, count);
}

bool MemoryFile::WriteAt(const uint64_t position, const uint64_t size, const void* data, uint64_t* count)
{
    // Append is not special here: WriteAt uses the position it is given, and only the starting
    // position set by the opener differs.
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    const uint64_t bytes = m_Data->Write(position, size, data);
    m_Position = position + bytes;
    if (count != nullptr)
        *count = bytes;
    return true;
}

bool MemoryFile::Write(const uint64_t size, const void* data, uint64_t* count)
{
    return WriteAt(m_Position, size, data, count);
}

bool MemoryFile::Seek(const int64_t offset, const FileSeekOrigin origin)
{
    const uint64_t size = Size();
    uint64_t target;
    // From the end, the offset counts backwards: with 100 bytes, offset 10 lands on 90, while
    // offset -10 gives 110 and is refused.
    if (origin == kFileSeekEnd)
        target = size - static_cast<uint64_t>(offset);
    else if (origin == kFileSeekCurrent)
        target = m_Position + static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    // A seek to the size itself is allowed; a target that wrapped below zero
    // shows as a huge value and is refused too.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

uint64_t MemoryFile::Position()
{
    return m_Position;
}

bool MemoryFile::SetLength(const uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    // The position is not adjusted: after a cut from 100 bytes to 10 with the position at 50, the
    // next Read returns 0 bytes.
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

bool MemoryFile::IsAvailable()
{
    return true;
}

FileEntry CreateMemoryFileEntry(const MemoryLabel label, const FileOpenMode mode, void* buffer, const uint64_t length,
                                const bool adopt)
{
    SingleBlockMemoryFileData* data = SingleBlockMemoryFileData::Create(label, buffer, length, adopt);
    MemoryFile* file = MemoryFile::Create(label, data, mode);
    // The file took its own reference, so dropping the creator's leaves the file as sole owner and
    // the data goes when the file closes.
    data->Release();
    return MakeFileEntryForIFile(label, file, true);
}
