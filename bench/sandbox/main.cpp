// Sandbox benchmark: 50 and 150 prefab ragdolls in the game scene with weapons raining on them,
// against a plain-Bullet pile of the same ragdolls and weapon-sized boxes. Both are built and
// warmed up (the ragdolls settle, the first weapons land) outside the timing; then they are
// stepped in interleaved chunks of 10 steps, in a rotating order, and each chunk's time is the
// minimum over the repetitions, so a slow moment of the machine falls on neither side alone.
// Per count it prints
//   ragdolls=N game_ms=G bullet_ms=B ratio=G/B allocs_per_frame median=A p90=P max=M ...
// (G: one whole game frame, Engine::Tick, of one physics step; B: Bullet's drives, posing forces
// and stepSimulation; A/P/M: heap allocations inside Engine::Tick per timed frame, every
// repetition), then the physics part of the game's frame (median per step) with 1, 2, 4 and 8
// physics threads, each run interleaved with a Bullet pile the same way:
//   threads ragdolls=N bullet_ms=B t1_ms=A t2_ms=... (t2/t1=...)
//
// Options (--help lists them): --ragdolls N (one count), --reps 5, --no-threads,
//          --callgrind game|bullet (one run at each count, instructions counted only while the
//          timed steps run; under valgrind --tool=callgrind --instr-atstart=no).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "AllocTrace.h"
#include "Measure.h"
#include "engine/core/CommandLine.h"
#include "game/core/GameIdentity.h"

