// Accessory-bus requests and the firmware download against a fake accessory-bus task: a
// thread that serves mailbox M_ACC_COMM (published as TACC), records each frame and returns
// it to the reply mailbox as its script says. Pauses run on the clock, which a pusher moves
// 5 ms per real millisecond.
#include "accessory/u_accessory.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "support/dev_root.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <atomic>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr MBOX HOST = M_ACC_REPLY;
constexpr U8 ADDR = 0x10;
// The download is started with this tag, and each of its frames must carry it in private1.
constexpr U32 TAG = 0xC0DE;

// Moves the frozen clock on while it lives.
class ClockPusher
{
  public:
    ClockPusher() : m_thread([this] { run(); }) { L_CLOCK_vTestFreeze(TRUE); }
    ~ClockPusher()
    {
        // The thread is joined before the clock is released, so that no advance can reach a clock
        // that is running again.
        m_bStop = true;
        m_thread.join();
        L_CLOCK_vTestFreeze(FALSE);
    }

  private:
    void run()
    {
        while (!m_bStop)
        {
            // At this rate a pause of 2 s on the clock passes in roughly 0.4 s of real time.
            L_CLOCK_vTestAdvance(5);
            TestSleepMs(1);
        }
    }
    // Declared before the thread so that it is initialised before run() reads it.
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

enum REPLY
{
    GOOD,      // the frame echoed
    EXCEPTION, // function byte 0x90
    BUS_ERROR, // error ERROR_TIMEOUT
    KEEP       // not returned (lost), until ReturnKept
};

// What one message held when the bus received it. The bytes are copied because the message goes
// back to the host, which may free it while the test still looks at the frame.
struct Frame
{
    std::vector<U8> bytes;
    U32 tx, rx, tag1, tag2;
    MBOX reply;
    CMD_ID cmd;
};

// Owns a message from its receipt until it is sent back. The mutex guards the script, the recorded
// frames and the kept messages, which the bus thread and the test both reach.
class FakeBus
{
  public:
    explicit FakeBus(std::deque<REPLY> script = {}) : m_script(std::move(script))
    {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        // Started last, after the mailbox has been published and the members it uses are built.
        m_thread = std::thread([this] { run(); });
    }
    ~FakeBus()
    {
        // Once the thread has been joined nobody else touches m_kept, so it is freed without the
        // lock.
        m_bStop = true;
        m_thread.join();
        for (MSG_SEND_2_ACCESSORY* m : m_kept)
            U_ACCESSORY_vFreeReply(m);
        H_DATABASE_vDeleteEntry(FCID("TACC"));
        // Replies the test did not take are freed here. Left in the mailbox, they would be the
        // first thing the next test receives.
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(HOST))
            U_ACCESSORY_vFreeReply(reinterpret_cast<MSG_SEND_2_ACCESSORY*>(m));
    }
    std::vector<Frame> frames()
    {
        // The caller gets a copy made under the lock, so it can be examined while the thread goes
        // on recording.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    void ReturnKept()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (MSG_SEND_2_ACCESSORY* m : m_kept)
            (void)L_MBOX_Send(m->replyMailbox, m, NORMAL_PRIORITY, 0);
        // Ownership has gone back with the messages, and without this the destructor would free
        // them a second time.
        m_kept.clear();
    }

