// The PC link task (task PCCTASK, mailbox M_PCCOM, published as TPCC): a program on a PC,
// wired to UART channel 2, reads and writes store items, reads the unit's identity and
// capacity, exchanges the navigation store by XMODEM, reads and writes the owner text, wipes
// settings or the navigation store and loads a new software image. The task sleeps until a
// "#" opens a line on the free channel (the factory test's "?" takes it instead); while the
// PC-connect mode is on, CCST is STATE_PC_CONNECT, every key but Power is taken and a
// full-screen view shows it.
//
// Wire (one command a line): "#", a letter, the data of data commands, CR or LF. Replies:
// "#ACK" LF CR, "#NAK" LF CR, data "#<payload>" CR LF, lists "#a,b,c" CR LF (empty: NAK).
// An item text is its id's four characters, "0x" and eight upper-case hex digits:
// "SLNG0x00000003". Runs of item texts (f, s) are such texts separated by single commas.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_view.h"

void T_PCC_vMain(void);
// Enters PC-connect mode (CCST, keys, SVPC, the view; the first entry keeps the state to go
// back to). PC link task's thread.
void T_PCC_vSetPCConnectMode(void);
// Draw function of PC_CONNECT_VIEW (view task's thread).
void T_PCC_vDrawScreen(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// The software download's XMODEM block callback: the bytes to the open image (pParam, a
// FILE*); count 0 ends the file, stripping the fill bytes (0x1A or 0xFF) at its end: found in
// its last 1024 bytes (all of a shorter file), of which the first is always kept.
void T_PCC_vSaveXmodemBlock(U32 u32Count, U8* pu8Buffer, void* pParam);
// Sets SDBV, sends CMD_ID_RESET_POS to every task but the keyboard task, good click. No
// command calls it.
void T_PCC_vRestoreFactoryDefaults(void);

// The receive machine, one byte at a time, for tests and fuzzing: pfnRun, when not null,
// takes each complete command (its letter and data text, null for commands without data) and
// returns its continuation flag instead of the command's handler. PC link task's thread, or
// one thread while the task does not run.
void T_PCC_vReceiveByte(U8 u8Byte, BOOLEAN (*pfnRun)(U8 u8Letter, U8* pData));
// The handler of one letter as the machine calls it (FALSE for a letter not in the table).
BOOLEAN T_PCC_bRunCommand(U8 u8Letter, U8* pData);
