// XMODEM sender and receiver against scripted peers on a simulated line: bytes carry their
// time, waits advance a simulated clock, so time limits are exact and take no real time.
#include "cards/u_xmodem.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_queue.h"
#include "support/dev_root.h"
#include <atomic>
#include <thread>
#include <deque>
#include <functional>
#include <memory>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct Line
{
    // Moves only in LineGet and LinePause, so time stands still while either side sends.
    TICKS now = 0;
    // LineGet looks only at the front entry, so bytes must be queued in order of arrival; a
    // delayed byte holds back whatever is queued behind it.
    std::deque<std::pair<TICKS, U16>> rx; // bytes on their way to the unit, by arrival time
    std::string tx;                       // bytes the unit sent
    // Runs parallel to tx: txTime[i] is the moment at which tx[i] was sent.
    std::vector<TICKS> txTime;
    size_t consumed = 0;
    std::function<void(Line&, U8)> peer; // sees each byte the unit sends
    void Send(const std::string& bytes, TICKS delay = 0)
    {
        for (char c : bytes)
            rx.push_back({now + delay, (U8)c});
    }
};
// The port functions get no context pointer, so they find the line here. A test with several
// scenarios points it at a fresh Line for each and back at m_line before the local ones go away.
Line* g_line = nullptr;

BOOLEAN LinePut(U8, U8 b, TICKS)
{
    g_line->tx.push_back((char)b);
    g_line->txTime.push_back(g_line->now);
    // Called after the byte is recorded, so tx.size() in a peer includes the byte at hand, and the
    // answer is queued before the unit starts to wait for it.
    if (g_line->peer) g_line->peer(*g_line, b);
    return TRUE;
}
BOOLEAN LineGet(U8, U16* e, TICKS limit)
{
    Line& l = *g_line;
    if (!l.rx.empty() && l.rx.front().first <= l.now + limit)
    {
        // A byte that arrived earlier must not turn the clock back; one still on its way moves it
        // forward to its arrival.
        l.now = std::max(l.now, l.rx.front().first);
        *e = l.rx.front().second;
        l.rx.pop_front();
        ++l.consumed;
        return TRUE;
    }
    // A limit of 0 is a mere poll and costs no time. A limit of 1000 that runs out costs 1001,
    // which is why the time checks below allow a little more than the nominal values.
    if (limit > 0) l.now += limit + 1; // "more than limit" has passed
    return FALSE;
}
TICKS LineNow(void)
{
    return g_line->now;
}
void LinePause(TICKS ms)
{
    g_line->now += ms;
}
const XMODEM_PORT_IO s_lineIo = {LinePut, LineGet, LineNow, LinePause};

class Xmodem : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_line = &m_line;
        U_XMODEM_vSetPortIo(&s_lineIo);
    }
    void TearDown() override
    {
        // Without port functions of the test's own, the module goes back to the channel queues,
        // which the queue test at the end relies on.
        U_XMODEM_vSetPortIo(nullptr);
        g_line = nullptr;
    }
    Line m_line;
};

std::string Pattern(size_t n, int seed = 1)
{
    std::string s;
    // The factor 31 is odd, so 256 bytes in a row take every value, including those of the control
    // bytes; payload must therefore pass without being taken for control. The seed makes blocks
    // differ.
    for (size_t i = 0; i < n; ++i)
        s.push_back((char)((i * 31 + (size_t)seed * 7) % 256));
    return s;
}
std::string Block(U8 header, U8 number, std::string data)
{
    // Pads short data with the fill byte and cuts longer data. The whole block is then 1029 bytes
    // for STX or 133 for SOH: three in front, the data and two of checksum.
    data.resize(header == XMODEM_STX ? 1024 : 128, (char)XMODEM_FILL);
    // The checksum covers the data with its fill but not the three leading bytes, and it goes out
    // high byte first.
    U16 crc = U_XMODEM_u16Crc((const U8*)data.data(), (U32)data.size());
    return std::string{(char)header, (char)number, (char)(255 - number)} + data + (char)(crc >> 8) +
           (char)crc;
}
size_t Count(const std::string& s, U8 b)
{
    return (size_t)std::count(s.begin(), s.end(), (char)b);
}

