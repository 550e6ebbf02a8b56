#include "services/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HttpUrl, OnlyHttpAndHttpsAddressesWithoutBlanksAreFetched) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (const Case& c :
         {Case{"http://127.0.0.1:8787", true}, Case{"HTTPS://example.org/x", true},
          Case{"https://a", true}, Case{"http://", false}, Case{"https://", false},
          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
          Case{"ftp://host", false}, Case{"//host/config", false}, Case{"http://host/a b", false},
          Case{"http://host/\n", false}, Case{"", false}}) {
        EXPECT_EQ(services::IsHttpUrl(c.url), c.ok) << c.url;
    }
}

TEST(HttpUrl, AServerAddressHasAHostAndAPortThatCanBeReached) {
    struct Case {
        const char* url;
        const char* problem;  // a part of the reason; null: usable
    };
    for (const Case& c : {
             Case{"http://127.0.0.1:8787", nullptr},
             Case{"https://config.example/base/", nullptr},
             Case{"http://[::1]:8080", nullptr},
             Case{"http://[::ffff:127.0.0.1]", nullptr},
             Case{"https://user:secret@host:1", nullptr},
             Case{"http://host:65535?x=1", nullptr},
             Case{"http://127.0.0.1:99999", "port"},
             Case{"http://127.0.0.1:0", "port"},
             Case{"http://127.0.0.1:", "port"},
             Case{"http://host:80:81", "port"},
             Case{"http://host:-1", "port"},
             Case{"http://[::1", "not closed"},
             Case{"http://[]:80", "IPv6"},
             Case{"http://[zz::1]", "IPv6"},
             Case{"http://[::1]x", "follows the ]"},
             Case{"http://:80", "no host"},
             Case{"http://user@", "no host"},
             Case{"http://ho%st", "character"},
             Case{"ftp://host", "http"},
             Case{"http://a b", "http"},
         }) {
        const std::string problem = services::ServerAddressProblem(c.url);
        if (c.problem)
            EXPECT_NE(problem.find(c.problem), std::string::npos)
                << c.url << ": '" << problem << "'";
        else
            EXPECT_EQ(problem, "") << c.url;
    }
}

TEST(HttpUrl, TheLoggedFormHidesCredentialsQueriesAndControlCharacters) {
    struct Case {
        const char* url;
        const char* logged;
    };
    for (const Case& c : {
             Case{"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
             Case{"https://user:secret@host:9/base/", "https://***@host:9/base/"},
             Case{"https://host/path?key=abc#frag", "https://host/path?..."},
             Case{"https://host#token", "https://host#..."},
             Case{"https://a@b@host/x", "https://***@host/x"},
             Case{"http://host/\r\nforged line", "http://host/??forged line"},
         }) {
        EXPECT_EQ(services::UrlForLog(c.url), c.logged) << c.url;
    }
}

}  // namespace
