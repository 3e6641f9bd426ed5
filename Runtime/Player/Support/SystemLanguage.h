#pragma once

// The two-letter code of a system-language value (0 Afrikaans to 39
// Vietnamese, in the engine's language enumeration); "" for any other value.
const char* SystemLanguageToCode(int language);
