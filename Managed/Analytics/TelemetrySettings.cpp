/*
 * Keeps named values in a JSON object that can be stored through the service channel, and holds
 * the client's settings, which a JSON configuration can override. A document takes its dictionary
 * from a restored file, from a text or from an existing dictionary, and its typed getters give a
 * default when a member is missing or has another type. Settings begin with the built-in defaults
 * from New. Update then parses a configuration into a document, and Apply walks its nested
 * objects, passing current values as the defaults so that a partial configuration changes little
 * else.
 */
#include "Managed/Analytics/TelemetrySettings.h"

#include <limits>

#include "Managed/Analytics/AnalyticsTexts.h"
#include "Managed/Engine/Core/Json.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozAnalytics
{
using System::ArrayOf;
using System::Object;
using System::String;
using Elements = DerozEngine::Json::Elements;

namespace
{
// A 64-bit integer that fits in 32 bits.
bool NarrowInt(Object* value, int32_t& result)
{
    // Both boxed widths are accepted, so a caller need not know which one the value was stored
    // with. A boxed 64-bit 300 gives 300, while 3000000000 is above 2147483647 and returns false.
    if (ManagedTryUnbox(value, result))
        return true;
    int64_t wide = 0;
    if (!ManagedTryUnbox(value, wide))
        return false;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return false;
    result = static_cast<int32_t>(wide);
    return true;
}

// The value's text form; "" for null.
String* TextForm(Object* value)
{
    // Null and an empty string share one text, so Set and SetMany see no difference between them
    // when they decide whether a present member has changed.
    if (value == nullptr)
        return String::Empty();
    if (value->GetManagedClass() == String::s_Class)
        return static_cast<String*>(value);
    return value->ToString();
}

ArrayOf<int32_t>* NewIntArray(const int32_t length)
{
    return ArrayOf<int32_t>::From(System::Array::New(ManagedClassOf<int32_t>(), static_cast<uintptr_t>(length)));
}
} // namespace

// KeyValueDocument

KeyValueDocument* KeyValueDocument::New(IServiceChannel* channel, String* fileName)
{
    KeyValueDocument* const document = ManagedNew<KeyValueDocument>();
    document->m_Channel = channel;
    document->m_FileName = fileName;
    // When Parse returns false the document starts with an empty dictionary, and every getter then
    // gives its default.
    if (!document->Load())
        document->m_Values = ManagedNew<Parameters>();
    return document;
}

// Wraps the dictionary without copying it, so a write through this document is seen by every other
// holder of the same dictionary. No channel or file name is set here, so such a document is for
// reading or for Set and SetMany with save false.
KeyValueDocument* KeyValueDocument::New(Parameters* values)
{
    KeyValueDocument* const document = ManagedNew<KeyValueDocument>();
    document->m_Values = values;
    return document;
}

KeyValueDocument* KeyValueDocument::New(String* text)
{
    KeyValueDocument* const document = ManagedNew<KeyValueDocument>();
    if (!document->Parse(text))
        document->m_Values = ManagedNew<Parameters>();
    return document;
}

// Succeeds only when the top level of the text is a JSON object; an array or a bare number returns
// false and leaves m_Values as it was. A JSON null also returns false but clears m_Values, which
// is why the getters and setters check it for null.
bool KeyValueDocument::Parse(String* text)
{
    Object* parsed = nullptr;
    if (!DerozEngine::Json::TryDeserialize(text, &parsed))
        return false;
    if (parsed == nullptr)
    {
        m_Values = nullptr;
        return false;
    }
    if (parsed->GetManagedClass() != Parameters::s_Class)
        return false;
    m_Values = static_cast<Parameters*>(parsed);
    return true;
}

bool KeyValueDocument::Load()
{
    return Parse(NullCheck(m_Channel)->RestoreFile(m_FileName));
}

void KeyValueDocument::Save()
{
    NullCheck(m_Channel)->SaveFile(m_FileName, DerozEngine::Json::Serialize(m_Values));
}

bool KeyValueDocument::GetBool(String* member, const bool fallback)
{
    Object* value = nullptr;
    bool result = fallback;
    // The default is returned by name below, so the result does not depend on what a failed
    // unboxing leaves in the local.
    if (m_Values != nullptr && m_Values->TryGetValue(member, value) && ManagedTryUnbox(value, result))
        return result;
    return fallback;
}

// Accepts either integer width and widens the 32-bit one, since a member set in memory may be
// boxed differently from one that was parsed.
int64_t KeyValueDocument::GetLong(String* member, const int64_t fallback)
{
    Object* value = nullptr;
    if (m_Values == nullptr || !m_Values->TryGetValue(member, value))
        return fallback;
    int64_t result = 0;
    if (ManagedTryUnbox(value, result))
        return result;
    int32_t narrow = 0;
    if (ManagedTryUnbox(value, narrow))
        return narrow;
    return fallback;
}

int32_t KeyValueDocument::GetInt(String* member, const int32_t fallback)
{
    // A number beyond 32 bits is a mismatch like any other: the default.
    Object* value = nullptr;
    int32_t result = 0;
    if (m_Values != nullptr && m_Values->TryGetValue(member, value) && NarrowInt(value, result))
        return result;
    return fallback;
}

String* KeyValueDocument::GetString(String* member, String* fallback)
{
    Object* value = nullptr;
    if (m_Values != nullptr && m_Values->TryGetValue(member, value) && value != nullptr &&
        value->GetManagedClass() == String::s_Class)
        return static_cast<String*>(value);
    return fallback;
}

// The list is taken whole or not at all: one element that is neither text nor null gives the
// default, even after earlier elements were added. Null elements are kept as null entries, and an
// empty array gives an empty list, not the default.
TextList* KeyValueDocument::GetTextList(String* member, TextList* fallback)
{
    Object* value = nullptr;
    if (m_Values == nullptr || !m_Values->TryGetValue(member, value) || value == nullptr ||
        value->GetManagedClass() != Elements::s_Class)
        return fallback;
    Elements* const elements = static_cast<Elements*>(value);
    TextList* const texts = ManagedNew<TextList>();
    texts->Construct();
    for (int32_t i = 0; i < elements->get_Count(); ++i)
    {
        Object* const element = elements->get_Item(i);
        if (element != nullptr && element->GetManagedClass() != String::s_Class)
            return fallback;
        texts->Add(static_cast<String*>(element));
    }
    return texts;
}

// The result is a view on the nested dictionary, not a copy. Null means that the member is missing
// or is not an object, and Apply uses this to skip a whole section.
KeyValueDocument* KeyValueDocument::GetObject(String* member)
{
    Object* value = nullptr;
    if (m_Values == nullptr || !m_Values->TryGetValue(member, value) || value == nullptr ||
        value->GetManagedClass() != Parameters::s_Class)
        return nullptr;
    return New(static_cast<Parameters*>(value));
}

ArrayOf<int32_t>* KeyValueDocument::GetIntArray(String* member, ArrayOf<int32_t>* fallback)
{
    Object* value = nullptr;
    if (m_Values == nullptr || !m_Values->TryGetValue(member, value) || value == nullptr)
        return fallback;
    // A member set in memory may already be a one-dimensional int array, while a parsed one
    // arrives as Elements and has to be converted below.
    if (value->GetManagedClass() == ManagedArrayClassOf(ManagedClassOf<int32_t>(), 1))
        return ArrayOf<int32_t>::From(static_cast<System::Array*>(value));
    if (value->GetManagedClass() != Elements::s_Class)
        return fallback;
    Elements* const elements = static_cast<Elements*>(value);
    ArrayOf<int32_t>* const numbers = NewIntArray(elements->get_Count());
    for (int32_t i = 0; i < elements->get_Count(); ++i)
    {
        // Numbers go straight into the new array, so a bad element only discards that array and
        // leaves the default untouched. For example 5, 10, "x" fails at the third element and
        // gives the default.
        if (!NarrowInt(elements->get_Item(i), (*numbers)[i]))
            return fallback;
    }
    return numbers;
}

void KeyValueDocument::Set(String* member, Object* value, const bool save)
{
    if (m_Values == nullptr)
        m_Values = ManagedNew<Parameters>();
    Object* present = nullptr;
    // With save, a member whose text is unchanged is neither replaced nor written to the file. The
    // comparison is by text, so a 32-bit 5 and a 64-bit 5 count as equal. Without save the value
    // is stored with no comparison.
    if (save && m_Values->TryGetValue(member, present) && String::AreEqual(TextForm(present), TextForm(value)))
        return;
    m_Values->set_Item(member, value);
    if (save)
        Save();
}

void KeyValueDocument::SetMany(Parameters* values, const bool save)
{
    if (values == nullptr || values->get_Count() == 0)
        return;
    if (m_Values == nullptr)
        m_Values = ManagedNew<Parameters>();
    bool changed = false;
    // Every value is stored, changed or not, and the file is written at most once after the loop.
    // A member that was absent counts as a change even when its new value is null.
    for (int32_t i = 0; i < values->get_Count(); ++i)
    {
        String* const member = values->KeyAt(i);
        Object* const value = values->ValueAt(i);
        Object* present = nullptr;
        if (!m_Values->TryGetValue(member, present) || !String::AreEqual(TextForm(present), TextForm(value)))
            changed = true;
        m_Values->set_Item(member, value);
    }
    if (save && changed)
        Save();
}

// TelemetrySettings

TelemetrySettings* TelemetrySettings::New(IDeviceFacts* owner, String* configUrl, String* eventUrl)
{
    TelemetrySettings* const settings = ManagedNew<TelemetrySettings>();
    settings->enabled = true;
    settings->platformAllowList = nullptr;
    settings->eventUrl = String::IsNullOrEmpty(eventUrl) ? String::NewUtf8(Texts::kEventUrl) : eventUrl;
    settings->configUrl = String::IsNullOrEmpty(configUrl) ? String::NewUtf8(Texts::kConfigurationUrl) : configUrl;
    settings->eventsPerBlock = 300;
    settings->flushIntervalSeconds = 300;
    settings->eventsPerRequest = 30;
    settings->sessionExpirySeconds = 2592000;
    settings->continuousRequests = 20;
    settings->continuousDelaySeconds = 60;
    settings->sessionTimeoutMilliseconds = 1800000;
    // The count comes from the table itself, so the array follows when entries are added or
    // removed. The values are copied into a managed array because Apply may later replace
    // retryIntervals with one read from the configuration.
    constexpr int32_t kRetries = static_cast<int32_t>(sizeof(Texts::kRetryIntervals) / sizeof(int));
    settings->retryIntervals = NewIntArray(kRetries);
    for (int32_t i = 0; i < kRetries; ++i)
        (*settings->retryIntervals)[i] = Texts::kRetryIntervals[i];
    settings->projectIdLimit = 100;
    settings->userIdLimit = 100;
    settings->currencyLimit = 20;
    settings->productIdLimit = 100;
    settings->eventNameLimit = 100;
    settings->customEventsPerHour = 100;
    settings->parametersPerEvent = 10;
    settings->parameterSizeLimit = 500;
    settings->owner = owner;
    return settings;
}

// True means that the text was processed, not that a setting changed: a text that does not parse
// to an object, or one without the root member, applies nothing and still returns true. An empty
// text returns false.
bool TelemetrySettings::Update(String* configuration)
{
    if (String::IsNullOrEmpty(configuration))
        return false;
    try
    {
        KeyValueDocument* const document = KeyValueDocument::New(configuration);
        if (KeyValueDocument* const root = document->GetObject(DEROZ_ANALYTICS_TEXT(Texts::kConfigRoot)))
            Apply(root);
    }
    catch (const AotExceptionWrapper& failure)
    {
        System::Exception* const exception = failure.GetException();
        // Only these two exception kinds become a false result; others are rethrown unchanged.
        // Apply assigns fields as it goes, so those set before the exception keep their new
        // values.
        if (dynamic_cast<System::ArgumentNullException*>(exception) == nullptr &&
            dynamic_cast<System::InvalidCastException*>(exception) == nullptr)
            throw;
        return false;
    }
    return true;
}

void TelemetrySettings::Apply(KeyValueDocument* root)
{
    enabled = root->GetBool(DEROZ_ANALYTICS_TEXT(Texts::kConfigEnabled), enabled);
    eventUrl = root->GetString(DEROZ_ANALYTICS_TEXT(Texts::kConfigEventUrl), eventUrl);
    // Unlike the other members, a missing list resets to null instead of keeping the earlier one.
    platformAllowList = root->GetTextList(DEROZ_ANALYTICS_TEXT(Texts::kConfigPlatforms), nullptr);
    // The list can only turn enabled off, never on, and a missing or empty list restricts nothing.
    // With two entries and the platform equal to the second, the first pass leaves listed false,
    // the second sets it and ends the loop, and enabled stays true.
    if (platformAllowList != nullptr && enabled && platformAllowList->get_Count() > 0)
    {
        String* const platform = NullCheck(owner)->PlatformName();
        bool listed = false;
        for (int32_t i = 0; i < platformAllowList->get_Count() && !listed; ++i)
            listed = String::AreEqual(platformAllowList->get_Item(i), platform);
        enabled = listed;
    }
    if (KeyValueDocument* const limits = root->GetObject(DEROZ_ANALYTICS_TEXT(Texts::kConfigLimits)))
    {
        // The order of these fields must match the order of the names in kConfigLimitMembers, as
        // the two are paired by index. The caching macro does not fit in this loop, because it
        // keeps one string for each place it is written and the name here changes with i.
        int32_t* const fields[5] = {&projectIdLimit, &userIdLimit, &currencyLimit, &productIdLimit, &eventNameLimit};
        for (int32_t i = 0; i < 5; ++i)
            *fields[i] = limits->GetInt(String::NewUtf8(Texts::kConfigLimitMembers[i]), *fields[i]);
    }
    if (KeyValueDocument* const sending = root->GetObject(DEROZ_ANALYTICS_TEXT(Texts::kConfigSending)))
    {
        // Zero serves as the mark for a missing or mistyped member, so an explicit 0 keeps the
        // current timeout too.
        const int32_t timeoutSeconds = sending->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigSessionTimeout), 0);
        // A timeout whose milliseconds do not fit in 32 bits keeps the current one.
        const int64_t timeout = static_cast<int64_t>(timeoutSeconds) * 1000;
        // The product is formed in 64 bits so that it can be checked before narrowing. 2147483
        // seconds give 2147483000 and are accepted; 2147484 give 2147484000, above 2147483647, and
        // are ignored.
        if (timeoutSeconds != 0 && timeout <= std::numeric_limits<int32_t>::max() &&
            timeout >= std::numeric_limits<int32_t>::min())
            sessionTimeoutMilliseconds = static_cast<int32_t>(timeout);
        // The array is replaced as a whole, never merged; one unusable element keeps all the
        // current intervals.
        retryIntervals = sending->GetIntArray(DEROZ_ANALYTICS_TEXT(Texts::kConfigRetryIntervals), retryIntervals);
        if (KeyValueDocument* const queue = sending->GetObject(DEROZ_ANALYTICS_TEXT(Texts::kConfigQueue)))
        {
            eventsPerBlock = queue->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigEventsPerBlock), eventsPerBlock);
            eventsPerRequest = queue->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigEventsPerRequest), eventsPerRequest);
            sessionExpirySeconds =
                queue->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigSessionExpiry), sessionExpirySeconds);
            continuousRequests =
                queue->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigContinuousRequests), continuousRequests);
            continuousDelaySeconds =
                queue->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigContinuousDelay), continuousDelaySeconds);
            flushIntervalSeconds =
                queue->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigFlushInterval), flushIntervalSeconds);
        }
    }
    // This section is read independently of the ones above, so its limits apply even when those
    // are missing.
    if (KeyValueDocument* const events = root->GetObject(DEROZ_ANALYTICS_TEXT(Texts::kEventsKey)))
    {
        if (KeyValueDocument* const custom = events->GetObject(DEROZ_ANALYTICS_TEXT(Texts::kConfigCustom)))
        {
            customEventsPerHour = custom->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigPerHour), customEventsPerHour);
            parametersPerEvent = custom->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigParameters), parametersPerEvent);
            parameterSizeLimit = custom->GetInt(DEROZ_ANALYTICS_TEXT(Texts::kConfigParameterSize), parameterSizeLimit);
        }
    }
}
} // namespace DerozAnalytics
