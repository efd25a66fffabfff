// Register requests for accessories on the accessory bus (Modbus functions 3, Read Holding
// Registers, and 16, Preset Multiple Registers; 16-bit fields big-endian), handed to the
// accessory-bus task (mailbox item TACC) in MSG_SEND_2_ACCESSORY messages, and the download
// of a firmware image as a chain of such requests with acknowledgements and retries. The
// calls run on the host task's thread and block it for their pauses; nothing in this build
// calls them, and the accessory-bus task's body ends at once (TACC is never published).
//
// Write request (function 16), 7 bytes then the data; the same buffer takes the reply:
//   0 address | 1 16 | 2-3 first register | 4-5 register count n | 6 byte count 2n |
//   7.. register i at 7+2i (high) and 8+2i (low)
// Read request (function 3), 6 bytes sent, 2n+7 received into the same buffer:
//   0 address | 1 3 | 2-3 first register | 4-5 n;  reply register i at 3+2i and 4+2i
// Download frames (function 16): program mode (register 5 = 2), then block 0 (register 16 =
// sequence 0, the first word, 60 image bytes), data blocks of 64 image bytes (sequence 1,
// 2, ...) while more than 64 remain, and a last block of the rest with bit 15 of its
// sequence set. Image bytes go in pairs, exchanged for a little-endian accessory.
#pragma once
#include "lsvc/message.h"

enum ACC_COMM_ERROR
{
    ERROR_TIMEOUT = 1,
    ERROR_LRC = 2,
    ERROR_BAD_CHR = 3,
    ERROR_NO_TERMINATOR = 4,
    ERROR_OVERRUN_ON_INPUT = 5,
    ERROR_OVERRUN_ON_CONVERT = 6,
    ERROR_INTERNAL_ERROR = 7,
    ERROR_BAD_ID = 8,
    ERROR_NO_ERROR = 9,
    ERROR_NOT_SENT = 10
};

enum DESTINATION_ENDIAN_MODE
{
    DESTINATION_BIG_ENDIAN = 1,
    DESTINATION_LITTLE_ENDIAN = 2 // and every value other than 1
};

// One request to the accessory-bus task and back. From sending until the task returns it to
// replyMailbox, the message and its frame belong to that task, which sends u32TxCount bytes,
// receives at most u32RxCount into pu8Receive, sets error and leaves the tags untouched.
struct MSG_SEND_2_ACCESSORY
{
    GENERIC_MESSAGE header; // CMD_ID_SEND_2_ACCESSORY
    U8* pu8Transmit;
    U32 u32TxCount;
    U8* pu8Receive; // always the frame buffer itself here
    U32 u32RxCount;
    ACC_COMM_ERROR error; // ERROR_NO_ERROR when sent
    MBOX replyMailbox;
    U32 private1; // caller's tags
    U32 private2;
};

enum I_STATUS
{
    SENDING_SWITCH_TO_PROGRAM_MODE = 1,
    SENDING_RECORD_0 = 2,
    SENDING_DATA = 3,
    SENDING_LAST_RECORD = 4
};

enum E_STATUS
{
    DOWNLOAD_RUNNING = 1,
    DOWNLOAD_FAIL = 2,
    DOWNLOAD_SUCCESS = 3
};

// The control record of one download (partition allocator), owned by the host; freed by the
// step that ends the download.
struct ACCESSORY_CODE_UPDATE
{
    MBOX mboxAccComm; // the accessory-bus task
    MBOX mboxHost;    // where replies return
    U8* pu8CodeStart; // the caller's image, never freed here
    U8* pu8Current;   // image bytes of the block last sent
    U32 u32FirstWord; // halves exchanged for little-endian accessories
    U16 u16Sequence;  // block last sent
    I_STATUS eInternalStatus;
    U32 u32ImageSize;
    U32 u32BytesLeft; // from pu8Current to the end
    U8 u8AccessoryAddress;
    U32 u32RetryCount;       // retries left for the frame last sent
    U32 u32LastTransmitSize; // image bytes in the block last sent
    U32 u32ResponseCode1;    // private1 of every message
    DESTINATION_ENDIAN_MODE eEndian;
    MSG_SEND_2_ACCESSORY* pMsgInFlight; // the one request out; a reply that is not it is stale
};

// --- Download ------------------------------------------------------------------------------

// Starts a download of u32CodeSize image bytes (even, at least 60, at most 2 097 148 so that
// block numbers stay below 32768) and sends the program-mode command. The control record; null
// (logged, nothing sent) for a refused image, or when the accessory-bus task has not
// published TACC within 2 s. The image must stay valid and unchanged until the download ends.
void* U_ACCESSORY_pvStartCodeDownload(U8 u8AccessoryAddress, U8* pu8Program, U32 u32CodeSize, MBOX mboxHost,
                                      U32 u32FirstWord, U32 u32ResponseCode1,
                                      DESTINATION_ENDIAN_MODE eEndian);
