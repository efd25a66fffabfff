// One gtest Environment for unit-test programs that need the services: files go to a fresh
// temporary data directory and host root, then the services are set up once, as in the
// process. A test folder registers it with one line:
//   static const bool s_env = ServicesEnv_bRegister();
#pragma once

bool ServicesEnv_bRegister(void);
