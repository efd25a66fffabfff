/*
 * Checks block copies, digit conversion, motor steps, ping handles and the fatal error record by
 * calling each service and comparing the returned values or the bytes written. The motor and ping
 * tests act on state kept behind the functions, so the order of the calls inside them matters. The
 * fatal record test reads the log back from the data directory through one helper.
 */
#include "lsvc/dd_util.h"
#include "support/temp_dirs.h"
#include "lsvc/error.h"
#include "system/h_ppi_motor.h"
#include "system/u_ping.h"
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{
TEST(BlockCopy, AlignmentsAndLengths)
{
    alignas(16) U8 src[1100], dst[1100];
    for (int i = 0; i < 1100; ++i)
        src[i] = (U8)(i * 7 + 1);
    // The source stays 16-byte aligned while the start of the destination varies. The farthest
    // byte looked at is 15 + 1000 = 1015, inside the 1100-byte array.
    for (int offset : {0, 1, 3, 8, 15})
        for (int len : {0, 1, 15, 16, 17, 31, 32, 33, 1000})
        {
            memset(dst, 0, sizeof dst);
            EXPECT_EQ(DD_UTIL_Memcpy(dst + offset, src, len), dst + offset);
            EXPECT_EQ(memcmp(dst + offset, src, (size_t)len), 0) << offset << "/" << len;
            EXPECT_EQ(dst[offset + len], 0) << "wrote past the end";
        }
}

TEST(ByteOrderAndDigits, Cases)
{
    EXPECT_EQ(DD_UTIL_EndianSwap(0x11223344u), 0x44332211u);
    EXPECT_EQ(DD_UTIL_XlatCapNumeric('z'), 0);
    EXPECT_EQ(DD_UTIL_XlatCapNumeric('Z'), 35);
    EXPECT_EQ(DD_UTIL_XlatCapNumeric((char)('7' | 0x80)), 7);
    EXPECT_EQ(DD_UTIL_FormCapNumeric(35), 'Z');
    EXPECT_EQ(DD_UTIL_FormCapNumeric(9), '9');
    U16 d[16] = {1, 5, 1}, s[16] = {9, 9, 9};
    Neon_ChromaBlit16(d, s, 3, 1);
    EXPECT_EQ(d[0], 9);
    EXPECT_EQ(d[1], 5);
}

TEST(PpiMotor, StepsWrap)
{
    H_PPI_MOTOR_vInitialize();
    BOOLEAN cw = FALSE;
    EXPECT_EQ(H_PPI_MOTOR_s32Step(-1300, &cw), 1500);
    EXPECT_TRUE(cw);
    H_PPI_MOTOR_vSetSweepArea(200, 400);
    EXPECT_EQ(H_PPI_MOTOR_s32Step(500, &cw), 1300);
    EXPECT_FALSE(cw);
    // With sweeping off the result stays at the 1300 of the call before, and a null direction
    // pointer is accepted.
    H_PPI_MOTOR_vStartSweeping(FALSE);
    EXPECT_EQ(H_PPI_MOTOR_s32Step(10, nullptr), 1300);
    H_PPI_MOTOR_vStartSweeping(TRUE);
}

TEST(PingState, MonitorHandles)
{
    U_PING_vSetServerMonitorHandle(42, 2);
    EXPECT_EQ(U_PING_s32GetSonarIndexFromServerMonitorHandle(42), 2);
    EXPECT_EQ(U_PING_s32GetSonarIndexFromServerMonitorHandle(43), -1);
    EXPECT_EQ(U_PING_beamGetBeamSelected(), 1);
    EXPECT_EQ(U_PING_layeridGetCurrentView(), -2);
}

// A file that cannot be opened gives an empty list, so the callers' size checks fail and stop the
// test.
std::vector<std::string> fatalLog()
{
    std::ifstream f(TempDirs_sData() + "/FATAL.LOG");
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    return lines;
}

TEST(FatalRecord, CreatedThenAppendedAndCut)
{
    // Starting without a file makes the counts exact: a record is two lines, the time and the
    // message.
    unlink((TempDirs_sData() + "/FATAL.LOG").c_str());
    ERROR_error("t.cpp", 12, "first");
    std::vector<std::string> lines = fatalLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 24u); // ctime form
    EXPECT_EQ(lines[1], "error: first in t.cpp at 12");
    ERROR_error("t.cpp", 13, std::string(200, 'x').c_str());
    lines = fatalLog();
    ASSERT_EQ(lines.size(), 4u);
    // The prefix takes 7 of the 127 characters, so at most 120 of the 200 x's remain.
    EXPECT_EQ(lines[3].size(), 127u);
    EXPECT_EQ(lines[3].substr(0, 10), "error: xxx");
    // A directory in its place is moved aside, and the record is not lost.
    const std::string path = TempDirs_sData() + "/FATAL.LOG";
    unlink(path.c_str());
    ASSERT_EQ(0, mkdir(path.c_str(), 0755));
    ERROR_error("t.cpp", 14, "third");
    lines = fatalLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "error: third in t.cpp at 14");
    struct stat st;
    ASSERT_EQ(0, stat((path + ".bad").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    rmdir((path + ".bad").c_str());
}
} // namespace
