#pragma once

namespace System
{
class Object;
}
struct ManagedClass;
struct ManagedLivenessState;

using ManagedLivenessReportCallback = void (*)(void** objects, int count, void* userData);
using ManagedLivenessWorldCallback = void (*)();

// A precise walk over registered reference fields (instance fields, array
// elements, value-type fields, statics). Objects of the filter class (null:
// none) are reported in batches of at most capacity. The world is stopped and
// the collector disabled from Begin to Finish.
ManagedLivenessState* ManagedLivenessBegin(ManagedClass* filter, int capacity, ManagedLivenessReportCallback report,
                                           void* userData, ManagedLivenessWorldCallback stopWorld,
                                           ManagedLivenessWorldCallback restartWorld);
void ManagedLivenessFromRoot(System::Object* root, ManagedLivenessState* state);
void ManagedLivenessFromStatics(ManagedLivenessState* state);
void ManagedLivenessFinish(ManagedLivenessState* state);