TEST(XmodemCrc, StandardCheckValue)
{
    // The check value for a start value of 0; the same polynomial started from 0xFFFF would give
    // 0x29B1.
    EXPECT_EQ(U_XMODEM_u16Crc((const U8*)"123456789", 9), 0x31C3);
}

// ---- sender ----

// A receiver that acknowledges every whole block and the EOT; nakFirst NAKs block 1 once.
void ReceiverPeer(Line& l, bool nakFirst, std::vector<std::string>* blocks, TICKS* nakAt)
{
    // The peer outlives this function and holds its captures by value, so what changes between
    // bytes sits behind shared pointers.
    auto pending = std::make_shared<std::string>();
    auto naked = std::make_shared<bool>(false);
    l.Send("C");
    l.peer = [=](Line& line, U8 b)
    {
        // An EOT counts only between blocks; inside one the same value is ordinary data.
        if (pending->empty() && b == XMODEM_EOT)
        {
            line.Send(std::string(1, (char)XMODEM_ACK));
            return;
        }
        pending->push_back((char)b);
        if (pending->size() < 1029) return;
        blocks->push_back(*pending);
        pending->clear();
        if (nakFirst && !*naked)
        {
            *naked = true;
            *nakAt = line.now;
            line.Send(std::string(1, (char)XMODEM_NAK));
            return;
        }
        line.Send(std::string(1, (char)XMODEM_ACK));
    };
}

TEST_F(Xmodem, SendsWholeStxBlocksWithFill)
{
    std::vector<std::string> blocks;
    TICKS unused;
    ReceiverPeer(m_line, false, &blocks, &unused);
    std::string data = Pattern(1500);
    EXPECT_TRUE(U_XMODEM_bTransmit(2, (U8*)&data[0], 1500, nullptr, nullptr));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], Block(XMODEM_STX, 1, data.substr(0, 1024)));
    EXPECT_EQ(blocks[1], Block(XMODEM_STX, 2, data.substr(1024)));
    // 1500 - 1024 leaves 476 data bytes in the second block, after its three leading bytes, and
    // 1024 - 476 = 548 bytes of fill.
    EXPECT_EQ(blocks[1].substr(3 + 476, 548), std::string(548, (char)XMODEM_FILL));
    EXPECT_EQ(m_line.tx.back(), (char)XMODEM_EOT);
}

TEST_F(Xmodem, NakedBlockIsResentAfterNineMoreMissesAndAPause)
{
    std::vector<std::string> blocks;
    TICKS nakAt = -1;
    ReceiverPeer(m_line, true, &blocks, &nakAt);
    std::string data = Pattern(100);
    EXPECT_TRUE(U_XMODEM_bTransmit(2, (U8*)&data[0], 100, nullptr, nullptr));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], blocks[1]);
    // The first transmission takes indexes 0 to 1028, so 1029 is the first byte of the repeat.
    const TICKS resentAt = m_line.txTime[1029];
    // After the NAK the sender lets nine more waits of 1000 ms run out and pauses 100 ms. On this
    // line each wait costs 1001, so the gap is at most 9109.
    EXPECT_GE(resentAt - nakAt, 9 * 1000 + 100);
    EXPECT_LE(resentAt - nakAt, 9 * 1001 + 100);
}

TEST_F(Xmodem, EmptyCallbackStreamGoesStraightToEot)
{
    std::vector<std::string> blocks;
    TICKS unused;
    ReceiverPeer(m_line, false, &blocks, &unused);
    U8 scratch[1024];
    // A callback that returns 0 marks the end of the data; here it does so at once, so no block is
    // sent.
    auto none = [](U8*, void*) -> U32 { return 0; };
    EXPECT_TRUE(U_XMODEM_bTransmit(2, scratch, 0, none, nullptr));
    EXPECT_EQ(m_line.tx, std::string(1, (char)XMODEM_EOT));
}

