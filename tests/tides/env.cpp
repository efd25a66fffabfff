/*
 * Registers the services environment as a side effect of initialising a static.
 */
#include "support/services_env.h"

static const bool s_env = ServicesEnv_bRegister();
