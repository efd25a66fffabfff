// The factory in-line test task (task INLINETESTTASK, mailbox M_INLINETEST, published as
// TTST). A test computer on UART channel 2 opens test mode with "?" at the start of a line
// (the PC link's "#" takes a free channel instead); the unit then shuts down what would get in
// the way (chart task, SD card task, live chart making), keeps the channel, the keys and the
// screen, and never returns to normal running: the x command ends the process.
//
// Wire: "#", a letter, the data of data commands, CR or LF; the unit answers the line
// "Command received--processing" and one result line (lines end in CR LF). Letters not in the
// table get no answer.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_view.h"

void T_INLINETEST_vMain(void);
// The text and CR LF into the channel's transmit queue.
void T_INLINETEST_vSendString(const U8* pu8String);
// Stops or resumes reading the channel (no command uses them).
void T_INLINETEST_vReleaseRecieveQueue(void);
void T_INLINETEST_vGrabRecieveQueue(void);
// The result line of a motor-with-encoder test on the line: 1 "PASS", 2 "FAILED - timeout",
// 3 "FAILED - not enough parameters", 4 "FAILED - FAULT or OVERTEMP", 5 "Encoder Count = %d";
// other values send nothing. No caller in this system.
void T_INLINETEST_vMSSTestResults(U32 u32Result, U32 u32Position);
// Draw function of IN_LINE_TEST_LAYER (view task's thread).
void T_INLINETEST_vDrawTestLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// The t handler: runs the test named by the data's first number, the reply left in the buffer
// (513 bytes). In-line test task's thread.
BOOLEAN T_INLINETEST_bRunTest(U8* pU8Buffer);

// The receive machine one byte at a time, for tests and fuzzing: pfnRun, when not null,
// takes each complete command (its letter and the data buffer, which receives the reply)
// instead of the command's handler. The task's thread, or one thread while it does not run.
void T_INLINETEST_vReceiveByte(U8 u8Byte, BOOLEAN (*pfnRun)(U8 u8Letter, U8* pBuffer));
// The handler of one letter as the machine calls it, on a buffer of 513 bytes that takes the
// reply (FALSE for a letter not in the table).
BOOLEAN T_INLINETEST_bRunCommand(U8 u8Letter, U8* pBuffer);
