// The anchor protocol through a loopback outlet: requests are composed to text as a link
// would send them, the peer's answers are parsed and executed, callbacks are recorded.
#include "accessory/u_authentication.h"
#include "accessory/u_bluetooth_valto.h"
#include "support/temp_dirs.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// --- The loopback outlet and the recorded callbacks ---------------------------------------

std::vector<std::string> s_sent; // composed texts, in order
// What the outlet answers. A request hands this value back to its caller.
int s_nOutletResult = 0;

// Composes during the call, so the text shows the message as it was when sent. A failed
// composition leaves a marker, which keeps the count of sent messages right and makes a comparison
// of the text fail visibly.
int prvOutlet(valtoMessage* m, void*)
{
    char buf[4096];
    const int n = U_BLUETOOTH_VALTO_nComposeValtoMessage(m, reinterpret_cast<U8*>(buf), sizeof buf);
    // The length comes from the composer, so the text does not depend on a terminator in the
    // buffer.
    s_sent.push_back(n < 0 ? std::string("<compose failed>") : std::string(buf, (size_t)n));
    return s_nOutletResult;
}

// One record type for the five kinds of callback, so that a test can check their order and number
// in a single list.
struct Call
{
    std::string kind;
    U32 id;
    valtoMsgType type;
    valtoMethod method;
    valtoResultCode result;
    // The numbers particular to the kind: the mode; left and right depth; for a device the highest
    // address byte, peer type, version, battery, connected and designation; or the challenge data.
    // A plain result has none.
    std::vector<long long> values;
    std::string text; // device name and serial number
};
std::vector<Call> s_calls;
// Differs from the 0 and -1 that the protocol code returns itself, so a 42 from Deliver proves
// that a callback ran and that its result was passed up.
constexpr int CALLBACK_RESULT = 42;

// The parameters that the callbacks share. The names id, t, m and r are used in their bodies, so
// the macro is undefined right after the last one.
#define HEAD valtoAddress *, U32 id, valtoMsgType t, valtoMethod m, valtoResultCode r
int prvOnResult(HEAD, void*)
{
    s_calls.push_back({"result", id, t, m, r, {}, ""});
    return CALLBACK_RESULT;
}
int prvOnMode(HEAD, valtoModeType mode, void*)
{
    s_calls.push_back({"mode", id, t, m, r, {mode}, ""});
    return CALLBACK_RESULT;
}
int prvOnDepth(HEAD, int l, int rr, void*)
{
    s_calls.push_back({"depth", id, t, m, r, {l, rr}, ""});
    return CALLBACK_RESULT;
}
// The address may be null, as it is on a time-out, and is then recorded as -1. The name and serial
// number have to be real strings, since both go into a std::string.
int prvOnDeviceInfo(HEAD, BD_ADDR_t* mac, valtoPeerType peer, char* name, char* sn, int version, int battery,
                    BOOLEAN connected, valtoDesignationType d, void*)
{
    s_calls.push_back({"device",
                       id,
                       t,
                       m,
                       r,
                       {mac ? mac->BD_ADDR5 : -1, peer, version, battery, connected, d},
                       std::string(name) + "/" + sn});
    return CALLBACK_RESULT;
}
int prvOnAuth(HEAD, U64 data, void*)
{
    s_calls.push_back({"auth", id, t, m, r, {(long long)data}, ""});
    return CALLBACK_RESULT;
}
#undef HEAD

// The trailing 1 is the channel, which is part of the peer's identity along with the address.
const valtoAddress PEER = {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 1};

class Valto : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The reset comes before anything else, so message ids start again at 1001 and no request
        // of an earlier test is pending. The tests write these ids out and rely on both.
        U_BLUETOOTH_VALTO_vReset();
        (void)U_BLUETOOTH_VALTO_nSetValtoControlMsgCallback(prvOutlet, nullptr);
        s_sent.clear();
        s_calls.clear();
        s_nOutletResult = 0;
    }
};

// --- Text helpers --------------------------------------------------------------------------

int Parse(const std::string& text, valtoMessage* m, const valtoAddress& from = PEER)
{
    // The length includes the terminating zero, as a link might deliver it.
    // OnlyTheGivenBytesAreRead covers lengths without one.
    return U_BLUETOOTH_VALTO_nParseValtoMessage(&from, reinterpret_cast<const U8*>(text.c_str()),
                                                (int)text.size() + 1, m);
}

// A peer's message: parsed (it must be valid) and executed; the handler's result.
int Deliver(const std::string& text, const valtoAddress& from = PEER)
{
    valtoMessage m;
    EXPECT_EQ(Parse(text, &m, from), 0) << text;
    // The sender was stored in the message by the parser, so the choice of from decides whose
    // answer this is taken to be.
    return U_BLUETOOTH_VALTO_nExecuteValtoMessage(&m);
}

