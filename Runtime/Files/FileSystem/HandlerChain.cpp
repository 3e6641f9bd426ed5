/*
 * Presents several file systems as one by passing each path operation on to the members, newest
 * first. Two strategies do most of the work: AnyMember tries the operation itself until one member
 * answers true, while FindMemberWithPath first settles which member holds the path and then asks
 * that one alone. Enumerate differs in that it visits all members and merges their results. Input
 * and output on an open file are not forwarded, because a successful Open leaves the entry bound
 * to the member.
 */
#include "Runtime/Files/FileSystem/HandlerChain.h"

#include <cstring>

#include "Runtime/Files/FileSystem/FileEntry.h"

void HandlerChain::Add(FileSystemHandler* handler)
{
    m_Members.push_back(handler);
}

// Members after the first success are not asked, so a newer member shadows an older one. CanHandle
// is not consulted first: a member has to refuse paths that are not its own by answering false.
// The same entry is handed to each member in turn, so changes made by one that failed are seen by
// the next. An empty chain answers false.
template <typename Operation>
bool HandlerChain::AnyMember(Operation operation)
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        if (operation(**member))
            return true;
    }
    return false;
}

// Needed for queries where false or 0 is a valid answer and so cannot mean "ask the next member".
// It costs an extra Exists call before the real query.
FileSystemHandler* HandlerChain::FindMemberWithPath(FileEntry& entry)
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        if ((*member)->Exists(entry))
            return *member;
    }
    return nullptr;
}

// The member that opens the file binds the entry to itself, so the open
// file's input and output bypass the chain.
bool HandlerChain::Open(FileEntry& entry, const FileOpenMode mode, const uint32_t flags)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Open(entry, mode, flags); });
}

bool HandlerChain::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    // Reached when the entry is still bound to the chain, which means no member has opened it. The
    // count is not written.
    return false;
}

bool HandlerChain::Read(FileEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Write(FileEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Close(FileEntry&)
{
    // The chain holds no open file itself, so there is nothing to close and this counts as
    // success.
    return true;
}

bool HandlerChain::Seek(FileEntry&, int64_t, FileSeekOrigin)
{
    return false;
}

uint64_t HandlerChain::Position(FileEntry&)
{
    return 0;
}

bool HandlerChain::SetLength(FileEntry&, uint64_t)
{
    return false;
}

uint64_t HandlerChain::Size(FileEntry& entry)
{
    FileSystemHandler* member = FindMemberWithPath(entry);
    // A result of 0 can mean an empty file or a path that no member has.
    return member != nullptr ? member->Size(entry) : 0;
}

bool HandlerChain::CanHandle(const char* path)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CanHandle(path); });
}

EngineString HandlerChain::ToAbsolutePath(const char* path)
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        // A member that returns the path unchanged is taken as not having resolved it. If all do
        // so, for instance because the path is already absolute, the path itself is the answer.
        EngineString absolute = (*member)->ToAbsolutePath(path);
        if (absolute != path)
            return absolute;
    }
    return EngineString(path);
}

bool HandlerChain::IsAbsolutePath(const char* path)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsAbsolutePath(path); });
}

void HandlerChain::Attach(FileEntry& entry)
{
    // With both bindings on the chain, path queries and the later Open arrive here first, and the
    // choice of member is put off until then.
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
}

void HandlerChain::Release(FileEntry&)
{
}

const char* HandlerChain::GetName()
{
    return "Chain";
}

bool HandlerChain::GetParentDirectory(const char* path, EngineString& parent)
{
    return AnyMember([&](FileSystemHandler& member) { return member.GetParentDirectory(path, parent); });
}

const char* HandlerChain::GetFileName(const char* path)
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        if (const char* name = (*member)->GetFileName(path))
            return name;
    }
    return nullptr;
}

bool HandlerChain::IsDirectory(FileEntry& entry)
{
    FileSystemHandler* member = FindMemberWithPath(entry);
    // If the newest holder has the path as a file, the answer is false even when an older member
    // has a directory of that name.
    return member != nullptr && member->IsDirectory(entry);
}

