// The one runner of outside commands. It execs an argument vector (never a shell line built
// from outside input) and waits; tests replace it with a recorder.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs argv[0] (searched on PATH) with its arguments; stdout and stderr go to /dev/null
// when bQuiet. Returns the exit status, or -1 when it could not be started or was killed.
int DD_CMD_nRun(const std::vector<std::string>& argv, bool bQuiet = true);

// As DD_CMD_nRun, with the command's standard output (at most u32MaxBytes of it; the rest is
// read and dropped) in *psOutput; standard error goes to /dev/null.
int DD_CMD_nRunCapture(const std::vector<std::string>& argv, std::string* psOutput, size_t u32MaxBytes);

// Starts the command without waiting; returns its process id or -1.
int DD_CMD_nSpawn(const std::vector<std::string>& argv);

// Test seam: every command goes to the recorder instead (which returns the status); an
// empty function restores real execution.
void DD_CMD_vSetRecorder(std::function<int(const std::vector<std::string>&)> fnRecorder);
// The same for the captured runs, whose recorder also gives the output; without one they go
// to the plain recorder (when set) with an empty output.
void DD_CMD_vSetCaptureRecorder(std::function<int(const std::vector<std::string>&, std::string*)> fnRecorder);
