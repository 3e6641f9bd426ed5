#pragma once

// The kit's file callbacks for sounds fed by a web download: the kit passes
// the download object as the file name and handle; the open gives a handle
// record as user data, which the other calls take. Each returns a kit result;
// reads and seeks never pass the bytes received so far.
int DownloadStreamOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
int DownloadStreamClose(void* handle, void* userData);
int DownloadStreamRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
int DownloadStreamSeek(void* handle, unsigned int position, void* userData);
