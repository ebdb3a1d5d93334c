// A UDP relay on loopback between copies of the program, for the network game's tests: each
// copy talks to every other through a port of the relay, which drops a share of the game
// datagrams and swaps a share with the next one on the same way (greetings pass untouched, so
// the start takes no longer). With a capture folder it also writes the game packets it
// carries there, one file each (the packet reader's fuzzing seeds).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct relay_t
{
    int copies = 0;
    std::vector<uint16_t> copy_ports;            // where each copy listens
    std::vector<std::vector<int>> sockets;       // [from][to]: from's way to to
    std::vector<std::vector<uint16_t>> ports;
    int drop_percent = 0;
    int swap_percent = 0;
    std::string capture_folder;                  // empty: nothing written
    std::atomic<bool> stop{false};
    std::atomic<int> forwarded{0};
    std::atomic<int> dropped{0};
    std::atomic<int> swapped{0};
    std::thread thread;

    // Opens the ways between the copies (its ports are held before the copies choose
    // theirs, so none repeats); start relays to the copies listening at copy_ports.
    relay_t(int copies, int drop_percent, int swap_percent, const std::string& capture_folder = "");
    void start(const std::vector<uint16_t>& copy_ports, uint32_t seed);
    ~relay_t();

    // The network file of copy i: its own interface, the relay's ways to the others allowed.
    std::string config(int i) const;
};
