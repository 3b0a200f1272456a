// The reader's fork gate, for P/Invoke: a fork of the process waits until
// no thread of the library's own runs .NET code, and the finalizer thread
// stands still. A thread counted out of the gate is blocked here, in a
// condition wait of this file, in native code: it holds none of the
// runtime's locks and the runtime counts it as stopped for a collection. A
// wait in .NET (a monitor, an event) would not do: a thread that has just
// released the monitor may still be on its way into the runtime's own wait,
// holding its lock of waits and events or still running managed code, and a
// child forked then waits for ever on that lock, or aborts at its first
// collection trying to stop a thread it does not have.
//
// The forking thread closes the gate and drains it in the prepare handler
// (called from .NET), and keeps the gate's mutex until the fork is done: the
// handlers here open it in the parent and make it new in the child, whose
// only thread is the one that forked.
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Gate
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    int inside = 0;           // threads running .NET code of the library's own
    pid_t forking = 0;        // the process whose fork is under way; 0 when none
    bool held = false;        // the forking thread holds the mutex until the fork is done
    bool parked = false;      // the finalizer thread waits here for the fork's end
    uint64_t generation = 0;  // changes a waiting thread may be waiting for
};

Gate g_gate;

bool ForkUnderWay()
{
    return g_gate.forking != 0 && g_gate.forking == getpid();
}

void OpenInParent()
{
    if (!g_gate.held)
        return;
    g_gate.forking = 0;
    g_gate.held = false;
    pthread_cond_broadcast(&g_gate.changed);
    pthread_mutex_unlock(&g_gate.mutex);
}

// The child's only thread is the forking one: the parent's waiting threads, its count, and a mutex
// another thread may have held at the fork (one that forked without the prepare handler) are not its own.
void NewInChild()
{
    g_gate.mutex = PTHREAD_MUTEX_INITIALIZER;
    g_gate.changed = PTHREAD_COND_INITIALIZER;
    g_gate.inside = 0;
    g_gate.forking = 0;
    g_gate.held = false;
    g_gate.parked = false;
}

// A change for the threads waiting in vx_gate_wait.
void Broadcast()
{
    ++g_gate.generation;
    pthread_cond_broadcast(&g_gate.changed);
}

// News for the forking thread alone (the count, the finalizer's stop): the others go on waiting.
void WakeForking()
{
    pthread_cond_broadcast(&g_gate.changed);
}

}  // namespace

/// Registers the fork handlers; before any fork that must wait for the gate (never from a prepare handler:
/// glibc holds its lock of handlers while they run). 0 on success.
VX_EXPORT int32_t vx_gate_install()
{
    static const int registered = pthread_atfork(nullptr, &OpenInParent, &NewInChild);
    return registered;
}

/// Counts in a thread about to start, by a thread that is inside the gate or holds the interpreter's lock
/// (so that no fork has passed the gate since): the new thread is never caught starting.
VX_EXPORT void vx_gate_adopt()
{
    pthread_mutex_lock(&g_gate.mutex);
    ++g_gate.inside;
    pthread_mutex_unlock(&g_gate.mutex);
}

/// Counts a thread out for good (an adopted thread that did not start).
VX_EXPORT void vx_gate_leave()
{
    pthread_mutex_lock(&g_gate.mutex);
    if (--g_gate.inside == 0)
        WakeForking();
    pthread_mutex_unlock(&g_gate.mutex);
}

/// Counts a thread out for good and keeps it here for the life of the process: a thread whose work is
/// done and that must not end (its end would run the runtime's code for an ending thread, where a fork
/// could catch it).
VX_EXPORT void vx_gate_retire()
{
    vx_gate_leave();
    for (;;)
        pause();
}

/// The number of the latest change.
VX_EXPORT uint64_t vx_gate_generation()
{
    pthread_mutex_lock(&g_gate.mutex);
    uint64_t now = g_gate.generation;
    pthread_mutex_unlock(&g_gate.mutex);
    return now;
}

/// Announces a change: threads waiting since an earlier one look again.
VX_EXPORT void vx_gate_signal()
{
    pthread_mutex_lock(&g_gate.mutex);
    Broadcast();
    pthread_mutex_unlock(&g_gate.mutex);
}

/// Waits for a change after <seen>; a thread inside the gate (<counted>) waits outside it and comes back in
/// once no fork is under way. The latest change's number.
VX_EXPORT uint64_t vx_gate_wait(int32_t counted, uint64_t seen)
{
    pthread_mutex_lock(&g_gate.mutex);
    if (counted && --g_gate.inside == 0)
        WakeForking();
    while (g_gate.generation == seen || (counted && ForkUnderWay()))
        pthread_cond_wait(&g_gate.changed, &g_gate.mutex);
    if (counted)
        ++g_gate.inside;
    uint64_t now = g_gate.generation;
    pthread_mutex_unlock(&g_gate.mutex);
    return now;
}

/// In the forking thread, first: no thread comes in any more.
VX_EXPORT void vx_gate_close()
{
    pthread_mutex_lock(&g_gate.mutex);
    g_gate.forking = getpid();
    pthread_mutex_unlock(&g_gate.mutex);
}

/// On the finalizer thread, from the finalizer of an object the forking thread let go of: it stands still
/// here, in native code, until the fork is done.
VX_EXPORT void vx_gate_park()
{
    pthread_mutex_lock(&g_gate.mutex);
    if (ForkUnderWay()) {
        g_gate.parked = true;
        WakeForking();
        while (ForkUnderWay())
            pthread_cond_wait(&g_gate.changed, &g_gate.mutex);
        g_gate.parked = false;
    }
    pthread_mutex_unlock(&g_gate.mutex);
}

/// In the forking thread: waits up to <milliseconds> for the finalizer thread to park; whether it has.
VX_EXPORT int32_t vx_gate_wait_parked(int32_t milliseconds)
{
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&g_gate.mutex);
    while (!g_gate.parked) {
        if (pthread_cond_timedwait(&g_gate.changed, &g_gate.mutex, &until) == ETIMEDOUT)
            break;
    }
    bool parked = g_gate.parked;
    pthread_mutex_unlock(&g_gate.mutex);
    return parked ? 1 : 0;
}

/// In the forking thread, last: waits until no thread is inside, and keeps the mutex (so that no thread
/// touches the gate) until the fork's handler in the parent or the child lets it go.
VX_EXPORT void vx_gate_drain()
{
    pthread_mutex_lock(&g_gate.mutex);
    while (g_gate.inside > 0)
        pthread_cond_wait(&g_gate.changed, &g_gate.mutex);
    g_gate.held = true;
}
