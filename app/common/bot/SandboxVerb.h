#pragma once
// `--sandbox-tour`: the bot goes round the sandbox through its screen: it drags the first tile
// of every catalogue group into the scene, freezes the first thing it placed, runs the clock
// at half speed and pauses it, saves the build, loads the saved creation back from the load
// screen and compares what came back with what was saved.
#include <random>
#include <string>

#include "app/common/bot/HudVerb.h"
#include "game/sandbox/SandboxState.h"

class SandboxVerb : public HudVerb {
public:
    using HudVerb::HudVerb;

    /// Starts once the sandbox is open; false before.
    bool TryStart(std::mt19937& rng) override;
    bool Started() const { return started_; }
    bool Finished() const { return started_ && !Running(); }
    /// The tour's one-line result.
    std::string Summary() const;
    /// The saved build came back the same.
    bool Passed() const { return Finished() && same_; }

private:
    bool started_ = false;
    bool same_ = false;
    int placed_ = 0;
    std::string saved_;
    std::string why_;
    SandboxState before_;
};
