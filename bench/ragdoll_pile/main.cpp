// Ragdoll pile: N humanoid ragdolls dropped in a heap on a ground box, stepped at 50 Hz with the
// game's world settings in every variant. Each variant is built and warmed up (the fall, the
// first frame's joint creation) outside the timing; then the engine, our physics world and plain
// Bullet are stepped in interleaved chunks of 10 steps, in a rotating order, and each chunk's
// time is the minimum over the repetitions. Per N it prints
//   ragdolls=N engine_ms=X bullet_ms=Y ratio=X/Y allocs_per_step=K world_ms=W spread=...
// (K: heap allocations per engine step after warm-up, Bullet's own included; spread: the
// slowest repetition's total over the fastest, per variant), then the game's own ragdoll
// prefab, which stands and so is a different scene, on its own line:
//   game ragdolls=N game_ms=G allocs_per_step=K spread=S
// and last the reload of the game scene (a three-ragdoll level) and of a 50-ragdoll scene:
//   reload ragdolls=R median_ms=M min_ms=L
// With --threads 1,2,4,8 it measures instead, per N, the engine's step with each physics thread
// count beside plain single-threaded Bullet, interleaved the same way:
//   threads ragdolls=N bullet_ms=Y t1_ms=A t2_ms=B ... t2/t1=... (and tT/bullet)
// Options: --help.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "EngineVariant.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/CommandLine.h"
#include "game/core/GameIdentity.h"