// Builds a compact message. A null result or member leaves that part out, which is how a negative
// acknowledgement gets neither. The params go in unquoted and have to be JSON already: an object,
// or the word null.
std::string Msg(const char* type, unsigned id, const char* method, const char* result, const char* member,
                const std::string& params)
{
    std::string s = "{\"apiver\":1,\"id\":" + std::to_string(id) + ",\"type\":\"" + type +
                    "\",\"method\":\"" + method + "\"";
    if (result) s += std::string(",\"result\":\"") + result + "\"";
    if (member) s += std::string(",\"") + member + "\":" + params;
    return s + "}";
}
// The default output is the JSON word null, for answers that report a result without parameters.
std::string Rsp(unsigned id, const char* method, const char* result, const std::string& output = "null")
{
    return Msg("valtoMsgRsp", id, method, result, "output", output);
}
std::string Notify(unsigned id, const char* method, const std::string& params)
{
    return Msg("valtoMsgNotify", id, method, nullptr, "notify", params);
}
std::string Nak(unsigned id, const char* method)
{
    return Msg("valtoMsgNak", id, method, nullptr, nullptr, "");
}

// True when jq reads the text as one JSON document.
bool JqAccepts(const std::string& text)
{
    const std::string path = TempDirs_sData() + "/jq_input.json";
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    fwrite(text.data(), 1, text.size(), f);
    // Closed before jq starts, since the text may otherwise still sit in the stream's buffer.
    fclose(f);
    // With -e the exit status also depends on the value: a document that is just null or false
    // fails, which does not matter for the objects written here. A machine without jq gives false
    // as well.
    const std::string cmd = "jq -e . '" + path + "' > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

void Tick(int n)
{
    for (int i = 0; i < n; ++i)
        U_BLUETOOTH_VALTO_vTimerTick();
}

// --- Requests and their answers ------------------------------------------------------------

TEST_F(Valto, RequestsComposeTheWireTextsFromId1001)
{
    // An unusual value shows that the request returns the outlet's own result and not a fixed 0.
    s_nOutletResult = 5;
    valtoAddress peer = PEER;
    EXPECT_EQ(U_BLUETOOTH_VALTO_nGetValtoMode(&peer, prvOnMode, nullptr), 5);
    EXPECT_EQ(U_BLUETOOTH_VALTO_nDeployValto(&peer, valtoTargetAll, prvOnResult, nullptr), 5);
    ASSERT_EQ(s_sent.size(), 2u);
    // The whole text is compared, so the order of members, the three-space indentation and the
    // closing line feed are fixed too. A request without parameters writes its input as null.
    EXPECT_EQ(s_sent[0],
              "{\n   \"apiver\" : 1,\n   \"id\" : 1001,\n   \"type\" : \"valtoMsgCmd\",\n   \"method\" : "
              "\"getValtoMode\",\n   \"input\" : null\n}\n");
    EXPECT_EQ(s_sent[1],
              "{\n   \"apiver\" : 1,\n   \"id\" : 1002,\n   \"type\" : \"valtoMsgCmd\",\n   \"method\" : "
              "\"deployValto\",\n   \"input\" : {\n      \"target\" : \"valtoTargetAll\"\n   }\n}\n");
    for (const std::string& t : s_sent)
        EXPECT_TRUE(JqAccepts(t)) << t;
    // The composed commands read back as what was sent.
    valtoMessage m;
    ASSERT_EQ(Parse(s_sent[1], &m), 0);
    EXPECT_EQ(m.eMsgType, valtoMsgCmd);
    EXPECT_EQ(m.u32MsgId, 1002u);
    // Compared for equality and not by a bit test, so a parameter that was not sent would show up
    // as well.
    EXPECT_EQ(m.sValtoParams.eValtoParamMask, valtoParamMaskTarget);
    EXPECT_EQ(m.sValtoParams.eTarget, valtoTargetAll);
    // The documented response to setValtoMode parses.
    const std::string rsp =
        "{\n   \"apiver\" : 1,\n   \"id\" : 1003,\n   \"type\" : \"valtoMsgRsp\",\n   "
        "\"method\" : \"setValtoMode\",\n   \"result\" : \"valtoResultSuccess\",\n   \"output\" : "
        "null\n}\n";
    ASSERT_EQ(Parse(rsp, &m), 0);
    EXPECT_EQ(m.eValtoMethod, valtoMethodSetValtoMode);
    EXPECT_EQ(m.eValtoResult, valtoResultSuccess);
    // Without an outlet a request gives -1.
    (void)U_BLUETOOTH_VALTO_nSetValtoControlMsgCallback(nullptr, nullptr);
    EXPECT_EQ(U_BLUETOOTH_VALTO_nCycleValtoLeds(&peer, prvOnResult, nullptr), -1);
}

// A one-time request occupies an entry found again by peer and message id. The first answer uses
// the entry up, so a repeated one finds nothing and gives -1.
TEST_F(Valto, AnOneTimeAnswerIsTakenOnceAndALostOneTimesOutOnce)
{
    valtoAddress peer = PEER;
    ASSERT_EQ(U_BLUETOOTH_VALTO_nGetValtoMode(&peer, prvOnMode, nullptr), 0);
    const std::string answer =
        Rsp(1001, "getValtoMode", "valtoResultSuccess", "{\"mode\":\"valtoModeRoughWater\"}");
    EXPECT_EQ(Deliver(answer), CALLBACK_RESULT);
    EXPECT_EQ(Deliver(answer), -1);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].kind, "mode");
    EXPECT_EQ(s_calls[0].values, std::vector<long long>{valtoModeRoughWater});

    // No answer: one time-out on the 20th tick, then nothing; a late answer is still taken.
    s_calls.clear();
    ASSERT_EQ(U_BLUETOOTH_VALTO_nGetValtoMode(&peer, prvOnMode, nullptr), 0);
    // One tick short of the limit nothing may be reported; the next tick is the 20th.
    Tick(19);
    EXPECT_TRUE(s_calls.empty());
    Tick(1);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].type, valtoMsgRsp);
    EXPECT_EQ(s_calls[0].result, valtoResultTimeout);
    // A time-out has no mode to report, so the callback gets -1 along with the time-out result,
    // dressed as a response.
    EXPECT_EQ(s_calls[0].values, std::vector<long long>{-1});
    Tick(100);
    EXPECT_EQ(s_calls.size(), 1u);
    // The request that timed out keeps its entry, so id 1002 still finds its callback. The
    // time-out and this answer make two calls.
    EXPECT_EQ(Deliver(Rsp(1002, "getValtoMode", "valtoResultSuccess", "{\"mode\":\"valtoModeStandard\"}")),
              CALLBACK_RESULT);
    EXPECT_EQ(s_calls.size(), 2u);

    // The same address on another channel is another peer.
    ASSERT_EQ(U_BLUETOOTH_VALTO_nGetValtoMode(&peer, prvOnMode, nullptr), 0);
    valtoAddress other = PEER;
    other.nChannel = 2;
    // The id 1003 is right and still pending, yet the answer gives -1 because the channel differs.
    // Matching by id alone would pass one peer's answer to another's request.
    EXPECT_EQ(
        Deliver(Rsp(1003, "getValtoMode", "valtoResultSuccess", "{\"mode\":\"valtoModeStandard\"}"), other),
        -1);
    EXPECT_EQ(s_calls.size(), 2u);
}