  private:
    void run()
    {
        while (!m_bStop)
        {
            auto* m = reinterpret_cast<MSG_SEND_2_ACCESSORY*>(L_MBOX_Receive(M_ACC_COMM));
            if (!m)
            {
                TestSleepMs(1);
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded before the reply is altered or sent, so the copy shows the frame as it
            // came, and a test that holds a reply also finds its frame.
            m_frames.push_back({std::vector<U8>(m->pu8Transmit, m->pu8Transmit + m->u32TxCount),
                                m->u32TxCount, m->u32RxCount, m->private1, m->private2, m->replyMailbox,
                                m->header.Cmd});
            // An empty script means GOOD, so a script needs to list entries only up to its last
            // failure. Every message uses up one entry, a kept one too.
            const REPLY r = m_script.empty() ? GOOD : m_script.front();
            if (!m_script.empty()) m_script.pop_front();
            if (r == KEEP)
            {
                m_kept.push_back(m);
                continue;
            }
            // 0x90 is the write function 0x10 with its top bit set. The error field stays as it
            // came, so this failure shows in the function byte alone.
            if (r == EXCEPTION) m->pu8Receive[1] = 0x90;
            // The opposite case: the bytes are left alone and only the error field tells of the
            // failure.
            if (r == BUS_ERROR) m->error = ERROR_TIMEOUT;
            (void)L_MBOX_Send(m->replyMailbox, m, NORMAL_PRIORITY, 0);
        }
    }
    std::mutex m_mutex;
    std::deque<REPLY> m_script;
    std::vector<Frame> m_frames;
    std::vector<MSG_SEND_2_ACCESSORY*> m_kept;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The next reply on the host's mailbox (about 10 s at most).
MSG_SEND_2_ACCESSORY* NextReply(void)
{
    GENERIC_MESSAGE* m = nullptr;
    (void)WaitFor([&] { return (m = L_MBOX_Receive(HOST)) != nullptr; });
    // Null when the wait ran out, so callers check it before use.
    return reinterpret_cast<MSG_SEND_2_ACCESSORY*>(m);
}

struct Step
{
    E_STATUS status;
    U64 pauseMs; // clock time the step took
};

// Replies handed to the download until it ends; each step with the clock time it took.
std::vector<Step> RunDownload(void* ctrl)
{
    std::vector<Step> steps;
    // The bound of 100 steps ends the loop even if the download keeps answering DOWNLOAD_RUNNING.
    // The result is empty when no reply came at all, which callers must rule out before they use
    // back() or front().
    for (E_STATUS s = DOWNLOAD_RUNNING; s == DOWNLOAD_RUNNING && steps.size() < 100;)
    {
        MSG_SEND_2_ACCESSORY* r = NextReply();
        if (!r) break;
        // Read after the reply has arrived, so the wait for the bus is not counted as part of the
        // pause.
        const U64 t0 = L_CLOCK_qwGetTimeInMillis();
        s = U_ACCESSORY_eProcessProgramming(ctrl, r);
        steps.push_back({s, L_CLOCK_qwGetTimeInMillis() - t0});
    }
    return steps;
}

std::vector<U8> Image(size_t n)
{
    std::vector<U8> v(n);
    // Since 3 is odd, the values repeat only every 256 bytes. Neighbouring bytes and neighbouring
    // 64-byte blocks therefore differ, and data taken from a wrong offset is noticed.
    for (size_t i = 0; i < n; ++i)
        v[i] = (U8)(i * 3 + 1);
    return v;
}

U16 Be16(const std::vector<U8>& b, size_t at)
{
    // The checked at() turns a frame that is too short into a failed test instead of a read past
    // its end.
    return (U16)(b.at(at) << 8 | b.at(at + 1));
}

TEST(AccessoryDownload, FramesOfSmallImages)
{
    ClockPusher clock;
    // Block 0 takes 60 image bytes and each later block up to 64. 126 bytes split into 60, 64 and
    // 2, which with the program-mode command makes 4 frames. The last block has number 2 with the
    // top bit set, 0x8002, and 2 registers: the sequence and one of data. An image of 60 bytes
    // still gets a last block, holding the sequence alone.
    const struct
    {
        size_t size;
        size_t frames;
        U16 lastSequence, lastCount;
    } cases[] = {{60, 3, 0x8001, 1}, {124, 3, 0x8001, 33}, {188, 4, 0x8002, 33}, {126, 4, 0x8002, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        FakeBus bus;
        std::vector<U8> image = Image(c.size);
        void* ctrl = U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), (U32)image.size(), HOST, 0x01020304,
                                                     TAG, DESTINATION_BIG_ENDIAN);
        ASSERT_NE(ctrl, nullptr);
        const std::vector<Step> steps = RunDownload(ctrl);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().status, DOWNLOAD_SUCCESS);
        EXPECT_GE(steps.front().pauseMs, 2000u); // after the program-mode answer
        const std::vector<Frame> f = bus.frames();
        ASSERT_EQ(f.size(), c.frames);
        // Address, function 0x10, register 5, one register, two data bytes, value 2.
        EXPECT_EQ(f[0].bytes, (std::vector<U8>{ADDR, 0x10, 0x00, 0x05, 0x00, 0x01, 0x02, 0x00, 0x02}));
        // Block 0: register 16, 33 registers, sequence 0, the first word, 60 image bytes.
        const std::vector<U8>& b0 = f[1].bytes;
        // 7 header bytes and 33 registers of 2 bytes: 2 for the sequence, 4 for the first word and
        // 60 of the image.
        ASSERT_EQ(b0.size(), 73u);
        EXPECT_EQ(
            std::vector<U8>(b0.begin(), b0.begin() + 13),
            (std::vector<U8>{ADDR, 0x10, 0x00, 0x10, 0x00, 0x21, 0x42, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}));
        EXPECT_EQ(std::vector<U8>(b0.begin() + 13, b0.end()),
                  std::vector<U8>(image.begin(), image.begin() + 60));
        // The frames between block 0 and the last one. Only the images of 188 and 126 bytes have
        // one, with sequence 1. Its 73 bytes are 7 of header, 2 of sequence and 64 of image.
        for (size_t i = 2; i + 1 < f.size(); ++i)
        {
            EXPECT_EQ(f[i].bytes.size(), 73u);
            EXPECT_EQ(Be16(f[i].bytes, 7), i - 1); // data block sequence
        }
        const std::vector<U8>& last = f.back().bytes;
        EXPECT_EQ(Be16(last, 4), c.lastCount);
        EXPECT_EQ(last.at(6), 2 * c.lastCount);
        EXPECT_EQ(Be16(last, 7), c.lastSequence);
        EXPECT_EQ(last.size(), 7u + 2 * c.lastCount);
        // The sequence takes one register of the count and the others hold the tail of the image.
        // For a count of 33 that is 64 bytes, and for a count of 1 both sides are empty.
        EXPECT_EQ(std::vector<U8>(last.begin() + 9, last.end()),
                  std::vector<U8>(image.end() - 2 * (c.lastCount - 1), image.end()));
        for (const Frame& fr : f)
        {
            EXPECT_EQ(fr.tx, fr.bytes.size());
            // A write is answered by its echo, so the expected reply is as long as the frame.
            EXPECT_EQ(fr.rx, fr.tx);
            EXPECT_EQ(fr.tag1, TAG);
            EXPECT_EQ(fr.tag2, 0u);
            EXPECT_EQ(fr.reply, HOST);
            EXPECT_EQ(fr.cmd, CMD_ID_SEND_2_ACCESSORY);
        }
    }
}

