// Keyboard tables: scan bytes into key state, characters and key names.
#include "Engine/src/keyboard.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

static void feed(const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes)
    {
        keyboard_handle_scan(b);
    }
}

TEST(Keyboard, ScanBytesSetStateLastScanAndWaiting)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint8_t code;        // the key whose state is checked
        uint8_t down;        // its state afterwards
        uint8_t last;        // last_scan afterwards
        uint8_t waiting;     // key_waiting afterwards
    };
    const Case cases[] = {
        {{0x1E}, 0x1E, 1, 0x1E, 1},                // A pressed
        {{0x1E, 0x9E}, 0x1E, 0, 0x1E, 1},          // and released: last_scan stays
        {{0x9E}, 0x1E, 0, 0, 0},                   // a release alone sets nothing
        {{0xE0, 0x48}, 0x5A, 1, 0x5A, 1},          // Up
        {{0xE0, 0x48, 0xE0, 0xC8}, 0x5A, 0, 0x5A, 1},
        {{0xE0, 0x1C}, 0x68, 1, 0x68, 1},          // keypad Enter, not Enter
        {{0xE0, 0x1D}, 0x66, 1, 0x66, 1},          // Right Ctrl
        {{0xE0, 0x35}, 0x67, 1, 0x67, 1},
        {{0xE0, 0x37}, 0x69, 1, 0x69, 1},
        {{0xE0, 0x38}, 0x65, 1, 0x65, 1},
        {{0xE0, 0x47}, 0x61, 1, 0x61, 1},
        {{0xE0, 0x49}, 0x63, 1, 0x63, 1},
        {{0xE0, 0x4B}, 0x6B, 1, 0x6B, 1},
        {{0xE0, 0x4D}, 0x6C, 1, 0x6C, 1},
        {{0xE0, 0x4F}, 0x62, 1, 0x62, 1},
        {{0xE0, 0x50}, 0x6A, 1, 0x6A, 1},
        {{0xE0, 0x51}, 0x64, 1, 0x64, 1},
        {{0xE0, 0x52}, 0x5E, 1, 0x5E, 1},
        {{0xE0, 0x53}, 0x5F, 1, 0x5F, 1},
        {{0xE0, 0xE0}, 0x00, 0, 0, 0},             // a second E0 is an extended release
        {{0xE1, 0x1D}, 0x1D, 1, 0x1D, 1},          // E1 is skipped, the next byte counts
        {{0xE0, 0x10}, 0x00, 0, 0, 1},             // extended byte outside the table
        {{0x59}, 0x59, 1, 0x59, 1},                // Pause stays down until cleared
    };
    for (const Case& c : cases)
    {
        keyboard_startup();
        feed(c.bytes);
        std::string what = "case starting " + std::to_string(c.bytes[0]) + " of " +
                           std::to_string(c.bytes.size());
        EXPECT_EQ(key_state[c.code], c.down) << what;
        EXPECT_EQ(last_scan, c.last) << what;
        EXPECT_EQ(key_waiting, c.waiting) << what;
        EXPECT_EQ(key_state[0], 0) << what;
    }
}

TEST(Keyboard, ClearAndFlushForgetKeys)
{
    keyboard_startup();
    feed({0x1E, 0x30});
    keyboard_clear_keys();
    EXPECT_EQ(key_state[0x1E] + key_state[0x30], 0);
    EXPECT_EQ(key_waiting, 0);
    feed({0x1E});
    keyboard_flush();
    EXPECT_EQ(key_state[0x1E], 0);
    EXPECT_EQ(keyboard_key_waiting(), 0);
    feed({0x1E});
    EXPECT_EQ(keyboard_key_waiting(), 1);
}

TEST(Keyboard, WaitCharUsesShiftedTableWhileShiftIsDown)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        int ch;
    };
    const Case cases[] = {
        {{0x02}, '1'},       {{0x2A, 0x02}, '!'}, {{0x36, 0x0D}, '+'}, {{0x0D}, '+'},
        {{0x2A, 0x39}, 255}, {{0x39}, ' '},       {{0x10}, 'q'},       {{0x36, 0x10}, 'Q'},
        {{0x2A, 0xAA, 0x28}, '\''},  // Shift released before the key
        {{0x36, 0x28}, '"'}, {{0x1C}, 13},        {{0x2A, 0x1C}, 255}, {{0x3B}, 255},
        {{0x29}, '`'},       {{0x2A, 0x29}, '~'}, {{0xE0, 0x48}, 255},
    };
    for (const Case& c : cases)
    {
        keyboard_startup();
        feed(c.bytes);
        EXPECT_EQ(keyboard_wait_char(), c.ch) << "last byte " << int(c.bytes.back());
        EXPECT_EQ(key_waiting, 0);
    }
    EXPECT_EQ(keyboard_char(0x80, false), 255);
}

TEST(Keyboard, NamesAndCodes)
{
    keyboard_startup();
    EXPECT_STREQ(keyboard_scan_name(0x0D), "=");
    EXPECT_EQ(keyboard_name_scan("+"), 0x0D);
    EXPECT_EQ(keyboard_name_scan("="), 0x0D);
    EXPECT_EQ(keyboard_name_scan("kpdent"), 0x68);
    EXPECT_EQ(keyboard_name_scan("NoSuchKey"), 0);
    EXPECT_EQ(keyboard_name_scan(""), 0);
    EXPECT_EQ(keyboard_scan_name(0), nullptr);
    EXPECT_EQ(keyboard_scan_name(0x5B), nullptr);
    EXPECT_STREQ(keyboard_scan_name(0x100 + 0x1E), "A");  // only the low 8 bits count
    EXPECT_STREQ(keyboard_scan_name(0x29), "`");
    EXPECT_STREQ(keyboard_scan_name(0x59), "Pause");

    // Every name maps to a code whose first name is itself (only "+" shares with "="), in
    // any letter case.
    int named = 0;
    for (int code = 1; code < 256; code++)
    {
        const char* name = keyboard_scan_name(code);
        if (name == nullptr)
        {
            continue;
        }
        named++;
        EXPECT_EQ(keyboard_name_scan(name), code) << name;
        std::string lower(name);
        for (char& ch : lower)
        {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        EXPECT_EQ(keyboard_name_scan(lower.c_str()), code) << lower;
    }
    EXPECT_EQ(named, 101);  // 102 names, "+" and "=" on one code
}
