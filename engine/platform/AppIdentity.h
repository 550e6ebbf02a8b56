#pragma once
// Who the running program is: the engine needs its name for the data folder, its identifier for
// store addresses and the environment variable that points it at another assets folder, and
// knows none of them itself. Each program sets its identity first thing in main (tests and
// benchmarks too), before anything reads the data directory or the assets.
#include <string>

namespace engine {

struct AppIdentity {
    /// Folder name under the user's data directory (`~/.local/share/<name>`).
    std::string name;
    /// The application's identifier as the stores know it (`com.example.game`).
    std::string id;
    /// Environment variable naming another assets folder; empty: none is read.
    std::string assetsVariable;

    /// Makes `identity` the running program's.
    static void Set(AppIdentity identity);
    /// The running program's identity; all fields empty until Set.
    static const AppIdentity& Current();
};

}  // namespace engine
