#include "Managed/Engine/Core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/ManagedUnicode.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"
#include "Platform/ManagedRuntime/SystemDecimal.h"

namespace DerozEngine
{
namespace
{
using OrderedJson = nlohmann::ordered_json;

std::string Utf8Of(const System::String* text)
{
    std::string out;
    ConvertUTF16ToUTF8Lenient(text->GetChars(), static_cast<size_t>(text->GetLength()), out);
    return out;
}

System::String* NewText(const std::string& text)
{
    return System::String::NewUtf8(text.data(), text.size());
}

System::Object* ToManaged(const OrderedJson& value)
{
    switch (value.type())
    {
    case OrderedJson::value_t::object:
    {
        Json::Members* const members = ManagedNew<Json::Members>();
        members->Construct();
        for (auto member = value.begin(); member != value.end(); ++member)
            members->set_Item(NewText(member.key()), ToManaged(member.value()));
        return members;
    }
    case OrderedJson::value_t::array:
    {
        Json::Elements* const elements = ManagedNew<Json::Elements>();
        elements->Construct();
        for (const OrderedJson& element : value)
            elements->Add(ToManaged(element));
        return elements;
    }
    case OrderedJson::value_t::string:
        return NewText(value.get_ref<const std::string&>());
    case OrderedJson::value_t::boolean:
        return ManagedBox<bool>(value.get<bool>());
    case OrderedJson::value_t::number_integer:
        return ManagedBox<int64_t>(value.get<int64_t>());
    case OrderedJson::value_t::number_unsigned:
    {
        // Beyond 64-bit signed integers the value is a double.
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(INT64_MAX))
            return ManagedBox<int64_t>(static_cast<int64_t>(number));
        return ManagedBox<double>(static_cast<double>(number));
    }
    case OrderedJson::value_t::number_float:
        return ManagedBox<double>(value.get<double>());
    default:
        return nullptr;
    }
}

std::string KeyText(System::Object* key)
{
    if (key == nullptr)
        return std::string();
    System::String* const text = key->ToString();
    return text != nullptr ? Utf8Of(text) : std::string();
}

OrderedJson ToJson(System::Object* value)
{
    if (value == nullptr)
        return nullptr;
    ManagedClass* const klass = value->GetManagedClass();
    if (klass == System::String::s_Class)
        return Utf8Of(static_cast<System::String*>(value));
    bool flag;
    if (ManagedTryUnbox(value, flag))
        return flag;
    int64_t signedNumber;
    int32_t number32;
    int16_t number16;
    int8_t number8;
    if (ManagedTryUnbox(value, signedNumber))
        return signedNumber;
    if (ManagedTryUnbox(value, number32))
        return number32;
    if (ManagedTryUnbox(value, number16))
        return number16;
    if (ManagedTryUnbox(value, number8))
        return number8;
    uint64_t unsigned64;
    uint32_t unsigned32;
    uint16_t unsigned16;
    uint8_t unsigned8;
    if (ManagedTryUnbox(value, unsigned64))
        return unsigned64;
    if (ManagedTryUnbox(value, unsigned32))
        return unsigned32;
    if (ManagedTryUnbox(value, unsigned16))
        return unsigned16;
    if (ManagedTryUnbox(value, unsigned8))
        return unsigned8;
    double real;
    float single;
    if (ManagedTryUnbox(value, real))
        return std::isfinite(real) ? OrderedJson(real) : OrderedJson(nullptr);
    if (ManagedTryUnbox(value, single))
        return std::isfinite(single) ? OrderedJson(static_cast<double>(single)) : OrderedJson(nullptr);
    System::Decimal decimal;
    if (ManagedTryUnbox(value, decimal))
    {
        // The decimal's own digits, as a number.
        return OrderedJson::parse(Utf8Of(decimal.ToString()));
    }
    if (klass == Json::Members::s_Class)
    {
        Json::Members* const members = static_cast<Json::Members*>(value);
        OrderedJson object = OrderedJson::object();
        for (int32_t i = 0; i < members->get_Count(); ++i)
            object[KeyText(members->KeyAt(i))] = ToJson(members->ValueAt(i));
        return object;
    }
    if (klass == Json::Elements::s_Class)
    {
        Json::Elements* const elements = static_cast<Json::Elements*>(value);
        OrderedJson array = OrderedJson::array();
        for (int32_t i = 0; i < elements->get_Count(); ++i)
            array.push_back(ToJson(elements->get_Item(i)));
        return array;
    }
    if (System::Collections::IDictionary* const keyed = dynamic_cast<System::Collections::IDictionary*>(value))
    {
        OrderedJson object = OrderedJson::object();
        for (int32_t i = 0; i < keyed->get_Count(); ++i)
            object[KeyText(keyed->KeyAt(i))] = ToJson(keyed->ValueAt(i));
        return object;
    }
    if (System::Collections::IList* const list = dynamic_cast<System::Collections::IList*>(value))
    {
        OrderedJson array = OrderedJson::array();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            array.push_back(ToJson(list->get_Item(i)));
        return array;
    }
    return KeyText(value);
}
// The writer: JSON text built as UTF-16 directly, the same text the library's
// dump of the value tree gives (numbers and odd strings are written through
// the library, keyed collections other than the generic dictionary too).
void AppendUtf8(std::u16string& out, const std::string& text)
{
    System::String* const converted = NewText(text);
    out.append(converted->GetChars(), static_cast<size_t>(converted->GetLength()));
}

void AppendAscii(std::u16string& out, const std::string& text)
{
    out.append(text.begin(), text.end());
}

bool HasLoneSurrogate(const char16_t* chars, const int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t unit = chars[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF)
            ++i;
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            return true;
    }
    return false;
}

