// Attributes of chart objects read from generated charts, and the kit's fixed tables:
// attribute storage and units, object classes with their lists, layer names, value texts.
#include "chart_map.h"
#include <cstring>
#include <map>
#include <string>

namespace
{
using nv2::Record;

// Class codes. The class table tests tie 71, 159 and 201 to the acronyms LIGHTS, WRECKS and
// annota.
constexpr U8 LIGHTS = 71, WRECKS = 159, ANNOTA = 201;
constexpr U16 BCNSHP = 1, COLOUR = 72, OBJNAM = 109, SECTR1 = 122, VALSOU = 143, CATWRK = 70, UNIQID = 191,
              DSPCNT = 164;

// Least significant byte first, the order in which the reader takes numbers from a chart: 1234 is
// 0x04D2 and becomes D2 04 00 00.
std::vector<uint8_t> Le32(uint32_t v)
{
    return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
}

// Joins the stored values of one feature without anything in between. Attribute data carries no
// codes of its own, so the parts must stand in the order of their positions in the class's list.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class ChartAttributes : public ChartMap
{
  protected:
    // The first feature of a layer holding one point of the class with the attribute data,
    // the named attributes (or the mask's positions) marked present.
    FEATURECONTEXT2 feat = {};
    // Turns the names into a mask and leaves the rest to OnePointMasked. The zoom byte holds the
    // first level in its high half and the last in its low half, so the default 0x0F spans levels
    // 0 to 15 and 0x46 spans 4 to 6.
    void OnePoint(U8 cls, std::initializer_list<const char*> present, std::vector<uint8_t> data,
                  uint8_t layerCode = 176, uint16_t unitBits = 0, uint8_t zoom = 0x0F)
    {
        OnePointMasked(nv2::MaskFor(cls, present), data, layerCode, unitBits, zoom);
    }
    // Takes a ready mask, so that a test can mark positions that no attribute name would lead to.
    // It writes the chart, opens it and leaves the feature in feat, where Specific and direct
    // ch2_GetAttribute calls find it. A second call in one test comes after ChartFiles_vReset.
    void OnePointMasked(nv2::Mask mask, std::vector<uint8_t> data, uint8_t layerCode = 176,
                        uint16_t unitBits = 0, uint8_t zoom = 0x0F)
    {
        // The class comes from the mask, so the feature record and the mask of its layer can't
        // disagree.
        const U8 cls = mask.cls;
        nv2::Layer l;
        l.code = layerCode;
        l.unitBits = unitBits;
        l.masks = {mask};
        l.features = {Record(40, 2).u8(cls).u8(zoom).attrs(data).u32(5).u32(5)};
        nv2::Chart c;
        c.maps = {MetreMap({l})};
        ASSERT_TRUE(Open(c));
        View(14);
        ASSERT_TRUE(OnTask(
            [&]
            {
                // Needed only to reach the feature, so it ends with the task run; feat is a member
                // because the later lookups start from it.
                LAYERCONTEXT2 layer = {};
                ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_SUCCESS);
                ASSERT_EQ(ch2_GetFeature(&map, &layer, &feat, 0), CH2_SUCCESS);
            }));
    }
    // Looks up one attribute of the feature loaded last. The lookup may read the chart, so it runs
    // through OnTask, whose own result is checked apart from the status returned here.
    ERRORCODE Specific(U16 code, ATTRIBUTEINFO2* pInfo)
    {
        ERRORCODE st = 0;
        EXPECT_TRUE(OnTask([&] { st = ch2_GetSpecificAttribute(&map, &feat, pInfo, code); }));
        return st;
    }
};
} // namespace

