// The NMEA task's menus and layers, caught in place of the menu and view tasks: the Setup
// selectors at run, the diagnostic layers, Nav tab and source choice at the first detection,
// the rebuilt source choice, the compass items and the calibration item's two states.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "support/menu_capture.h"
#include "support/nmea_bench.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include <gtest/gtest.h>

namespace
{
class NmeaEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        NmeaBench_SetUp();
        MenuCapture_Start();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new NmeaEnv);

// "name@tab" of each item registration, "-name@tab" of each removal, "tab:name" of tabs.
std::vector<std::string> Requests()
{
    std::vector<std::string> out;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM)
            out.push_back(MenuCapture_Text(r.name) + "@" + MenuCapture_Text(r.tab));
        else if (r.cmd == CMD_ID_UNREGISTER_MENU_ITEM)
            out.push_back("-" + MenuCapture_Text(r.name) + "@" + MenuCapture_Text(r.tab));
        else if (r.cmd == CMD_ID_REGISTER_MENU_TAB)
            out.push_back("tab:" + MenuCapture_Text(r.name));
    return out;
}

// The layers registered with the view task since the last call, as "layer/where_used".
std::vector<std::string> Layers()
{
    std::vector<std::string> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        if (m->Cmd == CMD_ID_REGISTER_LAYER)
        {
            const auto* l = reinterpret_cast<MSG_REGISTER_LAYER*>(m);
            out.push_back(std::to_string(l->layer) + "/" + std::to_string(l->where_used));
        }
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

MSG_ADD_MENU_ITEM Last(const char* name)
{
    MSG_ADD_MENU_ITEM found{};
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && MenuCapture_Text(r.name) == name) found = r.item;
    return found;
}

void RunSystem()
{
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE) + 8));
    m->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(L_MBOX_Send(M_NMEA, m, NORMAL_PRIORITY, 0), 0);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
}
} // namespace

// At run the four Setup selectors; in simulation also the diagnostic layers.
TEST(NmeaMenus, RunRegistersTheSetupSelectorsAndInSimulationTheLayers)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_SIMULATION, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    RunSystem();
    const std::vector<std::string> want = {"NMEA 0183 Output@Setup", "Configure NMEA Talker ID@Setup",
                                           "GPS Output@Setup", "GPS GLONASS@Setup"};
    EXPECT_EQ(Requests(), want);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"152/0", "257/152"}));
}

// The first detection: layers, Nav tab, source choice (Auto and the external receiver that
// GPSE reports); a later GPSI report rebuilds the choice with three entries. A second
// detection adds nothing.
TEST(NmeaMenus, FirstDetectionAndTheSourceChoice)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSE"), GPS_TYPE_LEGACY, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    NmeaBench_Wake(SEMA_MBOX_NMEA); // the GPSE change itself rebuilds the choice once
    (void)Requests();
    NmeaBench_OnTask([] { T_NMEA_vGPSDetected(T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS)); });
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"152/0", "257/152"}));
    auto r = Requests();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0], "tab:Nav");
    EXPECT_EQ(r[1], "-GPS Receiver Override@Nav");
    EXPECT_EQ(r[2], "GPS Receiver Override@Nav");
    NmeaBench_OnTask([] { T_NMEA_vRegenerateGPSSourcePriorityMenu(); });
    const MSG_ADD_MENU_ITEM two = Last("GPS Receiver Override");
    ASSERT_EQ(two.descriptor.parameters.selector.numberSelections, 2u);
    EXPECT_EQ(two.descriptor.parameters.selector.pSelectionValueArray[1], (U32)ID_EXTERNAL_GPS);
    EXPECT_EQ(two.descriptor.parameters.selector.FourCharId, FCID("SGPP"));

    NmeaBench_SetU32("GPSI", GPS_TYPE_UBLOX);
    NmeaBench_OnTask([] { T_NMEA_vRegenerateGPSSourcePriorityMenu(); });
    const MSG_ADD_MENU_ITEM three = Last("GPS Receiver Override");
    ASSERT_EQ(three.descriptor.parameters.selector.numberSelections, 3u);
    EXPECT_EQ(MenuCapture_Text(three.descriptor.parameters.selector.pSelectionList[0]), "Auto");
    EXPECT_EQ(MenuCapture_Text(three.descriptor.parameters.selector.pSelectionList[2]), "Internal GPS");

    NmeaBench_OnTask([] { T_NMEA_vGPSDetected(T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS)); });
    EXPECT_TRUE(Layers().empty());
    for (const std::string& s : Requests())
        EXPECT_NE(s, "tab:Nav");
}

// The compass items follow IPCD while no compass is identified; calibration swaps its item.
TEST(NmeaMenus, CompassItemsAndCalibrationStates)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("IPCD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    NmeaBench_OnTask([] { T_NMEA_vUpdateNavCompassMenus(); });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"Heading Offset@Nav", "Heading Line@Nav"}));
    NmeaBench_OnTask([] { T_NMEA_vUpdateNavCompassMenus(); });
    EXPECT_TRUE(Requests().empty()); // no change
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("IPCD"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    NmeaBench_OnTask([] { T_NMEA_vUpdateNavCompassMenus(); });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"-Heading Offset@Nav", "-Heading Line@Nav"}));

    (void)NmeaBench_Sent(2);
    T_NMEA_vCompassCalibrationStart();
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"-Compass Calibration Start@Accessories",
                                                    "Compass Calibration Stop@Accessories"}));
    NmeaBench_Queue(T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS)->pSerialInfo->RxDataQueue,
                    "$"); // the compass answers
    T_NMEA_vCompassCalibrationStop();
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"-Compass Calibration Stop@Accessories",
                                                    "Compass Calibration Start@Accessories"}));
}
