// Services of the sample harbour: the service tree of a site, the catalogue, texts, icons,
// service data and common data, and the format-3 readers: external file names, extended
// services and descriptive attributes.
#include "ports_card.h"
#include <cstring>

namespace
{
// Fixture for queries on a format-3 table. Each test starts with the sample harbour open. Queries
// that need the card run through PortsCard_eQuery, which hands back their status, while
// bp_GetPortPrincipalServices and bp_GetPortSubServices work on the finished nodes and are called
// directly.
class PortServices : public ::testing::Test
{
  protected:
    void SetUp() override { Open(Harbour()); }
    void TearDown() override { PortsCard_vReset(); }
    void Open(const bpgen::Data& d)
    {
        // Tests call Open a second time after SetUp has opened the harbour, so the earlier card
        // has to go before the new bytes are opened under the same name.
        PortsCard_vReset();
        id = PortsCard_s32Open("HARBOUR.BP2", bpgen::Build(d), CHART_FILETYPE_BP2);
        ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
        // Under GENERIC_SITE a read does not answer BP_WARN_FILTERED because of the site's kind.
        // With PORT here, a read of Cagliari, a tide station, would.
        table.SiteQual = GENERIC_SITE;
    }
    // The tree as text: "(type:code children...)" depth first, siblings in chain order.
    static std::string Tree(const PORTSERV* p)
    {
        // Recurses into Children and loops along Brothers. A null pointer gives an empty string,
        // so a leaf prints as "(1:1)". Both chains must end in null, or this does not return.
        std::string s;
        for (; p; p = p->Brothers)
            s += "(" + std::to_string(p->ServType) + ":" + std::to_string(p->ServCode) + Tree(p->Children) +
                 ")";
        return s;
    }
    // A site of its own with the given services, for tree tests.
    void OneSite(const std::vector<bpgen::Service>& services)
    {
        // Site codes count from 1 and the vector from 0, hence the minus one. The other sites keep
        // their services, so a test can still query them.
        bpgen::Data d = Harbour();
        d.sites[S_GENOVA - 1].services = services;
        Open(d);
    }
    S32 id = -1;
    BPTABLE table;
    // Storage owned by the test. The query links these nodes to one another and nodes[0] is the
    // root, so a later query on the same array overwrites the earlier tree.
    PORTSERV nodes[16];
};

TEST_F(PortServices, AnItemBelowTwoGroupsHangsUnderItsPrincipalGroup)
{
    OneSite({{1, {}}});
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_GetPortBPServices(&table, S_GENOVA, nodes, 16); }),
              BP_SUCCESS);
    // Type 0 is a group and type 1 an item. Item 1 has group 2 as its principal group, and group 2
    // lies in group 1, so the path is root, group 1, group 2, item 1.
    EXPECT_EQ(Tree(&nodes[0]), "(0:0(0:1(0:2(1:1))))");
}

// Siblings are linked at the front: the second item of a group comes first.
TEST_F(PortServices, SiblingsStandInTheReverseOrderOfTheirFirstMention)
{
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_GetPortBPServices(&table, S_NAPOLI, nodes, 16); }),
              BP_SUCCESS);
    // Item 2 was linked below group 1 first. Item 1 then needed group 2, which went in at the
    // front, so group 2 now stands before item 2.
    EXPECT_EQ(Tree(&nodes[0]), "(0:0(0:1(0:2(1:1))(1:2)))");
    // A list holds a count and then a type and a code per entry. Four entries need 1 + 2 * 4 = 9
    // integers.
    S32 list[9];
    EXPECT_EQ(bp_GetPortPrincipalServices(nodes, list, 4), BP_SUCCESS);
    EXPECT_EQ(std::vector<S32>(list, list + 3), (std::vector<S32>{1, 0, 1}));
    EXPECT_EQ(bp_GetPortSubServices(nodes, 0, 1, list, 4), BP_SUCCESS);
    // Two children of group 1 in chain order: group 2 as (0, 2), then item 2 as (1, 2).
    EXPECT_EQ(std::vector<S32>(list, list + 5), (std::vector<S32>{2, 0, 2, 1, 2}));
    // Two children do not fit in room for one entry, and the caller learns it from the warning.
    EXPECT_EQ(bp_GetPortSubServices(nodes, 0, 1, list, 1), BP_WARN_TREE_FULL);
    // An item without children and a group that is not in the tree get the same status, so a
    // caller cannot tell the two apart by it.
    EXPECT_EQ(bp_GetPortSubServices(nodes, 1, 1, list, 4), BP_WARN_NO_SERVICE);
    EXPECT_EQ(bp_GetPortSubServices(nodes, 0, 9, list, 4), BP_WARN_NO_SERVICE);
}

