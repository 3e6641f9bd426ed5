/*
 * Copies a range of a managed array into an array of its own and serves entries from it by index.
 * Construct has to run first, as Get relies on the array it stores.
 */
#include "Game/Gameplay/ArraySlice.h"

#include <cstdio>

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
constexpr const char* kBadRangeText = "ArraySlice: the range lies outside the source array";
constexpr const char* kBadIndexText = "ArraySlice: index out of range: ";

ArraySlice::Items* NewItems(const int32_t length)
{
    return ArraySlice::Items::From(System::Array::New(System::Object::s_Class, static_cast<uintptr_t>(length)));
}
} // namespace

void ArraySlice::Construct(Items* const source, const int32_t first, const int32_t end)
{
    // Unlike a bad range, a null source raises.
    if (source == nullptr)
        ThrowNullReferenceException();
    const int32_t length = source->Length();
    // A range may start at the very end: with length 5, 5 to 5 passes and gives an empty slice
    // without a log entry. Past this test, end - first lies between 0 and the length.
    if (first < 0 || first > length || end < first || end > length)
    {
        DerozEngine::Debug::Log(System::String::NewUtf8(kBadRangeText));
        // An empty array rather than null, so Get can still ask for its length.
        items = NewItems(0);
        return;
    }
    items = NewItems(end - first);
    // Only references are copied: replacing an entry in the source later does not show here, but
    // changing the object itself does.
    for (int32_t index = first; index < end; ++index)
        items->Data()[index - first] = source->Data()[index];
}

System::Object* ArraySlice::Get(const int32_t index) const
{
    if (index >= 0 && index < items->Length())
        return items->Data()[index];
    char text[96];
    std::snprintf(text, sizeof(text), "%s%d", kBadIndexText, index);
    DerozEngine::Debug::Log(System::String::NewUtf8(text));
    return nullptr;
}

void ArraySlice::RegisterMembers()
{
    ManagedClassBuilder members(ArraySlice::s_Class);
    members.Parent(System::Object::s_Class);
    members.Field(DEROZ_FIELD(ArraySlice, items));
    members.Method<&ArraySlice::Construct>(".ctor");
    DEROZ_METHODS(members, ArraySlice, get_Items, Get);
}
} // namespace game::gameplay
