#pragma once

#include <cstdint>

struct ManagedClass;

// Layout checks made while classes register. Field offsets are registered
// from the C++ classes, so a class is sound when its C++ parts sit where the
// registered offsets assume: the System.Object part at the start of the
// object, and so each registered parent's part (a class implementing an
// interface derives from it after System::Object, which moves only its own
// fields). A class failing a check is refused, with the reason reported, and
// so is every class registered below it.

// The engine reads the named field at a fixed offset (the wrappers of engine
// objects). Declared before the images register; a class registering the
// field elsewhere is refused, and so is one already registered.
void ManagedRequireFieldOffset(const char* nameSpace, const char* className, const char* fieldName, uint32_t offset);

// Checks a class whose parent was just set (ManagedClassBuilder::Parent).
void ManagedClassCheckLayout(ManagedClass* klass);
// Checks a field just registered against the declared fixed offsets.
void ManagedClassCheckFieldOffset(ManagedClass* klass, const char* fieldName, uint32_t offset);

// Refuses the class and the classes below it, reporting why.
void ManagedClassRefuse(ManagedClass* klass, const char* reason);