// An item that needs three new nodes beside the root fits at max 5, not at max 4.
TEST_F(PortServices, ATreeUsesAtMostMaxLessOneNodes)
{
    OneSite({{1, {}}});
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_GetPortBPServices(&table, S_GENOVA, nodes, 4); }),
              BP_WARN_TREE_FULL);
    // The refused item leaves no partial branch: groups 1 and 2 are not left hanging without the
    // item that needed them.
    EXPECT_EQ(nodes[0].Children, nullptr);
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_GetPortBPServices(&table, S_GENOVA, nodes, 5); }), BP_SUCCESS);
    EXPECT_EQ(Tree(&nodes[0]), "(0:0(0:1(0:2(1:1))))");
    // A site with no services gets a status of its own, not success with a bare root.
    OneSite({});
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortBPServices(&table, S_GENOVA, nodes, 5); }),
              BP_WARN_NO_SERVICES);
}

// A group that is its own grandparent: the tree stops at the loop, with a log line.
TEST_F(PortServices, ALoopingGroupTreeEnds)
{
    bpgen::Data d = Harbour();
    d.groups[0].parent = 2; // 1 in 2, 2 in 1
    // Item 1 leads into the loop between groups 1 and 2. Item 7 hangs under group 3, outside the
    // loop, and shows whether the walk carries on after the bad item.
    d.sites[S_GENOVA - 1].services = {{1, {}}, {7, {}}};
    Open(d);
    // The warning is the one for a full tree, although 16 nodes are far more than these two items
    // need.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortBPServices(&table, S_GENOVA, nodes, 16); }),
              BP_WARN_TREE_FULL);
    // Item 1 and its groups are missing altogether, while item 7 is still placed under group 3.
    EXPECT_EQ(Tree(&nodes[0]), "(0:0(0:3(1:7)))");
}

TEST_F(PortServices, TheCatalogueListsGroupsThenItems)
{
    // Room for ten entries: a count and ten pairs, 1 + 2 * 10 = 21.
    S32 list[21];
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetAllPrincipalServices(&table, list, 10); }), BP_SUCCESS);
    // Six entries: groups 1 and 3, then items 3 to 6. Group 2 and items 1, 2 and 7 are absent
    // because they lie below a group; bp_GetAllSubServices lists such children.
    EXPECT_EQ(std::vector<S32>(list, list + 13), (std::vector<S32>{6, 0, 1, 0, 3, 1, 3, 1, 4, 1, 5, 1, 6}));
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetAllPrincipalServices(&table, list, 3); }),
              BP_WARN_TREE_FULL);
    // When the room runs out, the count gives the entries delivered, not the six that exist.
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetAllSubServices(&table, 0, 1, list, 10); }), BP_SUCCESS);
    EXPECT_EQ(std::vector<S32>(list, list + 5), (std::vector<S32>{2, 0, 2, 1, 2}));
    // Unlike the queries on a site's tree, the catalogue has separate statuses for an item and for
    // a group without children.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetAllSubServices(&table, 1, 1, list, 10); }),
              BP_WARN_ITEM_HAS_NO_SUBS);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetAllSubServices(&table, 0, 9, list, 10); }),
              BP_WARN_GROUP_HAS_NO_SUBS);
    S32 count = 0;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortNumItems(&table, S_MADDALENA, &count); }), BP_SUCCESS);
    EXPECT_EQ(count, 6);
}

