#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
class UserList;
struct MessageDefinition;
struct MessageArgument;

// Who depends on an object: a UserList names the nodes and linked lists that
// use its owner, and a message sent through it reaches all their owners.
// Links are mutual: a node knows its list and its index there; two linked
// lists hold each other's index. Main thread only.

// One membership of an object in some other object's user list.
class UserListNode
{
public:
    explicit UserListNode(Object* target) : m_Target(target) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Leaves the list it is in, if any.
    void Clear();

    Object* GetTarget() const { return m_Target; }
    UserList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }
    bool IsConnected() const { return m_List != nullptr; }

private:
    friend class UserList;

    Object* m_Target;
    UserList* m_List = nullptr;
    int32_t m_Index = -1;
};

class UserList
{
public:
    // An entry points at a node (back index -1) or at another list, whose
    // entry at the back index points here.
    struct Entry
    {
        void* other;
        int32_t indexInOther;
    };

    UserList(Object* target, MemoryLabel label) : m_Target(target), m_Entries(label) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Moves the node here from whatever list it was in.
    void AddUser(UserListNode& node);
    void AddLink(UserList& other);
    // Removes entry index; the last entry takes its place and its peer learns
    // the new index. The removed entry's own peer is not told: nodes and
    // linked lists call this when they leave.
    void RemoveIndex(int32_t index);
    // Disconnects every node and link, then frees the entries.
    void Clear();
    // Sends the message to the owner of every entry, last entry first.
    // Receivers may remove entries (their own or others) while it runs.
    void SendMessage(const MessageDefinition& message, const MessageArgument& argument);

    Object* GetTarget() const { return m_Target; }
    int32_t GetSize() const { return static_cast<int32_t>(m_Entries.size()); }
    const Entry& GetEntry(const int32_t index) const { return m_Entries[static_cast<size_t>(index)]; }
    // The object an entry stands for: the node's or the linked list's owner.
    Object* GetEntryTarget(int32_t index) const;

private:
    void Append(void* other, int32_t indexInOther);

    Object* m_Target;
    dynamic_array<Entry> m_Entries;
};
