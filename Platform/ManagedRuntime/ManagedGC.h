#pragma once

// The collector's header with thread support and without the pthread_create
// redirection: threads register themselves through the thread-attach calls.
#ifndef GC_THREADS
#define GC_THREADS
#endif
#ifndef GC_NO_THREAD_REDIRECTS
#define GC_NO_THREAD_REDIRECTS
#endif
#include <gc/gc.h>
// GC_finalize_all, the domain's end.
#include <gc/javaxfc.h>
