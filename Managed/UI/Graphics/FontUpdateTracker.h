#pragma once

#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Font;
class FontRebuiltAction;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Text;

// Tells the enabled texts of each dynamic font when its glyph texture was
// rebuilt. Subscribed to the font class's event exactly while at least one
// font is tracked. Main thread only.
class FontUpdateTracker final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using TextList = System::Collections::Generic::List<Text*>;
    using TrackedFonts = System::Collections::Generic::Dictionary<Font*, TextList*>;

    // Nothing for a text without a font (or a destroyed one).
    static void TrackText(Text* t);
    static void UntrackText(Text* t);
    // Tells every text of the font, in list order. The walk goes over a copy:
    // a text that untracks itself (or another) does not cut it short.
    static void RebuildForFont(Font* f);

    static TrackedFonts* get_tracked();

    // Static state: the texts per font, and the handler while subscribed.
    static inline TrackedFonts* m_Tracked = nullptr;
    static inline FontRebuiltAction* s_RebuildForFont = nullptr;

private:
    static FontRebuiltAction* RebuildForFontHandler();
};
} // namespace DerozEngine::UI
