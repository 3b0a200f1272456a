// The parent's side of os.fork() for the start-up's warm-up.
#pragma once

// Has os.fork() let the warm-up end first (once per process). Where the hook
// cannot be set, the warm-up is waited for at once instead.
void finish_warmup_before_fork() noexcept;
