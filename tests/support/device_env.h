// The set-up shared by the device-task test programs: one host root for the process, the
// services, an empty store, and the mailbox bindings Main makes for the device tasks.
#pragma once
#include "support/dev_root.h"

// Call once, from a gtest Environment's SetUp.
DevRoot* DeviceEnv_pSetUp(void);
