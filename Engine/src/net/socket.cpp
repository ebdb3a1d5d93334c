// POSIX side of the socket layer. Refused destinations come from the socket's error queue
// (IP_RECVERR): without it Linux never tells an unconnected UDP socket about them.
#include "Engine/src/net/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Engine/src/strutil.h"

// Wraps the POSIX calls for one IPv4 UDP socket so that callers deal in host-order addresses and a
// few result codes. A failing call saves errno in one shared variable, which callers read through
// sock_last_error and turn into text. Refusals wait in the socket's error queue, where a receive
// takes one with its destination, or sock_forget_errors drops them. Separately, a signal handler
// sets a flag between sock_interrupt_begin and sock_interrupt_end, which must be called as a pair.
static int last_error = 0;
// This is the type the language allows a signal handler to write while other code reads it.
static volatile sig_atomic_t interrupt_flag = 0;
static struct sigaction previous_action;
static bool handler_installed = false;

static sockaddr_in make_address(uint32_t ip, uint16_t port)
{
    // Zero-initialising also clears the structure's padding bytes; address and port are turned to
    // network order here and nowhere else.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

int sock_open_udp()
{
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0)
    {
        last_error = errno;
        return SOCK_INVALID;
    }
    int on = 1;
    // The result is not checked: without the option the socket still carries datagrams.
    setsockopt(sock, IPPROTO_IP, IP_RECVERR, &on, sizeof(on));
    return sock;
}

void sock_close(int sock)
{
    if (sock == SOCK_INVALID)
    {
        return;
    }
    // An unconnected socket answers ENOTCONN here; the close below is what matters.
    shutdown(sock, SHUT_RDWR);
    close(sock);
}

bool sock_set_blocking(int sock, bool blocking)
{
    int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0)
    {
        last_error = errno;
        return false;
    }
    // The current flags are read first and only this bit is changed, so other status flags stay as
    // they were.
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (fcntl(sock, F_SETFL, flags) < 0)
    {
        last_error = errno;
        return false;
    }
    return true;
}

bool sock_set_broadcast(int sock, bool on)
{
    int value = on ? 1 : 0;
    if (setsockopt(sock, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)) < 0)
    {
        last_error = errno;
        return false;
    }
    return true;
}

bool sock_bind(int sock, uint32_t ip, uint16_t port)
{
    sockaddr_in a = make_address(ip, port);
    if (bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0)
    {
        last_error = errno;
        return false;
    }
    return true;
}

bool sock_local_address(int sock, uint32_t* ip, uint16_t* port)
{
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len) < 0)
    {
        last_error = errno;
        return false;
    }
    *ip = ntohl(a.sin_addr.s_addr);
    *port = ntohs(a.sin_port);
    return true;
}

int sock_send_to(int sock, const void* data, int length, uint32_t ip, uint16_t port)
{
    sockaddr_in a = make_address(ip, port);
    ssize_t n = sendto(sock, data, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&a),
                       sizeof(a));
    // A refusal reported here is an earlier datagram's, to whatever address it went (the
    // error queue keeps it for the receive to name): this one was not sent, so it goes again.
    if (n < 0 && errno == ECONNREFUSED)
    {
        // One retry only: if it is refused as well, the call fails with -1.
        n = sendto(sock, data, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    if (n < 0)
    {
        last_error = errno;
        return -1;
    }
    return static_cast<int>(n);
}

// Takes the oldest queued error and the destination it concerns.
static void read_refused_destination(int sock, uint32_t* ip, uint16_t* port)
{
    // The queue returns the start of the refused datagram, which is not needed, so a few bytes are
    // enough. The address wanted comes back in msg_name.
    uint8_t data[8];
    uint8_t control[512];
    sockaddr_in dest{};
    iovec io{data, sizeof(data)};
    msghdr m{};
    m.msg_name = &dest;
    m.msg_namelen = sizeof(dest);
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof(control);
    // When nothing can be read, the outputs keep the zeros the receive put there, meaning the
    // destination is unknown.
    if (recvmsg(sock, &m, MSG_ERRQUEUE) >= 0 && m.msg_namelen >= sizeof(dest) &&
        dest.sin_family == AF_INET)
    {
        *ip = ntohl(dest.sin_addr.s_addr);
        *port = ntohs(dest.sin_port);
    }
}

int sock_receive_from(int sock, void* buffer, int capacity, uint32_t* from_ip, uint16_t* from_port)
{
    *from_ip = 0;
    *from_port = 0;
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    // MSG_TRUNC gives the datagram's real length, so an oversized one is seen as such.
    ssize_t n = recvfrom(sock, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                         reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0)
    {
        last_error = errno;
        // An interrupted call counts as nothing waiting, so a polling caller simply tries again.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        {
            return SOCK_WOULD_BLOCK;
        }
        if (errno == ECONNREFUSED)
        {
            read_refused_destination(sock, from_ip, from_port);
            return SOCK_REFUSED;
        }
        return SOCK_ERROR;
    }
    if (len >= sizeof(a) && a.sin_family == AF_INET)
    {
        *from_ip = ntohl(a.sin_addr.s_addr);
        *from_port = ntohs(a.sin_port);
    }
    return static_cast<int>(n);
}

void sock_forget_errors(int sock)
{
    if (sock == SOCK_INVALID)
    {
        return;
    }
    uint8_t data[8];
    uint8_t control[512];
    // The bound ends the loop even if new refusals keep arriving, and MSG_DONTWAIT makes an empty
    // queue end it at once.
    for (int k = 0; k < 1024; k++)
    {
        iovec io{data, sizeof(data)};
        msghdr m{};
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof(control);
        if (recvmsg(sock, &m, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
        {
            break;
        }
    }
    int pending = 0;
    socklen_t len = sizeof(pending);
    // Reading SO_ERROR also clears it; otherwise the next send or receive could still report an
    // old refusal.
    getsockopt(sock, SOL_SOCKET, SO_ERROR, &pending, &len);
}

int sock_max_sockets()
{
    rlimit limit{};
    // An unlimited or very large limit is reported as the largest int, so the cast below cannot
    // overflow.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > 0x7FFFFFFF)
    {
        return 0x7FFFFFFF;
    }
    return static_cast<int>(limit.rlim_cur);
}

int sock_last_error()
{
    return last_error;
}

void sock_error_text(int code, char* out, size_t size)
{
    char text[256];
    str_copy(text, sizeof(text), std::strerror(code));
    char* line_break = std::strchr(text, '\n');
    if (line_break != nullptr)
    {
        *line_break = ' ';
    }
    str_copy(out, size, text);
}

void sock_address_text(uint32_t ip, char* out, size_t size)
{
    str_format(out, size, "%u.%u.%u.%u", (ip >> 24) & 255, (ip >> 16) & 255, (ip >> 8) & 255,
               ip & 255);
}

static void on_interrupt(int)
{
    // Setting a flag is all that is done here, since few functions may be called inside a signal
    // handler.
    interrupt_flag = 1;
}

void sock_interrupt_begin()
{
    interrupt_flag = 0;
    struct sigaction action{};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // The result is remembered so that the end call restores the previous action only if one was
    // really saved.
    handler_installed = sigaction(SIGINT, &action, &previous_action) == 0;
}

void sock_interrupt_end()
{
    if (handler_installed)
    {
        sigaction(SIGINT, &previous_action, nullptr);
        handler_installed = false;
    }
    // Cleared after the handler is gone, so an interrupt during startup does not abort a later
    // attempt.
    interrupt_flag = 0;
}

bool sock_interrupted()
{
    return interrupt_flag != 0;
}
