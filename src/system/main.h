#pragma once
#include "lsvc/l_types.h"
#include <atomic>

// Set TRUE by the start-up task once its early tasks run; Main waits for it.
extern std::atomic<BOOLEAN> bStartupTaskInitialized;

// Sets up the store and the platform, binds the mailboxes and starts the tasks in their
// order; never returns.
void Main(void);
