#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/GI/GIRecordReaders.h"

class FileAccessor;

// Where the precomputed GI data of a hash lives below the data folder:
// "<first two hex digits>/<32 hex digits>.<extension>".
EngineString GetGIFilePath(const Hash128& hash, std::string_view extension);

// Opens folder/relativePath for reading; data in an archive falls back to the
// "Lightmaps" folder two levels above. Unless silent, a failure is logged.
bool OpenGIFile(FileAccessor& file, std::string_view folder, std::string_view relativePath, bool silent);

// The name of a kit platform index as GI file names carry it.
const char* GetGIPlatformName(int32_t platform);
template <class Record>
const char* GetGIRecordPlatformName(const Record* record)
{
    return record == nullptr ? "ref" : GetGIPlatformName(record->GetPlatform());
}
