#pragma once
#include "lsvc/l_types.h"
#include <atomic>

// Set TRUE by the start-up task once its early tasks run; Main waits for it.
extern std::atomic<BOOLEAN> bStartupTaskInitialized;
// Sets bStartupTaskInitialized and wakes Main; called once, by the start-up task.
void MAIN_vSetStartupTaskInitialized(void);

// Sets up the store and the platform, binds the mailboxes and starts the tasks in their
// order; never returns.
void Main(void);
