// Headless runner: the game loop on a virtual clock, without a window. It follows the level
// cycle in plain log lines so a person (or a script) can see what happens.
#include "app/common/AppOptions.h"
#include "app/common/HeadlessRun.h"
#include "app/common/SoundDump.h"
#include "game/core/GameIdentity.h"

int main(int argc, char** argv) {
    UseGameIdentity();
    AppOptions opt;
    AppCommandLine app;
    app.program = "ragdoll_headless";
    app.summary = "the ragdoll game without a window or sound: for tests, the bot and benchmarks";
    if (auto code = engine::ExitCode(ParseAppOptions(argc, argv, app, opt))) return *code;
    ApplyAppOptions(opt);
    if (!opt.dumpSounds.empty()) return DumpSounds(opt.dumpSounds);
    return RunHeadless(opt);
}
