#pragma once

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Text/FixedMetricFont.h"
#include "Runtime/Text/TextRenderingModule.h"

// The bring-up that the immediate-mode GUI benchmarks share: the event
// manager (once per process), the font and mesh classes, the text module,
// the GUI states and a fixed-metric font (glyphs 10 x 10) styles measure in.
inline TextRenderingPrivate::Font* StartBenchGUIText()
{
    if (GetEventManager() == nullptr)
    {
        RegisterEventManagerInitCleanup();
        ExecuteInitializeCallbacks();
    }
    Object::StaticInitialize(nullptr);
    RegisterClassCallbacks(TextRendering::Font::kClassID, &TextRenderingPrivate::Font::RegisterClassInfo, nullptr,
                           nullptr, nullptr);
    RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                           &Mesh::CleanupClass);
    Object::InitializeAllClasses();
    TextRenderingPrivate::Font::InitializeClass();
    Mesh::InitializeClass();
    TextRenderingModule::Create();
    CreateGUIStates();
    auto* const font = static_cast<TextRenderingPrivate::Font*>(
        Object::CreateByClassID(TextRendering::Font::kClassID, 0, MemoryLabel::Font, CreationMode::RegisterNow));
    MakeFixedMetricFont(*font);
    return font;
}
