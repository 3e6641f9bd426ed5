#include "Platform/UIKit/PropertyList.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
bool IsPropertyListElement(const xmlNode* node)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE;
}

const xmlNode* FirstElement(const xmlNode* node)
{
    while (node != nullptr && !IsPropertyListElement(node))
        node = node->next;
    return node;
}

bool ElementIs(const xmlNode* node, const char* name)
{
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The element's character content without a copy when it is one text node;
// null for mixed content (an element inside).
struct ElementText
{
    xmlChar* owned = nullptr;
    const char* text = "";
    bool valid = true;

    explicit ElementText(const xmlNode* element)
    {
        for (const xmlNode* child = element->children; child != nullptr; child = child->next)
        {
            if (child->type == XML_ELEMENT_NODE)
                valid = false;
        }
        if (!valid)
            return;
        owned = xmlNodeGetContent(element);
        if (owned != nullptr)
            text = reinterpret_cast<const char*>(owned);
    }
    ~ElementText() { xmlFree(owned); }
    ElementText(const ElementText&) = delete;
    ElementText& operator=(const ElementText&) = delete;
};

bool ParseIntegerText(const char* text, long long& value)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (*text == '\0')
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    return errno == 0 && *end == '\0';
}

bool ParseRealText(const char* text, double& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text, &end);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    return end != text && *end == '\0' && errno != ERANGE;
}
} // namespace

PropertyList::PropertyList() : m_Nodes(MemoryLabel::Utility), m_Text(MemoryLabel::Utility)
{
}

void PropertyList::Clear()
{
    m_Nodes.clear();
    m_Text.clear();
}

uint32_t PropertyList::AddText(const char* text, const size_t length)
{
    const uint32_t offset = static_cast<uint32_t>(m_Text.size());
    m_Text.insert(m_Text.end(), text, text + length);
    m_Text.push_back('\0');
    return offset;
}

int PropertyList::GetChild(const int node, const int index) const
{
    if (index < 0 || index >= m_Nodes[node].count)
        return kNone;
    int child = m_Nodes[node].firstChild;
    for (int i = 0; i < index; ++i)
        child = m_Nodes[child].nextSibling;
    return child;
}

int PropertyList::Find(const int dictionary, const char* const key) const
{
    if (dictionary == kNone || m_Nodes[dictionary].type != PropertyListType::Dictionary)
        return kNone;
    for (int child = m_Nodes[dictionary].firstChild; child != kNone; child = m_Nodes[child].nextSibling)
    {
        if (std::strcmp(&m_Text[m_Nodes[child].key], key) == 0)
            return child;
    }
    return kNone;
}

const char* PropertyList::GetKey(const int node) const
{
    return &m_Text[m_Nodes[node].key];
}

const char* PropertyList::GetString(const int node) const
{
    return &m_Text[m_Nodes[node].text];
}

bool PropertyList::IsTrue(const int node) const
{
    return node != kNone && m_Nodes[node].type == PropertyListType::Boolean && m_Nodes[node].integer != 0;
}

