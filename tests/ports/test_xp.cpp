// Object descriptions: the text tables and their counts, value texts and units, the store's
// grouping of masters and slaves, and the sentences in five languages, the features served
// by a stand-in for the chart reader.
#include "fixtures/xp_source.h"
#include "system/language.h"
#include "zuriderev/gp2chart.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{
using namespace xpsrc;

// Kit codes used here.
enum : U16
{
    BOYSHP = 2,
    CATFOG = 26,
    CATWRK = 70,
    COLOUR = 72,
    DRVAL1 = 82,
    DRVAL2 = 83,
    LITCHR = 101,
    MARSYS = 103,
    OBJNAM = 109,
    ORIENT = 110,
    SIGPER = 128,
    TOPSHP = 135,
    VALNMR = 142,
    VALSOU = 143,
    WATLEV = 151,
    TELNUM = 221,
};
enum : U8
{
    BOYLAT = 14,
    DEPARE = 41,
    FOGSIG = 56,
    LIGHTS = 71,
    M_QUAL = 87,
    TOPMAR = 143,
    UWTROC = 154,
    WRECKS = 159,
    POIWRK = 213,
    PSGIIO = 214,
};
constexpr U8 WHITE = 1, RED = 3, GREEN = 4;

class Descriptions : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Install();
        // The stand-in serves texts of every chart; the contexts only say a chart is there.
        static RESOURCECONTEXT2 s_res;
        xp_Init(XP_LANGUAGE_ENGLISH, &s_res, &s_res, &s_res, PL_METERS);
        ctx = std::make_unique<XP_OBJSLIST_CONTEXT>();
        xp_reset_objectinfo_list(ctx.get());
        // The source is shared by the tests, so texts left by an earlier one would otherwise still
        // be found.
        TheSource().texts.clear();
    }
    void TearDown() override
    {
        // Drops the pointers to the contexts and undoes any language a test has chosen, so the
        // next test starts in English whatever this one did.
        xp_Init(XP_LANGUAGE_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
        xp_SetChartReader(nullptr, nullptr);
    }
    XP_OBJSLIST_INFO& list() { return ctx->sObjsInfo; }
    // The sentence of description i.
    std::string Sentence(SINT i = 0, ERRORCODE* pSt = nullptr)
    {
        char text[XP_TEXT_SIZE];
        // The fill shows up in the result if the call leaves the buffer untouched, which could
        // otherwise pass for an empty sentence.
        memset(text, '#', sizeof text);
        // Starts as 1 so that the check for 0 below proves that the call wrote it.
        BOOL abbreviated = 1;
        const ERRORCODE st = xp_GetNaturalLanguageString(&list().sObjDescr[i], text, &abbreviated);
        if (pSt) *pSt = st;
        EXPECT_EQ(abbreviated, 0);
        EXPECT_LT(strlen(text), (size_t)XP_TEXT_SIZE);
        return text;
    }
    // One feature alone, described.
    std::string Describe(const Feature& f)
    {
        // The reset puts the feature at index 0, where Sentence() looks by default. It also
        // discards whatever the test loaded before, so a test that still needs its list must not
        // call Describe.
        xp_reset_objectinfo_list(ctx.get());
        EXPECT_EQ(Load(ctx.get(), f), XP_SUCCESS);
        // Needed for a feature with its group flag set, which is not counted until its group ends.
        xp_close_object_info_list(ctx.get());
        return Sentence();
    }
    std::unique_ptr<XP_OBJSLIST_CONTEXT> ctx;
};

// A period or range of 0 leaves the attribute out altogether, and the sentence then lacks that
// clause. The attributes are added in a fixed order after character and colours, which gives a
// full light four attributes.
Feature Light(U8 litchr, std::vector<U8> colours, double period, double range, bool group = false)
{
    Feature f{LIGHTS, group, {Enum(LITCHR, litchr), List(COLOUR, colours)}};
    if (period > 0) f.attrs.push_back(Number(SIGPER, period, 10));
    if (range > 0) f.attrs.push_back(Number(VALNMR, range, 7));
    return f;
}

// ---- tables ---------------------------------------------------------------------------------