namespace {

using engine::physics::WorldSettings;
// Steps per timed chunk. The help text of --chunks spells out the 10, so change both together.
constexpr int kChunk = 10;

// What the command line sets. The defaults are repeated in the help texts in Parse() and have to
// agree with them.
struct Options {
    std::vector<int> counts{1, 10, 50, 100};
    int warmup = 150;
    int chunks = 20;
    int reps = 5;
    // Empty means every part is measured.
    std::string only;
    std::string callgrind;
    bool verbose = false;
    std::vector<int> threads;
    // Building an Options runs GameWorldSettings(), which starts a temporary engine to read the
    // settings. The flags then change this copy.
    WorldSettings settings = bench::GameWorldSettings();
};

using Factory = std::function<std::unique_ptr<bench::Pile>(int, const WorldSettings&)>;

// One way to build the pile, with the results Measure() writes into it. The vectors start empty,
// so MsPerStep() and Spread() make sense only after Measure().
struct Variant {
    const char* name;
    Factory make;
    std::vector<double> chunkMin;  // per chunk, over the repetitions
    std::vector<double> repTotal;  // per repetition
    // Summed over the timed steps of all repetitions; the warm-up is not counted.
    uint64_t allocations = 0;
    // Mean hip height at the end of the last repetition, since each one overwrites it.
    double hip = 0;
    // Adds up the best time of each chunk and divides by the steps they cover. With 20 chunks of 2
    // ms each that is 40 / 200 = 0.2 ms.
    double MsPerStep() const {
        double sum = 0;
        for (double c : chunkMin) sum += c;
        return sum / static_cast<double>(chunkMin.size() * kChunk);
    }
    // How much slower the slowest repetition was than the fastest, as a fraction: totals of 50 and
    // 55 ms give 0.1, printed as 10.0%. A fastest total of 0 gives 0 instead of a division by
    // zero.
    double Spread() const {
        const auto [lo, hi] = std::minmax_element(repTotal.begin(), repTotal.end());
        return *lo > 0 ? *hi / *lo - 1 : 0;
    }
};

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs every variant `reps` times side by side, chunk by chunk.
void Measure(std::vector<Variant*> variants, int ragdolls, const Options& o) {
    for (Variant* v : variants) {
        // The huge start value loses to the first real time in the std::min below.
        v->chunkMin.assign(static_cast<size_t>(o.chunks), 1e300);
        v->repTotal.assign(static_cast<size_t>(o.reps), 0);
        v->allocations = 0;
    }
    // Each repetition builds fresh piles, so chunk c covers the same stretch of steps after the
    // warm-up every time. Only that makes a minimum per chunk meaningful.
    for (int rep = 0; rep < o.reps; ++rep) {
        std::vector<std::unique_ptr<bench::Pile>> piles;
        for (Variant* v : variants) {
            piles.push_back(v->make(ragdolls, o.settings));
            // Warm-up happens before any clock or allocation scope is opened. All variants are
            // built and warmed up before the first chunk is timed, and they stay alive together
            // until the repetition ends.
            for (int i = 0; i < o.warmup; ++i) piles.back()->Step();
        }
        for (int c = 0; c < o.chunks; ++c) {
            for (size_t k = 0; k < variants.size(); ++k) {
                // Rotates who goes first, so no variant always runs right after the same point in
                // the loop. With three variants, repetition 0 runs 0,1,2 in chunk 0 and 1,2,0 in
                // chunk 1; repetition 1 starts at 1,2,0.
                const size_t i = (k + static_cast<size_t>(c + rep)) % variants.size();
                // Opened anew for each chunk, so it sees this variant's steps and not those of its
                // neighbours.
                engine::AllocationScope allocs;
                const auto start = std::chrono::steady_clock::now();
                for (int s = 0; s < kChunk; ++s) piles[i]->Step();
                // The time is taken before the results are stored, which keeps the bookkeeping out
                // of the measurement.
                const double ms = Ms(std::chrono::steady_clock::now() - start);
                variants[i]->allocations += allocs.Count();
                variants[i]->chunkMin[static_cast<size_t>(c)] =
                    std::min(variants[i]->chunkMin[static_cast<size_t>(c)], ms);
                // The total keeps every chunk's time, not the minimum, so that Spread() shows how
                // noisy the repetitions were.
                variants[i]->repTotal[static_cast<size_t>(rep)] += ms;
            }
        }
        for (size_t i = 0; i < variants.size(); ++i) variants[i]->hip = piles[i]->MeanHipHeight();
    }
}

// An average over all repetitions, unlike the times, which use minima. By default 5 * 20 * 10 =
// 1000 steps are counted, so 2500 allocations give 2.5. The largest values Parse() accepts make
// 1000 * 100000 * 10 = 1e9, which still fits an int.
double PerStep(uint64_t allocations, const Options& o) {
    return static_cast<double>(allocations) / static_cast<double>(o.reps * o.chunks * kChunk);
}

void RunCallgrind(const Options& o) {
    // Parse() lets only four names through, so the last branch stands for "engine".
    const Factory make = o.callgrind == "bullet"  ? Factory(bench::MakeBulletPile)
                         : o.callgrind == "world" ? Factory(bench::MakeWorldPile)
                         : o.callgrind == "game"  ? Factory(bench::MakeGamePile)
                                                  : Factory(bench::MakeEnginePile);
    for (int n : o.counts) {
        auto pile = make(n, o.settings);
        for (int i = 0; i < o.warmup; ++i) pile->Step();
        // Only the steps between the two macros are instrumented, provided callgrind was started
        // with instrumentation off. Without the valgrind header both macros are empty and the
        // steps simply run.
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < o.chunks * kChunk; ++i) pile->Step();
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("callgrind %s ragdolls=%d steps=%d\n", o.callgrind.c_str(), n,
                    o.chunks * kChunk);
    }
}

// A list of counts, "1,10,50": every item a number from 1 to `most`.
engine::Flag ListFlag(std::string name, std::string help, std::vector<int>& out, int most) {
    // The returned flag writes through a reference to `out`, so `out` has to live until parsing is
    // done.
    return {std::move(name), "N,N,...", std::move(help),
            [&out, most](std::string_view list) -> std::string {
                // Items are collected here and copied to `out` only when the whole list is valid,
                // so a bad item leaves the previous values as they were.
                std::vector<int> parsed;
                // For "1,10" the items start at 0 and 2; the last one ends at the size, 4, and p
                // becomes 5, which stops the loop. Because p may equal the size, an empty list or
                // the text after a trailing comma is still handed to ParseNumber as an empty item.
                for (size_t p = 0; p <= list.size();) {
                    const size_t comma = std::min(list.find(',', p), list.size());
                    int n = 0;
                    if (!engine::ParseNumber(list.substr(p, comma - p), n) || n < 1 || n > most)
                        return "takes numbers from 1 to " + std::to_string(most) +
                               " joined by commas, got '" + std::string(list) + "'";
                    parsed.push_back(n);
                    p = comma + 1;
                }
                out = parsed;
                return {};
            }};
}

