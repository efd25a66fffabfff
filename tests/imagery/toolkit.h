// The toolkit set up as the 3D task does, or with a load buffer of another size; files in a
// fresh folder per test program.
#pragma once
#include "imagery/iit.h"
#include "support/image_fixtures.h"
#include <string>

// Three caches {256, 128, 64} x {64, 128, 256} over static buffers; loadBytes of load buffer.
void Toolkit_vSetUp(int loadBytes = 3145728);
// A path in the test folder.
std::string Toolkit_sPath(const std::string& name);
// Used slots of the cache of that edge.
int Toolkit_nUsedSlots(int edge);
