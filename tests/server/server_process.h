// quarvel2-server in a child process on 127.0.0.1, on a port the system picks, for the tests that
// run the real programs.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/scratch_files.h"

namespace quarvel::test {

constexpr int kDeadlineMs = 20000;  // only ends a test that hangs

inline std::string ServerExe() { return std::string(QUARVEL_BINARY_DIR) + "/quarvel2-server"; }

// quarvel2-server in a child process, on a port the system picks.
class ServerProcess {
public:
    using TempDir = scratch::TempDir;
    ServerProcess(const TempDir& dir, std::string name) : dir_(dir), name_(std::move(name)) {}
    ~ServerProcess() { Stop(); }

    void Start(const std::vector<std::string>& extra = {}) {
        ++runs_;
        std::vector<std::string> args = {ServerExe(), "--listen", "127.0.0.1:0", "--data", dir_.dir() + "data"};
        args.insert(args.end(), extra.begin(), extra.end());
        child_ = std::make_unique<Child>();
        child_->Start(args, Out(), Err());
        // The log's first line says where it listens.
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (std::chrono::steady_clock::now() < until && child_->running()) {
            std::smatch m;
            const std::string log = child_->err();
            if (std::regex_search(log, m, listening)) {
                port = uint16_t(std::stoi(m[1]));
                return;
            }
            child_->Wait(20);
        }
        FAIL() << "the server never said where it listens:\n" << child_->err();
    }
    // SIGTERM; the exit code.
    int Stop() {
        if (!child_ || !child_->running()) return child_ ? child_->code() : -1;
        child_->Signal(SIGTERM);
        EXPECT_TRUE(child_->Wait(kDeadlineMs)) << "the server did not stop";
        return child_->code();
    }
    std::string log() const { return child_ ? child_->err() : ""; }
    bool running() const { return child_ && child_->running(); }
    uint16_t port = 0;

private:
    std::string Out() const { return dir_.dir() + name_ + std::to_string(runs_) + ".out"; }
    std::string Err() const { return dir_.dir() + name_ + std::to_string(runs_) + ".err"; }
    const TempDir& dir_;
    std::string name_;
    int runs_ = 0;
    std::unique_ptr<Child> child_;
};

}  // namespace quarvel::test
