// The curl module: libcurl's calls, handed to the program when it first sends through libcurl.
#include "upload/TRCurlFunctions.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const TRCurlFunctions* tavrilenCurl()
{
    // The functions themselves, not curl.h's type-checking macros of the same names.
    static const TRCurlFunctions functions{
        &curl_global_init, &curl_easy_init,     &curl_easy_reset,   (&curl_easy_setopt),  &curl_easy_perform,
        (&curl_easy_getinfo), &curl_easy_cleanup, &curl_easy_strerror, &curl_slist_append, &curl_slist_free_all,
        &curl_share_init, (&curl_share_setopt), &curl_share_cleanup,
    };
    return &functions;
}