TEST(DescriptionTables, EveryTableHasItsCount)
{
    // Word numbers start at 1. On both sides of the range the lookup gives an empty string and not
    // null, so callers can use the result without a check.
    for (SINT language = 0; language <= 4; ++language)
    {
        xp_SetLanguage(language);
        for (SINT n = 1; n <= XP_WORDS; ++n)
            EXPECT_STRNE(xp_GetLangString(n), "") << language << " word " << n;
        EXPECT_STREQ(xp_GetLangString(XP_WORDS + 1), "");
        EXPECT_STREQ(xp_GetLangString(0), "");
    }
    // The loop ends in the last language, and the texts below are the English ones.
    xp_SetLanguage(XP_LANGUAGE_ENGLISH);
    EXPECT_STREQ(xp_GetLangAttributeString(1), "");
    EXPECT_STREQ(xp_GetLangAttributeString(XP_ATTRIBUTE_NAMES), "");
    // Names run from 2 to XP_ATTRIBUTE_NAMES - 1; the numbers at both ends are blank.
    for (SINT n = 2; n < XP_ATTRIBUTE_NAMES; ++n)
        EXPECT_STRNE(xp_GetLangAttributeString(n), "") << n;
    EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(VALSOU), "Value of sounding");
    EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(TELNUM), "Telephone number");
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(XP_SYSTEM_TEXTS), "Panoramic Photo");
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1511), "Port Service Guide");
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1408), "Rocks");
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1422), "Swept Area");
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1504), "Sunday");
    EXPECT_STREQ(xp_GetLangSystemTextResourcesString(XP_SYSTEM_TEXTS + 1), "");
    // The resource map: fixed texts and the first values, a value without text, the last.
    for (SINT k = 0; k < 18; ++k)
        EXPECT_EQ(xp_u32ResourceMapWord(k), (U32)k + 1) << k;
    for (SINT k = 18; k < 22; ++k)
        EXPECT_EQ(xp_u32ResourceMapWord(k), 1376u) << k;
    // From word 1332 on the map is made of pairs: the even word is a text number, the odd one is
    // 1376 throughout, as the loop below checks. Pair 174 thus starts at 1332 + 2 * 174 = 1680 and
    // holds 1511, the number of "Port Service Guide" above.
    EXPECT_EQ(xp_u32ResourceMapWord(1331), 1510u);
    EXPECT_EQ(xp_u32ResourceMapWord(1332), 1201u);
    EXPECT_EQ(xp_u32ResourceMapWord(1332 + 2 * 174), 1511u);
    EXPECT_EQ(xp_u32ResourceMapWord(1332 + 2 * 175), 1512u);
    EXPECT_EQ(xp_u32ResourceMapWord(XP_RESOURCE_MAP_WORDS - 2), 1375u);
    // One past the end gives 0, which is no text number, instead of reading on.
    EXPECT_EQ(xp_u32ResourceMapWord(XP_RESOURCE_MAP_WORDS), 0u);
    for (SINT i = 1333; i < XP_RESOURCE_MAP_WORDS; i += 2)
        EXPECT_EQ(xp_u32ResourceMapWord(i), 1376u) << i;
    // The attribute code table: blank rows, zero rows, and rows that agree with the kit's.
    ASSERT_NE(xp_pucAttributeRow(XP_ATTRIBUTE_ROWS - 1), nullptr);
    EXPECT_EQ(xp_pucAttributeRow(XP_ATTRIBUTE_ROWS), nullptr);
    EXPECT_EQ(std::string((const char*)xp_pucAttributeRow(0), 6), "      ");
    EXPECT_EQ(std::string((const char*)xp_pucAttributeRow(227), 6), "      ");
    // Rows after 227 start with a zero byte, unlike rows 0 and 227, which hold six blanks. Code
    // that looks for unused rows has to allow for both forms.
    for (SINT r = 228; r < XP_ATTRIBUTE_ROWS; ++r)
        EXPECT_EQ(xp_pucAttributeRow(r)[0], 0) << r;
    EXPECT_EQ(std::string((const char*)xp_pucAttributeRow(151), 6), "WATLEV");
    EXPECT_EQ(std::string((const char*)xp_pucAttributeRow(221), 6), "telnum");
    for (U16 code = 1; code <= 226; ++code)
    {
        const U8* row = xp_pucAttributeRow(code);
        // Bytes 8 and 9 hold the code with the low byte first, and byte 10 its storage type as a
        // character. Row number and code are the same, so a row put in or taken out would shift
        // all that follow and fail here.
        EXPECT_EQ(row[8] | row[9] << 8, code);
        EXPECT_EQ((char)row[10], ch2_GetAttributeStorageType(code)) << code;
        // Every value text is the kit's own English text.
        for (SINT v = 1; v < 254; ++v)
        {
            const char* kit = ch2_GetAttributeEnumText(code, v);
            const char* mine = xp_ch2_GetAttributeEnumText(code, v);
            // Codes above 203 are left out of the comparison; samples of their texts, for 204 and
            // 207, are checked in the next test. Values for which the kit has no text are not
            // compared either.
            if (kit && *kit && code <= 203)
            {
                EXPECT_STREQ(mine, kit) << code << " value " << v;
            }
        }
    }
}

