#include "Runtime/Player/Support/UserList.h"

#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"

namespace
{
constexpr int32_t kNodeEntry = -1;

// Calls the receiver's handler when its class has one for the message.
void DispatchMessage(Object* const receiver, const MessageDefinition& message, const MessageArgument& argument)
{
    const MessageHandler* const handler = GetMessageHandler();
    if (receiver == nullptr || handler == nullptr)
        return;
    const int32_t classID = receiver->GetClassID();
    if (handler->HasSupport(classID, message.messageID))
        handler->Call(classID, receiver, message.messageID, argument);
}
} // namespace

void UserListNode::Clear()
{
    if (m_List != nullptr)
        m_List->RemoveIndex(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::Append(void* const other, const int32_t indexInOther)
{
    m_Entries.push_back(Entry{other, indexInOther});
}

void UserList::AddUser(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = GetSize();
    Append(&node, kNodeEntry);
}

void UserList::AddLink(UserList& other)
{
    const int32_t ownCount = GetSize();
    Append(&other, other.GetSize());
    other.Append(this, ownCount);
}

void UserList::RemoveIndex(const int32_t index)
{
    const int32_t last = GetSize() - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        const Entry moved = m_Entries[static_cast<size_t>(last)];
        m_Entries[static_cast<size_t>(index)] = moved;
        if (moved.indexInOther == kNodeEntry)
            static_cast<UserListNode*>(moved.other)->m_Index = index;
        else
            static_cast<UserList*>(moved.other)->m_Entries[static_cast<size_t>(moved.indexInOther)].indexInOther =
                index;
    }
    m_Entries.pop_back();
}

void UserList::Clear()
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.indexInOther == kNodeEntry)
        {
            UserListNode* const node = static_cast<UserListNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            // Removing the mirror may move another link of the other list into
            // its place; that link's entry here is repaired before we reach it.
            static_cast<UserList*>(entry.other)->RemoveIndex(entry.indexInOther);
        }
    }
    m_Entries.clear_dealloc();
}

Object* UserList::GetEntryTarget(const int32_t index) const
{
    const Entry& entry = m_Entries[static_cast<size_t>(index)];
    if (entry.indexInOther == kNodeEntry)
        return static_cast<const UserListNode*>(entry.other)->GetTarget();
    return static_cast<const UserList*>(entry.other)->GetTarget();
}

void UserList::SendMessage(const MessageDefinition& message, const MessageArgument& argument)
{
    // After each send the walk continues below both the entry just visited and
    // the current end, so entries removed by a receiver are never visited.
    for (int32_t index = GetSize() - 1; index >= 0;)
    {
        DispatchMessage(GetEntryTarget(index), message, argument);
        index = (index < GetSize() ? index : GetSize()) - 1;
    }
}
