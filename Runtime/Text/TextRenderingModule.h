#pragma once

#include "Runtime/Core/Modules/ITextRendering.h"

// The text rendering module: one object per process (label Font), published
// through SetITextRendering between engine initialisation and clean-up.
class TextRenderingModule final : public TextRendering::ITextRendering
{
public:
    TextRendering::CachedTextMesh* GetCachedTextMesh(const UTF16String& text, TextRendering::Font* font,
                                                     const TextRendering::CachedTextMeshSettings& settings) override;
    Vector2f GetCursorPosition(TextRendering::CachedTextMesh* mesh, const Rectf& rect, int characterIndex) override;
    int GetCursorIndexAtPosition(TextRendering::CachedTextMesh* mesh, const Rectf& rect,
                                 const Vector2f& position) override;
    void FlushCachedTextMeshes() override;
    int32_t GetCharacterIndexAtWidth(TextRendering::Font* font, const UTF16String& text, int size, int style,
                                     float width) override;

    // Module life-cycle callbacks.
    static void Create();
    static void Destroy();
};

// Registers the module's create and destroy callbacks (generated module list).
void RegisterTextRenderingModule();

class ClassRegistrationList;

// The text rendering's classes, for the class list (RegisterAllClasses).
void RegisterTextRenderingClasses(ClassRegistrationList& list);
// The text rendering's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterTextRenderingInternalCalls();
