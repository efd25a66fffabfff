// Runs a shell command line for tests of the project's scripts: its exit status and its output
// (stdout and stderr together).
#pragma once
#include <string>

struct ShellRun_Result
{
    int status; // exit status, -1 when it did not exit
    std::string out;
};
ShellRun_Result ShellRun_tRun(const std::string& cmd);
// s quoted as one shell word.
std::string ShellRun_sQuote(const std::string& s);
