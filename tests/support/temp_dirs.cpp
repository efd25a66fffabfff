/*
 * Creates or inherits one base folder, makes the root and data directories in it and exports their
 * paths as environment variables. A non-empty s_base also marks the set-up as done, so later calls
 * return at once. Only the process that created the folder registers its removal at exit.
 */
#include "support/temp_dirs.h"
#include "lsvc/dd_root.h"
#include <cstdlib>
#include <dirent.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static std::string s_base, s_data, s_root;

static void prvRemoveBase(void)
{
    if (s_base.empty()) return;
    std::string cmd = "rm -rf '" + s_base + "'";
    (void)system(cmd.c_str());
}

void TempDirs_vSetUp(void)
{
    if (!s_base.empty()) return;
    // A death-test child runs the program again: it works in its parent's folder, which the
    // parent removes.
    const char* inherited = getenv("LORVAT_TEST_TMPBASE");
    struct stat st;
    bool bOwn = !(inherited && *inherited && stat(inherited, &st) == 0 && S_ISDIR(st.st_mode));
    if (bOwn)
    {
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvat-unit-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        // mkdtemp replaces the X characters in place, so it needs a writable copy with a
        // terminating zero.
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        s_base = buf.data();
        // Child processes inherit this variable and so take the other branch.
        setenv("LORVAT_TEST_TMPBASE", s_base.c_str(), 1);
    }
    else
        s_base = inherited;
    s_root = s_base + "/root";
    s_data = s_base + "/data";
    // The results of mkdir are ignored because in an inherited folder the directories may already
    // exist.
    mkdir(s_root.c_str(), 0777);
    mkdir((s_root + "/tmp").c_str(), 0777);
    mkdir(s_data.c_str(), 0777);
    setenv("LORVAT_CWD", s_data.c_str(), 1);
    setenv("LORVAT_ROOT", s_root.c_str(), 1);
    DD_ROOT_vReload();
    if (bOwn) atexit(prvRemoveBase);
}

const std::string& TempDirs_sData(void)
{
    return s_data;
}
const std::string& TempDirs_sRoot(void)
{
    return s_root;
}

void TempDirs_vClearData(void)
{
    DIR* d = opendir(s_data.c_str());
    if (!d) return;
    while (struct dirent* e = readdir(d))
    {
        std::string n = e->d_name;
        // unlink does not remove directories, so a subdirectory stays with its content.
        if (n != "." && n != "..") unlink((s_data + "/" + n).c_str());
    }
    closedir(d);
}