TEST(AccessoryDownload, LittleEndianAccessoriesTakeExchangedPairs)
{
    ClockPusher clock;
    for (DESTINATION_ENDIAN_MODE e : {DESTINATION_LITTLE_ENDIAN, DESTINATION_BIG_ENDIAN})
    {
        SCOPED_TRACE(e);
        FakeBus bus;
        std::vector<U8> image = Image(60);
        image[0] = 0x11, image[1] = 0x22, image[2] = 0x33, image[3] = 0x44;
        void* ctrl = U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 60, HOST, 0x11223344, TAG, e);
        ASSERT_NE(ctrl, nullptr);
        ASSERT_EQ(RunDownload(ctrl).back().status, DOWNLOAD_SUCCESS);
        const std::vector<U8> b0 = bus.frames().at(1).bytes;
        // The word starts at byte 9, after 7 header bytes and the sequence, and the image follows
        // it at byte 13.
        const std::vector<U8> word(b0.begin() + 9, b0.begin() + 13), first(b0.begin() + 13, b0.begin() + 17);
        if (e == DESTINATION_LITTLE_ENDIAN)
        {
            // The two are exchanged differently. The word swaps its 16-bit halves and keeps the
            // byte order within each, while the image swaps the two bytes of every pair.
            EXPECT_EQ(word, (std::vector<U8>{0x33, 0x44, 0x11, 0x22}));
            EXPECT_EQ(first, (std::vector<U8>{0x22, 0x11, 0x44, 0x33}));
        }
        else
        {
            EXPECT_EQ(word, (std::vector<U8>{0x11, 0x22, 0x33, 0x44}));
            EXPECT_EQ(first, (std::vector<U8>{0x11, 0x22, 0x33, 0x44}));
        }
    }
}

