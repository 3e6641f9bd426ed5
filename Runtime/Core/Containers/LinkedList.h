#pragma once

#include <cstddef>

// Intrusive circular doubly linked lists. A node lives inside the object it
// stands for and points back at it; a list is a sentinel head, so linking and
// unlinking are constant time and never allocate. A node is unlinked when its
// links are null; the head of an empty list points at itself.
template <class T>
class ListNode
{
public:
    explicit ListNode(T* owner = nullptr) : m_Prev(nullptr), m_Next(nullptr), m_Owner(owner) {}
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    ~ListNode() { RemoveFromList(); }

    bool IsInList() const { return m_Prev != nullptr; }
    T* GetOwner() const { return m_Owner; }
    void SetOwner(T* owner) { m_Owner = owner; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    // Links this node right after (before) another; unlinks it first.
    void InsertAfter(ListNode& at)
    {
        // Already in place (pushing the last node to the back again).
        if (&at == this)
            return;
        RemoveFromList();
        m_Prev = &at;
        m_Next = at.m_Next;
        at.m_Next->m_Prev = this;
        at.m_Next = this;
    }
    void InsertBefore(ListNode& at) { InsertAfter(*at.m_Prev); }

private:
    template <class>
    friend class List;

    ListNode* m_Prev;
    ListNode* m_Next;
    T* m_Owner;
};

// The sentinel head of a list of ListNode<T>. It must not move while nodes
// are linked to it, so it is neither copied nor moved.
template <class T>
class List
{
public:
    using Node = ListNode<T>;

    List() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { clear(); }

    bool empty() const { return m_Head.m_Next == &m_Head; }
    Node* first() const { return empty() ? nullptr : m_Head.m_Next; }
    Node* last() const { return empty() ? nullptr : m_Head.m_Prev; }
    // The sentinel: a walk ends when it reaches it.
    const Node* end() const { return &m_Head; }
    Node* end() { return &m_Head; }

    void push_back(Node& node) { node.InsertBefore(m_Head); }
    void push_front(Node& node) { node.InsertAfter(m_Head); }

    // Moves every node of other to the end of this list, keeping their order.
    void append(List& other)
    {
        if (other.empty())
            return;
        Node* const otherFirst = other.m_Head.m_Next;
        Node* const otherLast = other.m_Head.m_Prev;
        otherFirst->m_Prev = m_Head.m_Prev;
        m_Head.m_Prev->m_Next = otherFirst;
        otherLast->m_Next = &m_Head;
        m_Head.m_Prev = otherLast;
        other.m_Head.m_Prev = other.m_Head.m_Next = &other.m_Head;
    }

    // Unlinks every node, first to last.
    void clear()
    {
        while (!empty())
            m_Head.m_Next->RemoveFromList();
    }

    size_t size() const
    {
        size_t count = 0;
        for (const Node* node = m_Head.m_Next; node != &m_Head; node = node->m_Next)
            ++count;
        return count;
    }

private:
    Node m_Head;
};