TEST(DescriptionTables, ValueTextsAndClassDescriptions)
{
    xp_SetLanguage(XP_LANGUAGE_ENGLISH);
    EXPECT_STREQ(xp_ch2_GetAttributeEnumText(WATLEV, 3), "Always under water/submerged");
    EXPECT_STREQ(xp_ch2_GetAttributeEnumText(WATLEV, 254), "Data not available");
    EXPECT_STREQ(xp_ch2_GetAttributeEnumText(WATLEV, 255), "Unknown");
    // Value 0, and an attribute without a list of values such as OBJNAM, give null and not an
    // empty string. Callers have to check before they use the result.
    EXPECT_EQ(xp_ch2_GetAttributeEnumText(WATLEV, 0), nullptr);
    EXPECT_EQ(xp_ch2_GetAttributeEnumText(OBJNAM, 1), nullptr);
    // A card value past the attribute's texts names no other attribute's text.
    EXPECT_EQ(xp_ch2_GetAttributeEnumText(WATLEV, 8), nullptr);
    EXPECT_EQ(xp_ch2_GetAttributeEnumText(WATLEV, 200), nullptr);
    EXPECT_STREQ(xp_ch2_GetAttributeEnumText(204, 1), "Ship building & repairing");
    EXPECT_STREQ(xp_ch2_GetAttributeEnumText(207, 7), "Saturday");
    EXPECT_STREQ(xp_ch2_GetS57CodeTextShortDescription(LIGHTS), "Light");
    EXPECT_STREQ(xp_ch2_GetS57CodeTextShortDescription(PSGIIO), "Port Service Guide");
    EXPECT_STREQ(xp_ch2_GetS57CodeTextShortDescription(0), "Invalid feature");
    EXPECT_STREQ(xp_ch2_GetS57CodeTextShortDescription(180), "");
    EXPECT_STREQ(xp_ch2_GetS57CodeTextDetailedDescription(LIGHTS), "");
    EXPECT_STREQ(xp_ch2_GetResourceTextSystem(1332), "");
    EXPECT_EQ(xp_GetLayerCodeFromS57Code(71), 88);
    EXPECT_EQ(xp_GetLayerCodeFromS57Code(215), 184);
    // 215 is the last class with a layer; 255 is the answer for a code beyond it.
    EXPECT_EQ(xp_GetLayerCodeFromS57Code(216), 255);
    // Resource ids up to 8 are system texts, cut to the room given.
    char out[8];
    // Goes in as the room and comes back as the length, the terminator not counted in either: 4
    // gives the four letters of "Data" and needs five bytes. The null chart context will do
    // because low ids are answered from the system texts.
    U16 length = 4;
    EXPECT_EQ(xp_ch2_GetResourceText(1, nullptr, out, &length), CH2_WARN_TEXT_RESERVED);
    EXPECT_STREQ(out, "Data");
    EXPECT_EQ(length, 4);
    char text[XP_TEXT_SIZE];
    // The status is a warning although the text is delivered, so a caller must not take everything
    // but success for a missing text.
    EXPECT_EQ(xp_GetResourceText(LIGHTS, 2, text), CH2_WARN_TEXT_RESERVED);
    EXPECT_STREQ(text, "Unknown");
}

TEST(DescriptionTables, SystemLanguagesChooseTheModulesLanguage)
{
    EXPECT_EQ(XP_s32LanguageOfSystem(LANGUAGE_FRENCH), XP_LANGUAGE_FRENCH);
    EXPECT_EQ(XP_s32LanguageOfSystem(LANGUAGE_SPANISH), XP_LANGUAGE_SPANISH);
    EXPECT_EQ(XP_s32LanguageOfSystem(LANGUAGE_GERMAN), XP_LANGUAGE_GERMAN);
    EXPECT_EQ(XP_s32LanguageOfSystem(LANGUAGE_ITALIAN), XP_LANGUAGE_ITALIAN);
    // A system language the module has no texts for falls back to English.
    EXPECT_EQ(XP_s32LanguageOfSystem(LANGUAGE_GREEK), XP_LANGUAGE_ENGLISH);
    // Word 3 in each of the five languages, then codes outside 0 to 4, a negative one among them,
    // which select English and do not keep the language set before.
    const std::pair<SINT, const char*> codes[] = {{0, "light"}, {1, "feu"},   {2, "luz"},     {3, "Feuer"},
                                                  {4, "luce"},  {5, "light"}, {200, "light"}, {-1, "light"}};
    for (const auto& c : codes)
    {
        xp_SetLanguage(c.first);
        EXPECT_STREQ(xp_GetLangString(3), c.second) << c.first;
    }
    // There is no fixture here to put the language back for the tests that follow.
    xp_SetLanguage(XP_LANGUAGE_ENGLISH);
}