TEST(AccessoryDownload, FailedRepliesAreRetriedTwiceAFrame)
{
    ClockPusher clock;
    {
        // Program mode and block 0 each fail twice (exception reply, bus error), then pass:
        // each frame has its own three sendings.
        FakeBus bus({EXCEPTION, BUS_ERROR, GOOD, EXCEPTION, EXCEPTION, GOOD});
        std::vector<U8> image = Image(188);
        void* ctrl =
            U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 188, HOST, 0, TAG, DESTINATION_BIG_ENDIAN);
        ASSERT_NE(ctrl, nullptr);
        const std::vector<Step> steps = RunDownload(ctrl);
        // 188 bytes need 4 frames, and the 4 failures add one sending each. The last two blocks
        // find the script empty and pass at once.
        ASSERT_EQ(steps.size(), 8u);
        EXPECT_EQ(steps.back().status, DOWNLOAD_SUCCESS);
        // These are the steps that met a failed reply. The upper limit tells the short retry pause
        // from the 2 s one and leaves room for the clock, which the pusher moves during the step.
        for (int i : {0, 1, 3, 4})
        {
            EXPECT_GE(steps[(size_t)i].pauseMs, 250u) << i;
            EXPECT_LT(steps[(size_t)i].pauseMs, 2000u) << i;
        }
        // The third sending of the program-mode command is the one accepted, so the long pause
        // falls here.
        EXPECT_GE(steps[2].pauseMs, 2000u);
        const std::vector<Frame> f = bus.frames();
        ASSERT_EQ(f.size(), 8u);
        // A retry repeats the same bytes. Frames 0 to 2 are the program-mode command and 3 to 5
        // are block 0.
        EXPECT_EQ(f[0].bytes, f[1].bytes);
        EXPECT_EQ(f[0].bytes, f[2].bytes);
        EXPECT_EQ(f[3].bytes, f[5].bytes);
        EXPECT_EQ(Be16(f[6].bytes, 7), 1);
        EXPECT_EQ(Be16(f[7].bytes, 7), 0x8002);
    }
    {
        // Three failures of one frame end the download.
        FakeBus bus({GOOD, EXCEPTION, EXCEPTION, EXCEPTION});
        std::vector<U8> image = Image(188);
        void* ctrl =
            U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 188, HOST, 0, TAG, DESTINATION_BIG_ENDIAN);
        ASSERT_NE(ctrl, nullptr);
        const std::vector<Step> steps = RunDownload(ctrl);
        ASSERT_EQ(steps.size(), 4u);
        EXPECT_EQ(steps.back().status, DOWNLOAD_FAIL);
        // One program-mode command and three sendings of block 0. Nothing goes out after the third
        // failure.
        EXPECT_EQ(bus.frames().size(), 4u);
    }
}

TEST(AccessoryDownload, ALostReplyEndsThroughTheHostsTimeOut)
{
    ClockPusher clock;
    {
        // The first program-mode command is lost: the host's time-out sends it again; the late
        // reply, when it comes, is dropped.
        FakeBus bus({KEEP});
        std::vector<U8> image = Image(60);
        void* ctrl =
            U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 60, HOST, 0, TAG, DESTINATION_BIG_ENDIAN);
        ASSERT_NE(ctrl, nullptr);
        // The bus must have taken the first frame before the time-out is reported, so that it is
        // known to be the kept one when the second is sent.
        ASSERT_TRUE(WaitFor([&] { return bus.frames().size() == 1; }));
        EXPECT_EQ(U_ACCESSORY_eProcessTimeout(ctrl), DOWNLOAD_RUNNING);
        ASSERT_TRUE(WaitFor([&] { return bus.frames().size() == 2; }));
        MSG_SEND_2_ACCESSORY* fresh = NextReply();
        ASSERT_NE(fresh, nullptr);
        // Released only after the fresh reply has been taken, so the next message in the mailbox
        // is certain to be the late one.
        bus.ReturnKept();
        MSG_SEND_2_ACCESSORY* late = NextReply();
        ASSERT_NE(late, nullptr);
        // A reply without its download, and no reply at all, change nothing.
        EXPECT_EQ(U_ACCESSORY_eProcessProgramming(nullptr, late), DOWNLOAD_RUNNING);
        EXPECT_EQ(U_ACCESSORY_eProcessProgramming(ctrl, nullptr), DOWNLOAD_RUNNING);
        // The late reply belongs to the first sending, while the download now waits for the
        // second. Taking it as the answer would send block 0 too early, which the frame count
        // below would show.
        EXPECT_EQ(U_ACCESSORY_eProcessProgramming(ctrl, late), DOWNLOAD_RUNNING);
        EXPECT_EQ(bus.frames().size(), 2u);
        EXPECT_EQ(U_ACCESSORY_eProcessProgramming(ctrl, fresh), DOWNLOAD_RUNNING); // block 0 goes out
        EXPECT_EQ(RunDownload(ctrl).back().status, DOWNLOAD_SUCCESS);
        // The program-mode command twice, block 0 and the last block.
        EXPECT_EQ(bus.frames().size(), 4u);
    }
    {
        FakeBus bus({KEEP, KEEP, KEEP});
        std::vector<U8> image = Image(60);
        void* ctrl =
            U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 60, HOST, 0, TAG, DESTINATION_BIG_ENDIAN);
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(U_ACCESSORY_eProcessTimeout(ctrl), DOWNLOAD_RUNNING);
        EXPECT_EQ(U_ACCESSORY_eProcessTimeout(ctrl), DOWNLOAD_RUNNING);
        // Time-outs have the same limit as failed replies: the first two send the frame again and
        // the third ends the download.
        EXPECT_EQ(U_ACCESSORY_eProcessTimeout(ctrl), DOWNLOAD_FAIL);
        ASSERT_TRUE(WaitFor([&] { return bus.frames().size() == 3; }));
    }
}

