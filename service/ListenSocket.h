// The render service's listening socket, made by the service itself so that
// it is close-on-exec (the workers it starts inherit none of the HTTP
// side's sockets) and so that a failure names its reason.
#pragma once

#include <QString>

struct TListenSocket {
    int Socket = -1;
    int Port = 0;       // the one bound, also when port 0 was asked for
    bool IPv6 = false;
};

// address: a numeric IPv4 or IPv6 address or a host name. Raises
// std::runtime_error naming the address and the reason.
TListenSocket ListenOn(const QString& address, int port);
