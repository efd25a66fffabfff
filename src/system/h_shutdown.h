#pragma once

// Powers down through the power driver: the process ends with status 10. Does not return.
[[noreturn]] void H_SHUTDOWN_vShutdown(void);
