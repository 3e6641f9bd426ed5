#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Names/NamedObject.h"

// An asset holding a text or byte blob (class 49): the base class of scripts
// and shaders.
class TextAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 49;

    explicit TextAsset(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Replaces the text; true when taken (the flag is not used here).
    virtual bool SetScriptText(const char* text, size_t length, bool flag);
    bool SetScriptText(const char* text, size_t length) { return SetScriptText(text, length, false); }
    // A name subclasses supply; empty for a plain text asset.
    virtual const EngineString& GetScriptClassName() const;

    const EngineString& GetScriptText() const { return m_Script; }
    const EngineString& GetPathName() const { return m_PathName; }
    void SetPathName(const char* path) { m_PathName = path; }

    // Registers NamedObject first when it is missing.
    static void RegisterClassInfo();

protected:
    EngineString m_Script;
    EngineString m_PathName;
};