// One step for a reply of this download (the host tells them apart by private1): a good
// reply sends the next frame (after the 2 s pause that follows the program-mode answer); a
// failed one sends the same frame again after 250 ms, at most three sendings a frame. Frees
// the reply's frame and message; a reply that is not the one in flight (it came back after a
// time-out step) is only freed. DOWNLOAD_FAIL and DOWNLOAD_SUCCESS have also freed the
// control record.
E_STATUS U_ACCESSORY_eProcessProgramming(void* psControlIn, MSG_SEND_2_ACCESSORY* pMsg);
// The host's step when the reply in flight has not come back in its time: counts as a failed
// reply. The lost message stays the bus task's; should it still return, hand it to
// U_ACCESSORY_eProcessProgramming while the download runs, else to U_ACCESSORY_vFreeReply.
E_STATUS U_ACCESSORY_eProcessTimeout(void* psControlIn);
// Build and send block 0 (resetting sequence, position, bytes left and size 60), the data
// block of u32LastTransmitSize bytes at pu8Current, and the last block (state
// SENDING_LAST_RECORD).
void U_ACCESSORY_vSendBlock0(ACCESSORY_CODE_UPDATE* psControl);
void U_ACCESSORY_vSendCurrentBlock(ACCESSORY_CODE_UPDATE* psControl);
void U_ACCESSORY_vSendLastBlock(ACCESSORY_CODE_UPDATE* psControl);

// --- General requests ------------------------------------------------------------------------

// TACC, polled every 8 ms; 0 when it is not published within 2 s.
MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void);
// A new write request of 2n+7 bytes for the bus address (low byte of mboxDestination):
// function 16, n, 2n; first register and data for the caller. Null for n outside 0..127.
U8* U_ACCESSORY_pu8GetTxMessageBuffer(int nWriteRegisterCount, MBOX mboxDestination);
// Data register i of a write request (0 is byte 7), big-endian; 32-bit values and floats
// take registers i and i+1, most significant first.
void U_ACCESSORY_vInsertRegister(U8* pu8Buffer, int nRegisterIndex, U16 u16Value);
void U_ACCESSORY_vInsertRegister32(U8* pu8Buffer, int nRegisterIndex, U32 u32Value);
void U_ACCESSORY_vInsertRegisterFloat(U8* pu8Buffer, int nRegisterIndex, volatile float* pfValue);
// nCount 16-bit words of the source into data registers from nStart: in source order for
// DESTINATION_BIG_ENDIAN, each byte pair exchanged otherwise.
void U_ACCESSORY_vStuffBuffer(U8* pu8Dest, const U8* pu8Source, int nStart, int nCount,
                              DESTINATION_ENDIAN_MODE eEndian);
// Sends a filled write request (counts from its byte 6) with priority 3; the buffer is the
// bus task's from then on (freed here, logged, when the mailbox refuses it).
void U_ACCESSORY_vSendTransmitMessage(U8* pu8Buffer, U32 u32Response1, U32 u32Response2, MBOX mboxDestination,
                                      MBOX mboxReply);
// Builds and sends a read request of n registers from u16StartRegister (n 0..127).
void U_ACCESSORY_vSendReceiveMessage(U32 u32Response1, U32 u32Response2, MBOX mboxDestination, MBOX mboxReply,
                                     U16 u16StartRegister, int nReadRegisterCount, U8 u8Destination);
// Sends a message the caller filled: reply mailbox, ERROR_NO_ERROR and the command set.
void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY* pMsg, MBOX mboxDestination, MBOX mboxReply);
// Register i of a read reply (byte 3+2i), big-endian; 32-bit and float forms read i and i+1.
U16 U_ACCESSORY_vExtractRegister(U8* pu8Buffer, int nRegisterIndex);
U32 U_ACCESSORY_vExtractRegister32(U8* pu8Buffer, int nRegisterIndex);
float U_ACCESSORY_vExtractRegisterFloat(U8* pu8Buffer, int nRegisterIndex);
// A good reply: ERROR_NO_ERROR and bit 7 of the echoed function byte clear.
BOOLEAN U_ACCESSORY_bTransmitGood(MSG_SEND_2_ACCESSORY* pMsg);
// Frees a returned reply: its frame buffer and the message.
void U_ACCESSORY_vFreeReply(MSG_SEND_2_ACCESSORY* pMsg);
// 0 minus the sum of the bytes (32 bits); its low byte is the Modbus LRC ("abc": 0xDA).
U32 U_ACCESSORY_u32CalculateLRC(const U8* pu8Data, U32 u32Length);
