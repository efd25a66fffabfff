// The internal flash store (device "mvn": unit 0 is the data directory "/usr/lorvat/", its
// raw content dd_movinand.h): what it holds, and the service-card instruction that copies to
// it, compares with it, or makes an image of it on the card.
//
// "movinand.inf" at a card root (at most 512 bytes read, lines split at any run of CR and LF,
// at most 10 lines), keys exact, values trimmed, the first line of each key counts:
//   FILE = maps             a name at the card root (no "/" and no ".."), file or directory
//   METHOD = compare        COPY, COMPARE or IMAGE, any case
//   SIGNATURE = MOVINAND_SIGNATURE_YASTEL   the store's "movinand.sig" text
// COPY applies when the store's signature differs, COMPARE and IMAGE when it is equal.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_view.h"

enum MOVINAND_STATE
{
    MOVINAND_STATE_BLANK = 1,      // no signature file
    MOVINAND_STATE_INCOMPLETE = 2, // a signature not recognised
    MOVINAND_STATE_YASTEL = 3,
    MOVINAND_STATE_ZUD = 4,
    MOVINAND_STATE_TESSIVANE = 5,
};

enum MOVINAND_METHOD
{
    MOVINAND_METHOD_UNDEFINED = 0,
    MOVINAND_METHOD_COPY = 1,
    MOVINAND_METHOD_COMPARE = 2,
    MOVINAND_METHOD_IMAGE = 3,
};

struct MOVINAND_INF_DATA
{
    char* pFileName;  // partition block: the value of FILE
    char* pSignature; // partition block: the value of SIGNATURE
    MOVINAND_METHOD eMethod;
};

// The state from the first 25 bytes of "movinand.sig" of "mvn" unit u32DeviceId, read on the
// first call; every later call returns that result, whatever the device id. Any thread.
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
// "MoviNAND Incomplete", "YasTel Complete", "ZUD Complete", "Tessivane Complete", else
// "MoviNAND Blank".
const char* U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState);

// The value of pcKey in one line ("FILE = maps" -> "maps" in a new partition block); null
// when the line lacks the key before its first "=", or the value is empty.
char* U_MOVINAND_psParseMovinandInfLine(const char* pLine, const char* pKey);
// The instruction text (null-ended) into *pData; FALSE (nothing kept) unless FILE, METHOD
// and SIGNATURE are all there, the method is known and FILE is a plain name at the card root.
// The caller frees the two texts of a TRUE result.
BOOLEAN U_MOVINAND_bParseMovinandInf(const char* pMovinandInf, MOVINAND_INF_DATA* pData);
// Compares every file of directory 1 with the same name under directory 2, sub-directories
// too when bRecursive; FALSE at the first difference, with its text as the result detail.
// Shows its progress and asks for a redraw per 1 MB.
BOOLEAN U_MOVINAND_bCompareDirectory(const char* pDirName1, const char* pDirName2, BOOLEAN bRecursive);
// The check of the card in slot numID at its insertion (SD card task): FALSE when no
// instruction applies. Otherwise the rest of the system is shut down, the method runs with a
// full-screen progress text, the result stays 10 s, and then a successful COPY restarts the
// unit, while COMPARE, IMAGE and a failed COPY leave the task idle for good with the result
// on screen (the unit is then switched off). Does not return then.
BOOLEAN U_MOVINAND_bUpdateMoviNAND(int numID);
// The result detail of the last method ("" before one ran); any thread.
void U_MOVINAND_vGetResultText(char* pOut, size_t size);
// Draw function of layer COLOR_TEST9_PRIORITY (86).
void U_MOVINAND_vDrawProgressScreen(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// Test seam: the 1 s and 10 s pauses of an instruction (null: the task's sleep).
void U_MOVINAND_vSetPauseHook(void (*pfnPause)(U32 u32Millis));
// Test seam: the state is read again at the next query.
void U_MOVINAND_vForgetState(void);