TEST(ChartTables, CountsOfTheTranscribedTables)
{
    EXPECT_EQ(ch2_nAttributeRows(), 259);
    EXPECT_EQ(ch2_nValueTexts(), 2857);
    std::map<char, int> letters;
    int codes = 0;
    // The bound lies well past 257, so a storage type given for a code beyond the table would
    // raise the count. Code 0 is left out; it has no storage type.
    for (U16 code = 1; code < 300; ++code)
        if (const char l = ch2_GetAttributeStorageType(code))
        {
            ++codes;
            ++letters[l];
        }
    // The five letters checked below add up to 97 + 44 + 25 + 14 + 1 = 181; the other 76 codes
    // have letters that are not counted here.
    EXPECT_EQ(codes, 257);
    EXPECT_EQ(letters['E'], 97);
    EXPECT_EQ(letters['L'], 44);
    EXPECT_EQ(letters['J'], 25);
    EXPECT_EQ(letters['P'], 14);
    EXPECT_EQ(letters['D'], 1);
    EXPECT_STREQ(ch2_GetAttributeTextDescription(143), "VALSOU");
    EXPECT_STREQ(ch2_GetAttributeCodeTextPointer(257), "catmrk");
    EXPECT_EQ(ch2_GetAttributeTextDescription(258), nullptr);

    int classes = 0;
    for (int c = 0; c < 256; ++c)
    {
        // Each of the 256 codes has a row, also the unused ones, which carry the text "undef "
        // padded to six characters. The comparison needs that trailing blank.
        const char* row = ch2_GetS57CodeTextPointer(c);
        if (strcmp(row, "undef ") == 0) continue;
        ++classes;
        // Behind the text the row holds the class code in byte 10 and the layer code in byte 11.
        // Without the cast a code above 127 could come out negative where char is signed: 159
        // would read as -97.
        EXPECT_EQ((U8)row[10], c);
        // c_mast is the one class excused from having uniqid at position 0. For the others a
        // reader can count on it as the first entry.
        if (strcmp(row, "c_mast") != 0)
        {
            EXPECT_EQ(ch2_AttributeAtPositionForS57(c, 0), UNIQID) << row;
        }
    }
    EXPECT_EQ(classes, 177);
    int layers = 0;
    for (int code = 0; code < 256; ++code)
        layers += ch2_GetLayerTextDescription(code)[0] != 0;
    // Codes without a layer give an empty text, not null, which is why the loop may look at the
    // first character unchecked.
    EXPECT_EQ(layers, 96);
    EXPECT_STREQ(ch2_GetLayerTextDescription(38), "Depth");
    EXPECT_STREQ(ch2_GetLayerTextDescription(140), "Spot Sounding");
    EXPECT_STREQ(ch2_GetLayerTextDescription(141), "");
}

TEST(ChartTables, ClassListsTheRulesRead)
{
    // Each row names the attributes in list order but not their exact positions, so other
    // attributes may stand between them.
    const struct
    {
        U8 cls;
        const char* acronym;
        U8 layer;
        std::vector<std::string> list; // after uniqid, in order
    } rows[] = {
        {1, "ACHARE", 12, {"CATACH", "RESTRN"}},
        {120, "RESARE", 116, {"RESTRN", "CATREA"}},
        {77, "LNDRGN", 60, {"CATLND", "CATVEG"}},
        {126, "SBDARE", 84, {"NATSUR"}},
        {154, "UWTROC", 124, {"WATLEV"}},
        {208, "roaedg", 120, {"catroa"}},
        {122, "RIVERS", 172, {"STATUS"}},
        {70, "LAKARE", 56, {"STATUS"}},
        {94, "MORFAC", 104, {"CATMOR", "BOYSHP", "COLOUR"}},
        {117, "RDOCAL", 148, {"ORIENT", "TRAFIC", "COMCHA"}},
        {214, "psgiio", 188, {"catser"}},
        {201, "annota", 16, {"OBJNAM", "subcat", "dspcnt"}},
        {71, "LIGHTS", 88, {"CATLIT", "COLOUR", "LITVIS", "SECTR1", "SECTR2", "VALNMR"}},
        {159, "WRECKS", 176, {"CATWRK", "VALSOU", "WATLEV"}},
    };
    for (const auto& r : rows)
    {
        const char* row = ch2_GetS57CodeTextPointer(r.cls);
        EXPECT_STREQ(row, r.acronym);
        EXPECT_EQ((U8)row[11], r.layer) << r.acronym;
        // Position 0 belongs to uniqid, so starting at 0 requires the first name to lie behind it.
        // Each later name must lie behind the one before; a name that is not found stays at -1 and
        // fails the same check.
        SINT last = 0;
        for (const std::string& a : r.list)
        {
            SINT p = -1;
            // Finds the code by its name, then its position in the class. The bound must not grow:
            // code 258 has a null name, and comparing a std::string with null is undefined.
            for (U16 code = 1; code < 258 && p < 0; ++code)
                if (a == ch2_GetAttributeTextDescription(code))
                    p = ch2_PositionOfAttributeInList(r.cls, code);
            EXPECT_GT(p, last) << r.acronym << " " << a;
            last = p;
        }
    }
    EXPECT_EQ(ch2_PositionOfAttributeInList(LIGHTS, OBJNAM), 12);
    // The two lookups say "none" differently. Position 0 is a real answer, so a missing attribute
    // gives -1; 0 is no attribute code, so a position past the list gives 0.
    EXPECT_EQ(ch2_PositionOfAttributeInList(LIGHTS, BCNSHP), -1);
    EXPECT_EQ(ch2_AttributeAtPositionForS57(LIGHTS, 64), 0);
}

