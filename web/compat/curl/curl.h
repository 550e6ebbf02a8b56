// The one libcurl call outside the HTTP client (the services' dependency check) in the browser,
// where fetch (web/HttpClient.cpp) stands in for libcurl: it always reports a transport.
#pragma once

typedef enum { CURLVERSION_NOW = 10 } CURLversion;
typedef struct {
    int age;
    const char* version;
} curl_version_info_data;

static inline curl_version_info_data* curl_version_info(CURLversion) {
    static curl_version_info_data fetch = {0, "browser fetch"};
    return &fetch;
}
