// Threads that the interpreter ends while it finalizes.
//
// CPython 3.11 ends a daemon thread that waits for the interpreter lock once
// finalization has begun with pthread_exit, which unwinds the thread's stack.
// A thread that runs Python code for us has our frames below that code: a
// noexcept frame turns the unwinding into std::terminate, destructors would
// release Python objects without the lock, and .NET frames cannot be unwound
// from outside at all. Such a thread stops where it is instead, with nothing
// unwound, as later interpreters stop every such thread.
#pragma once

namespace vexlor {

void hold_thread_at_exit_registered() noexcept;

namespace detail {
extern thread_local bool t_thread_exit_held;
}

// Arms the hold for the calling thread; the entry points that may run
// Python code under our frames call it first. Cheap after the first call.
inline void hold_thread_at_exit() noexcept {
    if (!detail::t_thread_exit_held)
        hold_thread_at_exit_registered();
}

}  // namespace vexlor