TEST_F(Xmodem, SenderEndings)
{
    U8 data[10] = {};
    // Garbage before the 'C', a NAKed EOT answered again: success.
    m_line.Send("xyC");
    auto eots = std::make_shared<int>(0);
    m_line.peer = [eots](Line& l, U8 b)
    {
        if (l.tx.size() % 1029 == 0 && b != XMODEM_EOT) l.Send(std::string(1, (char)XMODEM_ACK));
        // Unlike ReceiverPeer, this peer answers the EOT value at any position. The first is
        // refused and the second acknowledged.
        if (b == XMODEM_EOT) l.Send(std::string(1, (char)(++*eots == 1 ? XMODEM_NAK : XMODEM_ACK)));
    };
    EXPECT_TRUE(U_XMODEM_bTransmit(2, data, 10, nullptr, nullptr));
    EXPECT_EQ(Count(m_line.tx, XMODEM_EOT), 2u);

    // A CAN in place of the ACK.
    Line cancel;
    g_line = &cancel;
    cancel.Send("C");
    cancel.peer = [](Line& l, U8)
    {
        if (l.tx.size() == 1029) l.Send(std::string(1, (char)XMODEM_CAN));
    };
    EXPECT_FALSE(U_XMODEM_bTransmit(2, data, 10, nullptr, nullptr));

    // The end acknowledged only after the receiver watched the line for 1.5 s; and never.
    for (bool answer : {true, false})
    {
        Line late;
        g_line = &late;
        late.Send("C");
        late.peer = [answer](Line& l, U8 b)
        {
            if (l.tx.size() == 1029) l.Send(std::string(1, (char)XMODEM_ACK));
            // The size check leaves out the block's own bytes, so only an EOT sent after the whole
            // block is answered.
            if (b == XMODEM_EOT && l.tx.size() > 1029 && answer)
                l.Send(std::string(1, (char)XMODEM_ACK), 1500);
        };
        EXPECT_EQ(U_XMODEM_bTransmit(2, data, 10, nullptr, nullptr), answer ? TRUE : FALSE);
        if (!answer)
        {
            // With no answer, the sender stays on the line for at least 10 s after its last EOT
            // before it reports failure.
            EXPECT_GE(late.now - late.txTime.back(), 10000);
        }
    }

    // No 'C' for two minutes.
    Line silent;
    g_line = &silent;
    EXPECT_FALSE(U_XMODEM_bTransmit(2, data, 10, nullptr, nullptr));
    EXPECT_GT(silent.now, 120000);
    EXPECT_TRUE(silent.tx.empty());
    g_line = &m_line;
}

// ---- receiver ----

struct Calls
{
    std::vector<U32> counts;
    // Static, so that it can be passed as a plain function pointer; the object comes back through
    // param. The closing call is the one with count 0 and a null pointer.
    static void Take(U32 n, U8* p, void* param)
    {
        auto* c = static_cast<Calls*>(param);
        c->counts.push_back(n);
        EXPECT_EQ(n == 0, p == nullptr);
    }
};

// A sender that answers the 'C' with the given blocks, one per ACK, then EOT twice.
void SenderPeer(Line& l, std::vector<std::string> blocks)
{
    // Index of the block to send: an ACK moves it on, a NAK leaves it so that the same block goes
    // again.
    auto next = std::make_shared<size_t>(0);
    auto started = std::make_shared<bool>(false);
    l.peer = [=](Line& line, U8 b)
    {
        if ((b == XMODEM_CRC_REQUEST && !*started) || b == XMODEM_ACK || b == XMODEM_NAK)
        {
            if (b == XMODEM_CRC_REQUEST) *started = true;
            // With three blocks, the third ACK makes it 3 and brings the first EOT, the NAK leaves
            // 3 and brings the second, and the last ACK makes it 4, after which the sender is
            // silent.
            if (b == XMODEM_ACK && *next < blocks.size() + 1) ++*next;
            if (b == XMODEM_CRC_REQUEST) *next = 0;
            if (*next < blocks.size())
                line.Send(blocks[*next]);
            else if (b != XMODEM_ACK || *next == blocks.size())
                line.Send(std::string(1, (char)XMODEM_EOT));
        }
    };
}

