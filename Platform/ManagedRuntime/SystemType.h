#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
// The System.Type object of a class; one per class, kept for the process.
class Type final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    ManagedClass* GetClass() const { return m_Class; }
    void SetClass(ManagedClass* klass) { m_Class = klass; }
    String* ToString() override;

private:
    ManagedClass* m_Class;
};

// Base of custom attributes.
class Attribute : public Object
{
    DEROZ_MANAGED_CLASS()
};

// Marks a field as not serialized. Like the metadata it stands for, attaching
// it sets the field's not-serialized attribute bit (0x80).
class NonSerializedAttribute final : public Attribute
{
    DEROZ_MANAGED_CLASS()
};
} // namespace System
