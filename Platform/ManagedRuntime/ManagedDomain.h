#pragma once

#include <mutex>

// Guards the domain's image list and the classes made on demand (arrays,
// System.Type objects). Runtime-internal.
std::mutex& ManagedMetadataMutex();
