#include "services/net/HttpRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpUrl, OnlyHttpAndHttpsAddressesWithoutBlanksAreFetched) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8787", true}, Case{"HTTPS://example.org/x", true},
                          Case{"https://a", true}, Case{"http://", false}, Case{"https://", false},
                          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                          Case{"ftp://host", false}, Case{"//host/config", false},
                          Case{"http://host/a b", false}, Case{"http://host/\n", false},
                          Case{"", false}}) {
        EXPECT_EQ(services::IsHttpUrl(c.url), c.ok) << c.url;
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
