#pragma once

// Included only by the source files of blob records: it pulls in every transfer kind for
// DEROZ_INSTANTIATE_RECORD_TRANSFERS.

#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
