// quarvel2-server in a child process for tests on 127.0.0.1: its data in a scratch folder, on a
// port the system picks (the first line of its log names it).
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

inline constexpr int kServerDeadlineMs = 20000;  // only ends a test that hangs

inline std::string ServerExe() { return std::string(QUARVEL_BINARY_DIR) + "/quarvel2-server"; }

// quarvel2-server in a child process, on a port the system picks.
class ServerProcess {
public:
    ServerProcess(const scratch::TempDir& dir, std::string name) : dir_(dir), name_(std::move(name)) {}
    ~ServerProcess() { Stop(); }

    void Start(const std::vector<std::string>& extra = {}) {
        ++runs_;
        std::vector<std::string> args = {ServerExe(), "--listen", "127.0.0.1:0", "--data", dir_.dir() + "data"};
        args.insert(args.end(), extra.begin(), extra.end());
        child_ = std::make_unique<Child>();
        child_->Start(args, Out(), Err());
        // The log's first line says where it listens.
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerDeadlineMs);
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
    // SIGKILL: gone without a word, as a crash or a pulled cable leaves it.
    void Kill() {
        if (!child_ || !child_->running()) return;
        child_->Signal(SIGKILL);
        child_->Wait(kServerDeadlineMs);
    }
    // SIGTERM; the exit code.
    int Stop() {
        if (!child_ || !child_->running()) return child_ ? child_->code() : -1;
        child_->Signal(SIGTERM);
        EXPECT_TRUE(child_->Wait(kServerDeadlineMs)) << "the server did not stop";
        return child_->code();
    }
    void Signal(int sig) {
        if (child_) child_->Signal(sig);
    }
    std::string log() const { return child_ ? child_->err() : ""; }
    bool running() const { return child_ && child_->running(); }
    uint16_t port = 0;

private:
    std::string Out() const { return dir_.dir() + name_ + std::to_string(runs_) + ".out"; }
    std::string Err() const { return dir_.dir() + name_ + std::to_string(runs_) + ".err"; }
    const scratch::TempDir& dir_;
    std::string name_;
    int runs_ = 0;
    std::unique_ptr<Child> child_;
};

}  // namespace quarvel::test
