#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Graphics/FontData.h"
#include "Managed/UI/Graphics/FontUpdateTracker.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

constexpr char kTextMenu[] = "UI/Text";
// Older scenes stored the font settings under these names.
constexpr char kFormerFontName[] = "font";
constexpr char kFormerFontSizeName[] = "fontSize";
constexpr char kFormerFontStyleName[] = "fontStyle";
constexpr char kFormerAlignmentName[] = "alignment";
constexpr char kFormerRichTextName[] = "richText";

void RegisterFontDataClass(ManagedImage* image)
{
    RegisterManagedClass<FontData>(image, "DerozEngine.UI", "FontData")
        .Flags(kSerializableClass)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(FontData, m_Font), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerFontName>)
        .Field(DEROZ_FIELD(FontData, m_FontSize), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerFontSizeName>)
        .Field(DEROZ_FIELD(FontData, m_FontStyle), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerFontStyleName>)
        .Field(DEROZ_FIELD(FontData, m_BestFit), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(FontData, m_MinSize), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(FontData, m_MaxSize), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(FontData, m_Alignment), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerAlignmentName>)
        .Field(DEROZ_FIELD(FontData, m_AlignByGeometry), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(FontData, m_RichText), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerRichTextName>)
        .Field(DEROZ_FIELD(FontData, m_HorizontalOverflow), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(FontData, m_VerticalOverflow), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(FontData, m_LineSpacing), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Method<&FontData::get_defaultFontData>("get_defaultFontData", kPublicStatic)
        .Method<&FontData::get_font>("get_font")
        .Method<&FontData::set_font>("set_font")
        .Method<&FontData::get_fontSize>("get_fontSize")
        .Method<&FontData::set_fontSize>("set_fontSize")
        .Method<&FontData::get_fontStyle>("get_fontStyle")
        .Method<&FontData::set_fontStyle>("set_fontStyle")
        .Method<&FontData::get_bestFit>("get_bestFit")
        .Method<&FontData::set_bestFit>("set_bestFit")
        .Method<&FontData::get_minSize>("get_minSize")
        .Method<&FontData::set_minSize>("set_minSize")
        .Method<&FontData::get_maxSize>("get_maxSize")
        .Method<&FontData::set_maxSize>("set_maxSize")
        .Method<&FontData::get_alignment>("get_alignment")
        .Method<&FontData::set_alignment>("set_alignment")
        .Method<&FontData::get_alignByGeometry>("get_alignByGeometry")
        .Method<&FontData::set_alignByGeometry>("set_alignByGeometry")
        .Method<&FontData::get_richText>("get_richText")
        .Method<&FontData::set_richText>("set_richText")
        .Method<&FontData::get_horizontalOverflow>("get_horizontalOverflow")
        .Method<&FontData::set_horizontalOverflow>("set_horizontalOverflow")
        .Method<&FontData::get_verticalOverflow>("get_verticalOverflow")
        .Method<&FontData::set_verticalOverflow>("set_verticalOverflow")
        .Method<&FontData::get_lineSpacing>("get_lineSpacing")
        .Method<&FontData::set_lineSpacing>("set_lineSpacing")
        .Method<&FontData::OnBeforeSerialize>("OnBeforeSerialize", kPublicVirtual)
        .Method<&FontData::OnAfterDeserialize>("OnAfterDeserialize", kPublicVirtual);
}

