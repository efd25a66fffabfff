#include "chart/t_chart_layer.h"
#include "system/h_database.h"
#include "lsvc/l_utils.h"
#include "system/model.h"

constexpr U32 CHART_LAYER_GROUPS = 28;

void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce)
{
    U32 layers = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("SLAY"), &layers, &bValid, nullptr) || !bValid || bForce)
    {
        layers = MODEL_bDomesticModel() ? 0xFFFFFFFFu : 0xFFFCFFFFu;
        (void)H_DATABASE_bUpdateValueU32(FCID("SLAY"), layers, P_NORMAL);
    }
    for (U32 g = 0; g < CHART_LAYER_GROUPS; ++g)
        (void)H_DATABASE_bUpdateValueBoolean(FOURCHARID('J', 'L', '0' + g / 10, '0' + g % 10),
                                             (layers >> g) & 1u ? TRUE : FALSE, P_NORMAL);
}

// No chart layer is set by hand until the custom layer menu exists.
BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void)
{
    return FALSE;
}

void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bAdd)
{
    log_me("chart layers: custom layer menu %s", bAdd ? "added" : "removed");
}
