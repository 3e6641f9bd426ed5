#include "Managed/UI/Graphics/FontUpdateTracker.h"

#include "Managed/Engine/Text/Font.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIThreadCheck.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
FontUpdateTracker::TrackedFonts* FontUpdateTracker::get_tracked()
{
    if (m_Tracked == nullptr)
    {
        m_Tracked = ManagedNew<TrackedFonts>();
        m_Tracked->Construct();
    }
    return m_Tracked;
}

FontRebuiltAction* FontUpdateTracker::RebuildForFontHandler()
{
    if (s_RebuildForFont == nullptr)
        s_RebuildForFont = static_cast<FontRebuiltAction*>(System::Delegate::Create(
            FontRebuiltAction::s_Class, nullptr, NullCheck(UIFindMethod(s_Class, "RebuildForFont"))));
    return s_RebuildForFont;
}

void FontUpdateTracker::TrackText(Text* t)
{
    DEROZ_UI_ASSERT_MAIN_THREAD();
    if (IsNone(t) || IsNone(t->get_font()))
        return;
    Font* const font = t->get_font();
    TrackedFonts* const tracked = get_tracked();
    TextList* texts = nullptr;
    if (!tracked->TryGetValue(font, texts))
    {
        if (tracked->get_Count() == 0)
            Font::add_textureRebuilt(RebuildForFontHandler());
        texts = ManagedNew<TextList>();
        texts->Construct();
        tracked->Add(font, texts);
    }
    if (texts->IndexOf(t) < 0)
        texts->Add(t);
}

void FontUpdateTracker::UntrackText(Text* t)
{
    DEROZ_UI_ASSERT_MAIN_THREAD();
    if (IsNone(t) || IsNone(t->get_font()))
        return;
    Font* const font = t->get_font();
    TrackedFonts* const tracked = get_tracked();
    TextList* texts = nullptr;
    if (!tracked->TryGetValue(font, texts))
        return;
    texts->Remove(t);
    if (texts->get_Count() != 0)
        return;
    tracked->Remove(font);
    if (tracked->get_Count() == 0)
        Font::remove_textureRebuilt(RebuildForFontHandler());
}

void FontUpdateTracker::RebuildForFont(Font* f)
{
    DEROZ_UI_ASSERT_MAIN_THREAD();
    TextList* texts = nullptr;
    if (f == nullptr || !get_tracked()->TryGetValue(f, texts))
        return;
    TextList* const walk = ListPool<Text*>::Get();
    for (int32_t index = 0; index < texts->get_Count(); ++index)
        walk->Add(texts->get_Item(index));
    try
    {
        for (int32_t index = 0; index < walk->get_Count(); ++index)
            walk->get_Item(index)->FontTextureChanged();
    }
    catch (...)
    {
        ListPool<Text*>::Release(walk);
        throw;
    }
    ListPool<Text*>::Release(walk);
}
} // namespace DerozEngine::UI