TEST_F(Descriptions, UnitsFollowTheDepthUnit)
{
    // The entry is filled in by hand, past the loader, so that value, unit and type can be chosen
    // freely.
    XP_OBJ_DESCR& d = list().sObjDescr[0];
    struct Case
    {
        double value;
        U8 unit;
        PL_DEPTHUNIT depth;
        const char *text, *label;
    };
    // Depths are converted: 12.5 in unit 2 (metres) is 41.01 ft, 10 in unit 4 (fathoms) is 60 ft,
    // and 3 m is 3 / 1.8288 = 1.64 fathoms. Degrees and knots pass through whatever the depth unit
    // is. Whole results carry no decimals. "\xb0" is the degree sign in Latin-1.
    const Case cases[] = {
        {12.5, 2, PL_FEET, "41.01", "ft"},  {10, 4, PL_FEET, "60", "ft"},
        {2, 2, PL_METERS, "2", "m"},        {270, 5, PL_FEET, "270", "\xb0"},
        {3, 2, PL_FATHOMS, "1.64", "fms"},  {5, 3, (PL_DEPTHUNIT)0, "0", ""},
        {7.25, 8, PL_METERS, "7.25", "kt"},
    };
    for (const Case& c : cases)
    {
        // The depth unit is handed over through xp_Init, hence the call for each case. No chart
        // text is read here, so the contexts may be null.
        xp_Init(XP_LANGUAGE_ENGLISH, nullptr, nullptr, nullptr, c.depth);
        // The unit sits in the high nibble and the kind of entry in the low one: unit 2 gives
        // 0x21. A unit above 15 would not fit.
        d.ucObjType[0] = (U8)(c.unit << 4 | XP_ENTRY_ATTRIBUTE);
        d.unObjValue[0].ucAttributeType = 4;
        d.unObjValue[0].unAttributeValue.fFloat = c.value;
        char value[64], unit[16];
        EXPECT_EQ(xp_ConvertUnits(&d, 0, value, unit), XP_SUCCESS);
        EXPECT_STREQ(value, c.text) << c.value;
        EXPECT_STREQ(unit, c.label) << c.value;
    }
    // A card's absurd number keeps to a short text.
    d.ucObjType[0] = 7 << 4 | XP_ENTRY_ATTRIBUTE;
    // Written out in full this number has over 300 digits, far more than the 64 bytes below. The
    // text has to stop at 31 characters and still keep its sign.
    d.unObjValue[0].unAttributeValue.fFloat = -1e300;
    char value[64], unit[16];
    xp_ConvertUnits(&d, 0, value, unit);
    EXPECT_EQ(strlen(value), 31u);
    EXPECT_EQ(value[0], '-');
}

TEST(DescriptionTables, DetailLinesAreFormattedWithinTheirLimit)
{
    char out[XP_TEXT_SIZE];
    xp_FormatLineString("Colour", "red", 1, out, XP_TEXT_SIZE);
    EXPECT_STREQ(out, "  Colour: red");
    // Either side of the limit: a value of 1020 characters is refused and leaves an empty line,
    // one of 1019 is taken. With the ten characters of "  Colour: " in front that makes 1029, so
    // the line is cut to the 1023 the buffer can hold.
    const std::string long1020(1020, 'v'), long1019(1019, 'v');
    xp_FormatLineString("Colour", long1020.c_str(), 1, out, XP_TEXT_SIZE);
    EXPECT_STREQ(out, "");
    xp_FormatLineString("Colour", long1019.c_str(), 1, out, XP_TEXT_SIZE);
    EXPECT_EQ(strlen(out), (size_t)XP_TEXT_SIZE - 1);
    char first[8] = "Beacon";
    // Both calls change the text in place, and the second raises the first letter that the first
    // one lowered.
    xp_MakeStringLowerCase(first);
    EXPECT_STREQ(first, "beacon");
    xp_FormatTextString(first);
    EXPECT_STREQ(first, "Beacon");
}

// ---- the store ------------------------------------------------------------------------------

TEST_F(Descriptions, ABuoyGathersItsLightAndTopmark)
{
    // The group flag opens a group with the buoy as master. Features that follow join its
    // description as slaves until one comes with the flag cleared.
    EXPECT_EQ(Load(ctx.get(), {BOYLAT, true, {List(COLOUR, {RED}), Enum(BOYSHP, 2)}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), Light(2, {RED}, 4, 3, true)), XP_SUCCESS);
    // A second light in the group is refused and the group goes on.
    EXPECT_EQ(Load(ctx.get(), Light(2, {GREEN}, 4, 3, true)), XP_SUCCESS);
    // The cleared flag makes the topmark the last member, so the group is counted without a
    // closing call.
    EXPECT_EQ(Load(ctx.get(), {TOPMAR, false, {List(COLOUR, {RED}), Enum(TOPSHP, 3)}}), XP_SUCCESS);
    ASSERT_EQ(list().iMaxLines, 1);
    const XP_OBJ_DESCR& d = list().sObjDescr[0];
    EXPECT_EQ(d.sMasterRelationInfo.isMaster, 1);
    EXPECT_EQ(d.sMasterRelationInfo.ucNoofSlaves, 2);
    EXPECT_EQ(d.sMasterRelationInfo.isLightPresent, 1);
    EXPECT_EQ(d.sMasterRelationInfo.isTopMarkPresent, 1);
    EXPECT_EQ(list().sPointLayerData[0].ucNoOfObjectsInGroup, 2);
    EXPECT_EQ(list().sPointLayerData[0].isValidGroup, 0);
    // Master and slaves share one run of entries, each object taking one for its class and one for
    // each attribute: buoy 1 + 2, light 1 + 4, topmark 1 + 2. The refused green light adds
    // nothing, neither here nor to the number of slaves.
    EXPECT_EQ(d.iMaxLines, 3 + 5 + 3);
    EXPECT_EQ(Sentence(),
              "Red lateral buoy (can, i.e. cylindrical shape) having red flashing light with a period of 4 "
              "seconds and a range of 3 miles. Red topmark; shape: sphere.");
}

