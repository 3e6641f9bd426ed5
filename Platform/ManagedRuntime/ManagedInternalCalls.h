#pragma once

// The runtime's internal-call table: full name -> native function. Names are
// copied on insertion; registering a present name replaces its function.
void ManagedAddInternalCall(const char* name, const void* function);
// Looks the exact name up, then the name cut at its first "("; null when both fail.
const void* ManagedResolveInternalCall(const char* fullName);