TEST_F(Xmodem, ReceivesBlocksIntoTheCallbackOnceEach)
{
    const std::string a = Pattern(1024, 1), b = Pattern(1024, 2), c = Pattern(100, 3);
    SenderPeer(m_line, {Block(XMODEM_STX, 1, a), Block(XMODEM_STX, 2, b), Block(XMODEM_SOH, 3, c)});
    U8 buf[1024];
    S32 size = sizeof buf;
    Calls calls;
    EXPECT_TRUE(U_XMODEM_bReceive(2, buf, &size, Calls::Take, &calls));
    // The last block holds 100 bytes of data but is delivered as 128, because the protocol does
    // not say how much of a block is fill.
    EXPECT_EQ(calls.counts, (std::vector<U32>{1024, 1024, 128, 0}));
    // With a callback the buffer is used again for each block, so the size ends as that of the
    // last block and not as the sum of 2176.
    EXPECT_EQ(size, 128);
    EXPECT_EQ(std::string((char*)buf, 100), c);
    EXPECT_EQ(Count(m_line.tx, XMODEM_CAN), 0u);
}

TEST_F(Xmodem, RepeatAfterALostAckIsAcknowledgedNotStored)
{
    const std::string a = Pattern(1024, 1), b = Pattern(1024, 2);
    // Block 1 twice, as after a lost ACK, then block 2.
    SenderPeer(m_line, {Block(XMODEM_STX, 1, a), Block(XMODEM_STX, 1, a), Block(XMODEM_STX, 2, b)});
    std::vector<U8> buf(4096);
    S32 size = (S32)buf.size();
    EXPECT_TRUE(U_XMODEM_bReceive(2, buf.data(), &size, nullptr, nullptr));
    EXPECT_EQ(size, 2048);
    EXPECT_EQ(std::string((char*)buf.data(), 2048), a + b);
    EXPECT_EQ(Count(m_line.tx, XMODEM_ACK), 4u); // three blocks and the EOT
    EXPECT_EQ(Count(m_line.tx, XMODEM_NAK), 1u); // the first EOT only

    // Also when the first block filled the buffer exactly.
    Line full;
    g_line = &full;
    // No byte is free when the repeat arrives, so it must be recognised by its number before lack
    // of room counts as an error.
    SenderPeer(full, {Block(XMODEM_SOH, 1, a.substr(0, 128)), Block(XMODEM_SOH, 1, a.substr(0, 128))});
    U8 small[128];
    size = sizeof small;
    EXPECT_TRUE(U_XMODEM_bReceive(2, small, &size, nullptr, nullptr));
    EXPECT_EQ(size, 128);
    EXPECT_EQ(Count(full.tx, XMODEM_CAN), 0u);
    g_line = &m_line;
}

