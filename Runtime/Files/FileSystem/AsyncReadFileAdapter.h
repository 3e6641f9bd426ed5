#pragma once

// Routes the asynchronous read thread's file reads through `File`, so that
// every mounted file system ("mem:", archives, local files) serves them.
// Registration is idempotent; unregistering restores the plain POSIX reads.
void RegisterAsyncReadFileAdapter();
void UnregisterAsyncReadFileAdapter();
