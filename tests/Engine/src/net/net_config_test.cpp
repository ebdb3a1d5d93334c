/*
 * Feeds text to the network file's parser and checks both the settings it produces and the
 * messages it prints. The address test calls net_parse_address directly, while the others go
 * through parse, which starts from default settings each time, so one text cannot influence the
 * next. The expected addresses are plain 32-bit numbers with the first part of the dotted form in
 * the highest byte.
 */
#include "Engine/src/net/net_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

static std::string parse(const std::string& text, net_settings_t& s)
{
    net_settings_defaults(s);
    testing::internal::CaptureStdout();
    net_parse_config(text.data(), text.size(), s);
    // Pushes out text still buffered by stdio, which the capture would otherwise miss.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(NetConfig, Addresses)
{
    struct case_t
    {
        const char* text;
        bool ok;
        uint32_t ip;
        uint16_t port;
    };
    // The 1635 in the results is the default port passed in the call below. A port of "any"
    // becomes 0, and an address of "any" becomes 0 too. Leading zeros do not mean octal: "0001" is
    // 1.
    const case_t cases[] = {
        {"10.0.0.2", true, 0x0A000002u, 1635},
        {"10.0.0.2:any", true, 0x0A000002u, 0},
        {"10.0.0.2:ANY", true, 0x0A000002u, 0},
        {"127.0.0.1:40000", true, 0x7F000001u, 40000},
        {"any", true, 0, 1635},
        {"any:7000", true, 0, 7000},
        {"255.255.255.255:65535", true, 0xFFFFFFFFu, 65535},
        {"300.1.1.1", false, 0, 0},
        {"1.2.3.4:70000", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"1.2.3.4.5", false, 0, 0},
        {"1.2.3.4:", false, 0, 0},
        {"1.2.3.4x", false, 0, 0},
        {"-1.2.3.4", false, 0, 0},
        {"1.2.3.4:123456", false, 0, 0},
        {"0001.2.3.4", true, 0x01020304u, 1635},
        {"", false, 0, 0},
        {"anything", false, 0, 0},
    };
    for (const case_t& c : cases)
    {
        uint32_t ip = 0xDEADBEEF;
        uint16_t port = 1;
        EXPECT_EQ(net_parse_address(c.text, &ip, &port, 1635), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(ip, c.ip) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
        else
        {
            // A refused text must leave the caller's address as it was; the port is not checked
            // here.
            EXPECT_EQ(ip, 0xDEADBEEFu) << c.text;
        }
    }
}

TEST(NetConfig, KeywordsAndMessages)
{
    net_settings_t s;
    std::string out = parse("INTERFACE 127.0.0.2:4000\nMode Peer\n allow 10.0.0.2\tallow "
                            "10.0.0.3:any\n",
                            s);
    EXPECT_EQ(s.interface_ip, 0x7F000002u);
    EXPECT_EQ(s.port, 4000);
    EXPECT_EQ(s.mode, NET_MODE_PEER);
    ASSERT_EQ(s.allowed_count, 2);
    EXPECT_EQ(s.allowed[0].ip, 0x0A000002u);
    EXPECT_EQ(s.allowed[0].port, 1635);
    EXPECT_EQ(s.allowed[1].port, 0);
    EXPECT_NE(out.find("Interface 127.0.0.2:4000 chosen.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("You want to be in [Peer] mode\n"), std::string::npos) << out;

    // The whole output is compared, so messages must come in text order. After "sideways" is
    // refused the mode stays server, 20 broadcast players are cut to 15, and a final "interface"
    // with no value is itself reported.
    out = parse("mode server broadcast 20 nonsense mode sideways allow 300.1.1.1 interface", s);
    EXPECT_EQ(s.mode, NET_MODE_SERVER);
    EXPECT_EQ(s.broadcast_count, 15);
    EXPECT_EQ(s.allowed_count, 0);
    EXPECT_EQ(out, "You want to be in [server] mode\n"
                   "WARNING: Too many broadcast players.\n"
                   "bogus token! [nonsense]\n"
                   "bogus token! [sideways]\n"
                   "\"300.1.1.1\" is not a valid IP address.\n"
                   "bogus token! [interface]\n");

    parse("broadcast -4", s);
    EXPECT_EQ(s.broadcast_count, 0);
    parse("mode client", s);
    EXPECT_EQ(s.mode, NET_MODE_CLIENT);
}

TEST(NetConfig, AllowedListIsBounded)
{
    std::string text;
    for (int i = 1; i <= 17; i++)
    {
        text += "allow 10.0.0." + std::to_string(i) + "\n";
    }
    // Of 18 entries, 15 are kept. Numbers 16 and 17 and this repeat of the first each give the
    // same warning, so a full list is reported before a duplicate is looked for.
    text += "allow 10.0.0.1\n";
    net_settings_t s;
    std::string out = parse(text, s);
    EXPECT_EQ(s.allowed_count, NET_MAX_ALLOWED);
    EXPECT_EQ(s.allowed[14].ip, 0x0A00000Fu);
    size_t warnings = 0;
    for (size_t at = out.find("WARNING: Too many allowed IP addresses.\n"); at != std::string::npos;
         at = out.find("WARNING: Too many", at + 1))
    {
        warnings++;
    }
    EXPECT_EQ(warnings, 3u) << out;

    // A peer listed twice could never be heard twice.
    out = parse("allow 10.0.0.1 allow 10.0.0.1:1635 allow 10.0.0.1:1636", s);
    EXPECT_EQ(s.allowed_count, 2);
    EXPECT_NE(out.find("WARNING: 10.0.0.1:1635 is allowed twice.\n"), std::string::npos) << out;

    // Long tokens and embedded zero bytes are read without running off the text.
    std::string odd = "allow " + std::string(5000, '9') + std::string("\0mode\0peer", 10);
    out = parse(odd, s);
    EXPECT_EQ(s.allowed_count, 0);
    EXPECT_EQ(s.mode, NET_MODE_PEER);
}
