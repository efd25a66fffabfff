// Replays fuzz inputs through a target without libFuzzer: every file named on the command line,
// or every file in a directory named there, goes once through LLVMFuzzerTestOneInput (N times
// after a first word -rounds=N, for what builds up over many inputs in one process). The test
// build runs each target's seed corpus and past findings this way under its sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    int first = 1;
    long rounds = 1;
    if (argc > 1 && std::strncmp(argv[1], "-rounds=", 8) == 0)
    {
        rounds = std::max(1L, std::strtol(argv[1] + 8, nullptr, 10));
        first = 2;
    }
    for (int i = first; i < argc; ++i)
        vCollect(argv[i], files);
    std::sort(files.begin(), files.end());
    // The empty input is always worth one run.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
    for (const std::string& f : files)
    {
        std::ifstream in(f, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (long r = 0; r < rounds; ++r)
        {
            // A copy of its own, so a read past the input is caught by the sanitizer.
            std::vector<uint8_t> input(bytes);
            LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
        }
    }
    std::printf("replayed %zu inputs\n", files.size() * (size_t)rounds + 1);
    return 0;
}
