#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Array;
class Exception;
template <class T>
class ArrayOf;
} // namespace System

namespace game::framework
{
class JsonEntry;

// What a JsonValue's Value holds.
enum JsonType : int32_t
{
    kJsonString = 0, // a string (null is written as empty quotes)
    kJsonNumber = 1, // a boxed float
    kJsonObject = 2, // a JsonEntry array in insertion order; null is the null value
    kJsonArray = 3,  // an object array, never null
    kJsonBool = 4,   // a boxed bool
};

// A value of the save file's JSON dialect: strings without escapes, numbers
// as 32-bit floats, objects as ordered member lists whose lookups take the
// first member of a key. Failures raise managed exceptions.
class JsonValue : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Nesting deeper than this is refused before parsing recurses.
    static constexpr int32_t kMaxDepth = 128;

    // Managed constructors: the null Object; a value of any object (a string,
    // an object array, a boxed bool or number, a JsonEntry).
    void Construct();
    void Construct(System::Object* value);
    static JsonValue* New();
    static JsonValue* New(System::Object* value);
    static JsonValue* FromFloat(float value);
    static JsonValue* FromDouble(double value);
    static JsonValue* FromBool(bool value);
    static JsonValue* FromObject(System::Object* value);

    // Replaces Type and Value with the parsed text; raises on malformed text.
    void ParseInto(System::String* text);
    System::String* ToString() override;

    // Dotted paths; the setter creates missing objects and appends members.
    JsonValue* GetByPath(System::String* path);
    JsonValue* SetByPath(System::String* path, JsonValue* value);
    JsonValue* AddObject(System::String* path);
    JsonEntry* FindEntry(System::String* key);
    JsonValue* GetElement(int32_t index);
    System::Object* SetElement(int32_t index, System::Object* value);
    int32_t get_Count();

    bool GetBool(int32_t index, bool defaultValue);
    System::String* GetString(int32_t index, System::String* defaultValue);
    float GetFloat(int32_t index, float defaultValue);
    System::Array* GetArray(int32_t index, System::Array* defaultValue);
    bool GetBool(System::String* path, bool defaultValue);
    System::String* GetString(System::String* path, System::String* defaultValue);
    float GetFloat(System::String* path, float defaultValue);
    System::Array* GetArray(System::String* path, System::Array* defaultValue);

    // Native shortcuts of the path calls for UTF-8 paths.
    JsonValue* GetByPath(const char* path);
    JsonValue* SetByPath(const char* path, JsonValue* value);

    int32_t Type;
    System::Object* Value;
};

// One member of an Object value.
class JsonEntry : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* key, JsonValue* value);
    // Parses the member text ("key":value).
    void Construct(System::String* text);
    static JsonEntry* New(System::String* key, JsonValue* value);
    void Parse(System::String* text);
    System::String* ToString() override;

    System::String* Key;
    JsonValue* Value;
};

// The dialect's static helpers.
class Json final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Parses without raising: a failure is kept in LastError and HasError,
    // and the partly filled value is returned.
    static JsonValue* Parse(System::String* text);
    // Pieces of the text between separators outside quotes (and, with
    // topLevelOnly, outside brackets); a trailing empty piece is dropped.
    static System::ArrayOf<System::String*>* Split(System::String* text, char16_t separator, bool topLevelOnly);
    // An Object of the object's public instance fields, in registration order.
    static JsonValue* FromFields(System::Object* object);

    inline static System::Exception* LastError = nullptr;
    inline static bool HasError = false;
};

// Fields and methods of the three classes, after their classes exist.
void RegisterJsonMembers();
} // namespace game::framework