// A subscription outlives its first answer: the response and the notifications after it carry the
// same id, 1001, and reach the same callback.
TEST_F(Valto, NotificationsReachTheSubscriptionWithoutTimeOut)
{
    valtoAddress peer = PEER;
    ASSERT_EQ(U_BLUETOOTH_VALTO_nNotifyValtoDepth(&peer, TRUE, prvOnDepth, nullptr), 0);
    EXPECT_NE(s_sent.at(0).find("\"enable\" : true"), std::string::npos);
    EXPECT_EQ(
        Deliver(Rsp(1001, "notifyValtoDepth", "valtoResultSuccess", "{\"leftDepth\":3,\"rightDepth\":4}")),
        CALLBACK_RESULT);
    // The members come in the opposite order to the response, yet the callback still gets left
    // before right.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Deliver(Notify(1001, "notifyValtoDepth",
                                 "{\"rightDepth\":-7,\"leftDepth\":" + std::to_string(i) + "}")),
                  CALLBACK_RESULT);
    // Ten times the life of a one-time request; a time-out would add a seventh call to the one
    // response and five notifications.
    Tick(200);
    ASSERT_EQ(s_calls.size(), 6u);
    // Starts after the response. Call i belongs to notification i - 1, whose left depth was i - 1.
    for (size_t i = 1; i < s_calls.size(); ++i)
    {
        EXPECT_EQ(s_calls[i].type, valtoMsgNotify);
        // A notification carries no result on the wire; the callback sees success.
        EXPECT_EQ(s_calls[i].result, valtoResultSuccess);
        EXPECT_EQ(s_calls[i].values, (std::vector<long long>{(long long)i - 1, -7}));
    }
}

TEST_F(Valto, DeviceInfoAnswersUntilNoMoreDevices)
{
    valtoAddress peer = PEER;
    ASSERT_EQ(U_BLUETOOTH_VALTO_nGetDeviceInfo(&peer, prvOnDeviceInfo, nullptr), 0);
    const std::string rec = "{\"designation\":\"valtoDesignationLeft\",\"macAddress\":\"0A:1B:2C:3D:4E:5F\","
                            "\"peerType\":\"valtoPeerTypeValto\",\"deviceName\":\"Bow\",\"version\":1002,"
                            "\"connected\":true,\"battery\":80,\"serialNumber\":\"SN1\"}";
    // One request brings several answers. Success keeps the entry open for the next device, and
    // the third result closes it, although it still delivers a record of its own.
    for (const char* r : {"valtoResultSuccess", "valtoResultSuccess", "valtoResultNoMoreDevices"})
    {
        // Three rounds make 57 ticks, so without the renewal the second round would already have
        // run into the time-out.
        Tick(19); // each answer renews the 20 ticks
        EXPECT_EQ(Deliver(Rsp(1001, "getDeviceInfo", r, rec)), CALLBACK_RESULT);
    }
    EXPECT_EQ(Deliver(Rsp(1001, "getDeviceInfo", "valtoResultSuccess", rec)), -1);
    ASSERT_EQ(s_calls.size(), 3u);
    // 0x0A is the first pair of the address text, held in BD_ADDR5. The closing 0 is the left
    // designation.
    EXPECT_EQ(s_calls[0].values, (std::vector<long long>{0x0A, valtoPeerTypeValto, 1002, 80, TRUE, 0}));
    EXPECT_EQ(s_calls[0].text, "Bow/SN1");
    EXPECT_EQ(s_calls[2].result, valtoResultNoMoreDevices);

    // Unanswered, it times out with the empty record and no address.
    s_calls.clear();
    ASSERT_EQ(U_BLUETOOTH_VALTO_nGetDeviceInfo(&peer, prvOnDeviceInfo, nullptr), 0);
    Tick(20);
    ASSERT_EQ(s_calls.size(), 1u);
    // In order: no address, no peer type, version 0, battery 0, not connected, no designation.
    // Name and serial number are empty strings, which leaves the bare slash below.
    EXPECT_EQ(s_calls[0].values, (std::vector<long long>{-1, -1, 0, 0, FALSE, -1}));
    EXPECT_EQ(s_calls[0].text, "/");
}