TEST_F(Descriptions, AFeatureThatIsNoSlaveClosesTheGroup)
{
    TheSource().texts[700] = "Capo Testa";
    EXPECT_EQ(Load(ctx.get(), {BOYLAT, true, {List(COLOUR, {RED}), Enum(BOYSHP, 2), Resource(OBJNAM, 700)}}),
              XP_SUCCESS);
    // The depth area cannot belong to a buoy. It ends the group, which is counted as a description
    // without slaves, and then becomes the second one itself.
    EXPECT_EQ(Load(ctx.get(), {DEPARE, false, {Number(DRVAL1, 0, 2), Number(DRVAL2, 5, 2)}}), XP_SUCCESS);
    ASSERT_EQ(list().iMaxLines, 2);
    EXPECT_EQ(Sentence(0), "Red lateral buoy (can, i.e. cylindrical shape) \"Capo Testa\".");
    EXPECT_EQ(Sentence(1), "Depth area (0-5 m).");
    // A light with no group open is a description of its own.
    EXPECT_EQ(Load(ctx.get(), Light(2, {WHITE, RED}, 5, 10)), XP_SUCCESS);
    EXPECT_EQ(list().sObjDescr[2].sMasterRelationInfo.isMaster, 0);
    EXPECT_EQ(Sentence(2), "White-red flashing light with a period of 5 seconds and a range of 10 miles.");
}

// A group still open when loading stops is counted by the closing call.
TEST_F(Descriptions, AnOpenGroupIsCountedWhenTheListIsClosed)
{
    EXPECT_EQ(Load(ctx.get(), {BOYLAT, true, {List(COLOUR, {GREEN})}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), Light(2, {GREEN}, 0, 0, true)), XP_SUCCESS);
    // While the group is open its description is being filled but is not in the count, so a reader
    // that goes by iMaxLines does not see it yet.
    EXPECT_EQ(list().iMaxLines, 0);
    xp_close_object_info_list(ctx.get());
    ASSERT_EQ(list().iMaxLines, 1);
    EXPECT_EQ(Sentence(), "Green lateral buoy having green flashing light.");
    // A second close finds no open group and must not count the same one again.
    xp_close_object_info_list(ctx.get());
    EXPECT_EQ(list().iMaxLines, 1);
}

TEST_F(Descriptions, AttributesAndTheirLimits)
{
    // MARSYS 11 leaves no entry; MARSYS 1 does; markers are skipped; feet in the high nibble.
    EXPECT_EQ(Load(ctx.get(), {WRECKS,
                               false,
                               {Enum(MARSYS, 11), Enum(MARSYS, 1), Status(WATLEV, CH2_WARN_VALUE_UNKNOWN),
                                Number(VALSOU, 12, 3)}}),
              XP_SUCCESS);
    const XP_OBJ_DESCR& d = list().sObjDescr[0];
    ASSERT_EQ(d.iMaxLines, 3);
    EXPECT_EQ(d.uiObjCode[1], MARSYS);
    // Unit 3 in the high nibble, attribute entry (1) in the low one.
    EXPECT_EQ(d.ucObjType[2], 0x31);
    // A list of 20 values keeps 15; one of 5 when 96 entries are used fills the description.
    XP_OBJ_DESCR e = {};
    ATTRIBUTEINFO2 info = {};
    info.usAttributeCode = COLOUR;
    info.ucAttributeType = 2;
    info.uAttributeValue.sList.iNoInList = 20;
    EXPECT_EQ(xp_load_attributes(&e, &info, XP_SUCCESS), XP_SUCCESS);
    EXPECT_EQ(e.unObjValue[0].unAttributeValue.sList.iNoInList, 15);
    // Whether an entry still fits depends on the size of its list: at 96 entries five values are
    // refused with a warning and three are accepted. The refused call leaves the count alone,
    // which is why the accepted one ends at 97.
    e.iMaxLines = 96;
    info.uAttributeValue.sList.iNoInList = 5;
    EXPECT_EQ(xp_load_attributes(&e, &info, XP_SUCCESS), XP_WARN_DESCRIPTION_FULL);
    info.uAttributeValue.sList.iNoInList = 3;
    EXPECT_EQ(xp_load_attributes(&e, &info, XP_SUCCESS), XP_SUCCESS);
    EXPECT_EQ(e.iMaxLines, 97);
    // A chart-reader error ends the load and leaves nothing half-read.
    xp_reset_objectinfo_list(ctx.get());
    // The first attribute has been read by the time the second reports the error. The status comes
    // back unchanged, and the entries already made are given up, so neither the list nor the
    // description counts anything.
    EXPECT_EQ(Load(ctx.get(), {WRECKS, false, {Enum(CATWRK, 2), Status(WATLEV, 0x8120)}}), 0x8120u);
    EXPECT_EQ(list().iMaxLines, 0);
    EXPECT_EQ(list().sObjDescr[0].iMaxLines, 0);
}

