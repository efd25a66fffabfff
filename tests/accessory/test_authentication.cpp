// Modular arithmetic with its 64-bit wrap, and the challenge round trip with provisioned
// key sets read from the owner-only key file.
#include "accessory/u_authentication.h"
#include "accessory/u_modularmath.h"
#include "support/temp_dirs.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr U64 P32 = 1ull << 32;

TEST(ModularMath, ExponentiationWrapsLikeThePeers)
{
    EXPECT_EQ(U_MODULARMATH_ullFastModularExponentiate(4, 13, 497), 445u);
    EXPECT_EQ(U_MODULARMATH_ullFastModularExponentiate(12345, 0, 1), 1u);
    EXPECT_EQ(U_MODULARMATH_ullFastModularExponentiate(7, 0, 497), 1u);
    EXPECT_EQ(U_MODULARMATH_ullFastModularExponentiate(P32 + 5, 5, 2 * P32 + 1), 1800u);
    EXPECT_EQ(U_MODULARMATH_ullModularExponentiate(4, 13, 497), 445u);
    EXPECT_EQ(U_MODULARMATH_ullModularExponentiate(4, 0, 497), 1u);
    EXPECT_EQ(U_MODULARMATH_ullModularExponentiate(1000, 3, 7), 6u);
}

TEST(ModularMath, InverseGcdLcm)
{
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(17, 3120), 2753u);
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(5, 3), 2u);
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(0, 7), 0u);
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(6, 9), 8u);
    EXPECT_EQ(U_MODULARMATH_ullGCD(48, 18), 6u);
    EXPECT_EQ(U_MODULARMATH_ullGCD(18, 48), 6u);
    EXPECT_EQ(U_MODULARMATH_ullGCD(7, 7), 7u);
    EXPECT_EQ(U_MODULARMATH_ullLCM(4, 6), 12u);
    EXPECT_EQ(U_MODULARMATH_ullLCM(1ull << 40, 1ull << 30), 0u);
    // Zero arguments no longer divide by zero.
    EXPECT_EQ(U_MODULARMATH_ullGCD(9, 0), 9u);
    EXPECT_EQ(U_MODULARMATH_ullGCD(0, 9), 9u);
    EXPECT_EQ(U_MODULARMATH_ullLCM(0, 9), 0u);
    EXPECT_EQ(U_MODULARMATH_ullLCM(9, 0), 0u);
}

// Test key sets: set 0 the textbook 61 x 53, set 3 two primes just below 2^16.
void WriteKeys(mode_t mode)
{
    const U64 n3 = 65521ull * 65519ull, phi3 = 65520ull * 65518ull;
    const U64 d3 = U_MODULARMATH_ullModuloInverse(65537, (S64)phi3);
    std::string path = TempDirs_sData() + "/auth_keys.txt";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "# test sets\n0 17 3233 2753\n3 65537 %llu %llu\nbad line\n", (unsigned long long)n3,
            (unsigned long long)d3);
    fclose(f);
    chmod(path.c_str(), mode);
    U_AUTHENTICATION_vForgetKeys();
}

TEST(Authentication, ChallengeRoundTripsWithProvisionedSets)
{
    WriteKeys(0600);
    for (int key : {0, 3})
    {
        SCOPED_TRACE(key);
        U64* plain = U_AUTHENTICATION_ullGetRandomPlaintext(key, 16);
        ASSERT_NE(plain, nullptr);
        U64* cipher = U_AUTHENTICATION_ullConvertToCiphertext(key, 16, plain);
        U64* back = U_AUTHENTICATION_ullConvertToPlaintext(key, 16, cipher);
        ASSERT_NE(cipher, nullptr);
        ASSERT_NE(back, nullptr);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(back[i], plain[i]);
        free(plain);
        free(cipher);
        free(back);
    }
    // Two draws at once differ (the old time seed made them equal).
    U64* a = U_AUTHENTICATION_ullGetRandomPlaintext(3, 8);
    U64* b = U_AUTHENTICATION_ullGetRandomPlaintext(3, 8);
    int same = 0;
    for (int i = 0; i < 8; ++i)
        same += a[i] == b[i];
    EXPECT_LT(same, 8);
    free(a);
    free(b);
    // Sets not provisioned, bad indices and empty sizes give no array.
    U64 one = 5;
    EXPECT_EQ(U_AUTHENTICATION_ullGetRandomPlaintext(1, 4), nullptr);
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToCiphertext(10, 1, &one), nullptr);
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToPlaintext(-1, 1, &one), nullptr);
    EXPECT_EQ(U_AUTHENTICATION_ullGetRandomPlaintext(0, 0), nullptr);
}

TEST(Authentication, NoKeyFileNoConversions)
{
    (void)remove((TempDirs_sData() + "/auth_keys.txt").c_str());
    U_AUTHENTICATION_vForgetKeys();
    U64 one = 5;
    EXPECT_EQ(U_AUTHENTICATION_ullGetRandomPlaintext(0, 4), nullptr);
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToCiphertext(0, 1, &one), nullptr);
}

TEST(Authentication, KeyFileReadableByOthersIsRefused)
{
    WriteKeys(0644);
    U64 one = 5;
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToPlaintext(0, 1, &one), nullptr);
}
// The textbook set's known answers, the skipped line named by its number, and draws below
// the modulus even with a stale EINTR left by an earlier call.
TEST(Authentication, KnownAnswersSkippedLinesAndStaleErrno)
{
    testing::internal::CaptureStdout();
    WriteKeys(0600);
    const U64 m[2] = {65, 2790};
    U64* c = U_AUTHENTICATION_ullConvertToCiphertext(0, 2, m);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c[0], 2790u);
    U64* p = U_AUTHENTICATION_ullConvertToPlaintext(0, 1, m + 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 65u);
    free(c);
    free(p);
    // "bad line" is the fourth; the comment and the good sets are not reported.
    EXPECT_NE(out.find("auth: key file line 4 unreadable, skipped"), std::string::npos) << out;
    EXPECT_EQ(out.find("unreadable"), out.rfind("unreadable")) << out;

    errno = EINTR;
    U64* r = U_AUTHENTICATION_ullGetRandomPlaintext(0, 64);
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_LT(r[i], 3233u) << i;
    free(r);
}
} // namespace
