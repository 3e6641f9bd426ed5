#pragma once

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

// The six transfer kinds of a module's member template, instantiated in the
// module's source.
#define DEROZ_INSTANTIATE_MODULE_TRANSFERS(Module)                                                                     \
    template void Module::Transfer(BinaryWriteTransfer& transfer);                                                     \
    template void Module::Transfer(BinaryReadTransfer& transfer);                                                      \
    template void Module::Transfer(SwappedBinaryReadTransfer& transfer);                                               \
    template void Module::Transfer(PPtrRemapTransfer& transfer);                                                       \
    template void Module::Transfer(TypeTreeBuildTransfer& transfer);                                                   \
    template void Module::Transfer(TypeTreeReadTransfer& transfer);
