#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Mutable property-list objects as notifications carry them: dictionaries,
// arrays, strings, data, dates and numbers with their type codes ("c" bool,
// "i" int, "q" 64-bit integer, "f" float, "d" double). Shared by reference,
// as the platform's objects are; Copy makes a deep copy.
class PropertyValue;
using PropertyValueRef = std::shared_ptr<PropertyValue>;

class PropertyValue
{
public:
    enum class Kind : uint8_t
    {
        Dictionary,
        Array,
        String,
        Data,
        Date,
        Number,
    };

    static PropertyValueRef NewDictionary();
    static PropertyValueRef NewArray();
    static PropertyValueRef NewString(std::string text);
    static PropertyValueRef NewData(std::vector<uint8_t> bytes);
    // Seconds since 2001-01-01 00:00:00 UTC.
    static PropertyValueRef NewDate(double secondsSinceReferenceDate);
    static PropertyValueRef NewBool(bool value);
    static PropertyValueRef NewInt(int32_t value);
    static PropertyValueRef NewInteger(int64_t value);
    static PropertyValueRef NewFloat(float value);
    static PropertyValueRef NewDouble(double value);

    Kind kind() const { return m_Kind; }
    PropertyValueRef Copy() const;

    // Dictionaries: entries in insertion order; setting a present key replaces its value.
    void setObject(const std::string& key, PropertyValueRef value);
    PropertyValueRef objectForKey(const std::string& key) const;
    const std::vector<std::pair<std::string, PropertyValueRef>>& entries() const { return m_Entries; }
    // Arrays.
    void addObject(PropertyValueRef value) { m_Elements.push_back(std::move(value)); }
    const std::vector<PropertyValueRef>& elements() const { return m_Elements; }

    const std::string& stringValue() const { return m_Text; }
    const std::vector<uint8_t>& dataValue() const { return m_Bytes; }
    double dateValue() const { return m_Real; }
    // Numbers: the type code and the value in each form.
    char typeCode() const { return m_TypeCode; }
    bool boolValue() const { return intValue() != 0; }
    int64_t intValue() const { return m_IsReal ? static_cast<int64_t>(m_Real) : m_Integer; }
    double doubleValue() const { return m_IsReal ? m_Real : static_cast<double>(m_Integer); }

    explicit PropertyValue(Kind kind) : m_Kind(kind) {}

private:
    static PropertyValueRef NewNumber(char typeCode, int64_t integer, double real, bool isReal);

    Kind m_Kind;
    char m_TypeCode = 0;
    bool m_IsReal = false;
    int64_t m_Integer = 0;
    double m_Real = 0.0;
    std::string m_Text;
    std::vector<uint8_t> m_Bytes;
    std::vector<std::pair<std::string, PropertyValueRef>> m_Entries;
    std::vector<PropertyValueRef> m_Elements;
};

// A JSON text as property-list values: objects become dictionaries, integers
// 64-bit numbers ("q"), other numbers doubles, booleans "c" numbers; null
// members and elements are left out. Null for text that is not JSON.
PropertyValueRef PropertyValueFromJSON(std::string_view text);