namespace {

constexpr int kChunk = 10;
constexpr int kChunks = sandbox::kSteps / kChunk;

struct Options {
    std::vector<int> counts{50, 150};
    int reps = 5;
    bool noThreads = false;
    std::string callgrind;
    int traceTop = 0;
};

struct Side {
    std::vector<double> chunkMin;     // per chunk, over the repetitions
    std::vector<double> repTotal;     // per repetition
    std::vector<double> physicsMs;    // per timed step, every repetition
    std::vector<double> allocations;  // per timed step, every repetition
    int bodies = 0;
    double hip = 0;
    double MsPerStep() const {
        double sum = 0;
        for (double c : chunkMin) sum += c;
        return sum / static_cast<double>(chunkMin.size() * kChunk);
    }
    double Spread() const {
        const auto [lo, hi] = std::minmax_element(repTotal.begin(), repTotal.end());
        return *lo > 0 ? *hi / *lo - 1 : 0;
    }
};

// The game on `threads` physics threads and plain Bullet, side by side, chunk by chunk.
void Measure(Side& game, Side& bullet, int ragdolls, int threads, int reps) {
    for (Side* s : {&game, &bullet}) {
        s->chunkMin.assign(kChunks, 1e300);
        s->repTotal.assign(static_cast<size_t>(reps), 0);
        s->physicsMs.clear();
        s->allocations.clear();
    }
    for (int rep = 0; rep < reps; ++rep) {
        const std::unique_ptr<sandbox::Pile> piles[] = {sandbox::MakeGameSandbox(ragdolls, threads),
                                                        sandbox::MakeBulletPile(ragdolls)};
        Side* sides[] = {&game, &bullet};
        for (const auto& p : piles)
            for (int i = 0; i < sandbox::kWarmUpSteps; ++i) p->Step();
        for (int c = 0; c < kChunks; ++c) {
            for (int k = 0; k < 2; ++k) {
                const int i = (k + c + rep) % 2;
                double ms = 0;
                for (int s = 0; s < kChunk; ++s) {
                    ms += piles[i]->Step();
                    const sandbox::Pile::StepInfo info = piles[i]->LastStep();
                    sides[i]->physicsMs.push_back(info.physicsMs);
                    sides[i]->allocations.push_back(static_cast<double>(info.allocations));
                }
                double& best = sides[i]->chunkMin[static_cast<size_t>(c)];
                best = std::min(best, ms);
                sides[i]->repTotal[static_cast<size_t>(rep)] += ms;
            }
        }
        for (int i = 0; i < 2; ++i) {
            sides[i]->bodies = piles[i]->Bodies();
            sides[i]->hip = piles[i]->MeanHipHeight();
        }
    }
}

// One run of the game side with every allocation inside its timed frames traced.
void RunTrace(const Options& o) {
    for (int n : o.counts) {
        const auto pile = sandbox::MakeGameSandbox(n);
        for (int i = 0; i < sandbox::kWarmUpSteps; ++i) pile->Step();
        sandbox::SetAllocationTracing(true);
        for (int i = 0; i < sandbox::kSteps; ++i) pile->Step();
        sandbox::SetAllocationTracing(false);
        std::printf("trace ragdolls=%d steps=%d\n", n, sandbox::kSteps);
        sandbox::PrintAllocationStacks(stdout, o.traceTop);
    }
}

void RunCallgrind(const Options& o) {
    for (int n : o.counts) {
        const auto pile =
            o.callgrind == "bullet" ? sandbox::MakeBulletPile(n) : sandbox::MakeGameSandbox(n);
        for (int i = 0; i < sandbox::kWarmUpSteps; ++i) pile->Step();
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < sandbox::kSteps; ++i) pile->Step();
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("callgrind %s ragdolls=%d steps=%d\n", o.callgrind.c_str(), n, sandbox::kSteps);
    }
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    Options o;
    int ragdolls = 0;
    const engine::CommandLine line{
        "sandbox",
        "The game scene under a rain of weapons against plain Bullet, interleaved.",
        {engine::NumberFlag("--ragdolls", "N", "measure this one count (default 50, then 150)",
                            ragdolls, 1, 2000, "a number of ragdolls"),
         engine::NumberFlag("--reps", "N", "repetitions, each chunk's minimum taken (default 5)",
                            o.reps, 1, 100, "a number of repetitions"),
         engine::NumberFlag("--trace-allocs", "K",
                            "one run of the game side; print the K call stacks that allocate "
                            "most inside its frames",
                            o.traceTop, 1, 1000, "a number of stacks"),
         engine::SwitchFlag("--no-threads", "leave out the physics thread counts", o.noThreads),
         {"--callgrind", "game|bullet",
          "one untimed run of that side; instructions counted only in its timed steps\n(under "
          "valgrind --tool=callgrind --instr-atstart=no)",
          [&o](std::string_view v) -> std::string {
              if (v != "game" && v != "bullet") return "takes game or bullet";
              o.callgrind = v;
              return {};
          }}}};
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    if (ragdolls > 0) o.counts = {ragdolls};
    if (o.traceTop > 0) {
        RunTrace(o);
        return 0;
    }
    if (!o.callgrind.empty()) {
        RunCallgrind(o);
        return 0;
    }
    std::printf(
        "sandbox: %d timed steps of %.2f s in chunks of %d after %d settling steps, %d "
        "repetitions, a weapon every %d steps, all bodies awake\n",
        sandbox::kSteps, static_cast<double>(sandbox::kStep), kChunk, sandbox::kWarmUpSteps, o.reps,
        sandbox::kDropEvery);
    for (int n : o.counts) {
        Side game, bullet;
        Measure(game, bullet, n, 1, o.reps);
        const double physics = sandbox::Median(game.physicsMs);
        std::printf(
            "ragdolls=%d game_ms=%.3f bullet_ms=%.3f ratio=%.3f allocs_per_frame median=%.0f "
            "p90=%.0f max=%.0f | game physics median %.3f ms, update %.3f ms | bodies "
            "game:%d,bullet:%d hips game:%.2f,bullet:%.2f m | spread=game:%.1f%%,bullet:%.1f%%\n",
            n, game.MsPerStep(), bullet.MsPerStep(), game.MsPerStep() / bullet.MsPerStep(),
            sandbox::Percentile(game.allocations, 0.5), sandbox::Percentile(game.allocations, 0.9),
            sandbox::Percentile(game.allocations, 1.0), physics, game.MsPerStep() - physics,
            game.bodies, bullet.bodies, game.hip, bullet.hip, 100 * game.Spread(),
            100 * bullet.Spread());
        std::fflush(stdout);
        if (o.noThreads) continue;
        // The physics part of the frame, the part the threads share (median per step).
        std::printf("threads ragdolls=%d bullet_ms=%.3f t1_ms=%.3f", n, bullet.MsPerStep(),
                    physics);
        for (int t : {2, 4, 8}) {
            Side mt, base;
            Measure(mt, base, n, t, o.reps);
            const double ms = sandbox::Median(mt.physicsMs);
            std::printf(" t%d_ms=%.3f (t%d/t1=%.2f, hips at %.2f m)", t, ms, t, ms / physics,
                        mt.hip);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
