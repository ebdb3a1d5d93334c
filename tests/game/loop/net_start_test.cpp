// The network start inside the whole program: copies in their own folders find each other on
// loopback and agree on who is who.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/Engine/src/net/net_fixture.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"

// Runs three real processes at the same time and judges them by their printed output. run_program
// hands back a finished run, so a thread per copy is needed to have all of them up together.
TEST(NetStart, CopiesOnLoopbackBecomeNumberedPlayers)
{
    constexpr int COPIES = 3;
    std::vector<uint16_t> ports = free_ports(COPIES);
    std::vector<std::unique_ptr<temp_dir_t>> dirs;
    for (int i = 0; i < COPIES; i++)
    {
        dirs.push_back(std::make_unique<temp_dir_t>());
        write_sample_archive(dirs.back()->file("brax3d_kit.grp"));
        write_text(dirs.back()->file("net.cfg"), mesh_config(ports, i));
    }
    // Sized before the threads start: each thread writes its own element, so nothing moves and no
    // lock is needed.
    std::vector<run_result_t> results(COPIES);
    std::vector<std::thread> runs;
    for (int i = 0; i < COPIES; i++)
    {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        runs.emplace_back([&, i] {
            results[i] = run_program({BRAX3D_EXE, "-net", "net.cfg"}, dirs[i]->path, "", 60);
        });
    }
    // All threads are joined before the first ASSERT, since leaving the test with a joinable
    // thread would end the whole test program.
    for (std::thread& t : runs)
    {
        t.join();
    }
    // One element more than copies, so that players 1 to 3 index it directly; element 0 stays
    // unused.
    std::vector<bool> numbers(COPIES + 1, false);
    for (int i = 0; i < COPIES; i++)
    {
        const std::string& out = results[i].output;
        EXPECT_EQ(results[i].exit_code, 0) << out;
        size_t ready = out.find("Everyone ready! We are player #");
        ASSERT_NE(ready, std::string::npos) << out;
        // The searched text is 31 characters long, so this is the digit right behind '#'. One
        // digit is enough for three copies.
        int number = out[ready + 31] - '0';
        // The range is asserted before the number is used as an index into numbers.
        ASSERT_GE(number, 1);
        ASSERT_LE(number, COPIES);
        EXPECT_FALSE(numbers[number]) << "two copies are player #" << number;
        numbers[number] = true;
        EXPECT_LT(out.find("Loading art header."), out.find("UDP NETWORK TRANSPORT INITIALIZING"));
        EXPECT_NE(out.find("Everyone ready! We are player #" + std::to_string(number) +
                           "\nMultiplayer initialized.\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("UDP NETWORK TRANSPORT DEINITIALIZING...\n  ...freeing gcom "
                           "structure...\n  ...closing socket...\nUDP net deinitialized "
                           "successfully.\n"),
                  std::string::npos)
            << out;
    }
    // Every copy printed the same table.
    for (int i = 1; i < COPIES; i++)
    {
        // Copy 0 is the reference for the other two. For each player number, the 15 characters
        // printed in front of " is player #n." must match. The line "We are player #2" cannot be
        // found by mistake, because the searched tail begins with " is".
        for (int n = 1; n <= COPIES; n++)
        {
            std::string tail = " is player #" + std::to_string(n) + ".\n";
            size_t a = results[0].output.find(tail);
            size_t b = results[i].output.find(tail);
            ASSERT_NE(a, std::string::npos);
            ASSERT_NE(b, std::string::npos);
            EXPECT_EQ(results[0].output.substr(a - 15, 15), results[i].output.substr(b - 15, 15));
        }
    }
}

// A file that does not exist and a file that names no other player must both end the run with code
// 1 and the same advice, instead of quietly going on alone.
TEST(NetStart, FailedNetworkStartEndsTheRun)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    // The port is left to the system, and no allow line follows, so there is nobody to connect to.
    write_text(dir.file("alone.cfg"), "interface 127.0.0.1:any\n");
    for (const char* file : {"missing.cfg", "alone.cfg"})
    {
        run_result_t r = run_program({BRAX3D_EXE, "-net", file}, dir.path, "");
        EXPECT_EQ(r.exit_code, 1) << r.output;
        EXPECT_NE(r.output.find("Network transport initialization failed!\nBe sure you have "
                                "closed *all* the previous instances of\nthe Qarvo and that no "
                                "other application is using the\nsame port# as Brax. If you "
                                "can't solve this problem, try\nchanging the port# or reboot.\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("Multiplayer initialized."), std::string::npos);
    }
    // Without a file after it, "-net" means playing alone.
    run_result_t r = run_program({BRAX3D_EXE, "-net"}, dir.path, "");
    // The run succeeds, and the missing transport banner shows that no network start was even
    // tried.
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("UDP NETWORK"), std::string::npos) << r.output;
}
