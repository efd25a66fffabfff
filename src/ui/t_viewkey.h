// The view-key task: VIEW steps to the next background view, EXIT to the previous one, a one-
// second VIEW hold opens the select-view menu; it picks the first view at start and keeps the
// current view across power cycles in SVEW.
#pragma once

void T_VIEWKEY_vMain(void);