TEST_F(Valto, NaksReachTheResultCallbackButNotTheChallenge)
{
    valtoAddress peer = PEER;
    // The two requests take the ids 1001 and 1002, which the acknowledgements below refer to.
    ASSERT_EQ(U_BLUETOOTH_VALTO_nDeployValto(&peer, valtoTargetLeft, prvOnResult, nullptr), 0);
    ASSERT_EQ(U_BLUETOOTH_VALTO_nSendAuthenticationCommand(&peer, prvOnAuth, 3, 99, nullptr), 0);
    EXPECT_EQ(Deliver(Nak(1001, "deployValto")), CALLBACK_RESULT);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].type, valtoMsgNak);
    // The acknowledgement names no result in its text; parsing supplies this one, so the callback
    // can tell it from an answer.
    EXPECT_EQ(s_calls[0].result, valtoResultInvalidHeader);
    // The 0 means accepted without a callback. The entry stays, which is why the real answer below
    // still finds it. An unmatched acknowledgement gives 0 too, whereas an unmatched response
    // gives -1.
    EXPECT_EQ(Deliver(Nak(1002, "authChallenge")), 0);
    EXPECT_EQ(Deliver(Nak(1001, "deployValto")), 0); // the entry is gone
    EXPECT_EQ(s_calls.size(), 1u);
    // The challenge's own answer still arrives.
    EXPECT_EQ(Deliver(Rsp(1002, "authChallenge", "valtoResultSuccess", "{\"data\":12345}")), CALLBACK_RESULT);
    EXPECT_EQ(s_calls.back().values, std::vector<long long>{12345});
}

TEST_F(Valto, AFullTableRefusesTheRequestUntilAnEntryExpires)
{
    valtoAddress peer = PEER;
    // 32 requests fill the table. None is answered, so their entries all stay occupied.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(U_BLUETOOTH_VALTO_nDeployValto(&peer, valtoTargetLeft, prvOnResult, nullptr), 0) << i;
    // The 33rd would reach nobody: refused, not sent.
    EXPECT_EQ(U_BLUETOOTH_VALTO_nDeployValto(&peer, valtoTargetLeft, prvOnResult, nullptr), -1);
    EXPECT_EQ(s_sent.size(), 32u);
    // Once they have timed out, their slots serve new requests.
    Tick(20);
    // Each of the 32 requests is reported once, and the refused one is not among them.
    EXPECT_EQ(s_calls.size(), 32u);
    EXPECT_EQ(U_BLUETOOTH_VALTO_nDeployValto(&peer, valtoTargetLeft, prvOnResult, nullptr), 0);
    EXPECT_EQ(s_sent.size(), 33u);
    // The first 32 requests took 1001 to 1032. The refused one used up 1033 although it was not
    // sent, so this one has 1034.
    EXPECT_EQ(Deliver(Rsp(1034, "deployValto", "valtoResultSuccess")), CALLBACK_RESULT);
}