TEST_F(Xmodem, NoRoomAbortsAfterTheLastByteThatFits)
{
    SenderPeer(m_line, {Block(XMODEM_STX, 1, Pattern(1024))});
    // One byte more than the receiver is told of; its value shows whether anything was written
    // past the end.
    U8 buf[129];
    buf[128] = 0x5A;
    S32 size = 128;
    Calls calls;
    EXPECT_FALSE(U_XMODEM_bReceive(2, buf, &size, Calls::Take, &calls));
    EXPECT_EQ(buf[128], 0x5A);
    EXPECT_EQ(std::string((char*)buf, 128), Pattern(1024).substr(0, 128));
    const size_t firstCan = m_line.tx.find((char)XMODEM_CAN);
    ASSERT_NE(firstCan, std::string::npos);
    EXPECT_EQ(m_line.tx.substr(firstCan), std::string(8, (char)XMODEM_CAN));
    // The part of the block that did fit is never handed over; only the closing call takes place.
    EXPECT_EQ(calls.counts, (std::vector<U32>{0}));
    // When the abort went out, header, number, complement and 128 data bytes had been read.
    Line probe;
    g_line = &probe;
    SenderPeer(probe, {Block(XMODEM_STX, 1, Pattern(1024))});
    auto consumedAtCan = std::make_shared<size_t>(0);
    // The capture copies the old peer before the assignment replaces it, so the wrapper can note
    // the count at the first CAN and still let the sender answer.
    probe.peer = [inner = probe.peer, consumedAtCan](Line& l, U8 b)
    {
        if (b == XMODEM_CAN && *consumedAtCan == 0) *consumedAtCan = l.consumed;
        inner(l, b);
    };
    // The receiver writes its result into size, so the capacity must be set anew before each run.
    size = 128;
    EXPECT_FALSE(U_XMODEM_bReceive(2, buf, &size, nullptr, nullptr));
    // 131 of the block's 1029 bytes: the abort does not wait for the rest of the block.
    EXPECT_EQ(*consumedAtCan, 3u + 128u);
    g_line = &m_line;
}

TEST_F(Xmodem, SingleEotThenSilenceEndsWithCansAfterTenSeconds)
{
    auto started = std::make_shared<bool>(false);
    m_line.peer = [=](Line& l, U8 b)
    {
        if (b == XMODEM_CRC_REQUEST && !*started)
        {
            *started = true;
            l.Send(Block(XMODEM_SOH, 1, "x"));
        }
        else if (b == XMODEM_ACK)
            l.Send(std::string(1, (char)XMODEM_EOT));
    };
    U8 buf[256];
    S32 size = sizeof buf;
    // The peer sends nothing after the NAK. The missing second EOT still ends in TRUE, as the data
    // had arrived in full.
    EXPECT_TRUE(U_XMODEM_bReceive(2, buf, &size, nullptr, nullptr));
    EXPECT_EQ(size, 128);
    const size_t nak = m_line.tx.rfind((char)XMODEM_NAK);
    ASSERT_NE(nak, std::string::npos);
    EXPECT_EQ(m_line.tx.substr(nak + 1), std::string(8, (char)XMODEM_CAN));
    const TICKS wait = m_line.txTime[nak + 1] - m_line.txTime[nak];
    EXPECT_GE(wait, 10000);
    EXPECT_LE(wait, 10010);
}

