// Replays fuzz inputs through a target without libFuzzer: every file named on the command line,
// or every file in a directory named there, goes once through LLVMFuzzerTestOneInput. The test
// build runs each target's seed corpus and past findings this way under its sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

static void vCollect(const std::string& path, std::vector<std::string>& files)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode))
    {
        files.push_back(path);
        return;
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    while (struct dirent* ent = readdir(dir))
    {
        std::string name = ent->d_name;
        if (name == "." || name == "..") continue;
        vCollect(path + "/" + name, files);
    }
    closedir(dir);
}

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) vCollect(argv[i], files);
    std::sort(files.begin(), files.end());
    // The empty input is always worth one run.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
    for (const std::string& f : files)
    {
        std::ifstream in(f, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A copy of its own, so a read past the input is caught by the sanitizer.
        std::vector<uint8_t> input(bytes);
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    std::printf("replayed %zu inputs\n", files.size() + 1);
    return 0;
}
