// Network configuration parser. Numbers are read strictly (digits only, in range), so a
// typing error is reported instead of becoming some other address.
#include "Engine/src/net/net_config.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/src/net/socket.h"
#include "Engine/src/strutil.h"

// Turns the text of a configuration file into the settings a transport is opened with. The text is
// cut into tokens, each known keyword takes the token after it as its value, and both the
// interface and the allowed peers go through the same strict address reader. Bad input is printed
// and skipped, so parsing carries on to the end of the text. The settings should hold their
// defaults beforehand, because only the keywords found change them.
constexpr int TOKEN_SIZE = 256;

void net_settings_defaults(net_settings_t& s)
{
    // Zeroing also empties the allowed table and both counts, so the port is the one default that
    // differs from zero.
    std::memset(&s, 0, sizeof(s));
    s.interface_ip = 0;
    s.port = NET_DEFAULT_PORT;
    s.mode = NET_MODE_PEER;
}

// Reads a decimal number of 1 to 5 digits no larger than max; advances p past it.
static bool read_number(const char*& p, uint32_t max, uint32_t* out)
{
    uint32_t value = 0;
    int digits = 0;
    // The loop takes a sixth digit so that a number that is too long is noticed: "123456" stops
    // with digits at 6 and is refused below. Six digits at most also keep value far from
    // overflowing 32 bits.
    while (std::isdigit(static_cast<unsigned char>(*p)) && digits < 6)
    {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        p++;
        digits++;
    }
    if (digits == 0 || digits > 5 || value > max)
    {
        return false;
    }
    *out = value;
    return true;
}

bool net_parse_address(const char* text, uint32_t* ip, uint16_t* port, uint16_t default_port)
{
    const char* p = text;
    uint32_t address = 0;
    // The character after "any" must end the address, so "anyone" falls through to the number
    // reader and fails there.
    if (str_ieq_n(p, "any", 3) && (p[3] == 0 || p[3] == ':'))
    {
        p += 3;
    }
    else
    {
        for (int i = 0; i < 4; i++)
        {
            uint32_t octet = 0;
            if (!read_number(p, 255, &octet) || (i < 3 && *p++ != '.'))
            {
                return false;
            }
            address = (address << 8) | octet;
        }
    }
    uint32_t port_value = default_port;
    if (*p == ':')
    {
        p++;
        // This compares the whole rest of the text, so stepping over three characters lands on the
        // terminator.
        if (str_ieq(p, "any"))
        {
            port_value = 0;
            p += 3;
        }
        else if (!read_number(p, 65535, &port_value))
        {
            return false;
        }
    }
    if (*p != 0)
    {
        return false;
    }
    *ip = address;
    *port = static_cast<uint16_t>(port_value);
    return true;
}

// Copies the next token into out (cut to fit); false at the end of the text.
static bool next_token(const char* text, size_t size, size_t& pos, char* out)
{
    // The text need not end in a zero: size alone bounds it, and zero bytes inside it separate
    // tokens as spaces do.
    while (pos < size && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == 0))
    {
        pos++;
    }
    if (pos >= size)
    {
        return false;
    }
    size_t n = 0;
    while (pos < size && !std::isspace(static_cast<unsigned char>(text[pos])) && text[pos] != 0)
    {
        // Characters past 255 are dropped but still consumed, so the tail of a long token is not
        // read as a token of its own.
        if (n < TOKEN_SIZE - 1)
        {
            out[n++] = text[pos];
        }
        pos++;
    }
    out[n] = 0;
    return true;
}

static void add_allowed(net_settings_t& s, const char* value)
{
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!net_parse_address(value, &ip, &port, NET_DEFAULT_PORT))
    {
        std::printf("\"%s\" is not a valid IP address.\n", value);
        return;
    }
    if (s.allowed_count >= NET_MAX_ALLOWED)
    {
        std::printf("WARNING: Too many allowed IP addresses.\n");
        return;
    }
    // A second entry for the same peer could never be heard: the start would wait forever.
    for (int i = 0; i < s.allowed_count; i++)
    {
        if (s.allowed[i].ip == ip && s.allowed[i].port == port)
        {
            char address[16];
            sock_address_text(ip, address, sizeof(address));
            std::printf("WARNING: %s:%d is allowed twice.\n", address, port);
            return;
        }
    }
    s.allowed[s.allowed_count].ip = ip;
    s.allowed[s.allowed_count].port = port;
    s.allowed_count++;
}

void net_parse_config(const char* text, size_t size, net_settings_t& s)
{
    char token[TOKEN_SIZE];
    char value[TOKEN_SIZE];
    size_t pos = 0;
    while (next_token(text, size, pos, token))
    {
        bool keyword = str_ieq(token, "interface") || str_ieq(token, "mode") ||
                       str_ieq(token, "broadcast") || str_ieq(token, "allow");
        // An unknown token does not use up the one after it, which is then tried as a keyword
        // itself. A keyword that ends the text has no value and is reported here too.
        if (!keyword || !next_token(text, size, pos, value))
        {
            std::printf("bogus token! [%s]\n", token);
            continue;
        }
        if (str_ieq(token, "interface"))
        {
            uint32_t ip = 0;
            uint16_t port = 0;
            if (!net_parse_address(value, &ip, &port, NET_DEFAULT_PORT))
            {
                std::printf("\"%s\" is not a valid IP address.\n", value);
                continue;
            }
            s.interface_ip = ip;
            s.port = port;
            char address[16];
            sock_address_text(ip, address, sizeof(address));
            std::printf("Interface %s:%d chosen.\n", address, port);
        }
        else if (str_ieq(token, "mode"))
        {
            if (str_ieq(value, "server"))
            {
                s.mode = NET_MODE_SERVER;
            }
            else if (str_ieq(value, "client"))
            {
                s.mode = NET_MODE_CLIENT;
            }
            else if (str_ieq(value, "peer"))
            {
                s.mode = NET_MODE_PEER;
            }
            else
            {
                std::printf("bogus token! [%s]\n", value);
                continue;
            }
            std::printf("You want to be in [%s] mode\n", value);
        }
        else if (str_ieq(token, "broadcast"))
        {
            // The count is limited while still a long, before the cast to int: 20 becomes 15 with
            // a warning, and -3 becomes 0.
            long count = std::strtol(value, nullptr, 10);
            if (count > NET_MAX_BROADCAST)
            {
                std::printf("WARNING: Too many broadcast players.\n");
                count = NET_MAX_BROADCAST;
            }
            s.broadcast_count = count < 0 ? 0 : static_cast<int>(count);
        }
        else
        {
            add_allowed(s, value);
        }
    }
}