TEST_F(PortServices, TextsAreCutToTheirBuffers)
{
    char buf[88];
    // Filled with a non-zero byte, so the end of the text compared below must have been written by
    // the call.
    memset(buf, '#', sizeof buf);
    U16 token = 0;
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_GetTokenCode(&table, 1, 6, &token); }), BP_SUCCESS);
    EXPECT_EQ(token, 10);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetTokenStringById(&table, 18, buf, sizeof buf); }),
              BP_SUCCESS);
    // A buffer of 88 bytes takes 87 characters and the closing zero. The cut is not reported: the
    // status is still BP_SUCCESS.
    EXPECT_EQ(std::string(buf), std::string(87, 'x'));
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetToken(&table, 0, 2, buf, sizeof buf); }), BP_SUCCESS);
    EXPECT_STREQ(buf, "Fuel");
    // Item codes start at 1, so 0 is refused, as is group 4, which lies just past the harbour's
    // three groups.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetTokenCode(&table, 1, 0, &token); }), BP_WARN_BAD_ID);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetTokenCode(&table, 0, 4, &token); }), BP_WARN_BAD_ID);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetTokenStringById(&table, 19, buf, sizeof buf); }),
              BP_WARN_BAD_ID);
}

// Icons: the record of the icon code in the chosen graphic mode, cut at the caller's room.
TEST_F(PortServices, IconsComeFromTheChosenGraphicModeWithinTheCallersRoom)
{
    U8 bytes[8];
    // The last value is the room in bytes at the pointer. Count afterwards gives the bytes
    // delivered.
    ICON_RECORD icon = {0, 0, bytes, 8};
    // No graphic mode has been chosen yet, so there is no icon table to search. bp_SetGrphMode has
    // to come first.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetIcon(&table, 1, 1, &icon); }), BP_ERR_NO_TABLE);
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_SetGrphMode(&table, 1); }), BP_SUCCESS);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetIcon(&table, 1, 2, &icon); }), BP_SUCCESS);
    EXPECT_EQ(icon.IconId, 102);
    EXPECT_EQ(icon.Count, 8);
    // The third byte lies beyond the room of 2 given below and must still be 0xAA after the call.
    U8 small[3] = {0, 0, 0xAA};
    ICON_RECORD cut = {0, 0, small, 2};
    // Takes the icon code itself, where bp_GetIcon finds the code from a service's type and
    // number.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetStandardIcon(&table, 101, &cut); }), BP_WARN_LIST_FULL);
    EXPECT_EQ(cut.Count, 2);
    EXPECT_EQ(std::vector<U8>(small, small + 3), (std::vector<U8>{1, 2, 0xAA}));
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetStandardIcon(&table, 555, &cut); }), BP_WARN_NO_ICON);
}

