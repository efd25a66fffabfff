// Card and data-directory paths. Cards are FAT, which matches names without regard to case;
// the host's folders do not, so every card and data-directory lookup goes through here.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// "/mnt/mmc0/..." and "/mnt/mmc1/..." get the host root in front (DD_ROOT_Path),
// "/usr/lorvat/..." becomes the data directory (LORVAT_CWD); then each following component
// that does not exist under its exact name takes the first entry of its folder that matches
// it case-blind. A component nothing matches stays as given (an open then fails, a create
// makes that name). Any other path is returned unchanged.
// "/mnt/mmc1/vuvedava/charts/abc.nv2" -> "$LORVAT_ROOT/mnt/mmc1/VUVEDAVA/CHARTS/ABC.NV2".
// Any thread; reads the folders it passes through.
std::string DD_PATH_sResolve(const char* pcPath);

// FS_GetFileAttributes of what DD_PATH_sResolve gives for pcPath: 16 a folder, 0 another entry,
// 255 none. In a batch, answered from what the lookup's own checks found where they tell.
unsigned char DD_PATH_u8Attributes(const char* pcPath);

// Up to max bytes from the start of the file DD_PATH_sResolve gives for pcPath into pBuf: the
// count (fewer at the file's end), or -1 when it cannot be opened. In a batch a file read
// before answers from what that read found, so a scan that asks a file again reads it once.
long DD_PATH_s32ReadHead(const char* pcPath, void* pBuf, size_t max);

// Appends the entries of the folder DD_PATH_sResolve gives for pcPath to *pNames, "." and ".."
// left out, in scandir's alphasort order; false when it cannot be read. In a batch the one read
// serves the case-blind lookups in that folder as well.
bool DD_PATH_bList(const char* pcPath, std::vector<std::string>* pNames);

// What DD_PATH_sResolve gives for "<pcFolder>/<name>", for each of names (plain file names),
// from one read of the folder; "" for a name the folder holds no entry for. For callers that
// look up a whole numbered file set at once.
std::vector<std::string> DD_PATH_vResolveIn(const char* pcFolder, const std::vector<std::string>& names);

// While one lives on a thread, that thread's lookups remember which names they found to exist
// and what each folder they read holds, so a path asked again costs no file calls. For a run of
// lookups over folders that nothing changes meanwhile (a scan of the cards); a batch made while
// another lives on the thread adds nothing.
class DD_PATH_Batch
{
public:
    DD_PATH_Batch();
    ~DD_PATH_Batch();
    DD_PATH_Batch(const DD_PATH_Batch&) = delete;
    DD_PATH_Batch& operator=(const DD_PATH_Batch&) = delete;

private:
    bool m_bOwner;
};
