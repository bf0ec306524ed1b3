// Preloaded by scripts/tsan.sh ahead of ThreadSanitizer's runtime.
//
// QProcess starts a program with clone(CLONE_VM | CLONE_VFORK): until it
// calls exec, the child runs in its parent's memory, on the parent's thread
// state. ThreadSanitizer's clone wrapper takes that for a fork and marks the
// shared runtime as "forked while threads ran": the parent's main thread
// then stops being checked, and the parent dies at its next new thread. A
// clone that shares memory goes straight to the C library here, as it did
// before the sanitizer wrapped clone; every other clone goes on to the
// sanitizer.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <stddef.h>
#include <sys/types.h>

typedef int (*Clone)(int (*)(void*), void*, int, void*, ...);

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);

    static Clone libc;
    static Clone next;
    Clone found = __atomic_load_n(&libc, __ATOMIC_ACQUIRE);
    if (!found) {
        void* c = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        __atomic_store_n(&next, (Clone)dlsym(RTLD_NEXT, "clone"), __ATOMIC_RELEASE);
        found = c ? (Clone)dlsym(c, "clone") : NULL;
        if (!found)
            found = __atomic_load_n(&next, __ATOMIC_ACQUIRE);
        __atomic_store_n(&libc, found, __ATOMIC_RELEASE);
    }
    const int sharesMemory = (flags & CLONE_VM) && (flags & CLONE_VFORK);
    const Clone target = sharesMemory ? found : __atomic_load_n(&next, __ATOMIC_ACQUIRE);
    return target(fn, stack, flags, arg, parentTid, tls, childTid);
}