TEST_F(Valto, TheUnitAnswersDeviceInfoAndChallenges)
{
    // BD_ADDR0 comes first in the structure, so these bytes are written on the wire as
    // 00:11:22:33:44:55.
    const BD_ADDR_t own = {0x55, 0x44, 0x33, 0x22, 0x11, 0x00};
    ASSERT_EQ(U_BLUETOOTH_VALTO_nSetDeviceInfo(&own, valtoPeerTypeTavix, "Tavix \"7\"", "12345678901", 1900),
              0);
    // A name of 33 characters is one too many. The refusal leaves the record set above in place,
    // as the answer below shows.
    EXPECT_EQ(U_BLUETOOTH_VALTO_nSetDeviceInfo(&own, valtoPeerTypeTavix, std::string(33, 'n').c_str(), "", 1),
              -1);
    EXPECT_EQ(Deliver(Msg("valtoMsgCmd", 7, "getDeviceInfo", nullptr, "input", "null")), 0);
    ASSERT_EQ(s_sent.size(), 1u);
    EXPECT_TRUE(JqAccepts(s_sent[0])) << s_sent[0];
    valtoMessage m;
    ASSERT_EQ(Parse(s_sent[0], &m), 0) << s_sent[0];
    // The answer repeats the id of the command, which is how the asking side finds its request.
    // The unit has a single record to give, so the first answer is already marked as the last.
    EXPECT_EQ(m.u32MsgId, 7u);
    EXPECT_EQ(m.eValtoResult, valtoResultNoMoreDevices);
    // The quotes in the name pass through escaping and back unchanged.
    EXPECT_STREQ(m.sValtoParams.cDeviceName, "Tavix \"7\"");
    EXPECT_EQ(m.sValtoParams.nVersion, 1900);
    EXPECT_NE(s_sent[0].find("\"macAddress\" : \"00:11:22:33:44:55\""), std::string::npos);

    // Challenges: key 0 is provisioned (61 x 53, e 17, d 2753); 4 is not; 10 names no set.
    const std::string keys = TempDirs_sData() + "/auth_keys.txt";
    FILE* f = fopen(keys.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A line holds the key number, the public exponent, the modulus and the private exponent. With
    // these small numbers the result can be checked by hand: 65^17 mod 3233 = 2790, and 2790^2753
    // mod 3233 = 65.
    fputs("0 17 3233 2753\n", f);
    fclose(f);
    chmod(keys.c_str(), 0600);
    // Called once the file is in place, so that keys remembered from before do not decide the
    // answers.
    U_AUTHENTICATION_vForgetKeys();
    const struct
    {
        int key;
        const char* result;
        const char* data; // expected output member, or null for none
    } cases[] = {
        {0, "valtoResultSuccess", "\"data\" : 65\n"}, // 65^17 mod 3233 = 2790
        {4, "valtoResultFailure", nullptr},
        {10, "valtoResultInvalidParameter", nullptr},
        {-1, "valtoResultInvalidParameter", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Cleared for each case, so s_sent[0] is the answer to this command.
        s_sent.clear();
        const std::string cmd = Msg("valtoMsgCmd", 9, "authChallenge", nullptr, "input",
                                    "{\"encryptionKey\":" + std::to_string(c.key) + ",\"data\":2790}");
        // The 0 says that an answer went out. Whether the challenge succeeded is told by the
        // result inside it, so refused keys give 0 here as well.
        EXPECT_EQ(Deliver(cmd), 0);
        ASSERT_EQ(s_sent.size(), 1u);
        EXPECT_NE(s_sent[0].find(c.result), std::string::npos) << s_sent[0];
        if (c.data)
            EXPECT_NE(s_sent[0].find(c.data), std::string::npos) << s_sent[0];
        else
            EXPECT_NE(s_sent[0].find("\"output\" : null"), std::string::npos) << s_sent[0];
        ASSERT_EQ(Parse(s_sent[0], &m), 0);
    }
    (void)remove(keys.c_str());
    // The file is gone; key 0 must not linger for tests that run later.
    U_AUTHENTICATION_vForgetKeys();
    // Anchor commands are not carried out.
    EXPECT_EQ(
        Deliver(Msg("valtoMsgCmd", 8, "deployValto", nullptr, "input", "{\"target\":\"valtoTargetAll\"}")),
        -1);
}

// --- Finding, reading and writing ---------------------------------------------------------

TEST(ValtoWire, FindingAMessageInReceivedBytes)
{
    // start is the offset of the first opening brace and size the length up to its matching brace.
    // In the first case that is 2 and 13, the length of {"a":{"b":1}}. An unfinished message
    // reports where it begins with size 0; without any brace both are 0.
    const struct
    {
        std::string bytes;
        BOOLEAN complete;
        int start, size;
    } cases[] = {
        {"xx{\"a\":{\"b\":1}}yy", TRUE, 2, 13},
        {"ab{\"a\":{\"b\":1}", FALSE, 2, 0},
        {"no braces here", FALSE, 0, 0},
        {"", FALSE, 0, 0},
        {"{\"n\":\"}{\\\"}\"}tail", TRUE, 0, 13}, // braces and an escaped quote inside a string
        {"\"x{}", TRUE, 2, 2},                    // a quote before the start is noise
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        // Values that no case expects, so an output left unwritten would be noticed, also when the
        // search fails.
        int start = -5, size = -5;
        EXPECT_EQ(U_BLUETOOTH_VALTO_bCompleteValtoMessage(reinterpret_cast<const U8*>(c.bytes.data()),
                                                          (int)c.bytes.size(), &start, &size),
                  c.complete);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(size, c.size);
    }
}

TEST(ValtoWire, ReadingRefusesWhatTheTypeOrMethodDoesNotTake)
{
    // Ends in a comma so that further members can follow directly. The case that puts these two
    // last cuts the comma off again.
    const std::string ok = "\"apiver\":1,\"id\":5,";
    // The rules behind the table: members may come in any order, a response needs a result and a
    // command must not have one, and apiver has to be the number 1. Parameters may be null, but an
    // object has to hold exactly what the method takes, so an empty one, a surplus member or an
    // unlisted name is refused.
    const struct
    {
        std::string text;
        // 0 when the message is taken, -1 when it is refused.
        int rc;
    } cases[] = {
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"setValtoMode\",\"result\":\"valtoResultSuccess\","
             "\"output\":null}",
         0},
        {"{\"method\":\"setValtoMode\",\"output\":null,\"result\":\"valtoResultSuccess\",\"type\":"
         "\"valtoMsgRsp\"," +
             ok.substr(0, ok.size() - 1) + "}",
         0},
        {"{" + ok + "\"type\":\"valtoMsgRsp\",\"method\":\"setValtoMode\",\"output\":null}",
         -1}, // 79, no result
        {"{" + ok +
             "\"type\":\"valtoMsgCmd\",\"method\":\"setValtoMode\",\"result\":\"valtoResultSuccess\","
             "\"input\":{\"mode\":\"valtoModeStandard\"}}",
         -1}, // 63
        {"{\"apiver\":2,\"id\":5,\"type\":\"valtoMsgNak\",\"method\":\"deployValto\"}", -1},
        {"{\"apiver\":\"1\",\"id\":5,\"type\":\"valtoMsgNak\",\"method\":\"deployValto\"}", -1},
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"getValtoMode\",\"result\":\"valtoResultSuccess\","
             "\"output\":{}}",
         -1},
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"getValtoMode\",\"result\":\"valtoResultSuccess\","
             "\"output\":null}",
         0},
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"getValtoMode\",\"result\":\"valtoResultSuccess\","
             "\"output\":{\"mode\":\"valtoModeUnknown\"}}",
         -1},
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"getValtoMode\",\"result\":\"valtoResultSuccess\","
             "\"output\":{\"mode\":\"valtoModeStandard\",\"target\":\"valtoTargetAll\"}}",
         -1},
        {"{" + ok +
             "\"type\":\"valtoMsgNotify\",\"method\":\"deployValto\",\"notify\":{\"target\":"
             "\"valtoTargetAll\"}}",
         -1},
        {"{" + ok + "\"type\":\"valtoMsgNotify\",\"method\":\"deployValto\",\"notify\":null}", 0},
        {"{" + ok + "\"type\":\"valtoMsgCmd\",\"method\":\"noSuchMethod\",\"input\":null}", -1},
        {"{" + ok + "\"type\":\"valtoMsgCmd\",\"method\":\"getValtoMode\",\"input\":null,\"extra\":1}", -1},
        {"[1,2,3,4]", -1},
        {"{\"apiver\":1,\"id\":5,\"type\":\"valtoMsgCmd\"}", -1},
        // A header given twice counts the later value.
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"getValtoMode\",\"result\":\"valtoResultSuccess\","
             "\"output\":{\"mode\":\"valtoModeStandard\"},\"output\":null}",
         0},
        // Texts: 32 and 16 characters fit, one more does not.
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"queryPort\",\"result\":\"valtoResultSuccess\",\"output\":"
             "{\"designation\":\"valtoDesignationLeft\",\"macAddress\":\"00:00:00:00:00:01\",\"peerType\":"
             "\"valtoPeerTypeValto\",\"deviceName\":\"" +
             std::string(32, 'd') + "\",\"version\":1,\"connected\":false,\"battery\":1,\"serialNumber\":\"" +
             std::string(16, 's') + "\"}}",
         0},
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"queryPort\",\"result\":\"valtoResultSuccess\",\"output\":"
             "{\"designation\":\"valtoDesignationLeft\",\"macAddress\":\"00:00:00:00:00:01\",\"peerType\":"
             "\"valtoPeerTypeValto\",\"deviceName\":\"" +
             std::string(33, 'd') +
             "\",\"version\":1,\"connected\":false,\"battery\":1,\"serialNumber\":\"s\"}}",
         -1},
        {"{" + ok +
             "\"type\":\"valtoMsgRsp\",\"method\":\"queryPort\",\"result\":\"valtoResultSuccess\",\"output\":"
             "{\"designation\":\"valtoDesignationLeft\",\"macAddress\":\"00:00:00:00:00:01\",\"peerType\":"
             "\"valtoPeerTypeValto\",\"deviceName\":\"d\",\"version\":1,\"connected\":false,\"battery\":1,"
             "\"serialNumber\":\"" +
             std::string(17, 's') + "\"}}",
         -1},
        {"{" + ok + "\"type\":\"valtoMsgCmd\",\"method\":\"forgetDevice\",\"input\":{\"macAddress\":\"\"}}",
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        valtoMessage m;
        EXPECT_EQ(Parse(c.text, &m), c.rc);
    }
}