void RegisterTextClass(ManagedImage* image)
{
    using PopulateHelper = void (Text::*)(VertexHelper*);
    RegisterManagedClass<Text>(image, "DerozEngine.UI", "Text")
        .Parent(MaskableGraphic::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kTextMenu>)
        .Interface(ILayoutElement::s_Class)
        .Field(DEROZ_FIELD(Text, m_FontData), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Text, m_Text), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Text, m_TextCache), kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(Text, m_TextCacheForLayout), kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(Text, m_DisableFontTextureRebuiltCallback),
               kFieldAttributeFamily | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(Text, m_TempVerts), kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Method<&Text::Construct>(".ctor", kProtected)
        .Method<&Text::get_cachedTextGenerator>("get_cachedTextGenerator")
        .Method<&Text::get_cachedTextGeneratorForLayout>("get_cachedTextGeneratorForLayout")
        .Method<&Text::get_mainTexture>("get_mainTexture", kPublicVirtual)
        .Method<&Text::FontTextureChanged>("FontTextureChanged")
        .Method<&Text::get_font>("get_font")
        .Method<&Text::set_font>("set_font")
        .Method<&Text::get_text>("get_text", kPublicVirtual)
        .Method<&Text::set_text>("set_text", kPublicVirtual)
        .Method<&Text::get_supportRichText>("get_supportRichText")
        .Method<&Text::set_supportRichText>("set_supportRichText")
        .Method<&Text::get_resizeTextForBestFit>("get_resizeTextForBestFit")
        .Method<&Text::set_resizeTextForBestFit>("set_resizeTextForBestFit")
        .Method<&Text::get_resizeTextMinSize>("get_resizeTextMinSize")
        .Method<&Text::set_resizeTextMinSize>("set_resizeTextMinSize")
        .Method<&Text::get_resizeTextMaxSize>("get_resizeTextMaxSize")
        .Method<&Text::set_resizeTextMaxSize>("set_resizeTextMaxSize")
        .Method<&Text::get_alignment>("get_alignment")
        .Method<&Text::set_alignment>("set_alignment")
        .Method<&Text::get_alignByGeometry>("get_alignByGeometry")
        .Method<&Text::set_alignByGeometry>("set_alignByGeometry")
        .Method<&Text::get_fontSize>("get_fontSize")
        .Method<&Text::set_fontSize>("set_fontSize")
        .Method<&Text::get_horizontalOverflow>("get_horizontalOverflow")
        .Method<&Text::set_horizontalOverflow>("set_horizontalOverflow")
        .Method<&Text::get_verticalOverflow>("get_verticalOverflow")
        .Method<&Text::set_verticalOverflow>("set_verticalOverflow")
        .Method<&Text::get_lineSpacing>("get_lineSpacing")
        .Method<&Text::set_lineSpacing>("set_lineSpacing")
        .Method<&Text::get_fontStyle>("get_fontStyle")
        .Method<&Text::set_fontStyle>("set_fontStyle")
        .Method<&Text::get_pixelsPerUnit>("get_pixelsPerUnit")
        .Method<&Text::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&Text::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&Text::UpdateGeometry>("UpdateGeometry", kProtectedVirtual)
        .Method<&Text::GetGenerationSettings>("GetGenerationSettings")
        .Method<&Text::GetTextAnchorPivot>("GetTextAnchorPivot", kPublicStatic)
        .Method<static_cast<PopulateHelper>(&Text::OnPopulateMesh)>("OnPopulateMesh", kProtectedVirtual)
        .Method<&Text::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal", kPublicVirtual)
        .Method<&Text::CalculateLayoutInputVertical>("CalculateLayoutInputVertical", kPublicVirtual)
        .Method<&Text::get_minWidth>("get_minWidth", kPublicVirtual)
        .Method<&Text::get_preferredWidth>("get_preferredWidth", kPublicVirtual)
        .Method<&Text::get_flexibleWidth>("get_flexibleWidth", kPublicVirtual)
        .Method<&Text::get_minHeight>("get_minHeight", kPublicVirtual)
        .Method<&Text::get_preferredHeight>("get_preferredHeight", kPublicVirtual)
        .Method<&Text::get_flexibleHeight>("get_flexibleHeight", kPublicVirtual)
        .Method<&Text::get_layoutPriority>("get_layoutPriority", kPublicVirtual);
}

void RegisterFontUpdateTrackerClass(ManagedImage* image)
{
    using Tracker = FontUpdateTracker;
    RegisterListPoolInstance<Text*>();
    RegisterManagedDictionaryInstance<Font*, Tracker::TextList*>();
    RegisterManagedClass<Tracker>(image, "DerozEngine.UI", "FontUpdateTracker")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed)
        .StaticField("m_Tracked", &Tracker::m_Tracked, TypeOf<Tracker::TrackedFonts*>(), kPrivateStaticField)
        .StaticField("s_RebuildForFont", &Tracker::s_RebuildForFont, TypeOf<FontRebuiltAction*>(), kPrivateStaticField)
        .Method<&Tracker::TrackText>("TrackText", kPublicStatic)
        .Method<&Tracker::RebuildForFont>("RebuildForFont", kPrivateStatic)
        .Method<&Tracker::UntrackText>("UntrackText", kPublicStatic);
}
} // namespace

void RegisterTextClasses(ManagedImage* image)
{
    RegisterFontDataClass(image);
    RegisterTextClass(image);
    RegisterFontUpdateTrackerClass(image);
}
