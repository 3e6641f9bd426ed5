/*
 * Stores the name of a named asset and registers its class after making sure that the base class
 * is there.
 */
#include "Runtime/Objects/Names/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Strings/ConstantStringTransfer.h"

void NamedObject::SetName(const char* name)
{
    // strcmp and assign need a real string, so null becomes the empty name.
    if (name == nullptr)
        name = "";
    // Passing the object's own GetName() text also ends here, before assign touches the storage it
    // points into.
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}

// The name read from data is kept under the string label.
template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    TransferConstantString(transfer, m_Name, "m_Name", MemoryLabel::String);
}

IMPLEMENT_OBJECT_TRANSFERS(NamedObject, "NamedObject", 1)

void NamedObject::RegisterClassInfo()
{
    if (Object::FindClassInfo(EditorExtension::kClassID) == nullptr)
        EditorExtension::RegisterClassInfo();
    Object::RegisterClass(kClassID, EditorExtension::kClassID, "NamedObject", sizeof(NamedObject), nullptr, true);
}