TEST(ValtoWire, NakAndNotificationRecords)
{
    valtoMessage m;
    // A negative acknowledgement consists of the header alone, so the checks below show what the
    // parser fills in itself: the result, an empty parameter mask with cleared parameters, the
    // peer type and the sender's address.
    ASSERT_EQ(Parse("{\"apiver\":1,\"id\":77,\"type\":\"valtoMsgNak\",\"method\":\"deployValto\"}", &m), 0);
    EXPECT_EQ(m.eValtoResult, valtoResultInvalidHeader);
    EXPECT_EQ(m.sValtoParams.eValtoParamMask, valtoParamMaskNone);
    EXPECT_EQ(m.sValtoParams.eTarget, 0);
    EXPECT_EQ(m.eValtoPeerType, valtoPeerTypeValto);
    // A copy of the address passed to the parser, which the text does not contain.
    EXPECT_EQ(memcmp(&m.sValtoAddress, &PEER, sizeof PEER), 0);
    // A notification of a method without notifications reaches the error handler.
    ASSERT_EQ(
        Parse(
            "{\"apiver\":1,\"id\":5,\"type\":\"valtoMsgNotify\",\"method\":\"deployValto\",\"notify\":null}",
            &m),
        0);
    // The error handler reports on standard output, so the capture has to be running before the
    // message is executed.
    testing::internal::CaptureStdout();
    EXPECT_EQ(U_BLUETOOTH_VALTO_nExecuteValtoMessage(&m), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "U_BLUETOOTH_VALTO_nHandleError: msgid = 5, type = 2, method = 3"),
              std::string::npos);
    // Records outside the tables are not dispatched.
    m.eValtoMethod = valtoMethodCount;
    EXPECT_EQ(U_BLUETOOTH_VALTO_nExecuteValtoMessage(&m), -1);
    // Made valid again, so that the next refusal can be due to the type alone.
    m.eValtoMethod = valtoMethodDeployValto;
    m.eMsgType = (valtoMsgType)4;
    EXPECT_EQ(U_BLUETOOTH_VALTO_nExecuteValtoMessage(&m), -1);
}