TEST_F(PortServices, ServiceDataAndCommonData)
{
    S32 item = 0;
    U32 offset = 5;
    // Leads from a table type to its item: type 13 belongs to item 3, and type 14 has no item.
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_GetItemId(&table, 13, &item); }), BP_SUCCESS);
    EXPECT_EQ(item, 3);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetItemId(&table, 14, &item); }), BP_WARN_NO_TABLE_TYPE);
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_CheckPortDataService(&table, S_CAGLIARI, 3, &offset); }),
              BP_SUCCESS);
    EXPECT_EQ(offset, 12u);
    // Starts at 5 so that the zero expected below must come from the call. Success with offset 0
    // is a different answer from BP_WARN_NO_DATA, so a caller has to look at both status and
    // offset.
    U32 none = 5;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_CheckPortDataService(&table, S_GENOVA, 3, &none); }),
              BP_SUCCESS);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_CheckPortDataService(&table, S_MADDALENA, 1, &none); }),
              BP_WARN_NO_DATA);
    U16 value = 0, length = 0, word = 0;
    U32 along = 1;
    // Reads the record at the offset found for Cagliari. Its word is 13, the same table type that
    // led to item 3 above.
    EXPECT_EQ(PortsCard_eQuery(
                  [&]
                  { return bp_GetPortServiceDataInfo(&table, 3, offset, &value, &length, &word, &along); }),
              BP_SUCCESS);
    EXPECT_EQ(value, 0x40);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(word, 13);
    EXPECT_EQ(along, 0u);
    // Offsets 11 and 18, on either side of the valid 12, are both refused.
    EXPECT_EQ(PortsCard_eQuery(
                  [&] { return bp_GetPortServiceDataInfo(&table, 3, 11, &value, &length, &word, &along); }),
              BP_ERR_OUTSIDE_TABLE);
    EXPECT_EQ(PortsCard_eQuery(
                  [&] { return bp_GetPortServiceDataInfo(&table, 3, 18, &value, &length, &word, &along); }),
              BP_ERR_OUTSIDE_TABLE);
    // A reference to the table's own buffer. The reads below fill it in turn, so its contents must
    // be checked before the next call.
    UC_BUFFER& buf = table.HarmonicInfoTable.UC_Buffer;
    // Goes in as the position to read from and comes back as 10, the length of the data, not as 4
    // + 3 = 7.
    S32 start = 4;
    EXPECT_EQ(
        PortsCard_eQuery([&] { return bp_GetPortServiceDataOffset(&table, 3, offset, &start, &buf, 3); }),
        BP_SUCCESS);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(std::vector<U8>(buf.Buff, buf.Buff + buf.Count), (std::vector<U8>{5, 6, 7}));
    S32 n = 0;
    // A request for far more than the record holds is cut to its 10 bytes and still succeeds.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortServiceData(&table, 3, offset, &n, &buf, 100000); }),
              BP_SUCCESS);
    EXPECT_EQ(buf.Count, 10);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetCommonData(&table, 0, &buf, 12); }), BP_SUCCESS);
    EXPECT_EQ(buf.Count, 12);
    EXPECT_EQ(buf.Buff[8], 37);
    // Reads 2 bytes from position 8 of the same common data, so the first is the 37 seen in
    // Buff[8] above.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetnCommonData(&table, 0, 8, 2, &buf); }), BP_SUCCESS);
    EXPECT_EQ(std::vector<U8>(buf.Buff, buf.Buff + buf.Count), (std::vector<U8>{37, 0}));
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetCommonData(&table, 4, &buf, 12); }), BP_ERR_NO_ID);
}

TEST_F(PortServices, ASiteGivesItsExternalFileNamesOneByOne)
{
    // The fourth argument starts the listing with 1 and continues it with 0. BP_WARN_LIST_FULL
    // means a name was given and more follow, BP_SUCCESS marks the last one, and a further call
    // clears the name.
    EXTERN_FILE_NAME name;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExternFileName(&table, S_MADDALENA, 1, &name); }),
              BP_WARN_LIST_FULL);
    EXPECT_STREQ(name.ExtFileName, "PAGES/MADDALENA.HTM");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExternFileName(&table, S_MADDALENA, 0, &name); }),
              BP_SUCCESS);
    EXPECT_STREQ(name.ExtFileName, "PHOTOS/MADDALENA.JPG");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExternFileName(&table, S_MADDALENA, 0, &name); }),
              BP_WARN_NO_MORE);
    EXPECT_STREQ(name.ExtFileName, "");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExternFileName(&table, S_GENOVA, 1, &name); }),
              BP_WARN_NO_SERVICES);
    char file[BP_NAME_SIZE];
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExtFileName(&table, 3, file, 0); }), BP_SUCCESS);
    EXPECT_STREQ(file, "PHOTOS/PANORAMA.JPG");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExtFileName(&table, 4, file, 0); }), BP_ERR_OUTSIDE_TABLE);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExtFileName(&table, 4000, file, 1); }), BP_ERR_PAST_END);
}