TEST(ChartTables, ValueTextsAndDetails)
{
    EXPECT_STREQ(ch2_GetAttributeEnumText(BCNSHP, 3), "Beacon tower");
    EXPECT_STREQ(ch2_GetAttributeEnumText(BCNSHP, 1), "Stake, pole, perch, post");
    // 254 and 255 have texts of their own beside the seven listed values, while 0 and 8 give null.
    EXPECT_STREQ(ch2_GetAttributeEnumText(BCNSHP, 254), "Data not available");
    EXPECT_STREQ(ch2_GetAttributeEnumText(BCNSHP, 255), "Unknown");
    EXPECT_EQ(ch2_GetAttributeEnumText(BCNSHP, 0), nullptr);
    EXPECT_EQ(ch2_GetAttributeEnumText(BCNSHP, 8), nullptr); // past its seven values
    EXPECT_STREQ(ch2_GetAttributeEnumText(2, 1), "Conical (nun, ogival)");
    EXPECT_STREQ(ch2_GetAttributeEnumText(2, 8), "Ice buoy");
    EXPECT_STREQ(ch2_GetAttributeEnumText(COLOUR, 3), "Red");
    EXPECT_EQ(ch2_GetAttributeEnumText(VALSOU, 1), nullptr); // no E or L attribute
    // What comes back in div depends on the attribute: the index of the first value text for an
    // enumeration, the divisor for a scaled number.
    SINT div = 0;
    char details[2] = {9, 9};
    EXPECT_EQ(ch2_GetAttributeDetailsFromAttributeCode(BCNSHP, &div, details), 0);
    EXPECT_EQ(div, 3); // first value text
    EXPECT_EQ(ch2_GetAttributeDetailsFromAttributeCode(2, &div, details), 0);
    // BCNSHP starts at 3 and has seven values, so the texts of attribute 2 start at 3 + 7 = 10.
    EXPECT_EQ(div, 10);
    EXPECT_EQ(ch2_GetAttributeDetailsFromAttributeCode(VALSOU, &div, details), 0);
    // With this divisor a stored 1234 means 12.34, as the sounding test expects.
    EXPECT_EQ(div, 100);
    EXPECT_EQ(details[0], 2);
    EXPECT_EQ(ch2_GetAttributeDetailsFromAttributeCode(300, &div, details), -1);
    EXPECT_EQ(ch2_GetAttributeStorageType(0), 0);

    ATTRIBUTEDSPCNT2 dc = {0xB5, 0x3E05, -3, 4};
    SINT f[8];
    ch2_DecodeAttributeDisplayControl(&dc, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]);
    // The word 0x3E05 is 31 * 512 + 5 and comes back as the separate fields 31 and 5. The two
    // offsets pass through with their sign.
    const SINT want[8] = {1, 5, 1, 1, 31, 5, -3, 4};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f[i], want[i]) << i;
}