// Reads the options into `o`; the exit status when the program should stop (help, an error).
std::optional<int> Parse(int argc, char** argv, Options& o) {
    using engine::NumberFlag;
    // All flags write straight into `o`, through references held by the flags and lambdas. A
    // lambda reports a bad value by returning a message; an empty string means the value was
    // accepted.
    const engine::CommandLine line{
        "ragdoll_pile",
        "a pile of ragdolls stepped through the engine, our physics world and plain Bullet",
        {ListFlag("--counts", "ragdolls in each pile (default 1,10,50,100)", o.counts, 10000),
         NumberFlag("--warmup", "N", "steps before timing (default 150)", o.warmup, 0, 100000,
                    "a number of steps"),
         NumberFlag("--chunks", "N", "timed chunks of 10 steps (default 20)", o.chunks, 1, 100000,
                    "a number of chunks"),
         NumberFlag("--reps", "N", "repetitions, each chunk's minimum kept (default 5)", o.reps, 1,
                    1000, "a number of repetitions"),
         {"--broadphase", "dbvt|sweep", "the broadphase",
          [&o](std::string_view v) -> std::string {
              if (v != "dbvt" && v != "sweep") return "takes dbvt or sweep";
              o.settings.broadphase = v == "sweep" ? engine::physics::BroadphaseKind::AxisSweep
                                                   : engine::physics::BroadphaseKind::Dbvt;
              return {};
          }},
         {"--nosleep", "", "bodies never sleep",
          [&o](std::string_view) {
              o.settings.allowSleeping = false;
              return std::string();
          }},
         {"--splitislands", "0|1", "Bullet's split islands",
          [&o](std::string_view v) -> std::string {
              if (v != "0" && v != "1") return "takes 0 or 1";
              o.settings.splitIslands = v == "1";
              return {};
          }},
         {"--pool", "N", "both Bullet pools' size",
          [&o](std::string_view v) -> std::string {
              int n = 0;
              // 1 << 24 is the 16777216 of the message.
              if (!engine::ParseNumber(v, n) || n < 1 || n > 1 << 24)
                  return "takes a pool size from 1 to 16777216";
              // One number sets both pools, so they can't be sized separately from the command
              // line.
              o.settings.manifoldPoolSize = o.settings.algorithmPoolSize = n;
              return {};
          }},
         {"--only", "engine|game|reload", "measure one part",
          [&o](std::string_view v) -> std::string {
              if (v != "engine" && v != "game" && v != "reload")
                  return "takes engine, game or reload";
              o.only = v;
              return {};
          }},
         {"--callgrind", "engine|bullet|world|game",
          "one run, instructions counted only while timed",
          [&o](std::string_view v) -> std::string {
              if (v != "engine" && v != "bullet" && v != "world" && v != "game")
                  return "takes engine, bullet, world or game";
              o.callgrind = v;
              return {};
          }},
         NumberFlag("--threadedbodies", "N",
                    "awake bodies from which a threaded world uses its threads (default 2000)",
                    o.settings.threadedAwakeBodies, 0, 1000000, "a number of bodies"),
         engine::SwitchFlag("--verbose", "adds the mean hip height, to see the pile really fell",
                            o.verbose),
         ListFlag("--threads", "the engine per physics thread count (WorldSettings::threads)",
                  o.threads, 64)}};
    // Holds no value when the program should carry on.
    return engine::ExitCode(engine::ParseCommandLine(argc, argv, line));
}

