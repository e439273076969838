// Small helpers shared by the benchmarks.
#pragma once
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace quarvel::bench {

// The folder of the running executable, where the build lays out the canvas and the game.
inline std::string ExeDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : exe.parent_path().string() + "/";
}

// CPU time of this thread, in microseconds: other processes on a busy machine do not count.
inline double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Resident size of this process in kB, from /proc/self/status (0 when unknown).
inline long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::getline(in, key);
    }
    return 0;
}

}  // namespace quarvel::bench
