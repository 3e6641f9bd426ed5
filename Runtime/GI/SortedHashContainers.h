#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Hash/SpookyHash.h"

// The order of GI keys: two unsigned 64-bit words in memory order, the first
// compared first (Hash128's own order on this little-endian platform, read
// without assembling the words byte by byte).
inline bool GIKeyLess(const Hash128& a, const Hash128& b)
{
    if (a.hashData.u64[0] != b.hashData.u64[0])
        return a.hashData.u64[0] < b.hashData.u64[0];
    return a.hashData.u64[1] < b.hashData.u64[1];
}

// An entry of a SortedHashMap: the key and a 16-byte value (a kit GUID).
struct SortedHashMapEntry
{
    Hash128 key;
    Hash128 value;
};

// An entry of a GILightList: the light's GI hash and its instance ID.
struct GILightListEntry
{
    Hash128 key;
    int32_t instanceID;
};

inline const Hash128& GetGIKey(const Hash128& element)
{
    return element;
}
inline const Hash128& GetGIKey(const SortedHashMapEntry& entry)
{
    return entry.key;
}
inline const Hash128& GetGIKey(const GILightListEntry& entry)
{
    return entry.key;
}

// A collection of hash-keyed elements that sorts lazily (dropping duplicate
// keys) and caches a content hash of its keys, so two equal collections are
// told apart by one 16-byte comparison.
template <class Element>
class LazySortedHashArray
{
public:
    using value_type = Element;

    explicit LazySortedHashArray(const MemoryLabel label = MemoryLabel::Default) : m_Elements(label) {}

    void Add(const Element& element)
    {
        m_Elements.push_back(element);
        MarkChanged();
    }
    // Replaces the contents; the next read sorts them.
    void Assign(const Element* first, const Element* last)
    {
        m_Elements.assign(first, last);
        MarkChanged();
    }
    void MarkChanged()
    {
        m_Unsorted = true;
        m_HashDirty = true;
    }
    // Empties the collection and gives its storage back.
    void ClearAndDeallocate()
    {
        m_Elements.clear_dealloc();
        MarkChanged();
    }

    // Sorted by key, one element per key.
    void Sort()
    {
        if (!m_Unsorted)
            return;
        if (m_Elements.size() >= 2)
        {
            std::sort(m_Elements.begin(), m_Elements.end(),
                      [](const Element& a, const Element& b) { return GIKeyLess(GetGIKey(a), GetGIKey(b)); });
            Element* const last =
                std::unique(m_Elements.begin(), m_Elements.end(),
                            [](const Element& a, const Element& b) { return GetGIKey(a) == GetGIKey(b); });
            m_Elements.resize_uninitialized(size_t(last - m_Elements.begin()));
        }
        m_Unsorted = false;
    }

    size_t size()
    {
        Sort();
        return m_Elements.size();
    }
    bool empty() const { return m_Elements.empty(); }
    Element* begin()
    {
        Sort();
        return m_Elements.begin();
    }
    Element* end()
    {
        Sort();
        return m_Elements.end();
    }
    Element& operator[](const size_t index)
    {
        Sort();
        return m_Elements[index];
    }

    // The element of that key, or end().
    Element* Find(const Hash128& key)
    {
        Sort();
        Element* const found = std::lower_bound(m_Elements.begin(), m_Elements.end(), key,
                                                [](const Element& element, const Hash128& wanted)
                                                { return GIKeyLess(GetGIKey(element), wanted); });
        return found != m_Elements.end() && GetGIKey(*found) == key ? found : m_Elements.end();
    }
    bool Contains(const Hash128& key) { return Find(key) != m_Elements.end(); }

    // The last element takes the erased one's place; the next read sorts.
    void Erase(Element* const position)
    {
        *position = m_Elements.back();
        m_Elements.pop_back();
        MarkChanged();
    }
    bool Erase(const Hash128& key)
    {
        Element* const found = Find(key);
        if (found == m_Elements.end())
            return false;
        Erase(found);
        return true;
    }

    // SpookyHash of the keys in sorted order, chained from the seeds (0, 0).
    const Hash128& GetContentHash()
    {
        if (m_HashDirty)
        {
            Sort();
            uint64_t first = 0, second = 0;
            for (const Element& element : m_Elements)
                SpookyHash::Hash128(GetGIKey(element).hashData.bytes, sizeof(Hash128), &first, &second);
            m_ContentHash = Hash128(first, second);
            m_HashDirty = false;
        }
        return m_ContentHash;
    }

    bool IsUnsorted() const { return m_Unsorted; }
    bool IsHashDirty() const { return m_HashDirty; }
    size_t capacity() const { return m_Elements.capacity(); }

private:
    dynamic_array<Element> m_Elements;
    bool m_Unsorted = false;
    Hash128 m_ContentHash;
    bool m_HashDirty = false;
};

using SortedHashSet = LazySortedHashArray<Hash128>;
using SortedHashMap = LazySortedHashArray<SortedHashMapEntry>;
using GILightList = LazySortedHashArray<GILightListEntry>;

// What a present collection lacks and holds too many of, against a wanted one.
template <class Present, class Wanted>
struct SortedHashDifference
{
    explicit SortedHashDifference(const MemoryLabel label = MemoryLabel::Default) : toAdd(label), toRemove(label) {}
    dynamic_array<typename Wanted::value_type> toAdd;
    dynamic_array<typename Present::value_type> toRemove;
};

// Fills the difference of present against wanted and answers its count; equal
// content hashes answer 0 without a walk.
template <class Present, class Wanted>
size_t CalculateSortedHashDifference(Present& present, Wanted& wanted, SortedHashDifference<Present, Wanted>& out)
{
    out.toAdd.clear();
    out.toRemove.clear();
    if (present.GetContentHash() == wanted.GetContentHash())
        return 0;
    auto p = present.begin();
    const auto pEnd = present.end();
    auto w = wanted.begin();
    const auto wEnd = wanted.end();
    while (p != pEnd && w != wEnd)
    {
        const Hash128& pKey = GetGIKey(*p);
        const Hash128& wKey = GetGIKey(*w);
        if (pKey == wKey)
        {
            ++p;
            ++w;
        }
        else if (GIKeyLess(wKey, pKey))
            out.toAdd.push_back(*w++);
        else
            out.toRemove.push_back(*p++);
    }
    for (; w != wEnd; ++w)
        out.toAdd.push_back(*w);
    for (; p != pEnd; ++p)
        out.toRemove.push_back(*p);
    return out.toAdd.size() + out.toRemove.size();
}

// A vector of keys kept sorted at every insertion.
class SortedUniqueHashVector
{
public:
    explicit SortedUniqueHashVector(const MemoryLabel label = MemoryLabel::Default) : m_Keys(label) {}

    // The element of that key: the one present, or the newly inserted one.
    Hash128& Insert(const Hash128& key)
    {
        Hash128* const at = std::lower_bound(m_Keys.begin(), m_Keys.end(), key, GIKeyLess);
        if (at != m_Keys.end() && *at == key)
            return *at;
        return *m_Keys.insert(at, key);
    }
    size_t size() const { return m_Keys.size(); }
    bool empty() const { return m_Keys.empty(); }
    const Hash128* begin() const { return m_Keys.begin(); }
    const Hash128* end() const { return m_Keys.end(); }
    void clear() { m_Keys.clear(); }

private:
    dynamic_array<Hash128> m_Keys;
};
