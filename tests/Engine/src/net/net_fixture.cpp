/*
 * Supplies the loopback set-up for network tests: ports picked by the system, and network file
 * text that lists the allowed peers in port order.
 */
#include "tests/Engine/src/net/net_fixture.h"

#include <gtest/gtest.h>

#include "Engine/src/net/socket.h"

std::vector<uint16_t> free_ports(int n)
{
    std::vector<int> socks;
    std::vector<uint16_t> ports;
    for (int i = 0; i < n; i++)
    {
        int s = sock_open_udp();
        // Port 0 asks the system for a free port, which sock_local_address then reads back.
        EXPECT_TRUE(sock_bind(s, LOOPBACK, 0));
        uint32_t ip = 0;
        uint16_t port = 0;
        EXPECT_TRUE(sock_local_address(s, &ip, &port));
        socks.push_back(s);
        ports.push_back(port);
    }
    // From here on nothing reserves these ports until the caller binds them.
    for (int s : socks)
    {
        sock_close(s);
    }
    return ports;
}

std::string mesh_config(const std::vector<uint16_t>& ports, int i)
{
    std::string config = "interface 127.0.0.1:" + std::to_string(ports[i]) + "\n";
    for (size_t j = 0; j < ports.size(); j++)
    {
        if (static_cast<int>(j) != i)
        {
            config += "allow 127.0.0.1:" + std::to_string(ports[j]) + "\n";
        }
    }
    return config;
}
