// The control seam of a host root, for whole-program tests (never on the board): store items
// are seeded and read, stand-in layers registered and the orderly shutdown asked for, by
// lines of text. Each line is one command:
//   "set ABCD n"   writes item ABCD = n (unsigned) with priority 2; logs
//                  "control: set ABCD = n" (" refused" appended when a stronger writer kept it)
//   "get ABCD"     logs "control: ABCD = n", or "control: ABCD absent"
//   "shutdown"     the orderly shutdown, then the reset (exit 10)
//   "demo step"    signals the shop demo's timer semaphore: the keyboard task takes its next
//                  demo step now, as at the timer's expiry (the step arms the timer again);
//                  logs "control: demo step". A test passes the demo's waits of seconds so.
//   "layer L W"    registers a stand-in layer L over view W (W 0: a background view) for the
//                  tasks that will register views and overlays; "unlayer L" removes it
// Each answer (every line but "shutdown") is also written as "N text" (N counting the run's
// answers, text the log line after "control: ") to the file tmp/lorvat/answer, a new file
// renamed over the old, for tools/control.
// Lines come from two places under the root: the file tmp/lorvat/seed, read once before any
// task starts (so a test can fix settings the start-up reads, such as SDEN), and the FIFO
// tmp/lorvat/control, read by a thread of its own for the whole run.
// The commands belong to the modules above this layer, which register them before the start:
// the store's and the shutdown by Main, the layers and the demo step by the program before it
// runs Main. A line that no command takes is answered "unknown line \"...\"".
#pragma once
#include "lsvc/l_types.h"

// Handles a line that begins with its command's word: TRUE when the line is the command (it
// has answered through DD_CONTROL_vAnswer, or does not return), FALSE when it is malformed
// and is to be answered as an unknown line. On the reader's thread (the seed: Main's).
typedef BOOLEAN (*DD_CONTROL_HANDLER)(const char* pcLine);

// Registers the handler of the lines that begin with pcCommand ("set", "layer", "demo step";
// a literal: kept, not copied). Before DD_CONTROL_vStart only; at most 8 commands.
void DD_CONTROL_vRegister(const char* pcCommand, DD_CONTROL_HANDLER pfnHandler);
// The answer of a handler: logged as "control: " and the text, and written to the answer file.
void DD_CONTROL_vAnswer(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Under a host root: applies the seed file, creates the FIFO and starts its reader thread.
// No effect on the board (LORVAT_ROOT empty). Called once by Main after the store is set up.
void DD_CONTROL_vStart(void);