TEST_F(Descriptions, AFullListIgnoresFurtherFeatures)
{
    // Without a group flag each feature is a description of its own, so the list fills by one a
    // turn.
    for (int i = 0; i < XP_MAX_DESCRIPTIONS; ++i)
        ASSERT_EQ(Load(ctx.get(), {DEPARE, false, {Number(DRVAL1, i, 2)}}), XP_SUCCESS);
    EXPECT_EQ(list().iMaxLines, XP_MAX_DESCRIPTIONS);
    // Success is returned although nothing is stored. A caller learns that the list is full from
    // its count and not from the status.
    EXPECT_EQ(Load(ctx.get(), {BOYLAT, false, {List(COLOUR, {RED})}}), XP_SUCCESS);
    EXPECT_EQ(list().iMaxLines, XP_MAX_DESCRIPTIONS);
    // The last place still holds a depth area, so the buoy has not overwritten it.
    EXPECT_EQ(list().sObjDescr[XP_MAX_DESCRIPTIONS - 1].uiObjCode[0], DEPARE);
}

// ---- sentences ------------------------------------------------------------------------------

TEST_F(Descriptions, TheTellingDescriptionsInEnglish)
{
    EXPECT_EQ(Describe(Light(2, {WHITE, RED}, 5, 10)),
              "White-red flashing light with a period of 5 seconds and a range of 10 miles.");
    EXPECT_EQ(Describe({DEPARE, false, {Number(DRVAL1, 0, 2), Number(DRVAL2, 5, 2)}}), "Depth area (0-5 m).");
    // Details follow in brackets in the order category, sounding, water level, though not all of
    // them need be present. Value texts start with a small letter here, unlike in the tables.
    EXPECT_EQ(Describe({WRECKS, false, {Enum(CATWRK, 2), Number(VALSOU, 12, 2), Enum(WATLEV, 3)}}),
              "Wreck (dangerous wreck, Value of sounding:12 m, always under water/submerged).");
    EXPECT_EQ(Describe(Light(2, {WHITE, RED, GREEN}, 0, 0)), "White-red-green flashing light.");
    // Range and period show one decimal at most, and a half goes up: 12.25 becomes 12.3. A bare
    // "%.1f" is no substitute, since 12.25 is exact in binary and glibc rounds such a tie to the
    // even digit, 12.2.
    EXPECT_EQ(Describe(Light(2, {RED}, 2.5, 12.25)),
              "Red flashing light with a period of 2.5 seconds and a range of 12.3 miles.");
    EXPECT_EQ(Describe({LIGHTS, false, {Enum(LITCHR, 1)}}), "Fixed light.");
    EXPECT_EQ(Describe(Light(1, {WHITE}, 0, 8)), "White fixed light with a range of 8 miles.");
    EXPECT_EQ(Describe({FOGSIG, false, {Enum(CATFOG, 10)}}), "A horn as fog signal.");
    EXPECT_EQ(Describe({FOGSIG, false, {}}), "Fog signal.");
    // No words are made for this class, which leaves the full stop alone.
    EXPECT_EQ(Describe({M_QUAL, false, {}}), ".");
    // Water level 2 adds nothing to the sentence, while 4 is put in brackets.
    EXPECT_EQ(Describe({UWTROC, false, {Enum(WATLEV, 2)}}), "Rocks.");
    EXPECT_EQ(Describe({UWTROC, false, {Enum(WATLEV, 4)}}), "Rocks (covers and uncovers).");
    // Without colours or category a buoy is its class description.
    EXPECT_EQ(Describe({BOYLAT, false, {List(COLOUR, {})}}), "Buoy, lateral.");
    EXPECT_EQ(Describe({11, false, {}}), "Buoy, cardinal.");
}

TEST_F(Descriptions, NamesAreQuotedOnce)
{
    // This text brings its own quotes and gets no second pair; the next one has none and is given
    // them.
    TheSource().texts[701] = "\"Il Faro\"";
    TheSource().texts[702] = "Punta Nera";
    EXPECT_EQ(Describe({WRECKS, false, {Resource(OBJNAM, 701)}}), "Wreck\"Il Faro\".");
    EXPECT_EQ(Describe({WRECKS, false, {Resource(OBJNAM, 702)}}), "Wreck \"Punta Nera\".");
    EXPECT_EQ(Describe({BOYLAT, false, {List(COLOUR, {GREEN}), Resource(OBJNAM, 701)}}),
              "Green lateral buoy \"Il Faro\".");
}

// A lone topmark's text ends with the full stop of its constructor, and with no second one.
TEST_F(Descriptions, ALoneTopmarkEndsInOneFullStop)
{
    EXPECT_EQ(Describe({TOPMAR, false, {List(COLOUR, {RED, WHITE}), Enum(TOPSHP, 3)}}),
              "Red-white topmark; shape: sphere.");
    // Without colours the class description is used, even though a shape is given.
    EXPECT_EQ(Describe({TOPMAR, false, {Enum(TOPSHP, 3)}}), "Top mark.");
}

