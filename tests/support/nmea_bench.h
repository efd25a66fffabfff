// The NMEA task's test bench: one host root with pseudo-terminals as the three serial ports,
// the real UART task, and the NMEA task's steps run on its own task id (its loop does not
// run; a test hands it each wake-up). Sleeps of the task advance the frozen clock.
#pragma once
#include "lsvc/l_types.h"
#include "position/t_nmea.h"
#include "support/pty.h"
#include <functional>
#include <string>

// Once per test program: root, services, store, UART task, T_NMEA_vInit.
void NmeaBench_SetUp(void);
// The master side of channel 0..2 (dev/ttyO4, dev/ttyO1, dev/ttyO3).
Pty& NmeaBench_Pty(U8 ch);
// Runs fn on the NMEA task's id.
void NmeaBench_OnTask(const std::function<void()>& fn);
// Serves one wake-up of the task's loop.
void NmeaBench_Wake(SEMA sema);
// Waits until the UART task has handled every request sent to it so far.
void NmeaBench_UartSync(void);
// Everything the system sent on ch so far (waits for the transmit queue to drain).
std::string NmeaBench_Sent(U8 ch);
// Writes bytes on the line of ch and waits until the receive queue holds them all.
void NmeaBench_Receive(U8 ch, const std::string& bytes);
// Puts 16-bit entries into a queue as the UART task would.
void NmeaBench_Queue(QUEUE q, const std::string& bytes, U16 flags = 0);
// The line speed of ch in baud (0 when unknown).
int NmeaBench_Speed(U8 ch);
// A text sentence with its checksum and CR LF: Sentence("$GPGGA,...") -> "$GPGGA,...*hh\r\n".
std::string NmeaBench_Sentence(const std::string& body);
// A UBX frame with its checksums; a SiRF frame with length, checksum and trailer.
std::string NmeaBench_Ubx(U8 cls, U8 id, const std::string& payload);
std::string NmeaBench_Sirf(const std::string& payload);
// Bytes as "B5 62 ..." for messages.
std::string NmeaBench_Hex(const std::string& bytes);
// Writes a store change the task subscribed to and serves the message it posts.
void NmeaBench_SetU32(const char* id, U32 value);