TEST(ValtoWire, MacAddressText)
{
    const std::string head = "{\"apiver\":1,\"id\":5,\"type\":\"valtoMsgCmd\",\"method\":\"forgetDevice\","
                             "\"input\":{\"macAddress\":\"";
    valtoMessage m;
    ASSERT_EQ(Parse(head + "0A:1B:2C:3D:4E:5F\"}}", &m), 0);
    const BD_ADDR_t& a = m.sValtoParams.tBdMacAddress;
    // The text runs from the highest byte to the lowest: its first pair lands in BD_ADDR5, its
    // last in BD_ADDR0.
    EXPECT_EQ((int)a.BD_ADDR5, 0x0A);
    EXPECT_EQ((int)a.BD_ADDR4, 0x1B);
    EXPECT_EQ((int)a.BD_ADDR3, 0x2C);
    EXPECT_EQ((int)a.BD_ADDR2, 0x3D);
    EXPECT_EQ((int)a.BD_ADDR1, 0x4E);
    EXPECT_EQ((int)a.BD_ADDR0, 0x5F);
    EXPECT_EQ(Parse(head + "0A:1B:2C\"}}", &m), -1);
    const BD_ADDR_t zero = {};
    // A refused address is cleared, so the three pairs that could be read do not remain as half an
    // address.
    EXPECT_EQ(memcmp(&m.sValtoParams.tBdMacAddress, &zero, sizeof zero), 0);
    EXPECT_EQ(Parse(head + "0A:1B:2C:3D:4E:\"}}", &m), -1); // the stopping character is the last one
    // Reading is lenient otherwise: another separator, single digits and text after the sixth
    // number are all accepted.
    ASSERT_EQ(Parse(head + "1-2-3-4-5-6 and more\"}}", &m), 0);
    EXPECT_EQ((int)m.sValtoParams.tBdMacAddress.BD_ADDR0, 6);
}

TEST(ValtoWire, OnlyTheGivenBytesAreRead)
{
    const std::string text = "{\"apiver\":1,\"id\":5,\"type\":\"valtoMsgNak\",\"method\":\"deployValto\"}";
    // The bytes after the message are not JSON, so reading past the given length would make the
    // first call fail.
    const std::string more = text + "garbage without an end";
    valtoMessage m;
    EXPECT_EQ(U_BLUETOOTH_VALTO_nParseValtoMessage(&PEER, reinterpret_cast<const U8*>(more.data()),
                                                   (int)text.size(), &m),
              0);
    // One byte less cuts off the closing brace. It does follow in memory, but must not be used.
    EXPECT_EQ(U_BLUETOOTH_VALTO_nParseValtoMessage(&PEER, reinterpret_cast<const U8*>(more.data()),
                                                   (int)text.size() - 1, &m),
              -1);
    EXPECT_EQ(U_BLUETOOTH_VALTO_nParseValtoMessage(&PEER, reinterpret_cast<const U8*>(more.data()), 0, &m),
              -1);
}

valtoMessage Record(valtoMethod method, valtoMsgType type)
{
    // Cleared first, so parameters that a test selects without setting them are written as 0,
    // false or an empty text.
    valtoMessage m = {};
    m.u32ApiVer = 1;
    m.u32MsgId = 4000;
    m.eMsgType = type;
    m.eValtoMethod = method;
    m.eValtoResult = valtoResultSuccess;
    // Tells the composer which header members to write. The parameter mask stays empty here; a
    // caller that wants parameters has to set it.
    m.eValtoHeaderMask = type == valtoMsgCmd ? valtoHeaderMaskCmd : valtoHeaderMaskRsp;
    return m;
}