TEST_F(ChartAttributes, SoundingValueInMetresAndFeet)
{
    // WRECKS: uniqid at 0, VALSOU at 13 (M, divisor 100).
    const std::vector<uint8_t> data = Cat({Le32(77), Le32(1234)});
    // The same bytes are read once without unit bits and once with unit bit 1, on two different
    // layers.
    for (const auto& k : {std::pair<uint8_t, uint16_t>{176, 0}, {140, 1}})
    {
        ChartFiles_vReset();
        OnePoint(WRECKS, {"uniqid", "VALSOU"}, data, k.first, k.second);
        ATTRIBUTEINFO2 a = {};
        EXPECT_EQ(Specific(VALSOU, &a), CH2_SUCCESS);
        EXPECT_EQ(a.ucAttributeType, 4);
        // 1234 / 100. The unit bits change only the reported unit, 2 or 3; the number itself is
        // not converted.
        EXPECT_DOUBLE_EQ(a.uAttributeValue.fFloat, 12.34);
        EXPECT_EQ(a.ucUnitOfMeasure, k.second ? 3 : 2);
        EXPECT_EQ(Specific(UNIQID, &a), CH2_SUCCESS);
        EXPECT_EQ(a.uAttributeValue.ulUnsignedInteger, 77u);
        // CATWRK belongs to the WRECKS list but is not marked in the mask. An unmarked attribute
        // is a warning, not an error.
        EXPECT_EQ(Specific(CATWRK, &a), CH2_WARN_ATTRIBUTE_ABSENT);
        EXPECT_EQ(Specific(BCNSHP, &a), CH2_WARN_ATTRIBUTE_ABSENT);
    }
    // In turn: both, then no more.
    std::vector<ERRORCODE> st;
    std::vector<U16> codes;
    ASSERT_TRUE(OnTask(
        [&]
        {
            ATTRIBUTEINFO2 a = {};
            for (int i = 0; i < 3; ++i)
            {
                // The last argument is 1 on the first call and 0 afterwards: it starts the walk
                // anew, and the following calls go on from there. Attributes come in list order,
                // so uniqid precedes VALSOU.
                st.push_back(ch2_GetAttribute(&map, &feat, &a, i == 0));
                codes.push_back(a.usAttributeCode);
            }
        }));
    EXPECT_EQ(st, (std::vector<ERRORCODE>{CH2_SUCCESS, CH2_SUCCESS, CH2_WARN_NO_MORE_ATTRIBUTES}));
    EXPECT_EQ(codes[0], UNIQID);
    EXPECT_EQ(codes[1], VALSOU);
}

TEST_F(ChartAttributes, LightSectorsColoursAndName)
{
    // The two highest 16-bit values are reserved and yield a warning instead of a number. 9000 is
    // an ordinary value and gives 9000 / 100 = 90 degrees.
    struct CASE
    {
        uint16_t stored;
        ERRORCODE st;
        double value;
    } const sectors[] = {{0xFFFE, CH2_WARN_VALUE_NOT_AVAILABLE, 0},
                         {0xFFFF, CH2_WARN_VALUE_UNKNOWN, 0},
                         {9000, CH2_SUCCESS, 90.0}};
    for (const CASE& k : sectors)
    {
        ChartFiles_vReset();
        // LIGHTS: uniqid 0, COLOUR 2 (list), OBJNAM 12, SECTR1 14.
        OnePoint(LIGHTS, {"uniqid", "COLOUR", "OBJNAM", "SECTR1"},
                 Cat({Le32(5), {3, 1, 3, 1}, {0x34, 0x12}, {(uint8_t)k.stored, (uint8_t)(k.stored >> 8)}}),
                 88);
        ATTRIBUTEINFO2 a = {};
        // The walk must skip a list of variable length: uniqid takes 4 bytes, COLOUR its count
        // byte and three values, OBJNAM 2, so SECTR1 starts at byte 4 + 4 + 2 = 10.
        EXPECT_EQ(Specific(SECTR1, &a), k.st) << k.stored;
        if (k.st == CH2_SUCCESS)
        {
            EXPECT_DOUBLE_EQ(a.uAttributeValue.fFloat, k.value);
            EXPECT_EQ(a.ucUnitOfMeasure, 5);
        }
    }
    // The checks from here on use the feature of the last pass; its colours and name are the same
    // in each pass.
    ATTRIBUTEINFO2 a = {};
    ASSERT_EQ(Specific(COLOUR, &a), CH2_SUCCESS);
    EXPECT_EQ(a.ucAttributeType, 2);
    // The first stored byte, 3, is the count and does not appear among the values. This must hold
    // before three values are copied out below.
    ASSERT_EQ(a.uAttributeValue.sList.iNoInList, 3);
    EXPECT_EQ(std::vector<int>(a.uAttributeValue.sList.ucAttributeListValue,
                               a.uAttributeValue.sList.ucAttributeListValue + 3),
              (std::vector<int>{1, 3, 1}));
    ASSERT_EQ(Specific(OBJNAM, &a), CH2_SUCCESS);
    EXPECT_EQ(a.ucAttributeType, 8);
    EXPECT_EQ(a.uAttributeValue.ulResourceId, 0x1234u);

    // Only positions 0 and 12: uniqid (4 bytes) is skipped to reach the name.
    ChartFiles_vReset();
    OnePointMasked(nv2::MaskOf(LIGHTS, {0, 12}), Cat({Le32(5), {0x22, 0x11}}), 88);
    ASSERT_EQ(Specific(OBJNAM, &a), CH2_SUCCESS);
    EXPECT_EQ(a.uAttributeValue.ulResourceId, 0x1122u);
}

