#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// A parsed XML property list: the document's values as a tree of nodes
// addressed by index (-1 is "no node"). Dictionaries keep their entries in
// document order; a repeated key finds its first entry.
enum class PropertyListType : uint8_t
{
    Dictionary,
    Array,
    String,
    Integer,
    Real,
    Boolean,
    Date,
    Data,
};

class PropertyList
{
public:
    static constexpr int kNone = -1;
    // Containers nested deeper than this make the document invalid.
    static constexpr int kMaxDepth = 64;

    PropertyList();

    // Parses "<plist>" XML text (no network, no external entities). False,
    // with the reason logged, when the text is not a well-formed property
    // list; the list is then empty.
    bool Parse(const char* text, size_t length);
    void Clear();

    int GetRoot() const { return m_Nodes.empty() ? kNone : 0; }
    PropertyListType GetType(int node) const { return m_Nodes[node].type; }
    // Entries of a dictionary or array, 0 for other values.
    int GetCount(int node) const { return m_Nodes[node].count; }
    // The index-th entry of a container, kNone out of range.
    int GetChild(int node, int index) const;
    // The value of a dictionary's key, kNone when absent or not a dictionary.
    int Find(int dictionary, const char* key) const;
    // A dictionary entry's key ("" for array entries and the root).
    const char* GetKey(int node) const;

    // Text of a string, a date or data (the base64 text as written).
    const char* GetString(int node) const;
    long long GetInteger(int node) const { return m_Nodes[node].integer; }
    double GetReal(int node) const { return m_Nodes[node].real; }
    // True only for a Boolean true.
    bool IsTrue(int node) const;

private:
    struct Node
    {
        PropertyListType type;
        int32_t count;
        int32_t firstChild;
        int32_t nextSibling;
        // Offsets into m_Text of zero-terminated strings.
        uint32_t key;
        uint32_t text;
        long long integer;
        double real;
    };

    bool ParseValue(const void* element, int depth, uint32_t key, int& created);
    uint32_t AddText(const char* text, size_t length);

    dynamic_array<Node> m_Nodes;
    dynamic_array<char> m_Text;
};

// "<plist" up to and including "</plist>" cut out of data that carries a
// property list among other bytes (a signed container); false when either
// marker is missing.
bool FindEmbeddedPropertyList(const char* data, size_t length, size_t& begin, size_t& end);