// The engine per physics thread count, beside plain single-threaded Bullet.
void MeasureThreads(const Options& o) {
    for (int n : o.counts) {
        std::vector<Variant> variants;
        variants.reserve(o.threads.size() + 1);
        // Bullet is put first, so the engine with thread count i of the list is at index i + 1;
        // the printing below relies on that.
        variants.push_back({"bullet", bench::MakeBulletPile, {}, {}});
        for (int t : o.threads)
            variants.push_back({"engine",
                                [t](int ragdolls, const WorldSettings& s) {
                                    // A copy, so the thread count of one variant does not reach
                                    // the others or Bullet; all other settings stay equal.
                                    WorldSettings withThreads = s;
                                    withThreads.threads = t;
                                    return bench::MakeEnginePile(ragdolls, withThreads);
                                },
                                {},
                                {}});
        std::vector<Variant*> all;
        // Pointers are taken only once the vector is complete, because growing it could move its
        // elements.
        for (Variant& v : variants) all.push_back(&v);
        Measure(all, n, o);
        // The first count in the list is the base of the ratios, whatever it is: "2,4" prints
        // t4/t2. The index is valid because main() calls this only with a non-empty list.
        const double one = variants[1].MsPerStep();
        std::printf("threads ragdolls=%d bullet_ms=%.3f", n, variants[0].MsPerStep());
        for (size_t i = 0; i < o.threads.size(); ++i)
            std::printf(" t%d_ms=%.3f", o.threads[i], variants[i + 1].MsPerStep());
        // Starts at 1 to leave out the base against itself. Below 1 means faster than the base:
        // 0.6 ms against 1.0 ms prints 0.60.
        for (size_t i = 1; i < o.threads.size(); ++i)
            std::printf(" t%d/t%d=%.2f", o.threads[i], o.threads[0],
                        variants[i + 1].MsPerStep() / one);
        std::printf(" spread=");
        for (size_t i = 0; i < variants.size(); ++i)
            std::printf("%s%.1f%%", i ? "," : "", 100 * variants[i].Spread());
        if (o.verbose) {
            std::printf(" hip_y=");
            for (size_t i = 0; i < variants.size(); ++i)
                std::printf("%s%.2f", i ? "," : "", variants[i].hip);
        }
        std::printf("\n");
        // Makes each row appear as soon as it is measured, even when the output goes to a pipe or
        // a file.
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    Options o;
    if (auto code = Parse(argc, argv, o)) return *code;
    // The modes exclude each other in this order: --callgrind wins over --threads, and both make
    // --only irrelevant.
    if (!o.callgrind.empty()) {
        RunCallgrind(o);
        return 0;
    }
    if (!o.threads.empty()) {
        MeasureThreads(o);
        return 0;
    }
    const bool all = o.only.empty();
    if (all || o.only == "engine") {
        for (int n : o.counts) {
            Variant eng{"engine", bench::MakeEnginePile, {}, {}};
            Variant world{"world", bench::MakeWorldPile, {}, {}};
            Variant bullet{"bullet", bench::MakeBulletPile, {}, {}};
            // The three are measured in one call so their chunks interleave and slow spells of the
            // machine fall on all of them.
            Measure({&eng, &world, &bullet}, n, o);
            // The ratio is engine time over Bullet time, so 1.25 means the engine's step costs a
            // quarter more.
            std::printf(
                "ragdolls=%d engine_ms=%.3f bullet_ms=%.3f ratio=%.3f allocs_per_step=%.3g "
                "world_ms=%.3f "
                "spread=engine:%.1f%%,world:%.1f%%,bullet:%.1f%% bullet_allocs_per_step=%.3g",
                n, eng.MsPerStep(), bullet.MsPerStep(), eng.MsPerStep() / bullet.MsPerStep(),
                PerStep(eng.allocations, o), world.MsPerStep(), 100 * eng.Spread(),
                100 * world.Spread(), 100 * bullet.Spread(), PerStep(bullet.allocations, o));
            if (o.verbose)
                std::printf(" hip_y=engine:%.2f,world:%.2f,bullet:%.2f", eng.hip, world.hip,
                            bullet.hip);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    if (all || o.only == "game") {
        for (int n : o.counts) {
            Variant game{"game", bench::MakeGamePile, {}, {}};
            // Measured alone, so the rotation has nothing to do here.
            Measure({&game}, n, o);
            std::printf("game ragdolls=%d game_ms=%.3f allocs_per_step=%.3g spread=%.1f%%", n,
                        game.MsPerStep(), PerStep(game.allocations, o), 100 * game.Spread());
            if (o.verbose) std::printf(" hip_y=%.2f", game.hip);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    if (all || o.only == "reload") {
        // 0 selects the game scene and 50 a scene of that many ragdolls, as ReloadMs() reads it.
        // The game scene is reloaded 50 times, the ragdoll scene 20 times.
        for (int n : {0, 50}) {
            const std::vector<double> t = bench::ReloadMs(n, n ? 20 : 50);
            // ReloadMs() returns the times in ascending order, so the front is the minimum and the
            // middle element the median: index 25 of 50, or 10 of 20.
            std::printf("reload ragdolls=%s median_ms=%.3f min_ms=%.3f\n",
                        n ? "50" : "3 (game scene)", t[t.size() / 2], t.front());
            std::fflush(stdout);
        }
    }
    return 0;
}
