// The threads of a running program as /proc shows them, for benchmarks that start the whole
// program: a sum over the threads whose names are listed (all threads when the list is empty)
// of a number from one of each thread's files.
#pragma once
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

// The sum over the chosen threads of pid of the numbers after the ':' of the lines of
// /proc/pid/task/TID/file that contain key.
inline double BenchThreads_dSum(pid_t pid, const std::vector<std::string>& names, const char* file,
                                const char* key)
{
    double total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    while (struct dirent* e = readdir(d))
    {
        if (e->d_name[0] == '.') continue;
        const std::string task = dir + "/" + e->d_name + "/";
        std::ifstream comm(task + "comm");
        std::string name;
        std::getline(comm, name);
        bool want = names.empty();
        for (const std::string& n : names)
            want = want || n == name;
        if (!want) continue;
        std::ifstream in(task + file);
        for (std::string line; std::getline(in, line);)
            if (line.find(key) != std::string::npos) total += atof(line.c_str() + line.find(':') + 1);
    }
    closedir(d);
    return total;
}

// Voluntary and involuntary context switches.
inline long BenchThreads_lSwitches(pid_t pid, const std::vector<std::string>& names = {})
{
    return (long)BenchThreads_dSum(pid, names, "status", "ctxt_switches:");
}

// CPU time in milliseconds (the scheduler's runtime, nanosecond precision).
inline double BenchThreads_dRunMs(pid_t pid, const std::vector<std::string>& names = {})
{
    return BenchThreads_dSum(pid, names, "sched", "se.sum_exec_runtime");
}