void WriteString(std::u16string& out, const System::String* text)
{
    const char16_t* const chars = text->GetChars();
    const int32_t length = text->GetLength();
    if (HasLoneSurrogate(chars, length))
    {
        // The library replaces what is no UTF-8 in its own way.
        AppendUtf8(out, OrderedJson(Utf8Of(text)).dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
        return;
    }
    out.push_back(u'"');
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t unit = chars[i];
        switch (unit)
        {
        case u'"':
            out.append(u"\\\"");
            break;
        case u'\\':
            out.append(u"\\\\");
            break;
        case u'\b':
            out.append(u"\\b");
            break;
        case u'\f':
            out.append(u"\\f");
            break;
        case u'\n':
            out.append(u"\\n");
            break;
        case u'\r':
            out.append(u"\\r");
            break;
        case u'\t':
            out.append(u"\\t");
            break;
        default:
            if (unit <= 0x1F)
            {
                static constexpr char kHex[] = "0123456789abcdef";
                out.append(u"\\u00");
                out.push_back(static_cast<char16_t>(kHex[unit >> 4]));
                out.push_back(static_cast<char16_t>(kHex[unit & 0xF]));
            }
            else
            {
                out.push_back(unit);
            }
            break;
        }
    }
    out.push_back(u'"');
}

template <class T>
void WriteInteger(std::u16string& out, const T value)
{
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, result.ptr);
}

void WriteValue(std::u16string& out, System::Object* value)
{
    if (value == nullptr)
    {
        out.append(u"null");
        return;
    }
    ManagedClass* const klass = value->GetManagedClass();
    if (klass == System::String::s_Class)
    {
        WriteString(out, static_cast<System::String*>(value));
        return;
    }
    if (klass == Json::Members::s_Class)
    {
        Json::Members* const members = static_cast<Json::Members*>(value);
        out.push_back(u'{');
        for (int32_t i = 0; i < members->get_Count(); ++i)
        {
            if (i > 0)
                out.push_back(u',');
            System::String* const key = members->KeyAt(i);
            WriteString(out, key);
            out.push_back(u':');
            WriteValue(out, members->ValueAt(i));
        }
        out.push_back(u'}');
        return;
    }
    if (klass == Json::Elements::s_Class)
    {
        Json::Elements* const elements = static_cast<Json::Elements*>(value);
        out.push_back(u'[');
        for (int32_t i = 0; i < elements->get_Count(); ++i)
        {
            if (i > 0)
                out.push_back(u',');
            WriteValue(out, elements->get_Item(i));
        }
        out.push_back(u']');
        return;
    }
    bool flag;
    if (ManagedTryUnbox(value, flag))
    {
        out.append(flag ? u"true" : u"false");
        return;
    }
    int64_t signedNumber;
    int32_t number32;
    if (ManagedTryUnbox(value, signedNumber))
    {
        WriteInteger(out, signedNumber);
        return;
    }
    if (ManagedTryUnbox(value, number32))
    {
        WriteInteger(out, number32);
        return;
    }
    System::Collections::IList* const list = dynamic_cast<System::Collections::IList*>(value);
    if (list != nullptr && dynamic_cast<System::Collections::IDictionary*>(value) == nullptr)
    {
        {
            out.push_back(u'[');
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                if (i > 0)
                    out.push_back(u',');
                WriteValue(out, list->get_Item(i));
            }
            out.push_back(u']');
            return;
        }
    }
    // Other numbers, decimals, keyed collections (whose keys' texts may
    // repeat) and other objects: through the value tree.
    const std::string text = ToJson(value).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](const char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        AppendAscii(out, text);
    else
        AppendUtf8(out, text);
}
} // namespace

bool Json::TryDeserialize(System::String* const text, System::Object** const result)
{
    *result = nullptr;
    if (text == nullptr)
        return false;
    const OrderedJson parsed = OrderedJson::parse(Utf8Of(text), nullptr, false);
    if (parsed.is_discarded())
        return false;
    *result = ToManaged(parsed);
    return true;
}

System::Object* Json::Deserialize(System::String* const text)
{
    if (text == nullptr)
        ThrowArgumentNullException("json");
    System::Object* result = nullptr;
    if (!TryDeserialize(text, &result))
        ThrowArgumentException("Invalid JSON text.", "json");
    return result;
}

System::String* Json::Serialize(System::Object* const value)
{
    std::u16string text;
    text.reserve(256);
    WriteValue(text, value);
    return System::String::New(text.data(), static_cast<int32_t>(text.size()));
}

void RegisterJsonClasses(ManagedImage* const image)
{
    RegisterManagedDictionaryInstance<System::String*, System::Object*>();
    if (Json::Elements::s_Class == nullptr)
        RegisterManagedListInstance<System::Object*>();
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    RegisterManagedClass<Json>(image, "DerozEngine", "Json")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeAbstract)
        .Method<&Json::Deserialize>("Deserialize", kPublicStatic)
        .Method<&Json::TryDeserialize>("TryDeserialize", kPublicStatic)
        .Method<&Json::Serialize>("Serialize", kPublicStatic);
}
} // namespace DerozEngine