TEST_F(ChartAttributes, DisplayControlForZoomLevelsFourToSix)
{
    // annota: uniqid 0, OBJNAM 1, subcat 2, dspcnt 3; zoom 4..6: three entries, the second
    // the same as the first.
    OnePoint(ANNOTA, {"uniqid", "dspcnt"},
             Cat({Le32(1), {0x21, 0x05, 0x02, 0xFD, 0x04}, {0xFF}, {0x40, 0x00, 0x00, 0x01, 0x02}}), 16, 0,
             0x46);
    ATTRIBUTEINFO2 a = {};
    ASSERT_EQ(Specific(DSPCNT, &a), CH2_SUCCESS);
    EXPECT_EQ(a.ucAttributeType, 9);
    // One entry for each level of 0x46, that is 4, 5 and 6, although only two are stored in full.
    ASSERT_EQ(a.uAttributeValue.sDisplayControl.iNoInDisplayControl, 3);
    const ATTRIBUTEDSPCNT2* e = a.uAttributeValue.sDisplayControl.sForZoomLevel;
    // A full entry takes five bytes: 0x21, then the word 05 02 read as 0x0205, then the offsets
    // 0xFD as -3 and 0x04 as 4.
    EXPECT_EQ(e[0].ucDirectionAlignmentAndJustification, 0x21);
    EXPECT_EQ(e[0].iSymbolSizeAndRotation, 0x0205);
    EXPECT_EQ(e[0].cOffsetX, -3);
    // The single byte 0xFF stands for the whole second entry and repeats the one before it, so the
    // third entry starts right behind that byte.
    EXPECT_EQ(e[1].iSymbolSizeAndRotation, 0x0205);
    EXPECT_EQ(e[1].cOffsetY, 4);
    EXPECT_EQ(e[2].ucDirectionAlignmentAndJustification, 0x40);
    EXPECT_EQ(e[2].cOffsetY, 2);
}

TEST_F(ChartAttributes, MissingDataAndMasksThatPromiseTooMuch)
{
    ATTRIBUTEINFO2 a = {};
    // No attribute data at all.
    OnePoint(WRECKS, {"uniqid"}, {});
    // The mask marks uniqid, yet a feature without data is answered with its own warning and not
    // as a missing attribute.
    EXPECT_EQ(Specific(UNIQID, &a), CH2_WARN_NO_ATTRIBUTES);
    // Marked present beyond the stored bytes: not found, nothing read past them.
    ChartFiles_vReset();
    OnePoint(WRECKS, {"uniqid", "VALSOU"}, Le32(9));
    // uniqid uses up all four bytes, so VALSOU would start exactly at the end of the data.
    EXPECT_EQ(Specific(VALSOU, &a), CH2_ERR_ATTRIBUTE_NOT_FOUND);
    // A marked position without a list entry.
    ChartFiles_vReset();
    OnePointMasked(nv2::MaskOf(WRECKS, {40}), {1, 2, 3, 4});
    ERRORCODE st = 0;
    // Walks the marked positions instead of calling Specific: position 40 has no attribute code to
    // ask by.
    ASSERT_TRUE(OnTask([&] { st = ch2_GetAttribute(&map, &feat, &a, 1); }));
    EXPECT_EQ(st, CH2_ERR_NO_LIST_ENTRY);
    // An enumeration stored as unknown.
    ChartFiles_vReset();
    OnePoint(WRECKS, {"CATWRK"}, {255});
    // uniqid is not marked here, so CATWRK starts at byte 0. In a one-byte enumeration 255 plays
    // the part that 0xFFFF plays for the 16-bit sector.
    EXPECT_EQ(Specific(CATWRK, &a), CH2_WARN_VALUE_UNKNOWN);
}
