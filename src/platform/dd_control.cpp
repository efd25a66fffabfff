#include "platform/dd_control.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "platform/dd_root.h"
#include "platform/u_reset.h"
#include "system/h_database.h"
#include "system/u_shutdown.h"
#include "ui/u_view.h"
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// A stand-in view fills its window with a colour of its own; a stand-in overlay draws a
// yellow band at the bottom of its window. Both show their number and name.
void prvStandInLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* ps)
{
    static const COLOR s_aViewColors[8] = {0x001F, 0x07E0, 0x7BEF, 0x8010, 0x0410, 0x4208, 0xA145, 0x2A69};
    const LAYER_ID layer = (LAYER_ID)ps->u32User;
    const WINDOW_LOCATION& w = ps->drawWindow;
    const bool bView = layer == ps->currentLayer;
    const S32 height = bView ? w.s32ClipTop - w.s32ClipBottom + 1 : 60;
    POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, bView ? s_aViewColors[layer % 8] : 0xFFE0, &at,
                      (U32)(w.s32ClipRight - w.s32ClipLeft + 1), (U32)height);
    char text[96];
    const char* name = U_VIEW_pcLayerName(layer);
    snprintf(text, sizeof text, "%s %d %s", bView ? "view" : "overlay", (int)layer, name ? name : "");
    POINT p = {w.s32ClipLeft + 12, bView ? w.s32ClipTop - 36 : w.s32ClipBottom + 22};
    G_STRING_vPut(pBitmap, bView ? 0xFFFF : 0x0000, &p, myriad_pro_bold_size19_font_def_ptr,
                  reinterpret_cast<const BYTE*>(text));
}

// The answer to a line: logged as "control: ...", and written as "N text" to the file
// tmp/lorvat/answer (a new file renamed over the old, N counting the answers of the run),
// where tools/control finds it.
void prvAnswer(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void prvAnswer(const char* fmt, ...)
{
    static unsigned long s_ulAnswers = 0;
    char text[160];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log_me("control: %s", text);
    const std::string path = DD_ROOT_Path("/tmp/lorvat/answer"), part = path + ".part";
    FILE* f = fopen(part.c_str(), "w");
    if (!f) return;
    const bool bWritten = fprintf(f, "%lu %s\n", ++s_ulAnswers, text) > 0;
    if (fclose(f) == 0 && bWritten) (void)rename(part.c_str(), path.c_str());
}

void prvCommand(const char* line)
{
    int layer = 0, where = 0;
    if (sscanf(line, "layer %d %d", &layer, &where) == 2 && layer > 0 && layer <= VIRTUAL_DISPLAY_VIEW_LAYER)
    {
        BOOLEAN sent = U_VIEW_bRegisterLayer(prvStandInLayer, (LAYER_ID)layer, (LAYER_ID)where, (U32)layer, 0,
                                             TRUE, nullptr, nullptr, nullptr);
        prvAnswer("layer %d over %d%s", layer, where, sent ? "" : " refused");
        return;
    }
    if (sscanf(line, "unlayer %d", &layer) == 1)
    {
        BOOLEAN sent = U_VIEW_bUnRegisterLayer((LAYER_ID)layer);
        prvAnswer("unlayer %d%s", layer, sent ? "" : " refused");
        return;
    }
    char id[5] = {};
    unsigned long value = 0;
    if (sscanf(line, "set %4s %lu", id, &value) == 2 && strlen(id) == 4)
    {
        FOURCHARID fcid = FOURCHARID(id[0], id[1], id[2], id[3]);
        BOOLEAN kept = H_DATABASE_bUpdateValueU32(fcid, (U32)value, P_NORMAL);
        prvAnswer("set %s = %lu%s", id, value, kept ? " refused" : "");
    }
    else if (sscanf(line, "get %4s", id) == 1 && strlen(id) == 4)
    {
        U32 v = 0;
        if (H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr))
            prvAnswer("%s = %u", id, v);
        else
            prvAnswer("%s absent", id);
    }
    else if (strcmp(line, "demo step") == 0)
    {
        (void)L_SEMA_Signal(SEMA_TIMER_POS);
        prvAnswer("demo step");
    }
    else if (strcmp(line, "shutdown") == 0)
    {
        U_SHUTDOWN_vShutdown(nullptr);
        U_RESET_vReset(0, 0);
    }
    else
        prvAnswer("unknown line \"%.60s\"", line);
}

// Splits buffered bytes into lines; a line without end past 1 KiB is dropped.
void prvLines(std::string& pending)
{
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;)
    {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        if (line.size() < 128) prvCommand(line.c_str());
    }
    if (pending.size() > 1024) pending.clear();
}

void prvApplySeed(void)
{
    std::ifstream f(DD_ROOT_Path("/tmp/lorvat/seed"));
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!all.empty() && all.back() != '\n') all += '\n';
    prvLines(all);
}

int prvOpenFifo(void)
{
    std::string path = DD_ROOT_Path("/tmp/lorvat/control");
    (void)mkdir(DD_ROOT_Path("/tmp/lorvat").c_str(), 0777);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) (void)unlink(path.c_str());
    if (mkfifo(path.c_str(), 0666) != 0 && errno != EEXIST) return -1;
    // Read-write, so the FIFO never reports end of file between writers.
    return open(path.c_str(), O_RDWR | O_CLOEXEC);
}

void prvReader(int fd)
{
    std::string pending;
    for (;;)
    {
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pending.append(buf, (size_t)n);
        prvLines(pending);
    }
}
} // namespace

void DD_CONTROL_vStart(void)
{
    if (!DD_ROOT_bHost()) return;
    // A new run counts its answers from 1: an answer of an earlier run must not pass for one.
    (void)unlink(DD_ROOT_Path("/tmp/lorvat/answer").c_str());
    prvApplySeed();
    const int fd = prvOpenFifo();
    if (fd < 0)
    {
        log_me("control: %s cannot be made: %s", DD_ROOT_Path("/tmp/lorvat/control").c_str(),
               strerror(errno));
        return;
    }
    std::thread(prvReader, fd).detach();
}