TEST_F(Xmodem, ReceiverFailures)
{
    U8 buf[2048];
    S32 size = sizeof buf;
    Calls calls;
    // Silence: 'C' about once a second for two minutes, then FALSE; still the end call.
    EXPECT_FALSE(U_XMODEM_bReceive(2, buf, &size, Calls::Take, &calls));
    EXPECT_GT(m_line.now, 120000);
    // Each unanswered request costs a wait of about a second, which gives some 120 requests in the
    // two minutes.
    EXPECT_NEAR((double)Count(m_line.tx, XMODEM_CRC_REQUEST), 120.0, 2.0);
    EXPECT_EQ(calls.counts, (std::vector<U32>{0}));
    EXPECT_EQ(size, 0);

    // Eleven damaged blocks in a row.
    Line bad;
    g_line = &bad;
    std::string broken = Block(XMODEM_SOH, 1, "y");
    // Index 10 lies in the data, behind the three leading bytes, so number and complement still
    // agree and only the checksum fails.
    broken[10] ^= 1;
    bad.peer = [=](Line& l, U8 b)
    {
        // The size test answers only the first request; after that the damaged block goes out once
        // per NAK.
        if ((b == XMODEM_CRC_REQUEST && l.tx.size() == 1) || b == XMODEM_NAK) l.Send(broken);
    };
    size = sizeof buf;
    EXPECT_FALSE(U_XMODEM_bReceive(2, buf, &size, nullptr, nullptr));
    // The eleventh damaged block still gets its NAK before the eight CANs follow.
    EXPECT_EQ(Count(bad.tx, XMODEM_NAK), 11u);
    EXPECT_EQ(bad.tx.substr(bad.tx.size() - 8), std::string(8, (char)XMODEM_CAN));

    // Silence after a block: a NAK every 5 s, the eleventh followed by the abort sequence.
    Line mute;
    g_line = &mute;
    mute.peer = [](Line& l, U8 b)
    {
        if (b == XMODEM_CRC_REQUEST && l.tx.size() == 1) l.Send(Block(XMODEM_SOH, 1, "z"));
    };
    size = sizeof buf;
    EXPECT_FALSE(U_XMODEM_bReceive(2, buf, &size, nullptr, nullptr));
    EXPECT_EQ(size, 128);
    EXPECT_EQ(mute.tx, std::string("C") + (char)XMODEM_ACK + std::string(11, (char)XMODEM_NAK) +
                           std::string(8, (char)XMODEM_CAN));
    // Index 1 is the ACK and index 12 the eleventh NAK, so eleven waits of 5 s lie between them;
    // the margin takes in the extra millisecond of each expired wait.
    EXPECT_NEAR((double)(mute.txTime[12] - mute.txTime[1]), 11 * 5000.0, 20.0);

    // Nothing to send: EOT, NAK, EOT, ACK; TRUE with 0 bytes.
    Line empty;
    g_line = &empty;
    empty.peer = [](Line& l, U8 b)
    {
        if (b == XMODEM_CRC_REQUEST || b == XMODEM_NAK) l.Send(std::string(1, (char)XMODEM_EOT));
    };
    size = sizeof buf;
    EXPECT_TRUE(U_XMODEM_bReceive(2, buf, &size, nullptr, nullptr));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(empty.tx, std::string("C") + (char)XMODEM_NAK + (char)XMODEM_ACK);

    // Double CAN at the start.
    Line can;
    g_line = &can;
    can.Send(std::string(2, (char)XMODEM_CAN));
    size = sizeof buf;
    EXPECT_FALSE(U_XMODEM_bReceive(2, buf, &size, nullptr, nullptr));
    g_line = &m_line;
}
} // namespace

namespace
{
// The channel queues themselves, without the UART task: the test takes what the receiver
// puts into the transmit queue. Its limits run on the system clock, which stands still here
// and moves only when the test moves it.
TEST(XmodemQueues, HandshakeLimitFollowsTheSystemClock)
{
    FrozenClock frozen;
    // Written by the receiver thread and polled here, hence atomic. The plain result is set before
    // it and read only after the join.
    std::atomic<bool> done{false};
    BOOLEAN result = TRUE;
    std::thread rx(
        [&]
        {
            U8 buf[128];
            S32 size = sizeof buf;
            result = U_XMODEM_bReceive(2, buf, &size, nullptr, nullptr);
            done = true;
        });
    S64 advanced = 0;
    int requests = 0;
    while (!done)
    {
        U8 b;
        // Requests already queued are taken first; the clock moves only when a wait brings no
        // byte.
        if (L_QUEUE_GetWaitTicks(Q_TRANSMIT_UART2, &b, 30) == 0)
        {
            EXPECT_EQ(b, XMODEM_CRC_REQUEST);
            ++requests;
            continue;
        }
        // Just over a second, so that a limit of one second has passed and not merely been
        // reached.
        L_CLOCK_vTestAdvance(1001);
        advanced += 1001;
        // Keeps the loop from running forever; the bound is more than three times the two minutes
        // expected.
        ASSERT_LT(advanced, 400000) << "the receiver never gave up";
    }
    rx.join();
    EXPECT_FALSE(result);
    EXPECT_GT(advanced, 120000);
    // Two are enough to show that the request is repeated; the exact number depends on how the two
    // threads interleave.
    EXPECT_GE(requests, 2);
}
} // namespace
