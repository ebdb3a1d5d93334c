// Loopback set-ups shared by the transport's tests and the program's network-start tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t LOOPBACK = 0x7F000001u;

// n free loopback ports, held open together while choosing so that none repeats.
std::vector<uint16_t> free_ports(int n);

// The network file of player i of a loopback game on these ports: its own interface and
// every other port allowed.
std::string mesh_config(const std::vector<uint16_t>& ports, int i);