TEST_F(PortServices, AFileNameMustEndWithin127Bytes)
{
    bpgen::Data d = Harbour();
    // With its zero, a name of 126 characters takes 127 bytes and passes. One of 127 characters
    // takes 128 and is refused.
    d.fileNames[0] = std::string(126, 'n');
    d.fileNames[1] = std::string(127, 'n');
    Open(d);
    char file[BP_NAME_SIZE];
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExtFileName(&table, 1, file, 0); }), BP_SUCCESS);
    EXPECT_EQ(strlen(file), 126u);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetExtFileName(&table, 2, file, 0); }), BP_ERR_FILE_NAME);
    // A name that is too long is not cut as texts are: the caller gets an empty string, not the
    // path of some other file.
    EXPECT_STREQ(file, "");
}

// Twelve panoramic-photo objects come ten at a time.
TEST_F(PortServices, ExtendedServicesComeTenAtATime)
{
    SERVICE_DATA_INFO info;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetXF2ServiceData(&table, S_MADDALENA, 215, 1, &info); }),
              BP_WARN_LIST_FULL);
    ASSERT_EQ(info.ServiceData.uNoOfEntites, 10u);
    EXPECT_STREQ(info.ServiceData.XF2Data[0].FileName, "PHOTOS/PANORAMA.JPG");
    EXPECT_EQ(info.ServiceData.XF2Data[0].S57Code, 215);
    // The first page ends at object 1010 and the second holds 1011 and 1012, so nothing is lost or
    // repeated between pages.
    EXPECT_EQ(info.ServiceData.XF2Data[9].UniqueID, 1010u);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetXF2ServiceData(&table, S_MADDALENA, 215, 0, &info); }),
              BP_SUCCESS);
    ASSERT_EQ(info.ServiceData.uNoOfEntites, 2u);
    EXPECT_EQ(info.ServiceData.XF2Data[1].UniqueID, 1012u);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetXF2ServiceData(&table, S_MADDALENA, 215, 0, &info); }),
              BP_WARN_NO_MORE);
    // The count is cleared past the end, so a caller that loops on it does not take the last
    // page's entries again.
    EXPECT_EQ(info.ServiceData.uNoOfEntites, 0u);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetXF2ServiceData(&table, S_MARINA, 215, 1, &info); }),
              BP_WARN_NO_DATA);
    // Every group: one object of code 10, then the twelve.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetXF2ServiceData(&table, S_MADDALENA, 0, 1, &info); }),
              BP_WARN_LIST_FULL);
    EXPECT_EQ(info.ServiceData.XF2Data[0].S57Code, 10);
    EXPECT_EQ(info.ServiceData.XF2Data[0].UniqueID, 77u);
    EXPECT_EQ(info.ServiceData.XF2Data[1].S57Code, 215);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetXF2ServiceData(&table, S_MADDALENA, 0, 0, &info); }),
              BP_SUCCESS);
    // Code 0 asks for objects of all codes: 1 + 12 = 13 objects, of which the first page took ten.
    EXPECT_EQ(info.ServiceData.uNoOfEntites, 3u);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetXF2ServiceData(&table, S_GENOVA, 215, 1, &info); }),
              BP_WARN_NO_VALUE);
}

