#include "Runtime/Player/Input/InputEvent.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
char* DuplicateName(const char* const name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    const size_t size = std::strlen(name) + 1;
    char* const copy = static_cast<char*>(DEROZ_MALLOC(MemoryLabel::Input, size));
    std::memcpy(copy, name, size);
    return copy;
}
} // namespace

InputEvent::InputEvent(const int32_t displayIndex)
    : type(kIgnore), mousePosition(0.0f, 0.0f), delta(0.0f, 0.0f), button(0), modifiers(0), pressure(0.0f),
      clickCount(0), character(0), keyCode(0), displayIndex(displayIndex), m_CommandName(nullptr)
{
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount), character(other.character),
      keyCode(other.keyCode), displayIndex(other.displayIndex), m_CommandName(DuplicateName(other.m_CommandName))
{
}

InputEvent::InputEvent(InputEvent&& other) noexcept
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount), character(other.character),
      keyCode(other.keyCode), displayIndex(other.displayIndex), m_CommandName(other.m_CommandName)
{
    other.m_CommandName = nullptr;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    char* const name = DuplicateName(other.m_CommandName);
    FreeCommandName();
    CopyValues(other);
    m_CommandName = name;
    return *this;
}

InputEvent& InputEvent::operator=(InputEvent&& other) noexcept
{
    if (this == &other)
        return *this;
    FreeCommandName();
    CopyValues(other);
    m_CommandName = other.m_CommandName;
    other.m_CommandName = nullptr;
    return *this;
}

void InputEvent::CopyValues(const InputEvent& other)
{
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
}

InputEvent::~InputEvent()
{
    FreeCommandName();
}

void InputEvent::SetCommandName(const char* const name)
{
    char* const copy = DuplicateName(name);
    FreeCommandName();
    m_CommandName = copy;
}

void InputEvent::FreeCommandName()
{
    if (m_CommandName != nullptr)
        FreeWithLabel(m_CommandName, MemoryLabel::Input);
    m_CommandName = nullptr;
}