TEST(ValtoWire, WritingEscapesTextsKeepsAll64BitsAndChecksTheRoom)
{
    valtoMessage m = Record(valtoMethodQueryPort, valtoMsgRsp);
    // A reference, so later changes through p reach the next composition of m.
    valtoParams& p = m.sValtoParams;
    p.eValtoParamMask = valtoParamMaskDeviceRecord;
    p.eDesignation = valtoDesignationRight;
    p.ePeerType = valtoPeerTypeAndroid;
    // Braces, a quote, a backslash and a tab: each would upset either the JSON text or the search
    // for the message's end if it went out unescaped or was counted as structure.
    strcpy(p.cDeviceName, "a}b\"c\\d\te{f");
    // Sixteen quotes fill the serial number to its limit. Escaped they take 32 characters on the
    // wire, so the limit has to apply to the text itself and not to its written form.
    strcpy(p.cSerialNumber, "\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"");
    char buf[2048];
    const int n = U_BLUETOOTH_VALTO_nComposeValtoMessage(&m, reinterpret_cast<U8*>(buf), sizeof buf);
    ASSERT_GT(n, 0);
    const std::string text(buf, (size_t)n);
    EXPECT_TRUE(JqAccepts(text)) << text;
    int start, size;
    ASSERT_TRUE(U_BLUETOOTH_VALTO_bCompleteValtoMessage(reinterpret_cast<U8*>(buf), n, &start, &size));
    EXPECT_EQ(size, n - 1); // all but the closing line feed
    valtoMessage back;
    // Passes only if the escapes are undone on reading, since the name and serial number are
    // compared with the originals below.
    ASSERT_EQ(Parse(text, &back), 0) << text;
    EXPECT_STREQ(back.sValtoParams.cDeviceName, p.cDeviceName);
    EXPECT_STREQ(back.sValtoParams.cSerialNumber, p.cSerialNumber);
    EXPECT_EQ(back.sValtoParams.ePeerType, valtoPeerTypeAndroid);
    // Composed in memory: no work file, and the room is checked: exactly the text fits, one
    // byte less does not.
    struct stat st;
    EXPECT_NE(stat((TempDirs_sRoot() + "/tmp/lorvat/bt_valto_JSON_file.txt").c_str(), &st), 0);
    // The room needed is exactly the returned length; no extra byte for a terminator is asked for.
    EXPECT_EQ(U_BLUETOOTH_VALTO_nComposeValtoMessage(&m, reinterpret_cast<U8*>(buf), n), n);
    EXPECT_EQ(U_BLUETOOTH_VALTO_nComposeValtoMessage(&m, reinterpret_cast<U8*>(buf), n - 1), -1);
    // A value without a wire name is not written.
    p.eDesignation = (valtoDesignationType)7;
    // There is room enough now, so the -1 is due to the designation.
    EXPECT_EQ(U_BLUETOOTH_VALTO_nComposeValtoMessage(&m, reinterpret_cast<U8*>(buf), sizeof buf), -1);

    // data: the largest 64-bit value, written whole and read back.
    valtoMessage a = Record(valtoMethodAuthChallenge, valtoMsgRsp);
    a.sValtoParams.eValtoParamMask = valtoParamMaskAuthenticationData;
    // All 64 bits set, 18446744073709551615. A detour through a signed or floating-point number
    // would change it.
    a.sValtoParams.u64AuthData = ~0ull;
    const int na = U_BLUETOOTH_VALTO_nComposeValtoMessage(&a, reinterpret_cast<U8*>(buf), sizeof buf);
    ASSERT_GT(na, 0);
    const std::string ta(buf, (size_t)na);
    EXPECT_NE(ta.find("\"data\" : 18446744073709551615"), std::string::npos) << ta;
    ASSERT_EQ(Parse(ta, &back), 0);
    EXPECT_EQ(back.sValtoParams.u64AuthData, ~0ull);
}

TEST(ValtoWire, CommandsCarryTheirParametersInTheFixedOrder)
{
    valtoMessage m = Record(valtoMethodAuthChallenge, valtoMsgCmd);
    // The mask names the parameters in another order than the one expected below, where enable
    // comes first and connected last: the order on the wire is the composer's. The cast is needed
    // because joining enumerators with | yields an integer.
    m.sValtoParams.eValtoParamMask =
        (valtoParamMask)(valtoParamMaskAuthenticationKey | valtoParamMaskAuthenticationData |
                         valtoParamMaskConnected | valtoParamMaskEnable);
    // enable and connected are selected but not set, so both appear as false from the cleared
    // record.
    m.sValtoParams.nKey = 3;
    m.sValtoParams.u64AuthData = 9;
    char buf[1024];
    const int n = U_BLUETOOTH_VALTO_nComposeValtoMessage(&m, reinterpret_cast<U8*>(buf), sizeof buf);
    ASSERT_GT(n, 0);
    const std::string t(buf, (size_t)n);
    EXPECT_NE(t.find("{\n      \"enable\" : false,\n      \"encryptionKey\" : 3,\n      \"data\" : 9,\n      "
                     "\"connected\" : false\n   }"),
              std::string::npos)
        << t;
}
} // namespace
