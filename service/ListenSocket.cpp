/*
 * Turns an address and a port into a bound, listening, non-blocking TCP socket. ListenOn resolves
 * the address, tries the results in the resolver's order and returns the first that binds and
 * listens, with the port read back by BoundPort. The caller owns the descriptor it gets; a
 * candidate that fails is closed here before the next is tried. When none is left, the error
 * thrown gives the reason of the last failure.
 */
#include "service/ListenSocket.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int BoundPort(int socket)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

} // namespace

TListenSocket ListenOn(const QString& address, int port)
{
    const auto failure = [&](const char* reason) {
        return std::runtime_error("cannot listen on " + address.toStdString() + ':' + std::to_string(port) + ": " +
                                  reason);
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = ::getaddrinfo(address.toLocal8Bit().constData(), service.c_str(), &hints, &found))
        throw failure(::gai_strerror(error));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

    int lastError = EADDRNOTAVAIL;
    for (const addrinfo* candidate = found; candidate; candidate = candidate->ai_next) {
        const int socket = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                    candidate->ai_protocol);
        if (socket < 0) {
            lastError = errno;
            continue;
        }
        // Lets a restarted service bind while connections of the previous run still linger in
        // TIME_WAIT.
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(socket, candidate->ai_addr, candidate->ai_addrlen) == 0 && ::listen(socket, SOMAXCONN) == 0) {
            // For port 0 the system picks a free port at bind, so the number must be asked for.
            const int bound = BoundPort(socket);
            if (bound >= 0)
                return TListenSocket{socket, bound, candidate->ai_family == AF_INET6};
        }
        // Read before close, which may overwrite errno.
        lastError = errno;
        ::close(socket);
    }
    throw failure(std::strerror(lastError));
}