TEST_F(Descriptions, MasterSentencesNeedAKnownSetOfSlaves)
{
    // A wreck with a point of interest and a light is no set that has a sentence. The result is an
    // empty text with a success status, so callers have to look at the text.
    EXPECT_EQ(Load(ctx.get(), {WRECKS, true, {Enum(CATWRK, 2)}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), {POIWRK, true, {}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), Light(2, {RED}, 0, 0, false)), XP_SUCCESS);
    ERRORCODE st = 0;
    EXPECT_EQ(Sentence(0, &st), "");
    EXPECT_EQ(st, XP_SUCCESS);
    xp_reset_objectinfo_list(ctx.get());
    // The same master with the point of interest as its one slave is a known set and gets its
    // sentence.
    EXPECT_EQ(Load(ctx.get(), {WRECKS, true, {Enum(CATWRK, 1)}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), {POIWRK, false, {}}), XP_SUCCESS);
    EXPECT_EQ(Sentence(0), "Wreck (non-dangerous wreck). Point of Interest - Wreck ");
    xp_reset_objectinfo_list(ctx.get());
    EXPECT_EQ(Load(ctx.get(), {BOYLAT, true, {List(COLOUR, {GREEN})}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), Light(2, {GREEN}, 0, 0, true)), XP_SUCCESS);
    // The flag stays set on light and fog signals so that the group is still open when the topmark
    // comes. The second fog signal is turned away like a second light would be, and its horn does
    // not appear in the sentence.
    EXPECT_EQ(Load(ctx.get(), {FOGSIG, true, {Enum(CATFOG, 3)}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), {FOGSIG, true, {Enum(CATFOG, 10)}}), XP_SUCCESS); // refused
    EXPECT_EQ(Load(ctx.get(), {TOPMAR, false, {List(COLOUR, {GREEN}), Enum(TOPSHP, 5)}}), XP_SUCCESS);
    EXPECT_EQ(Sentence(0), "Green lateral buoy having green flashing light and a siren as fog signal. Green "
                           "topmark; shape: cylinder (can).");
}

TEST_F(Descriptions, APortServiceRecordGivesItsNameAndNumber)
{
    TheSource().texts[900] = "Marina di Portisco";
    // Name and number are used as they are, without quotes or labels, unlike the names of buoys
    // and wrecks.
    EXPECT_EQ(Describe({PSGIIO, false, {Resource(OBJNAM, 900), String(TELNUM, "+39 0789 33520")}}),
              "Marina di Portisco +39 0789 33520 - .");
    xp_reset_objectinfo_list(ctx.get());
    Load(ctx.get(), {PSGIIO, false, {Resource(OBJNAM, 900), String(TELNUM, "+39 0789 33520")}});
    char line[XP_TEXT_SIZE];
    // Entry 2 is the number, after the class at 0 and the name at 1. It has no attribute name in
    // front, just a blank.
    xp_GetDetailedLanguageStrings(&list().sObjDescr[0], 2, 0, line);
    EXPECT_STREQ(line, " +39 0789 33520");
}

TEST_F(Descriptions, DetailedLinesOfAnObject)
{
    Load(ctx.get(),
         {WRECKS,
          false,
          {Enum(WATLEV, 3), Number(VALSOU, 12.5, 2), Status(CATWRK, CH2_WARN_VALUE_NOT_AVAILABLE)}});
    XP_OBJ_DESCR& d = list().sObjDescr[0];
    // Reuses the attribute record of the load just done and calls the attribute loader directly,
    // with the status that left no entry when it came through Load in AttributesAndTheirLimits.
    ctx->sAttributeInfo.usAttributeCode = CATWRK;
    xp_load_attributes(&d, &ctx->sAttributeInfo, CH2_WARN_VALUE_UNKNOWN);
    char line[XP_TEXT_SIZE];
    // Line i belongs to entry i. The class stands at the margin and attributes are indented by two
    // blanks. A number that is not whole gets two decimals here, 12.50, where a sentence would say
    // 12.5.
    const char* expected[] = {"Wreck", "  Water level effect: Always under water/submerged",
                              "  Value of sounding: 12.50 m", "  Category of wreck: Data not available"};
    for (SINT i = 0; i < 4; ++i)
    {
        EXPECT_EQ(xp_GetDetailedLanguageStrings(&d, i, 0, line), XP_SUCCESS);
        EXPECT_STREQ(line, expected[i]) << i;
    }
}