// The pauses on the clock exactly: 2 s after the program-mode answer, 250 ms before a retry.
// With sleeps made instant on a frozen clock, a step takes the time of its pauses alone.
TEST(AccessoryDownload, ThePausesAreTwoSecondsAfterProgramModeAndAQuarterBeforeARetry)
{
    const struct
    {
        std::deque<REPLY> script;
        std::vector<U64> pauses; // clock time of each step
    } cases[] = {
        {{}, {2000, 0, 0}},               // program mode, block 0, the last block
        {{BUS_ERROR}, {250, 2000, 0, 0}}, // the program-mode command again first
    };
    // No ClockPusher here, as its steps of 5 ms would add to the pauses and spoil the exact
    // comparison.
    L_CLOCK_vTestFreeze(TRUE);
    L_CLOCK_vTestInstantSleeps(TRUE);
    for (const auto& c : cases)
    {
        FakeBus bus(c.script);
        std::vector<U8> image = Image(60);
        void* ctrl =
            U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 60, HOST, 0, TAG, DESTINATION_BIG_ENDIAN);
        ASSERT_NE(ctrl, nullptr);
        const std::vector<Step> steps = RunDownload(ctrl);
        std::vector<U64> pauses;
        for (const Step& s : steps)
            pauses.push_back(s.pauseMs);
        // Comparing whole vectors also checks the number of steps: three for a clean run and one
        // more for the retry.
        EXPECT_EQ(pauses, c.pauses);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().status, DOWNLOAD_SUCCESS);
    }
    L_CLOCK_vTestInstantSleeps(FALSE);
    L_CLOCK_vTestFreeze(FALSE);
}

TEST(AccessoryDownload, RefusedImagesAndNoBusTask)
{
    ClockPusher clock;
    {
        FakeBus bus;
        std::vector<U8> image = Image(2097150);
        // 59 bytes do not fill block 0, while 61 and 125 are odd and cannot be split into 16-bit
        // registers. 2097150 would need a block number 32768, which is 0x8000, the bit that marks
        // the last block.
        for (U32 n : {59u, 61u, 125u, 2097150u})
            EXPECT_EQ(
                U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), n, HOST, 0, TAG, DESTINATION_BIG_ENDIAN),
                nullptr)
                << n;
        EXPECT_EQ(U_ACCESSORY_pvStartCodeDownload(ADDR, nullptr, 60, HOST, 0, TAG, DESTINATION_BIG_ENDIAN),
                  nullptr);
        // Checked before the accepted image starts, so it proves that a refused one sends nothing.
        EXPECT_TRUE(bus.frames().empty());
        // The largest image whose last block is number 32767.
        void* ctrl = U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 2097148, HOST, 0, TAG,
                                                     DESTINATION_BIG_ENDIAN);
        ASSERT_NE(ctrl, nullptr);
        // Three time-outs end the download early, as sending it all would take 32769 frames.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(U_ACCESSORY_eProcessTimeout(ctrl), DOWNLOAD_RUNNING);
        EXPECT_EQ(U_ACCESSORY_eProcessTimeout(ctrl), DOWNLOAD_FAIL);
    }
    // Without TACC the wait ends after 2 s.
    const U64 t0 = L_CLOCK_qwGetTimeInMillis();
    // The bus went out of scope above and its destructor deleted TACC, so there is no mailbox to
    // find and the answer is 0.
    EXPECT_EQ(U_ACCESSORY_mboxFetchAccessoryTaskMailbox(), 0);
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - t0, 2000u);
    std::vector<U8> image = Image(60);
    EXPECT_EQ(U_ACCESSORY_pvStartCodeDownload(ADDR, image.data(), 60, HOST, 0, TAG, DESTINATION_BIG_ENDIAN),
              nullptr);
}

