#pragma once

#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/Strings/ConstantString.h"

// The base of every asset that carries a name (textures, meshes, materials,
// clips, fonts, bundles...): one serialized field, m_Name.
class NamedObject : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 130;

    explicit NamedObject(const MemoryLabel label) : EditorExtension(label) {}

    const char* GetName() const override { return m_Name.c_str(); }
    // An equal text changes nothing; another is stored with the object's label.
    void SetName(const char* name) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();

protected:
    ConstantString m_Name;
};
