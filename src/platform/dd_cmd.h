// The one runner of outside commands. It execs an argument vector (never a shell line built
// from outside input) and waits; tests replace it with a recorder.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs argv[0] (searched on PATH) with its arguments; stdout and stderr go to /dev/null
// when bQuiet. Returns the exit status, or -1 when it could not be started or was killed.
int DD_CMD_nRun(const std::vector<std::string>& argv, bool bQuiet = true);

// Starts the command without waiting; returns its process id or -1.
int DD_CMD_nSpawn(const std::vector<std::string>& argv);

// Test seam: every command goes to the recorder instead (which returns the status); an
// empty function restores real execution.
void DD_CMD_vSetRecorder(std::function<int(const std::vector<std::string>&)> fnRecorder);
