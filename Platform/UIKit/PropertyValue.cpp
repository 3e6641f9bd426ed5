/*
 * Builds trees of reference-counted property-list values, reads and copies them, and converts JSON
 * text into such trees. The factories create a value of one kind and fill just the fields that
 * kind uses. The numeric factories meet in NewNumber, which also records which of the two numeric
 * fields holds the value. PropertyValueFromJSON parses the text, then FromJSON walks the result
 * recursively and builds the tree through the same factories, setObject and addObject. Since
 * values are shared, a change through one reference shows in every holder unless Copy was taken
 * first.
 */
#include "Platform/UIKit/PropertyValue.h"

#include <nlohmann/json.hpp>

PropertyValueRef PropertyValue::NewDictionary()
{
    return std::make_shared<PropertyValue>(Kind::Dictionary);
}

PropertyValueRef PropertyValue::NewArray()
{
    return std::make_shared<PropertyValue>(Kind::Array);
}

PropertyValueRef PropertyValue::NewString(std::string text)
{
    PropertyValueRef value = std::make_shared<PropertyValue>(Kind::String);
    value->m_Text = std::move(text);
    return value;
}

PropertyValueRef PropertyValue::NewData(std::vector<uint8_t> bytes)
{
    PropertyValueRef value = std::make_shared<PropertyValue>(Kind::Data);
    value->m_Bytes = std::move(bytes);
    return value;
}

PropertyValueRef PropertyValue::NewDate(const double secondsSinceReferenceDate)
{
    // A date shares m_Real with real numbers but leaves m_IsReal false, so it has to be read with
    // dateValue: intValue and doubleValue would take m_Integer, which is 0.
    PropertyValueRef value = std::make_shared<PropertyValue>(Kind::Date);
    value->m_Real = secondsSinceReferenceDate;
    return value;
}

// isReal decides which field intValue and doubleValue start from; the other is passed as zero. A
// double of 2.75 therefore reads as 2 through intValue, and as 2.75 through doubleValue.
PropertyValueRef PropertyValue::NewNumber(const char typeCode, const int64_t integer, const double real,
                                          const bool isReal)
{
    PropertyValueRef value = std::make_shared<PropertyValue>(Kind::Number);
    value->m_TypeCode = typeCode;
    value->m_Integer = integer;
    value->m_Real = real;
    value->m_IsReal = isReal;
    return value;
}

PropertyValueRef PropertyValue::NewBool(const bool value)
{
    return NewNumber('c', value ? 1 : 0, 0.0, false);
}

PropertyValueRef PropertyValue::NewInt(const int32_t value)
{
    return NewNumber('i', value, 0.0, false);
}

PropertyValueRef PropertyValue::NewInteger(const int64_t value)
{
    return NewNumber('q', value, 0.0, false);
}

PropertyValueRef PropertyValue::NewFloat(const float value)
{
    return NewNumber('f', 0, value, true);
}

PropertyValueRef PropertyValue::NewDouble(const double value)
{
    return NewNumber('d', 0, value, true);
}

PropertyValueRef PropertyValue::Copy() const
{
    // The copy constructor duplicates only the child pointers, so the loops below replace each one
    // with a copy of its own. A child reachable by two paths becomes two separate objects.
    PropertyValueRef copy = std::make_shared<PropertyValue>(*this);
    for (auto& entry : copy->m_Entries)
    {
        if (entry.second != nullptr)
            entry.second = entry.second->Copy();
    }
    for (PropertyValueRef& element : copy->m_Elements)
    {
        if (element != nullptr)
            element = element->Copy();
    }
    return copy;
}

void PropertyValue::setObject(const std::string& key, PropertyValueRef value)
{
    for (auto& entry : m_Entries)
    {
        if (entry.first == key)
        {
            // The entry keeps its place: setting "a" again in a, b leaves the order a, b.
            entry.second = std::move(value);
            return;
        }
    }
    m_Entries.emplace_back(key, std::move(value));
}

PropertyValueRef PropertyValue::objectForKey(const std::string& key) const
{
    for (const auto& entry : m_Entries)
    {
        if (entry.first == key)
            return entry.second;
    }
    return nullptr;
}

namespace
{
PropertyValueRef FromJSON(const nlohmann::json& value)
{
    switch (value.type())
    {
    case nlohmann::json::value_t::object:
    {
        PropertyValueRef dictionary = PropertyValue::NewDictionary();
        // The JSON library keeps object members sorted by key, so {"b":1,"a":2} gives a dictionary
        // with "a" first.
        for (const auto& [key, member] : value.items())
        {
            if (PropertyValueRef converted = FromJSON(member))
                dictionary->setObject(key, std::move(converted));
        }
        return dictionary;
    }
    case nlohmann::json::value_t::array:
    {
        PropertyValueRef array = PropertyValue::NewArray();
        for (const nlohmann::json& element : value)
        {
            if (PropertyValueRef converted = FromJSON(element))
                array->addObject(std::move(converted));
        }
        return array;
    }
    case nlohmann::json::value_t::string:
        return PropertyValue::NewString(value.get<std::string>());
    case nlohmann::json::value_t::boolean:
        return PropertyValue::NewBool(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return PropertyValue::NewInteger(value.get<int64_t>());
    // The parser reports integers without a minus sign as unsigned, so 5 comes through here and -5
    // through the case above; both end as "q" numbers.
    case nlohmann::json::value_t::number_unsigned:
        return PropertyValue::NewInteger(static_cast<int64_t>(value.get<uint64_t>()));
    case nlohmann::json::value_t::number_float:
        return PropertyValue::NewDouble(value.get<double>());
    default:
        return nullptr;
    }
}
} // namespace

PropertyValueRef PropertyValueFromJSON(const std::string_view text)
{
    // With exceptions turned off, malformed text yields a discarded document instead of a throw.
    // The text "null" is valid JSON but also ends as a null reference, through FromJSON.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
        return nullptr;
    return FromJSON(document);
}
