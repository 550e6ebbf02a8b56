// Headless runner: the game loop on a virtual clock, without a window. It follows the level
// cycle in plain log lines so a person (or a script) can see what happens.
#include "common/AppOptions.h"
#include "common/HeadlessRun.h"
#include "common/SoundDump.h"

int main(int argc, char** argv) {
    AppOptions opt;
    AppCommandLine app;
    app.program = "ragdoll_headless";
    switch (ParseAppOptions(argc, argv, app, opt)) {
        case ParseOutcome::Help:
            return 0;
        case ParseOutcome::Error:
            return 2;
        case ParseOutcome::Run:
            break;
    }
    ApplyAppOptions(opt);
    if (!opt.dumpSounds.empty()) return DumpSounds(opt.dumpSounds);
    return RunHeadless(opt);
}
