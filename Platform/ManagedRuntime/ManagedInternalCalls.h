#pragma once

// The runtime's internal-call table: full name -> native function and the
// call signature it was declared with (ManagedCallSignature; null when
// unknown). Names are copied on insertion; signatures must be literals.

struct ManagedInternalCall
{
    const void* function;
    const char* signature;
};

// Registers the function under the name; a present name has its entry
// replaced. Returns the entry the name held before ({null, null} when new).
ManagedInternalCall ManagedAddInternalCall(const char* name, const void* function, const char* signature);
// Looks the exact name up, then the name cut at its first "("; null when both
// fail. In debug builds an entry whose signature differs from the caller's
// expected one is reported (ManagedReportError): calling it would be
// undefined behaviour.
const void* ManagedResolveInternalCall(const char* fullName, const char* expectedSignature = nullptr);
