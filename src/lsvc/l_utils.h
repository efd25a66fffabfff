// Process entry, the log line, the debugging exits and small helpers.
#pragma once
#include <pthread.h>
#include "lsvc/l_types.h"

#define OPT_FAKEKEY_NONE 0xFFFFFFFFu

// Options, set from the command line before any task runs, then only read.
extern U64 quit_seconds;  // milliseconds; 0 = off
extern U32 debug_seconds; // watchdog period in seconds; 0 = off
extern U32 opt_fakekey;   // key slot the key reader toggles by itself; OPT_FAKEKEY_NONE = none
extern U64 opt_sleeper;
extern BOOLEAN opt_fake_transducer, opt_nolog, opt_noadc, opt_fsync, opt_nodisclaimer, opt_notone;
extern const char model_string[13];

// The system's Main, handed down by the program before L_UTILS_nMain: the services sit below it.
void L_UTILS_vRegisterMain(void (*pfnMain)(void));
// Parses the words (exits 1 on a bad one), sets up the services and calls the registered Main.
int L_UTILS_nMain(int argc, char** argv);
// Only the word parsing; returns 0, or 1 after writing the error line (tests).
int L_UTILS_nParseArgs(int argc, char** argv);
// The services in their order: mutexes, semaphores, maps, timers, mailboxes, queues, tasks.
void L_UTILS_vInitServices(void);

// One log line "%5d.%03d %5d.%03d %2d %s %s\r\n" (since the previous line, monotonic clock,
// task id and name, text of at most 255 characters). Any thread.
void log_me(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void lm_exit(const char* fname, int lineno, int status);
[[noreturn]] void bail_out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The table dump (tasks, timers, semaphores, queues, mutexes, mailboxes, memory) to stderr.
void L_UTILS_vDumpTables(void);

// The data directory: LORVAT_CWD, else "/usr/lorvat" (under the host root); read once.
const char* L_UTILS_cpGetPathnamePtr(void);
// Scratch directory "/tmp/lorvat" under the host root.
const char* L_UTILS_cpGetScratchPtr(void);

// Starts a helper thread (not a task); its handle, or 0 on failure (logged).
pthread_t L_UTILS_threadCreateSimpleThread(const char* pThreadName, void* (*start_routine)(void*), void* arg);
// Asks first-in-first-out priority 98 for the calling thread; normal priority where refused
// or under a host root.
void L_UTILS_vRealtime(void);
// Sets the system clock from a UTC time in seconds when it moved 3600 s or more since the last set.
void L_UTILS_vSetSysDate(U32 u32DateTime);
void show_linux_priority(const char* cptr);
char* itoa(int value, char* optr, int radix);
U32 atoh(const char* cptr);
void rtxcbug(void);