TEST_F(PortServices, TheTelephoneNumberIsFoundByItsEnglishName)
{
    // Language 2 is Italian. The name is looked up in English whatever language is chosen, but the
    // answer carries the Italian one.
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_SetLanguage(&table, 2); }), BP_SUCCESS);
    OTHER_DATA data;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherDataByName(&table, S_MADDALENA, "Tel.", &data); }),
              BP_SUCCESS);
    EXPECT_STREQ(data.AttributeName, "Tel. (it)");
    EXPECT_EQ(data.AttributeType, ATTRIB_STRING);
    EXPECT_STREQ(data.AttribValue.String, "+39 0789 123456");
    // Draught itself can be found, because the search has to skip just the fields before it.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherDataByName(&table, S_MADDALENA, "Draught", &data); }),
              BP_SUCCESS);
    EXPECT_EQ(data.AttributeType, ATTRIB_FLOAT);
    EXPECT_EQ(data.AttribValue.Float, 2.0); // 64 / 32
    // The search for a name after Draught must skip a scaled number, which cannot be done.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherDataByName(&table, S_MADDALENA, "Wind", &data); }),
              BP_ERR_ATTRIBUTE_TYPE);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherDataByName(&table, S_GENOVA, "Tel.", &data); }),
              BP_WARN_NO_DATA);
}

// Every attribute of a site in field order, with the value encodings.
TEST_F(PortServices, TheDescriptiveAttributesOfASite)
{
    // The cursor is passed from call to call and holds the attribute read last in Data, so each
    // value has to be checked before the next call.
    OTHER_DATA_CURSOR c;
    std::vector<std::string> names;
    ERRORCODE st = PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MADDALENA, 1, &c); });
    EXPECT_EQ(st, BP_WARN_LIST_FULL);
    EXPECT_STREQ(c.Data.AttribValue.String, "+39 0789 123456");
    st = PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MADDALENA, 0, &c); });
    EXPECT_EQ(c.Data.AttributeType, ATTRIB_INTEGER);
    // Read as a signed 16-bit number: 65526 - 65536 = -10.
    EXPECT_EQ(c.Data.AttribValue.SignedInteger, -10); // stored 0xFFF6
    st = PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MADDALENA, 0, &c); });
    EXPECT_EQ(c.Data.AttribValue.Float, 2.0);
    st = PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MADDALENA, 0, &c); });
    EXPECT_STREQ(c.Data.AttributeName, "Berths");
    // Berths is stored as a number that stands for a text, and the reader hands out the text.
    EXPECT_STREQ(c.Data.AttribValue.String, "Pontoon");
    st = PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MADDALENA, 0, &c); });
    EXPECT_STREQ(c.Data.AttribValue.String, "Note");
    EXPECT_EQ(st, BP_SUCCESS);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MADDALENA, 0, &c); }), BP_WARN_NO_MORE);
}

TEST_F(PortServices, BadValuesGiveTheirStatus)
{
    OTHER_DATA_CURSOR c;
    // Malta: a one-byte Tel., Depth 0x1234, Draught all ones (scaled numbers have no
    // markers), Berths 0.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MALTA, 1, &c); }), BP_WARN_LIST_FULL);
    EXPECT_STREQ(c.Data.AttribValue.String, "0");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MALTA, 0, &c); }), BP_WARN_LIST_FULL);
    EXPECT_EQ(c.Data.AttribValue.SignedInteger, 0x1234);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MALTA, 0, &c); }), BP_WARN_LIST_FULL);
    EXPECT_EQ(c.Data.AttribValue.Float, 65535 / 32.0);
    // Berths holds a number that selects a text, and 0 selects none, so the read fails instead of
    // giving an empty string.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherData(&table, S_MALTA, 0, &c); }),
              BP_ERR_OUTSIDE_TABLE);
    // A stored text of 255 bytes keeps 127 and its zero.
    OTHER_DATA data;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherDataByName(&table, S_MARINA, "Tel.", &data); }),
              BP_SUCCESS);
    EXPECT_EQ(strlen(data.AttribValue.String), 127u);
    // Position 126 is the last character kept. 126 % 26 is 22, so it must be 'w', which shows that
    // the start of the text was kept.
    EXPECT_EQ(data.AttribValue.String[126], 'a' + 126 % 26);
    // Skipping a scaled number is not possible: a search past it stops.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetOtherDataByName(&table, S_MALTA, "Note", &data); }),
              BP_ERR_ATTRIBUTE_TYPE);
}
} // namespace
