// Where a run's services are: the flag, else the stored setting, which is checked as the flag is.
#include "app/common/ServicesSetup.h"

#include <gtest/gtest.h>

#include <string>

#include "app/common/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "services/hub/ServiceHub.h"

namespace {

TEST(ServicesSetupTest, AStoredAddressNoServerCanHaveMeansOffline) {
    engine::Prefs::DeleteAll();
    engine::Engine engine;
    struct Case {
        const char* stored;
        const char* flag;
        const char* used;
    };
    // Port 99999 is above the 65535 limit and "[::1" lacks its closing bracket, so both stored
    // values come out as an empty url. In the fourth case the flag wins, so the bad stored value
    // beside it has no effect.
    for (const Case& c :
         {Case{"http://127.0.0.1:8787", "", "http://127.0.0.1:8787"},
          Case{"http://127.0.0.1:99999", "", ""}, Case{"http://[::1", "", ""},
          Case{"http://127.0.0.1:99999", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
          Case{"", "", ""}}) {
        engine::Prefs::SetString("ServicesUrl", c.stored);
        AppOptions opt;
        opt.servicesUrl = c.flag;
        EXPECT_EQ(StartServices(engine, opt)->Settings().url, c.used) << c.stored << " " << c.flag;
    }
    // Prefs are static, so a ServicesUrl left here could reach a later test in the same process.
    engine::Prefs::DeleteAll();
}

}  // namespace