bool HandlerChain::ReservedQuery(FileEntry& entry)
{
    FileSystemHandler* member = FindMemberWithPath(entry);
    return member != nullptr && member->ReservedQuery(entry);
}

bool HandlerChain::IsSymLink(FileEntry& entry)
{
    FileSystemHandler* member = FindMemberWithPath(entry);
    return member != nullptr && member->IsSymLink(entry);
}

FileTimestamp HandlerChain::GetLastModified(FileEntry& entry)
{
    FileSystemHandler* member = FindMemberWithPath(entry);
    return member != nullptr ? member->GetLastModified(entry) : FileTimestamp{};
}

bool HandlerChain::IsLocked(FileEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsLocked(entry); });
}

bool HandlerChain::ReservedOption(FileEntry& entry, const int32_t value)
{
    return AnyMember([&](FileSystemHandler& member) { return member.ReservedOption(entry, value); });
}

bool HandlerChain::SetFileFlags(FileEntry& entry, const uint32_t mask, const uint32_t value)
{
    // Members that keep the base default answer false and are passed over.
    return AnyMember([&](FileSystemHandler& member) { return member.SetFileFlags(entry, mask, value); });
}

bool HandlerChain::CreateAsFile(FileEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateAsFile(entry); });
}

bool HandlerChain::CreateDirectory(FileEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateDirectory(entry); });
}

bool HandlerChain::Delete(FileEntry& entry, const bool recursive)
{
    // One success ends the search. If two members hold "x", the newer one deletes its own, and
    // Exists can still find "x" in the older one.
    return AnyMember([&](FileSystemHandler& member) { return member.Delete(entry, recursive); });
}

bool HandlerChain::DeleteTree(FileEntry& entry)
{
    // Goes through Delete because the base DeleteTree answers false, which would pass over members
    // that implement just the recursive Delete.
    return Delete(entry, true);
}

bool HandlerChain::ResolveSymLink(FileEntry& entry, FileEntry& resolved)
{
    return AnyMember([&](FileSystemHandler& member) { return member.ResolveSymLink(entry, resolved); });
}

bool HandlerChain::Lock(FileEntry& entry, const int32_t operation)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Lock(entry, operation); });
}

bool HandlerChain::Copy(FileEntry& source, FileEntry& target)
{
    // Both entries go to the same member; the chain does not read from one member and write to
    // another.
    return AnyMember([&](FileSystemHandler& member) { return member.Copy(source, target); });
}

bool HandlerChain::Move(FileEntry& source, FileEntry& target)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Move(source, target); });
}

FileExtendedAttributes HandlerChain::GetExtendedAttributes(FileEntry& entry)
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        const FileExtendedAttributes attributes = (*member)->GetExtendedAttributes(entry);
        // All zeros stands for "no attributes" here, so one non-zero word is enough to stop: {0,
        // 5} is returned, {0, 0} moves on to the next member.
        if (attributes.words[0] != 0 || attributes.words[1] != 0)
            return attributes;
    }
    return FileExtendedAttributes{{0, 0}};
}

bool HandlerChain::CheckAccess(FileEntry& entry, const int32_t mode)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CheckAccess(entry, mode); });
}

// Every member appends to the same output; a path two members hold is listed
// twice.
bool HandlerChain::Enumerate(FileEntry& entry, FileEntryInfoArray& out, const bool recursive, uint32_t* context,
                             const uint32_t flags)
{
    // No early exit here, unlike AnyMember: a member's success must not hide the entries of older
    // ones. One success makes the whole listing succeed, even if other members failed.
    bool any = false;
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        if ((*member)->Enumerate(entry, out, recursive, context, flags))
            any = true;
    }
    return any;
}

bool HandlerChain::ReservedEntryOperation(FileEntry&)
{
    // Members are not asked, and unlike the base version no error code is set.
    return false;
}

bool HandlerChain::Exists(FileEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Exists(entry); });
}