// A control record the host handed in a state no download is in (zeroed, or past the last
// block): a good reply does not end it as a success.
TEST(AccessoryDownload, AGoodReplyToARecordOutOfStateFails)
{
    for (int state : {0, 5})
    {
        SCOPED_TRACE(state);
        // Both records come from H_MEMORY because the call under test frees them.
        auto* c = static_cast<ACCESSORY_CODE_UPDATE*>(H_MEMORY_pvMalloc(sizeof(ACCESSORY_CODE_UPDATE)));
        memset(c, 0, sizeof *c);
        c->eInternalStatus = (I_STATUS)state;
        c->u32RetryCount = 2;
        auto* m = static_cast<MSG_SEND_2_ACCESSORY*>(H_MEMORY_pvMalloc(sizeof(MSG_SEND_2_ACCESSORY)));
        memset(m, 0, sizeof *m);
        // One buffer serves both directions, so the request stands as its own echo. With no
        // registers it is just the 7 header bytes, hence the counts below.
        m->pu8Transmit = m->pu8Receive = U_ACCESSORY_pu8GetTxMessageBuffer(0, 0x23);
        m->u32TxCount = m->u32RxCount = 7;
        m->error = ERROR_NO_ERROR;
        // Makes this the reply the download waits for. Any other message would be dropped as late
        // and leave the status at DOWNLOAD_RUNNING.
        c->pMsgInFlight = m;
        // Shows that the reply itself is good, so the failure that follows must come from the
        // state.
        ASSERT_TRUE(U_ACCESSORY_bTransmitGood(m));
        EXPECT_EQ(U_ACCESSORY_eProcessProgramming(c, m), DOWNLOAD_FAIL); // both freed
    }
}

