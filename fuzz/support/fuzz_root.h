// A host root and data directory of the fuzz process's own, so that a target never opens the
// machine's devices or files: call FuzzRootOnce() first in LLVMFuzzerInitialize. It lies in
// memory (/dev/shm) where the machine has it, as targets write their files for every input;
// TMPDIR, when set, chooses the place. It is removed when the process exits.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline const std::string& FuzzRootOnce(void)
{
    static std::string s_root;
    static std::once_flag s_once;
    std::call_once(s_once,
                   []
                   {
                       const char* tmp = getenv("TMPDIR");
                       struct stat st;
                       const char* base = tmp && *tmp                                         ? tmp
                                          : stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                                                                                              : "/tmp";
                       s_root = std::string(base) + "/lorvat-fuzz-" + std::to_string(getpid());
                       (void)mkdir(s_root.c_str(), 0755);
                       (void)mkdir((s_root + "/usr").c_str(), 0755);
                       (void)mkdir((s_root + "/usr/lorvat").c_str(), 0755);
                       std::atexit([] { std::filesystem::remove_all(s_root); });
                       setenv("LORVAT_ROOT", s_root.c_str(), 1);
                       setenv("LORVAT_CWD", (s_root + "/usr/lorvat").c_str(), 1);
                   });
    return s_root;
}

// A file of the root made or replaced with the bytes: one open, write and close (a stream's
// set-up under the sanitizers was a few per cent of a run of a small target).
inline void FuzzRoot_vWrite(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (size_t at = 0; at < size;)
    {
        const ssize_t n = write(fd, data + at, size - at);
        if (n <= 0) break;
        at += (size_t)n;
    }
    (void)close(fd);
}