bool PropertyList::ParseValue(const void* const elementPointer, const int depth, const uint32_t key, int& created)
{
    const xmlNode* const element = static_cast<const xmlNode*>(elementPointer);
    if (depth > kMaxDepth)
    {
        ErrorString("Property list nests deeper than allowed");
        return false;
    }
    Node node{};
    node.firstChild = kNone;
    node.nextSibling = kNone;
    node.key = key;
    node.text = 0; // the shared empty string at offset 0
    const int index = static_cast<int>(m_Nodes.size());
    bool container = false;
    if (ElementIs(element, "dict"))
    {
        node.type = PropertyListType::Dictionary;
        container = true;
    }
    else if (ElementIs(element, "array"))
    {
        node.type = PropertyListType::Array;
        container = true;
    }
    else if (ElementIs(element, "true") || ElementIs(element, "false"))
    {
        node.type = PropertyListType::Boolean;
        node.integer = ElementIs(element, "true") ? 1 : 0;
    }
    else
    {
        const ElementText content(element);
        if (!content.valid)
        {
            ErrorString(FormatString("Property list value <%s> holds an element", element->name));
            return false;
        }
        if (ElementIs(element, "string"))
            node.type = PropertyListType::String;
        else if (ElementIs(element, "date"))
            node.type = PropertyListType::Date;
        else if (ElementIs(element, "data"))
            node.type = PropertyListType::Data;
        else if (ElementIs(element, "integer"))
        {
            node.type = PropertyListType::Integer;
            if (!ParseIntegerText(content.text, node.integer))
            {
                ErrorString(FormatString("Property list integer '%s' is not a number", content.text));
                return false;
            }
        }
        else if (ElementIs(element, "real"))
        {
            node.type = PropertyListType::Real;
            if (!ParseRealText(content.text, node.real))
            {
                ErrorString(FormatString("Property list real '%s' is not a number", content.text));
                return false;
            }
        }
        else
        {
            ErrorString(FormatString("Property list has an unknown value <%s>", element->name));
            return false;
        }
        node.text = AddText(content.text, std::strlen(content.text));
    }
    m_Nodes.push_back(node);
    created = index;
    if (!container)
        return true;

    int previous = kNone;
    int count = 0;
    for (const xmlNode* child = FirstElement(element->children); child != nullptr; child = FirstElement(child->next))
    {
        uint32_t childKey = 0;
        if (m_Nodes[index].type == PropertyListType::Dictionary)
        {
            if (!ElementIs(child, "key"))
            {
                ErrorString(FormatString("Property list dictionary has <%s> where a key belongs", child->name));
                return false;
            }
            const ElementText keyText(child);
            if (!keyText.valid)
            {
                ErrorString("Property list key holds an element");
                return false;
            }
            childKey = AddText(keyText.text, std::strlen(keyText.text));
            child = FirstElement(child->next);
            if (child == nullptr)
            {
                ErrorString("Property list key has no value");
                return false;
            }
        }
        int childIndex = kNone;
        if (!ParseValue(child, depth + 1, childKey, childIndex))
            return false;
        if (previous == kNone)
            m_Nodes[index].firstChild = childIndex;
        else
            m_Nodes[previous].nextSibling = childIndex;
        previous = childIndex;
        ++count;
    }
    m_Nodes[index].count = count;
    return true;
}

bool PropertyList::Parse(const char* const text, const size_t length)
{
    Clear();
    if (length > static_cast<size_t>(INT32_MAX))
    {
        ErrorString("Property list is too large");
        return false;
    }
    // No network, no substituted entities, no external DTD: the text is read
    // as it stands.
    xmlDoc* const document = xmlReadMemory(text, static_cast<int>(length), "plist", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr)
    {
        ErrorString("Property list is not well-formed XML");
        return false;
    }
    bool parsed = false;
    const xmlNode* const root = xmlDocGetRootElement(document);
    if (root == nullptr || !ElementIs(root, "plist"))
        ErrorString("Property list has no <plist> root");
    else
    {
        const xmlNode* const value = FirstElement(root->children);
        m_Text.push_back('\0');
        if (value == nullptr)
            ErrorString("Property list holds no value");
        else if (FirstElement(value->next) != nullptr)
            ErrorString("Property list holds more than one value");
        else
        {
            int rootIndex = kNone;
            parsed = ParseValue(value, 1, 0, rootIndex);
        }
    }
    xmlFreeDoc(document);
    if (!parsed)
        Clear();
    return parsed;
}

bool FindEmbeddedPropertyList(const char* const data, const size_t length, size_t& begin, size_t& end)
{
    const std::string_view bytes(data, length);
    const size_t start = bytes.find("<plist");
    if (start == std::string_view::npos)
        return false;
    constexpr std::string_view kClose = "</plist>";
    const size_t close = bytes.find(kClose, start);
    if (close == std::string_view::npos)
        return false;
    begin = start;
    end = close + kClose.size();
    return true;
}
