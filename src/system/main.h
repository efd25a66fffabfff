#pragma once

// Sets up the platform and starts the tasks in their order; never returns.
void Main(void);
