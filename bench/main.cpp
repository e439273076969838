// Runs the benchmarks, then prints one table: every figure as CPU time, as a multiple of the
// floor (one memcpy of a 320x224 frame, measured in the same run) and as a share of the 50 ms
// tick, beside the goal it is held to. With --benchmark_repetitions the best repetition counts:
// on a shared machine the slowest ones measure the neighbours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Goal {
    const char* prefix;
    double max_floor;  // at most this many floors, or
    double max_us;     // at most this many microseconds (0: no goal)
    const char* text;
};

const Goal kGoals[] = {
    {"BM_Floor_MemcpyFrame", 0, 0, "the floor"},
    {"BM_MatchFrameWithDrawing", 4, 0, "<= 4x floor"},
    {"BM_RingFrame", 0, 200, "<= 0.2 ms"},
    {"BM_SetUp/", 0, 200, "<= 0.2 ms"},
    {"BM_SceneTour", 0, 200, "worst tick <= 0.2 ms"},
    {"BM_StartUp_Headless", 0, 50000, "<= 50 ms"},
    {"BM_StartUp_Window", 0, 150000, "<= 150 ms"},
    // Eight ticks simulated again without drawing and the next one drawn: a third of the 1.7 ms
    // that eight ticks with drawing cost before the simulation ran without pictures.
    {"BM_NetWorstRollbackThenShown", 0, 567, "<= 1/3 of 1.7 ms"},
    {"BM_NetWorstRollback", 0, 50000, "< the 50 ms tick"},
    {"BM_TakeSnapshot", 0, 5, "< 5 us"},
    {"BM_RestoreSnapshot", 0, 5, "< 5 us"},
};

const Goal* GoalOf(const std::string& name) {
    for (const Goal& g : kGoals)
        if (name.rfind(g.prefix, 0) == 0) return &g;
    return nullptr;
}

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // A benchmark that times something other than its own loop says so in cpu_us.
            double us = 0;
            auto c = r.counters.find("cpu_us");
            if (c != r.counters.end()) {
                us = c->second.value;
            } else {
                us = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e6;
            }
            const std::string name = r.benchmark_name();
            auto it = best_.find(name);
            if (it == best_.end()) {
                order_.push_back(name);
                best_[name] = us;
            } else {
                it->second = std::min(it->second, us);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto floor_it = best_.find("BM_Floor_MemcpyFrame");
        const double floor = floor_it == best_.end() ? 0 : floor_it->second;
        std::printf("\n%-46s %12s %10s %9s  %-22s %s\n", "figure (best repetition)", "CPU us", "x floor", "% tick",
                    "goal", "met");
        for (const std::string& name : order_) {
            const double us = best_[name];
            const Goal* g = GoalOf(name);
            std::string met = "";
            if (g && g->max_floor > 0 && floor > 0) met = us <= g->max_floor * floor ? "yes" : "NO";
            if (g && g->max_us > 0) met = us <= g->max_us ? "yes" : "NO";
            char ratio[32] = "-";
            if (floor > 0) std::snprintf(ratio, sizeof ratio, "%.2f", us / floor);
            std::printf("%-46s %12.2f %10s %8.3f%%  %-22s %s\n", name.c_str(), us, ratio, us / 50000.0 * 100.0,
                        g ? g->text : "", met.c_str());
        }
        std::fflush(stdout);
    }

private:
    std::vector<std::string> order_;
    std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