TEST_F(Descriptions, TheOtherLanguagesComposeInTheirOwnOrder)
{
    // The language can change between descriptions because words are looked up when the sentence
    // is made. TearDown goes back to English.
    xp_SetLanguage(XP_LANGUAGE_ITALIAN);
    EXPECT_EQ(Describe(Light(2, {WHITE}, 5, 10)),
              "Luce lampeggiante bianca di periodo 5 secondi e portata 10 miglia.");
    xp_SetLanguage(XP_LANGUAGE_FRENCH);
    // Texts are Latin-1, one byte per accented letter. The literal is split after \xe9 because a
    // hex escape takes in all hex digits that follow, and the c of "clats" is one.
    EXPECT_EQ(Describe(Light(2, {WHITE, RED, GREEN}, 0, 0)), "Un feu \xe0 \xe9"
                                                             "clats blanc-rouge-vert.");
    EXPECT_EQ(Describe({BOYLAT, false, {List(COLOUR, {RED}), Enum(BOYSHP, 2)}}),
              "Bou\xe9"
              "e lat\xe9"
              "rale (can, i.e. cylindrical shape) rouge.");
    xp_SetLanguage(XP_LANGUAGE_SPANISH);
    EXPECT_EQ(Describe(Light(2, {RED}, 4, 0)), "Una luz de destellos roja con periodo de 4 segundos.");
    xp_SetLanguage(XP_LANGUAGE_GERMAN);
    // The colour stands before the noun here and carries its ending, where the Italian, French and
    // Spanish sentences put it after.
    EXPECT_EQ(Describe(Light(2, {RED}, 4, 3)), "Rotes Blitzfeuer alle 4 Sekunden sichtbar auf 3 Meilen.");
    // German constructor 18: the character word and a blank.
    char out[XP_TEXT_SIZE];
    // Load appends, so without the reset the light would not be at index 0, which is read below.
    xp_reset_objectinfo_list(ctx.get());
    Load(ctx.get(), {LIGHTS, false, {Enum(LITCHR, 2)}});
    // Calls the rule by itself, without the step that ends the sentence, and so shows the blank
    // and the missing full stop that Describe would hide.
    xp_IdentifyTextStringRule(LIGHTS, &list().sObjDescr[0], out);
    EXPECT_STREQ(out, "Blitzfeuer ");
}

// Values from the card that name no word give none.
TEST_F(Descriptions, CardValuesOutsideTheWordsGiveNoWord)
{
    // The unusable colours on both sides of red are passed over without a stray dash, and the
    // unknown shape takes its brackets with it.
    EXPECT_EQ(Describe({BOYLAT, false, {List(COLOUR, {200, RED, 0}), Enum(BOYSHP, 99)}}),
              "Red lateral buoy.");
    // An unknown shape drops the whole shape clause, and the sentence still ends in one full stop.
    EXPECT_EQ(Describe({TOPMAR, false, {List(COLOUR, {RED}), Enum(TOPSHP, 33)}}), "Red topmark.");
    EXPECT_EQ(Describe({WRECKS, false, {Enum(CATWRK, 77)}}), "Wreck ().");
}

// A name of a thousand characters in a master sentence: the text stops at 1023.
TEST_F(Descriptions, LongTextsAreCutAt1023Characters)
{
    // The opening up to the quote takes 18 characters, so name and closing quote end at 1019. The
    // light's clause no longer fits in full, and nothing may be written past the buffer.
    TheSource().texts[800] = std::string(1000, 'n');
    EXPECT_EQ(Load(ctx.get(), {BOYLAT, true, {List(COLOUR, {RED}), Resource(OBJNAM, 800)}}), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), Light(2, {RED}, 4, 3, true)), XP_SUCCESS);
    EXPECT_EQ(Load(ctx.get(), {TOPMAR, false, {List(COLOUR, {RED}), Enum(TOPSHP, 3)}}), XP_SUCCESS);
    const std::string s = Sentence();
    EXPECT_EQ(s.size(), (size_t)XP_TEXT_SIZE - 1);
    EXPECT_EQ(s.substr(0, 20), "Red lateral buoy \"nn");
    TheSource().texts[801] = std::string(1100, 'm');
    const std::string wreck = Describe({WRECKS, false, {Resource(OBJNAM, 801)}});
    // The wreck's text is cut at 1020, and the closing quote and full stop are added after that,
    // so a long name still ends as a proper sentence. Of the 1100 letters 1013 remain after the
    // seven characters of the opening.
    EXPECT_EQ(wreck.size(), 1020u + 2);
    EXPECT_EQ(wreck.substr(wreck.size() - 3), "m\".");
}

// The dialog holds the lock over its cycle: another task's xp_Init waits for it.
TEST_F(Descriptions, AnInitOfAnotherTaskWaitsForTheCycle)
{
    // Must be held before the thread starts, or its xp_Init could get in first and the sentence
    // below would be French.
    xp_Lock();
    std::thread other([] { xp_Init(XP_LANGUAGE_FRENCH, nullptr, nullptr, nullptr, PL_METERS); });
    // Gives the thread time to reach the lock. If it starts late the test still passes; it merely
    // proves less.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The holder of the lock can go on loading and describing, and the language has not changed
    // under it.
    EXPECT_EQ(Describe({FOGSIG, false, {}}), "Fog signal.");
    xp_Unlock();
    // Has to come after the unlock: joining while the lock is held would wait for a thread that
    // waits for this one. Once it returns, the French init is complete and the next sentence must
    // show it.
    other.join();
    EXPECT_EQ(Describe({FOGSIG, false, {}}), "Un signal de brume.");
}
} // namespace
