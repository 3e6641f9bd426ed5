/*
 * Parses, edits and writes a small JSON tree made of managed objects. A JsonValue holds a Type tag
 * and an untyped Value whose real class depends on that tag: an entry array, an element array, a
 * string, a boxed float or a boxed bool. Parsing splits views of the source text and recurses
 * through ParseUnits and ParseEntry; writing mirrors this with WriteValue and WriteEntry, and both
 * stop at kMaxDepth. Dotted paths lead through nested objects for reading and writing. Errors are
 * raised as managed exceptions, which Json::Parse turns into its shared LastError and HasError.
 */
#include "Game/Shared/Save/JsonValue.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Shared/GameLiterals.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemNumbers.h"

namespace game::framework
{
namespace
{
using Units = std::u16string_view;

// The view borrows the string's characters and owns nothing, so it must not outlive the string.
Units UnitsOf(const System::String* text)
{
    // Null reads as empty text, which lets WriteEntry write an entry without a key. Callers for
    // which null and empty differ have to test before the call.
    if (text == nullptr)
        return Units();
    return Units(text->GetChars(), static_cast<size_t>(text->GetLength()));
}

// Copies the units into a new managed string, so the result stays valid after the source view or
// buffer is gone.
System::String* StringOf(const Units units)
{
    return System::String::New(units.data(), static_cast<int32_t>(units.size()));
}

// White space as the class library's Trim sees it.
bool IsTrimmed(const char16_t unit)
{
    // Together with the two ranges in the default branch this is the whole set. U+200B and U+FEFF
    // are not in it, so they stay in the text and count as content.
    switch (unit)
    {
    case u' ':
    case u'\u0085':
    case u'\u00a0':
    case u'\u1680':
    case u'\u2028':
    case u'\u2029':
    case u'\u202f':
    case u'\u205f':
    case u'\u3000':
        return true;
    default:
        return (unit >= u'\t' && unit <= u'\r') || (unit >= u'\u2000' && unit <= u'\u200a');
    }
}

// Only moves the ends of the view and copies nothing. Text made up entirely of white space ends as
// an empty view, which ParseUnits then rejects.
Units Trim(Units units)
{
    while (!units.empty() && IsTrimmed(units.front()))
        units.remove_prefix(1);
    while (!units.empty() && IsTrimmed(units.back()))
        units.remove_suffix(1);
    return units;
}

// Raises a plain System.Exception. As it never returns, callers use it as a guard and go on
// without an else branch.
[[noreturn]] void RaiseGeneral(const std::string& message)
{
    ManagedRaise(ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", "Exception", message.c_str()));
}

// Encodes text for exception messages, unit by unit.
std::string Utf8(const Units units)
{
    std::string text;
    // A lower bound: each unit yields at least one byte and at most three.
    text.reserve(units.size());
    for (size_t index = 0; index < units.size(); ++index)
    {
        const char32_t unit = units[index];
        if (unit < 0x80)
            text += static_cast<char>(unit);
        else if (unit < 0x800)
        {
            // Two bytes, with the upper bits in the first. For U+00E9, 0xe9 >> 6 is 3 and gives
            // 0xc3, and the low six bits 0x29 give 0xa9.
            text += static_cast<char>(0xc0 | (unit >> 6));
            text += static_cast<char>(0x80 | (unit & 0x3f));
        }
        else
        {
            // Surrogates pass through one by one; a message needs no more.
            text += static_cast<char>(0xe0 | (unit >> 12));
            text += static_cast<char>(0x80 | ((unit >> 6) & 0x3f));
            text += static_cast<char>(0x80 | (unit & 0x3f));
        }
    }
    return text;
}

// The class library's Substring(1, length - 2) of a piece.
Units Inner(const Units piece)
{
    // A lone opening bracket or quote has no inside. Without this test, size() - 2 would wrap
    // around to a huge count.
    if (piece.size() < 2)
        ThrowArgumentException("Length cannot be less than zero.", "length");
    return piece.substr(1, piece.size() - 2);
}

// Algorithm of Json::Split over views of the text.
void SplitUnits(const Units text, const char16_t separator, const bool topLevelOnly, std::vector<Units>& pieces)
{
    // Quotes and depth are tracked over the whole text, so a separator is judged by everything
    // before it.
    bool inQuotes = false;
    int64_t depth = 0;
    size_t start = 0;
    for (size_t index = 0; index < text.size(); ++index)
    {
        const char16_t unit = text[index];
        if (unit == u'{' || unit == u'[')
            ++depth;
        else if (unit == u'"')
            inQuotes = !inQuotes;
        else if (unit == u'}' || unit == u']')
            --depth;
        // With topLevelOnly, "1,[2,3],4" splits at commas into "1", "[2,3]" and "4", because the
        // middle comma sits at depth 1. Without it the same text gives "1", "[2", "3]" and "4".
        if (unit == separator && !inQuotes && !(topLevelOnly && depth > 0))
        {
            pieces.push_back(text.substr(start, index - start));
            // The next piece starts behind the separator. Two separators in a row therefore leave
            // an empty piece between them.
            start = index + 1;
        }
    }
    // An empty rest adds no piece: "1,2," gives two pieces and empty text gives none. This is how
    // "{}" and "[]" become arrays of length zero.
    if (start < text.size())
        pieces.push_back(text.substr(start));
}

// The deepest nesting of brackets outside quotes: how far parsing would recurse.
int64_t NestingDepth(const Units text)
{
    bool inQuotes = false;
    int64_t depth = 0;
    int64_t deepest = 0;
    for (const char16_t unit : text)
    {
        // The quote test has to come first, or the closing quote would be skipped as quoted text
        // and the rest would never be counted.
        if (unit == u'"')
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (unit == u'{' || unit == u'[')
            deepest = std::max(deepest, ++depth);
        else if (unit == u'}' || unit == u']')
            --depth;
    }
    return deepest;
}

// Measures the nesting in one flat pass before any recursion starts, so text that is too deep is
// refused while the target is still unchanged.
void CheckDepth(const Units text)
{
    if (NestingDepth(text) > JsonValue::kMaxDepth)
        RaiseGeneral(literals::MsgTooDeep);
}

// Wraps a plain value in a managed object so that it fits the untyped Value field.
template <class T>
System::Object* Box(T value)
{
    return ManagedValueBox(ManagedClassOf<T>(), &value);
}

template <class T>
bool IsBoxed(const System::Object* object)
{
    // The class must match exactly. A boxed int32 is not a boxed float here, which is why
    // JsonValue::Construct converts numbers to float before storing them.
    return object != nullptr && ManagedObjectGetClass(object) == ManagedClassOf<T>();
}

// Raises an invalid cast when the box holds another type, so a Value that disagrees with its Type
// is noticed here and not read as the wrong bits.
template <class T>
T Unbox(System::Object* object)
{
    if (!IsBoxed<T>(NullCheck(object)))
        ThrowInvalidCastException(ManagedObjectGetClass(object), ManagedClassOf<T>());
    return *static_cast<T*>(ManagedValueUnbox(object));
}

bool IsObjectArray(const System::Object* object)
{
    const ManagedClass* const klass = ManagedObjectGetClass(object);
    // Accepts one-dimensional arrays of references only. The array code reads slots as object
    // pointers, which would misread an array of int or float.
    return klass->rank == 1 && klass->elementClass != nullptr && !klass->elementClass->isValueType;
}

// Raises when no array comes back, so callers can fill the result at once.
System::Array* NewArray(ManagedClass* elementClass, const size_t length)
{
    System::Array* const array = System::Array::New(elementClass, length);
    if (array == nullptr)
        ThrowOutOfMemoryException();
    return array;
}

void ParseUnits(JsonValue* target, Units text, int32_t depth);

// Parses one "key:value" member into an entry. The depth is handed on as it is, since the caller
// has already counted the level.
void ParseEntry(JsonEntry* entry, const Units text, const int32_t depth)
{
    const Units member = Trim(text);
    std::vector<Units> pieces;
    SplitUnits(member, u':', true, pieces);
    // Exactly two pieces are needed. In "a":{"b":1} the second colon is nested and in "t":"12:30"
    // it is quoted, so both pass; a:b:c gives three pieces and raises.
    if (pieces.size() != 2)
        RaiseGeneral(std::string(literals::MsgBadEntry) + Utf8(member));
    std::u16string key;
    // White space is trimmed before the quotes go, so blanks inside the quotes stay part of the
    // key. Every quote character is dropped, and a key without quotes is accepted too.
    for (const char16_t unit : Trim(pieces[0]))
    {
        if (unit != u'"')
            key += unit;
    }
    entry->Key = StringOf(key);
    JsonValue* const value = JsonValue::New();
    // Attached before it is parsed, so if the parse raises, the entry already has its key and an
    // unfinished value.
    entry->Value = value;
    ParseUnits(value, pieces[1], depth);
}

// Decides the kind from the first character, then tries number, bool and null in turn, and takes
// whatever is left as a string. Type is set before the children are parsed but Value only after
// them, so "[1,,2]" raises at its empty middle piece and leaves an array type whose Value has not
// been replaced.
void ParseUnits(JsonValue* target, const Units raw, const int32_t depth)
{
    const Units text = Trim(raw);
    if (text.empty())
        RaiseGeneral(std::string(literals::MsgEmptyValue) + Utf8(raw));
    // The root is at depth 0 and each bracket adds one: in "[[1]]" the number is parsed at depth
    // 2, the same figure NestingDepth gives for that text.
    if (depth > JsonValue::kMaxDepth)
        RaiseGeneral(literals::MsgTooDeep);
    const char16_t first = text.front();
    if (first == u'{')
    {
        target->Type = kJsonObject;
        std::vector<Units> pieces;
        // Only commas at the top level of this object divide its members; nested ones stay inside
        // their piece for the recursive call.
        SplitUnits(Inner(text), u',', true, pieces);
        System::ArrayOf<JsonEntry*>* const entries =
            System::ArrayOf<JsonEntry*>::From(NewArray(JsonEntry::s_Class, pieces.size()));
        for (size_t index = 0; index < pieces.size(); ++index)
        {
            JsonEntry* const entry = ManagedNew<JsonEntry>();
            entries->Data()[index] = entry;
            ParseEntry(entry, pieces[index], depth + 1);
        }
        target->Value = entries->AsArray();
        return;
    }
    if (first == u'[')
    {
        target->Type = kJsonArray;
        std::vector<Units> pieces;
        SplitUnits(Inner(text), u',', true, pieces);
        System::ArrayOf<JsonValue*>* const elements =
            System::ArrayOf<JsonValue*>::From(NewArray(JsonValue::s_Class, pieces.size()));
        for (size_t index = 0; index < pieces.size(); ++index)
        {
            JsonValue* const element = JsonValue::New();
            elements->Data()[index] = element;
            ParseUnits(element, pieces[index], depth + 1);
        }
        target->Value = elements->AsArray();
        return;
    }
    if (first == u'"')
    {
        target->Type = kJsonString;
        target->Value = StringOf(Inner(text));
        return;
    }
    float number = 0.0f;
    // Tried before the words and the string fallback, so unquoted text that reads as a number
    // becomes one. Numbers are kept as float, which is exact for whole numbers only up to
    // 16777216.
    if (System::Single::TryParseAnyStyle(text.data(), text.size(), number))
    {
        target->Type = kJsonNumber;
        target->Value = Box(number);
        return;
    }
    std::u16string lower(text);
    // Folds ASCII letters only, on a copy, so True and NULL are recognised while the fallback
    // below still stores the text with its own case.
    for (char16_t& unit : lower)
    {
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    if (lower == u"false" || lower == u"true")
    {
        target->Type = kJsonBool;
        target->Value = Box(lower == u"true");
        return;
    }
    if (lower == u"null")
    {
        // JSON null is an object type without an entry array. An empty object has an array of
        // length zero instead, and WriteValue tells the two apart by this.
        target->Type = kJsonObject;
        target->Value = nullptr;
        return;
    }
    // Unquoted text that matched nothing else is accepted as a string, so a bare abc gives the
    // same value as "abc".
    target->Type = kJsonString;
    target->Value = StringOf(text);
}

// Widens char by char, which is right for ASCII only.
void Append(std::u16string& out, const char* ascii)
{
    for (; *ascii != '\0'; ++ascii)
        out += static_cast<char16_t>(*ascii);
}

void WriteValue(JsonValue* value, std::u16string& out, int32_t depth);

// Writes one member without braces; the enclosing object adds those and the commas. An entry whose
// Value pointer is null is written as null, just like a JsonValue that stands for null.
void WriteEntry(JsonEntry* entry, std::u16string& out, const int32_t depth)
{
    out += u'"';
    out += UnitsOf(entry->Key);
    out += literals::EntrySeparator;
    if (entry->Value == nullptr)
        Append(out, "null");
    else
        WriteValue(entry->Value, out, depth);
}

void WriteValue(JsonValue* value, std::u16string& out, const int32_t depth)
{
    // A tree built in code has not passed CheckDepth, and SetByPath can even link a value into
    // itself. This limit ends such a recursion with an exception.
    if (depth > JsonValue::kMaxDepth)
        RaiseGeneral(literals::MsgTooDeep);
    switch (value->Type)
    {
    case kJsonNumber:
    {
        char buffer[System::Single::kGeneralTextCapacity];
        // The text goes into a fixed buffer without a terminator being relied on; the returned
        // length says how much to copy.
        const size_t length = System::Single::FormatGeneral(Unbox<float>(value->Value), buffer);
        for (size_t index = 0; index < length; ++index)
            out += static_cast<char16_t>(buffer[index]);
        return;
    }
    case kJsonObject:
    {
        if (value->Value == nullptr)
        {
            Append(out, "null");
            return;
        }
        System::ArrayOf<JsonEntry*>* const entries =
            System::ArrayOf<JsonEntry*>::From(static_cast<System::Array*>(value->Value));
        out += u'{';
        for (int32_t index = 0; index < entries->Length(); ++index)
        {
            if (index > 0)
                out += u',';
            WriteEntry(NullCheck(entries->Data()[index]), out, depth + 1);
        }
        out += u'}';
        return;
    }
    case kJsonArray:
    {
        System::ArrayOf<System::Object*>* const elements =
            System::ArrayOf<System::Object*>::From(static_cast<System::Array*>(NullCheck(value->Value)));
        out += u'[';
        for (int32_t index = 0; index < elements->Length(); ++index)
        {
            if (index > 0)
                out += u',';
            System::Object* const element = elements->Data()[index];
            // SetElement and Construct allow arrays whose elements are not JsonValue. Such an
            // element, or a null one, is wrapped for the time of writing, so null comes out as
            // null and a type that Construct does not support raises.
            JsonValue* const json = element != nullptr && ManagedClassIsSubclassOf(ManagedObjectGetClass(element),
                                                                                   JsonValue::s_Class, false)
                                        ? static_cast<JsonValue*>(element)
                                        : JsonValue::New(element);
            WriteValue(json, out, depth + 1);
        }
        out += u']';
        return;
    }
    case kJsonBool:
        Append(out, Unbox<bool>(value->Value) ? "true" : "false");
        return;
    // Strings end up here. A null Value is written as an empty pair of quotes.
    default:
        out += u'"';
        if (value->Value != nullptr)
            out += UnitsOf(static_cast<System::String*>(value->Value));
        out += u'"';
        return;
    }
}

// String.Split('.'): every segment, empty ones included.
std::vector<Units> PathSegments(const Units path)
{
    std::vector<Units> segments;
    size_t start = 0;
    // Runs one step past the end so that the last segment is added without a closing dot. "a..b"
    // gives "a", "" and "b", and an empty path gives one empty segment, so the result is never
    // empty.
    for (size_t index = 0; index <= path.size(); ++index)
    {
        if (index == path.size() || path[index] == u'.')
        {
            segments.push_back(path.substr(start, index - start));
            start = index + 1;
        }
    }
    return segments;
}

// Searches in order and returns the first match, so with duplicate keys the later ones are not
// reached. Comparison is exact, case included, and entries with a null key are passed over.
// Anything but a filled object gives null.
JsonEntry* FindEntryUnits(JsonValue* value, const Units key)
{
    if (value->Type != kJsonObject || value->Value == nullptr)
        return nullptr;
    System::ArrayOf<JsonEntry*>* const entries =
        System::ArrayOf<JsonEntry*>::From(static_cast<System::Array*>(value->Value));
    for (int32_t index = 0; index < entries->Length(); ++index)
    {
        JsonEntry* const entry = NullCheck(entries->Data()[index]);
        if (entry->Key != nullptr && UnitsOf(entry->Key) == key)
            return entry;
    }
    return nullptr;
}

// Follows the path one key at a time. A missing key, or a step into a value that is not an object,
// gives null without an exception.
JsonValue* GetByUnits(JsonValue* value, const Units path)
{
    JsonValue* current = value;
    for (const Units segment : PathSegments(path))
    {
        JsonEntry* const entry = FindEntryUnits(NullCheck(current), segment);
        if (entry == nullptr)
            return nullptr;
        current = entry->Value;
    }
    return current;
}

// Walks the path like GetByUnits but creates what is missing. Setting "a.b" on an empty value adds
// an entry "a", turns its fresh value into an object with an entry "b", and then puts the assigned
// value there.
JsonValue* SetByUnits(JsonValue* value, const Units path, JsonValue* assigned)
{
    JsonValue* current = value;
    JsonEntry* entry = nullptr;
    for (const Units segment : PathSegments(path))
    {
        NullCheck(current);
        entry = FindEntryUnits(current, segment);
        if (entry == nullptr)
        {
            // A value of another type contributes no old entries, so a number or array in the
            // middle of the path loses its content and becomes an object.
            System::Array* const old =
                current->Type == kJsonObject ? static_cast<System::Array*>(current->Value) : nullptr;
            const size_t length = old != nullptr ? old->GetLength() : 0;
            System::ArrayOf<JsonEntry*>* const entries =
                System::ArrayOf<JsonEntry*>::From(NewArray(JsonEntry::s_Class, length + 1));
            // Managed arrays have a fixed length, so each new key costs a copy of the whole entry
            // array. The old array is left as it was, and code still holding it does not see the
            // new key.
            for (size_t index = 0; index < length; ++index)
                entries->Data()[index] = System::ArrayOf<JsonEntry*>::From(old)->Data()[index];
            entry = JsonEntry::New(StringOf(segment), JsonValue::New());
            entries->Data()[length] = entry;
            current->Type = kJsonObject;
            current->Value = entries->AsArray();
        }
        current = entry->Value;
    }
    // PathSegments yields at least one segment, so entry is set by now. For a new key this
    // replaces the placeholder value made in the loop.
    entry->Value = assigned;
    return assigned;
}

// The returned view points into storage, so the caller must keep that string alive and unchanged
// while using the view.
Units PathUnits(const char* path, std::u16string& storage)
{
    storage.clear();
    // The cast through unsigned char stops sign extension: byte 0xe9 becomes U+00E9 and not
    // U+FFE9. Bytes are widened singly, so UTF-8 sequences are not decoded.
    for (; *path != '\0'; ++path)
        storage += static_cast<char16_t>(static_cast<unsigned char>(*path));
    return storage;
}
} // namespace

// The default state is JSON null, the same pair that parsing the word null produces.
void JsonValue::Construct()
{
    Type = kJsonObject;
    Value = nullptr;
}

// Picks the Type from the exact class of the object. Strings, arrays, bools and floats are kept by
// reference, so later changes to a passed array show up in this value; other supported numbers are
// boxed anew as float.
void JsonValue::Construct(System::Object* value)
{
    if (value == nullptr)
    {
        Construct();
        return;
    }
    ManagedClass* const klass = ManagedObjectGetClass(value);
    if (klass == System::String::s_Class)
    {
        Type = kJsonString;
        Value = value;
    }
    else if (IsObjectArray(value))
    {
        // An array of JsonEntry lands here as well and becomes an array, not an object. Only a
        // single entry is turned into an object.
        Type = kJsonArray;
        Value = value;
    }
    else if (klass == ManagedClassOf<bool>())
    {
        Type = kJsonBool;
        Value = value;
    }
    else if (klass == ManagedClassOf<float>())
    {
        Type = kJsonNumber;
        Value = value;
    }
    else if (klass == ManagedClassOf<double>())
    {
        Type = kJsonNumber;
        // Readers unbox Value as float, so wider numbers are narrowed here. The int32 16777217,
        // for one, is stored as 16777216.
        Value = Box(static_cast<float>(Unbox<double>(value)));
    }
    else if (klass == ManagedClassOf<int32_t>())
    {
        Type = kJsonNumber;
        Value = Box(static_cast<float>(Unbox<int32_t>(value)));
    }
    else if (klass == ManagedClassOf<int64_t>())
    {
        Type = kJsonNumber;
        Value = Box(static_cast<float>(Unbox<int64_t>(value)));
    }
    else if (ManagedClassIsSubclassOf(klass, JsonEntry::s_Class, false))
    {
        // One entry becomes an object with one member, since an object's Value is read as an entry
        // array everywhere.
        System::ArrayOf<JsonEntry*>* const entries = System::ArrayOf<JsonEntry*>::From(NewArray(JsonEntry::s_Class, 1));
        entries->Data()[0] = static_cast<JsonEntry*>(value);
        Type = kJsonObject;
        Value = entries->AsArray();
    }
    else
    {
        RaiseGeneral(std::string(literals::MsgUnsupportedTypeBefore) + klass->name + literals::MsgUnsupportedTypeAfter);
    }
}

JsonValue* JsonValue::New()
{
    JsonValue* const value = ManagedNew<JsonValue>();
    value->Construct();
    return value;
}

JsonValue* JsonValue::New(System::Object* object)
{
    JsonValue* const value = ManagedNew<JsonValue>();
    value->Construct(object);
    return value;
}

JsonValue* JsonValue::FromFloat(const float value)
{
    return New(Box(value));
}

// Boxes a double, which Construct then narrows to float, so the extra precision is not kept.
JsonValue* JsonValue::FromDouble(const double value)
{
    return New(Box(value));
}

JsonValue* JsonValue::FromBool(const bool value)
{
    return New(Box(value));
}

JsonValue* JsonValue::FromObject(System::Object* value)
{
    return New(value);
}

// Overwrites this value in place. The depth check comes first, so text that is too deep leaves the
// old content alone, while a later error can leave it half replaced.
void JsonValue::ParseInto(System::String* text)
{
    const Units units = UnitsOf(NullCheck(text));
    CheckDepth(units);
    ParseUnits(this, units, 0);
}

System::String* JsonValue::ToString()
{
    std::u16string out;
    WriteValue(this, out, 0);
    return StringOf(out);
}

JsonValue* JsonValue::GetByPath(System::String* path)
{
    return GetByUnits(this, UnitsOf(NullCheck(path)));
}

JsonValue* JsonValue::SetByPath(System::String* path, JsonValue* value)
{
    return SetByUnits(this, UnitsOf(NullCheck(path)), value);
}

// The local storage lives until the lookup is done, and the result does not refer to it.
JsonValue* JsonValue::GetByPath(const char* path)
{
    std::u16string storage;
    return GetByUnits(this, PathUnits(path, storage));
}

JsonValue* JsonValue::SetByPath(const char* path, JsonValue* value)
{
    std::u16string storage;
    return SetByUnits(this, PathUnits(path, storage), value);
}

// The new value starts as JSON null and turns into a real object once a key is set below it. An
// existing value at the path is replaced.
JsonValue* JsonValue::AddObject(System::String* path)
{
    return SetByPath(path, New());
}

JsonEntry* JsonValue::FindEntry(System::String* key)
{
    if (key == nullptr)
        return nullptr;
    return FindEntryUnits(this, UnitsOf(key));
}

// A wrong type, an index outside the array or an empty slot gives null, which lets the typed
// getters fall back to their defaults. An element that is not a JsonValue raises an invalid cast.
JsonValue* JsonValue::GetElement(const int32_t index)
{
    if (Type != kJsonArray || index < 0)
        return nullptr;
    System::ArrayOf<System::Object*>* const elements =
        System::ArrayOf<System::Object*>::From(static_cast<System::Array*>(NullCheck(Value)));
    if (index >= elements->Length())
        return nullptr;
    System::Object* const element = elements->Data()[index];
    if (element == nullptr)
        return nullptr;
    if (!ManagedClassIsSubclassOf(ManagedObjectGetClass(element), s_Class, false))
        ThrowInvalidCastException(ManagedObjectGetClass(element), s_Class);
    return static_cast<JsonValue*>(element);
}

// Unlike GetElement, this raises on a negative index and extends the array for one past the end. A
// value that is not an array becomes one and loses its former content.
System::Object* JsonValue::SetElement(const int32_t index, System::Object* value)
{
    if (index < 0)
        ThrowIndexOutOfRangeException();
    System::Array* array = nullptr;
    if (Type == kJsonArray)
    {
        array = static_cast<System::Array*>(NullCheck(Value));
        if (static_cast<uintptr_t>(index) >= array->GetLength())
        {
            // Grows to just fit: with length 2 and index 4 the new length is 5 and slots 0 and 1
            // are copied. The element class is kept. Adding 1u makes the sum unsigned, so the
            // largest int32 index does not overflow.
            System::Array* const grown = NewArray(ManagedObjectGetClass(array)->elementClass, index + 1u);
            for (uintptr_t slot = 0; slot < array->GetLength(); ++slot)
                System::ArrayOf<System::Object*>::From(grown)->Data()[slot] =
                    System::ArrayOf<System::Object*>::From(array)->Data()[slot];
            array = grown;
            Value = array;
        }
    }
    else
    {
        // Elements of type Object take boxed numbers and strings as well as JsonValue.
        array = NewArray(System::Object::s_Class, index + 1u);
        Type = kJsonArray;
        Value = array;
    }
    ManagedClass* const elementClass = ManagedObjectGetClass(array)->elementClass;
    // A grown array keeps its element class, so a plain object is refused in an array of
    // JsonValue. The check comes after the resize, which therefore stays in place when it raises.
    if (value != nullptr && !ManagedClassIsSubclassOf(ManagedObjectGetClass(value), elementClass, true))
        ThrowInvalidCastException(ManagedObjectGetClass(value), elementClass);
    System::ArrayOf<System::Object*>::From(array)->Data()[index] = value;
    return value;
}

int32_t JsonValue::get_Count()
{
    // The null test matters for objects too, because JSON null has the object type. Strings,
    // numbers and bools count as 0.
    if ((Type != kJsonObject && Type != kJsonArray) || Value == nullptr)
        return 0;
    return static_cast<int32_t>(static_cast<System::Array*>(Value)->GetLength());
}

namespace
{
// These four readers share one rule: the default is returned for a missing value and for one of
// another type. Nothing is converted, so the string "true" read as a bool gives the default.
bool BoolOf(JsonValue* value, const bool defaultValue)
{
    return value != nullptr && value->Type == kJsonBool ? Unbox<bool>(value->Value) : defaultValue;
}
System::String* StringValueOf(JsonValue* value, System::String* defaultValue)
{
    return value != nullptr && value->Type == kJsonString ? static_cast<System::String*>(value->Value) : defaultValue;
}
float FloatOf(JsonValue* value, const float defaultValue)
{
    return value != nullptr && value->Type == kJsonNumber ? Unbox<float>(value->Value) : defaultValue;
}
System::Array* ArrayValueOf(JsonValue* value, System::Array* defaultValue)
{
    // Returns the stored array itself, so writing to it changes the JsonValue.
    return value != nullptr && value->Type == kJsonArray ? static_cast<System::Array*>(value->Value) : defaultValue;
}
} // namespace

// The getters by index go through GetElement and those by path through GetByPath, so they differ
// only in how the value is found.
bool JsonValue::GetBool(const int32_t index, const bool defaultValue)
{
    return BoolOf(GetElement(index), defaultValue);
}
System::String* JsonValue::GetString(const int32_t index, System::String* defaultValue)
{
    return StringValueOf(GetElement(index), defaultValue);
}
float JsonValue::GetFloat(const int32_t index, const float defaultValue)
{
    return FloatOf(GetElement(index), defaultValue);
}
System::Array* JsonValue::GetArray(const int32_t index, System::Array* defaultValue)
{
    return ArrayValueOf(GetElement(index), defaultValue);
}
bool JsonValue::GetBool(System::String* path, const bool defaultValue)
{
    return BoolOf(GetByPath(path), defaultValue);
}
System::String* JsonValue::GetString(System::String* path, System::String* defaultValue)
{
    return StringValueOf(GetByPath(path), defaultValue);
}
float JsonValue::GetFloat(System::String* path, const float defaultValue)
{
    return FloatOf(GetByPath(path), defaultValue);
}
System::Array* JsonValue::GetArray(System::String* path, System::Array* defaultValue)
{
    return ArrayValueOf(GetByPath(path), defaultValue);
}

void JsonEntry::Construct(System::String* key, JsonValue* value)
{
    Key = key;
    Value = value;
}

void JsonEntry::Construct(System::String* text)
{
    Parse(text);
}

JsonEntry* JsonEntry::New(System::String* key, JsonValue* value)
{
    JsonEntry* const entry = ManagedNew<JsonEntry>();
    entry->Construct(key, value);
    return entry;
}

// Takes a single member such as "a":1 without braces. Its value starts at depth 0, like a root
// value.
void JsonEntry::Parse(System::String* text)
{
    const Units units = UnitsOf(NullCheck(text));
    CheckDepth(units);
    ParseEntry(this, units, 0);
}

System::String* JsonEntry::ToString()
{
    std::u16string out;
    WriteEntry(this, out, 0);
    return StringOf(out);
}

// Always returns a value, even when parsing fails, so callers have to look at HasError to tell a
// failed parse from a good one. Both statics are reset first and describe only the latest call.
JsonValue* Json::Parse(System::String* text)
{
    LastError = nullptr;
    HasError = false;
    JsonValue* const value = JsonValue::New();
    try
    {
        value->ParseInto(text);
    }
    catch (const AotExceptionWrapper& error)
    {
        // Only managed exceptions are caught. The value may be partly filled at this point.
        LastError = error.GetException();
        HasError = true;
    }
    return value;
}

// Pieces are copied into new strings and not trimmed: "a, b" split at the comma gives "a" and "
// b".
System::ArrayOf<System::String*>* Json::Split(System::String* text, const char16_t separator, const bool topLevelOnly)
{
    std::vector<Units> pieces;
    SplitUnits(UnitsOf(NullCheck(text)), separator, topLevelOnly, pieces);
    System::ArrayOf<System::String*>* const result =
        System::ArrayOf<System::String*>::From(NewArray(System::String::s_Class, pieces.size()));
    for (size_t index = 0; index < pieces.size(); ++index)
        result->Data()[index] = StringOf(pieces[index]);
    return result;
}

// Builds an object from the public instance fields, going from the object's own class up through
// its parents. Field values are read straight from the object's memory, with the declared type
// deciding how.
JsonValue* Json::FromFields(System::Object* object)
{
    JsonValue* const result = JsonValue::New();
    for (const ManagedClass* klass = ManagedObjectGetClass(NullCheck(object)); klass != nullptr; klass = klass->parent)
    {
        for (const ManagedField* const field : klass->fields)
        {
            // The low three bits hold the access level, so they are compared as a number and not
            // tested as a flag.
            if ((field->flags & kFieldAttributeStatic) != 0 || (field->flags & 0x7) != kFieldAttributePublic)
                continue;
            const uint8_t* const address = reinterpret_cast<const uint8_t*>(object) + field->offset;
            JsonValue* value = nullptr;
            switch (field->type->typeCode)
            {
            case kManagedTypeR4:
                value = JsonValue::FromFloat(*reinterpret_cast<const float*>(address));
                break;
            case kManagedTypeR8:
                value = JsonValue::FromDouble(*reinterpret_cast<const double*>(address));
                break;
            case kManagedTypeI4:
                // Integers are converted to float at once, with the same loss above 16777216 as in
                // Construct.
                value = JsonValue::FromFloat(static_cast<float>(*reinterpret_cast<const int32_t*>(address)));
                break;
            case kManagedTypeI8:
                value = JsonValue::FromFloat(static_cast<float>(*reinterpret_cast<const int64_t*>(address)));
                break;
            case kManagedTypeBoolean:
                value = JsonValue::FromBool(*reinterpret_cast<const bool*>(address));
                break;
            case kManagedTypeString:
                value = JsonValue::New(*reinterpret_cast<System::Object* const*>(address));
                break;
            default:
            {
                // This continue belongs to the field loop, so a value type without a case of its
                // own adds no entry at all.
                if (!field->type->IsReference())
                    continue;
                System::Object* const held = *reinterpret_cast<System::Object* const*>(address);
                // Other references are stored as their ToString text and not walked into, so an
                // object that refers back to itself causes no endless recursion here.
                value = held != nullptr ? JsonValue::New(NullCheck(held)->ToString()) : JsonValue::New();
                break;
            }
            }
            std::u16string storage;
            // Parents come later, so a parent's public field with the same name replaces the value
            // already set. The name is treated as a path, which means a dot in it would create
            // nested objects.
            SetByUnits(result, PathUnits(field->name.c_str(), storage), value);
        }
    }
    return result;
}

// Publishes the JSON classes under their managed names, with ParseInto appearing as Parse.
void RegisterJsonMembers()
{
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    ManagedClassBuilder jsonValueMembers(JsonValue::s_Class);
    DEROZ_FIELDS(jsonValueMembers, JsonValue, Type, Value);
    jsonValueMembers.Method<static_cast<void (JsonValue::*)()>(&JsonValue::Construct)>(".ctor");
    // Overloaded methods need the cast to choose one signature, since the bare address would be
    // ambiguous.
    jsonValueMembers.Method<static_cast<void (JsonValue::*)(System::Object*)>(&JsonValue::Construct)>(".ctor");
    jsonValueMembers.Method<&JsonValue::ParseInto>("Parse");
    jsonValueMembers.Method<static_cast<JsonValue* (JsonValue::*)(System::String*)>(&JsonValue::GetByPath)>("get_Item");
    jsonValueMembers.Method<static_cast<JsonValue* (JsonValue::*)(System::String*, JsonValue*)>(&JsonValue::SetByPath)>(
        "set_Item");
    // Shares the name get_Item with the path version above; the parameter type tells the two
    // indexers apart.
    jsonValueMembers.Method<&JsonValue::GetElement>("get_Item");
    jsonValueMembers.Method<&JsonValue::SetElement>("set_Item");
    DEROZ_METHODS(jsonValueMembers, JsonValue, AddObject, FindEntry, get_Count);
    ManagedClassBuilder jsonEntryMembers(JsonEntry::s_Class);
    DEROZ_FIELDS(jsonEntryMembers, JsonEntry, Key, Value);
    jsonEntryMembers.Method<static_cast<void (JsonEntry::*)(System::String*, JsonValue*)>(&JsonEntry::Construct)>(
        ".ctor");
    jsonEntryMembers.Method<static_cast<void (JsonEntry::*)(System::String*)>(&JsonEntry::Construct)>(".ctor");
    jsonEntryMembers.Method<&JsonEntry::Parse>("Parse");
    ManagedClassBuilder jsonMembers(Json::s_Class);
    // Registers the address of the static itself, so it refers to the same variable that
    // Json::Parse writes.
    jsonMembers.StaticField("LastError", &Json::LastError, TypeOf<System::Exception*>(),
                            kFieldAttributePublic | kFieldAttributeStatic);
    jsonMembers.StaticField("HasError", &Json::HasError, TypeOf<bool>(), kFieldAttributePublic | kFieldAttributeStatic);
    DEROZ_METHODS_FLAGGED(jsonMembers, Json, kPublicStatic, Parse, Split, FromFields);
}
} // namespace game::framework
