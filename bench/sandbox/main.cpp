// Sandbox benchmark: 50 and 150 prefab ragdolls in the game scene with weapons raining on them,
// against a plain-Bullet pile of the same ragdolls and weapon-sized boxes, in the same run.
// Prints milliseconds per physics step and per frame update, and the game's cost over Bullet,
// then the game's physics step with 2, 4 and 8 physics threads beside plain single-threaded
// Bullet (the first line is one thread).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Measure.h"
#include "game/core/GameIdentity.h"

int main(int argc, char** argv) {
    UseGameIdentity();
    int counts[] = {50, 150};
    if (argc > 1) counts[0] = counts[1] = std::atoi(argv[1]);  // one count, for quick looks
    std::printf(
        "sandbox: %d timed steps of %.2f s after %d settling steps, a weapon every %d steps, all "
        "bodies awake\n",
        sandbox::kSteps, static_cast<double>(sandbox::kStep), sandbox::kWarmUpSteps,
        sandbox::kDropEvery);
    for (int n : counts) {
        const sandbox::Result bullet = sandbox::RunBulletPile(n);
        const sandbox::Result game = sandbox::RunSandbox(n);
        const double gameFrame = game.physicsMsPerStep + game.updateMsPerFrame;
        std::printf(
            "ragdolls=%d bullet: %.3f ms/step (%d bodies, hips at %.2f m) | game: %.3f ms/step "
            "physics, "
            "%.3f ms/frame update, %.3f ms/frame median, %.3f mean (%d bodies, hips at %.2f m) | "
            "game/bullet=%.2f (mean %.2f) | update share %.0f%% | %.0f frames/s on one core\n",
            n, bullet.physicsMsPerStep, bullet.bodies, bullet.meanHipHeight, game.physicsMsPerStep,
            game.updateMsPerFrame, gameFrame, game.meanMsPerFrame, game.bodies, game.meanHipHeight,
            gameFrame / bullet.physicsMsPerStep, game.meanMsPerFrame / bullet.meanMsPerFrame,
            100.0 * game.updateMsPerFrame / gameFrame, 1000.0 / game.meanMsPerFrame);
        std::printf("threads ragdolls=%d bullet_ms=%.3f t1_ms=%.3f", n, bullet.physicsMsPerStep,
                    game.physicsMsPerStep);
        for (int t : {2, 4, 8}) {
            const sandbox::Result mt = sandbox::RunSandbox(n, t);
            std::printf(" t%d_ms=%.3f (t%d/t1=%.2f, hips at %.2f m)", t, mt.physicsMsPerStep, t,
                        mt.physicsMsPerStep / game.physicsMsPerStep, mt.meanHipHeight);
        }
        std::printf("\n");
        std::fflush(stdout);
        if (argc > 1) break;
    }
    return 0;
}
