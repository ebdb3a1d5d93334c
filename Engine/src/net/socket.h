// Thin UDP socket layer over POSIX sockets in place of the original platform's socket API:
// one IPv4 datagram socket, non-blocking switch, broadcast option, send to and receive from
// an address and port (host order), error codes with their texts, and the console
// interrupt flag used while the network starts. Owns only the interrupt flag and the
// handler it replaced.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SOCK_INVALID = -1;

// Results of sock_receive_from besides a length.
constexpr int SOCK_WOULD_BLOCK = -1;
constexpr int SOCK_REFUSED = -2;  // a port we sent to is closed; from_* name it when known
constexpr int SOCK_ERROR = -3;

// A UDP socket that also reports refused destinations; SOCK_INVALID on failure.
int sock_open_udp();

// Closes both directions and the socket; SOCK_INVALID is ignored.
void sock_close(int sock);

bool sock_set_blocking(int sock, bool blocking);
bool sock_set_broadcast(int sock, bool on);

bool sock_bind(int sock, uint32_t ip, uint16_t port);

// The address and port the socket is bound to; false when the system cannot say.
bool sock_local_address(int sock, uint32_t* ip, uint16_t* port);

// Sends one datagram; the count sent or -1.
int sock_send_to(int sock, const void* data, int length, uint32_t ip, uint16_t port);

// Takes one waiting datagram into buffer (at most capacity bytes kept) and returns its real
// length (0 for an empty one), which may exceed capacity; or SOCK_WOULD_BLOCK when none
// waits, SOCK_REFUSED, or SOCK_ERROR. The sender (or the refused destination, 0 when
// unknown) goes to from_ip and from_port.
int sock_receive_from(int sock, void* buffer, int capacity, uint32_t* from_ip, uint16_t* from_port);

// Drops every refusal the socket has queued (and its pending error) unread.
void sock_forget_errors(int sock);

// How many sockets the process may hold open.
int sock_max_sockets();

// The error code of the last failed call of this layer.
int sock_last_error();

// The system's text for an error code with its first line break made a space (at most
// 255 characters).
void sock_error_text(int code, char* out, size_t size);

// "a.b.c.d" of a host-order address into out (at least 16 bytes).
void sock_address_text(uint32_t ip, char* out, size_t size);

// Installs a console interrupt handler that sets the interrupt flag, clearing the flag;
// sock_interrupt_end puts the previous handler back and clears the flag.
void sock_interrupt_begin();
void sock_interrupt_end();
bool sock_interrupted();
