#pragma once

#include <curl/curl.h>

// The libcurl calls the program makes, as the curl module hands them over. Only that module
// links libcurl: linked into the program, it maps some twenty libraries (GnuTLS, LDAP, SASL,
// RTMP, ...) into a tray program that may never send a file over FTP or in parts.
struct TRCurlFunctions {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    void (*easyReset)(CURL* handle);
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL* handle);
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...);
    void (*easyCleanup)(CURL* handle);
    const char* (*easyStrerror)(CURLcode code);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
    // One cache of TLS sessions for all uploads, so the next one to a server resumes its session.
    CURLSH* (*shareInit)();
    CURLSHcode (*shareSetopt)(CURLSH* share, CURLSHoption option, ...);
    CURLSHcode (*shareCleanup)(CURLSH* share);
};

// The module's one exported function: the table, filled once.
using TRCurlEntry = const TRCurlFunctions* (*)();
inline constexpr char trCurlEntryName[] = "tavrilenCurl";
