#pragma once

#include <QString>

#include <functional>

// The program's registration with Box: the client id (public) and the client secret, which is
// no part of the program (the defaults give it). Both go to Box's token endpoint only.
struct TRBoxComClient {
    QString id;
    QString secret;
};

using TRBoxComClientSource = std::function<TRBoxComClient()>;