TEST(AccessoryRequests, WriteAndReadFramesRegistersAndReplies)
{
    FakeBus bus;
    // Only the low byte of the address goes into the frame: 0x121 becomes 0x21.
    U8* w = U_ACCESSORY_pu8GetTxMessageBuffer(5, 0x121);
    ASSERT_NE(w, nullptr);
    // The caller fills in the start register, 0x0102, high byte first.
    w[2] = 0x01, w[3] = 0x02;
    U_ACCESSORY_vInsertRegister(w, 0, 0xBEEF);
    // The index counts registers, not bytes. This value takes registers 1 and 2, so the float
    // begins at 3.
    U_ACCESSORY_vInsertRegister32(w, 1, 0x11223344);
    volatile float one = 1.0f;
    U_ACCESSORY_vInsertRegisterFloat(w, 3, &one);
    U_ACCESSORY_vSendTransmitMessage(w, 7, 8, M_ACC_COMM, HOST);
    U_ACCESSORY_vSendReceiveMessage(9, 10, M_ACC_COMM, HOST, 0x0304, 4, 0x22);
    ASSERT_TRUE(WaitFor([&] { return bus.frames().size() == 2; }));
    const std::vector<Frame> f = bus.frames();
    EXPECT_EQ(f[0].bytes, (std::vector<U8>{0x21, 16, 0x01, 0x02, 0x00, 0x05, 10, 0xBE, 0xEF, 0x11, 0x22, 0x33,
                                           0x44, 0x3F, 0x80, 0x00, 0x00}));
    EXPECT_EQ(f[0].tag1, 7u);
    EXPECT_EQ(f[0].tag2, 8u);
    // Start register 0x0304 and 4 registers. A read frame has no byte count and no data.
    EXPECT_EQ(f[1].bytes, (std::vector<U8>{0x22, 3, 0x03, 0x04, 0x00, 0x04}));
    EXPECT_EQ(f[1].tx, 6u);
    EXPECT_EQ(f[1].rx, 15u);
    // 128 registers are 256 bytes, more than the one-byte count in the header can hold.
    EXPECT_EQ(U_ACCESSORY_pu8GetTxMessageBuffer(128, 1), nullptr);
    EXPECT_EQ(U_ACCESSORY_pu8GetTxMessageBuffer(-1, 1), nullptr);

    // A read reply: registers from byte 3.
    MSG_SEND_2_ACCESSORY* r = NextReply();
    ASSERT_NE(r, nullptr);
    MSG_SEND_2_ACCESSORY* rd = NextReply();
    ASSERT_NE(rd, nullptr);
    EXPECT_TRUE(U_ACCESSORY_bTransmitGood(r));
    // Address, function 3, 8 data bytes, then the registers 0x1234, 0x4049, 0x0FDB and 0x0007. The
    // middle two are read once as an integer and once as a float.
    const U8 reply[] = {0x22, 3, 8, 0x12, 0x34, 0x40, 0x49, 0x0F, 0xDB, 0x00, 0x07};
    memcpy(rd->pu8Receive, reply, sizeof reply);
    EXPECT_EQ(U_ACCESSORY_vExtractRegister(rd->pu8Receive, 0), 0x1234);
    EXPECT_EQ(U_ACCESSORY_vExtractRegister32(rd->pu8Receive, 1), 0x40490FDBu);
    EXPECT_FLOAT_EQ(U_ACCESSORY_vExtractRegisterFloat(rd->pu8Receive, 1), 3.14159274f);
    // 0x83 is function 3 with its top bit set, the mark of an exception. The byte is put back
    // before the error field is tried, so each check has a single cause.
    rd->pu8Receive[1] = 0x83;
    EXPECT_FALSE(U_ACCESSORY_bTransmitGood(rd));
    rd->pu8Receive[1] = 3;
    rd->error = ERROR_LRC;
    EXPECT_FALSE(U_ACCESSORY_bTransmitGood(rd));
    U_ACCESSORY_vFreeReply(r);
    U_ACCESSORY_vFreeReply(rd);

    // A message the caller filled.
    auto* m = static_cast<MSG_SEND_2_ACCESSORY*>(H_MEMORY_pvMalloc(sizeof(MSG_SEND_2_ACCESSORY)));
    memset(m, 0, sizeof *m);
    m->pu8Transmit = m->pu8Receive = U_ACCESSORY_pu8GetTxMessageBuffer(0, 0x23);
    m->u32TxCount = m->u32RxCount = 7;
    m->error = ERROR_NOT_SENT;
    U_ACCESSORY_vSend2Accessory(m, M_ACC_COMM, HOST);
    ASSERT_TRUE(WaitFor([&] { return bus.frames().size() == 3; }));
    // The command was zero after the memset, so it was filled in on sending.
    EXPECT_EQ(bus.frames()[2].cmd, CMD_ID_SEND_2_ACCESSORY);
    MSG_SEND_2_ACCESSORY* back = NextReply();
    ASSERT_EQ(back, m);
    // The bus does not touch the error field on a good reply, so ERROR_NOT_SENT was cleared on the
    // way out.
    EXPECT_EQ(back->error, ERROR_NO_ERROR);
    U_ACCESSORY_vFreeReply(back);
}

TEST(AccessoryRequests, LongitudinalRedundancyCheck)
{
    const U8 abc[] = {'a', 'b', 'c'};
    // The check is the negated sum, 97 + 98 + 99 = 294, kept in 32 bits. The byte for a frame is
    // its low part: 294 is 0x126, and 0x26 + 0xDA is 0x100, so data and check add up to zero in
    // the low byte.
    EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(abc, 3), 0u - 294u);
    EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(abc, 3) & 0xFF, 0xDAu);
    EXPECT_EQ(U_ACCESSORY_u32CalculateLRC(abc, 0), 0u);
}
} // namespace
