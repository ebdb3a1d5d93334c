// Keyboard tables and scan-byte handling.
#include "Engine/src/keyboard.h"

#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/strutil.h"

// Indexed by the folded one-byte code, 1 while the key is held and 0 otherwise.
uint8_t key_state[MAX_KEYS];
uint8_t last_scan = 0;
uint8_t key_waiting = 0;

// Set between the 0xE0 prefix and the byte after it, which arrive in separate calls.
static uint8_t extended_flag = 0;
// Folded code for the byte that follows 0xE0; 0 where there is no such key.
static uint8_t extended_table[128];
static uint8_t normal_chars[128];
static uint8_t shifted_chars[128];

struct key_name_t
{
    const char* name;
    uint8_t code;
};

// Both lookups scan from the top and stop at the null name, so order matters where a code has two
// names: 0x0D is reported as "=", while "=" and "+" both lead to 0x0D.
static const key_name_t key_names[] = {
    {",", 0x33},      {".", 0x34},      {"Enter", 0x1C},  {"Escape", 0x01}, {"Space", 0x39},
    {"BakSpc", 0x0E}, {"Tab", 0x0F},    {"LAlt", 0x38},   {"LCtrl", 0x1D},  {"CapLck", 0x3A},
    {"LShift", 0x2A}, {"RShift", 0x36}, {"F1", 0x3B},     {"F2", 0x3C},     {"F3", 0x3D},
    {"F4", 0x3E},     {"F5", 0x3F},     {"F6", 0x40},     {"F7", 0x41},     {"F8", 0x42},
    {"F9", 0x43},     {"F10", 0x44},    {"F11", 0x57},    {"F12", 0x58},    {"Kpad*", 0x37},
    {"Pause", 0x59},  {"ScrLck", 0x46}, {"NumLck", 0x45}, {"/", 0x35},      {";", 0x27},
    {"'", 0x28},      {"`", 0x29},      {"\\", 0x2B},     {"[", 0x1A},      {"]", 0x1B},
    {"1", 0x02},      {"2", 0x03},      {"3", 0x04},      {"4", 0x05},      {"5", 0x06},
    {"6", 0x07},      {"7", 0x08},      {"8", 0x09},      {"9", 0x0A},      {"0", 0x0B},
    {"-", 0x0C},      {"=", 0x0D},      {"+", 0x0D},      {"Kpad1", 0x4F},  {"Kpad2", 0x50},
    {"Kpad3", 0x51},  {"Kpad4", 0x4B},  {"Kpad5", 0x4C},  {"Kpad6", 0x4D},  {"Kpad7", 0x47},
    {"Kpad8", 0x48},  {"Kpad9", 0x49},  {"Kpad0", 0x52},  {"Kpad-", 0x4A},  {"Kpad+", 0x4E},
    {"Kpad.", 0x53},  {"A", 0x1E},      {"B", 0x30},      {"C", 0x2E},      {"D", 0x20},
    {"E", 0x12},      {"F", 0x21},      {"G", 0x22},      {"H", 0x23},      {"I", 0x17},
    {"J", 0x24},      {"K", 0x25},      {"L", 0x26},      {"M", 0x32},      {"N", 0x31},
    {"O", 0x18},      {"P", 0x19},      {"Q", 0x10},      {"R", 0x13},      {"S", 0x1F},
    {"T", 0x14},      {"U", 0x16},      {"V", 0x2F},      {"W", 0x11},      {"X", 0x2D},
    {"Y", 0x15},      {"Z", 0x2C},      {"Up", 0x5A},     {"Down", 0x6A},   {"Left", 0x6B},
    {"Right", 0x6C},  {"Insert", 0x5E}, {"Delete", 0x5F}, {"Home", 0x61},   {"End", 0x62},
    {"PgUp", 0x63},   {"PgDn", 0x64},   {"RAlt", 0x65},   {"RCtrl", 0x66},  {"Kpad/", 0x67},
    {"KpdEnt", 0x68}, {"PrtScn", 0x69}, {nullptr, 0},
};
static_assert(sizeof(key_names) / sizeof(key_names[0]) == 103, "102 names and the end entry");

// Writes one character per consecutive code from first on; the caller must keep first plus the
// length within the table's 128 entries.
static void set_run(uint8_t* table, uint8_t first, const char* chars)
{
    for (int i = 0; chars[i] != 0; i++)
    {
        table[first + i] = static_cast<uint8_t>(chars[i]);
    }
}

void keyboard_startup()
{
    std::memset(extended_table, 0, sizeof(extended_table));
    extended_table[0x1C] = 0x68;
    extended_table[0x1D] = 0x66;
    extended_table[0x35] = 0x67;
    extended_table[0x37] = 0x69;
    extended_table[0x38] = 0x65;
    extended_table[0x47] = 0x61;
    extended_table[0x48] = 0x5A;
    extended_table[0x49] = 0x63;
    extended_table[0x4B] = 0x6B;
    extended_table[0x4D] = 0x6C;
    extended_table[0x4F] = 0x62;
    extended_table[0x50] = 0x6A;
    extended_table[0x51] = 0x64;
    extended_table[0x52] = 0x5E;
    extended_table[0x53] = 0x5F;

    // 255 marks a code without a character, so the fill must come before the single entries and
    // runs.
    std::memset(normal_chars, 255, sizeof(normal_chars));
    std::memset(shifted_chars, 255, sizeof(shifted_chars));
    normal_chars[0x01] = 27;
    set_run(normal_chars, 0x02, "1234567890-+");
    normal_chars[0x0E] = 8;
    normal_chars[0x0F] = 9;
    set_run(normal_chars, 0x10, "qwertyuiop[]");
    normal_chars[0x1C] = 13;
    set_run(normal_chars, 0x1E, "asdfghjkl;'`");
    // The letter rows need separate runs because 0x2A, between the previous run's last code 0x29
    // and this one, is left Shift and has no character.
    set_run(normal_chars, 0x2B, "\\zxcvbnm,./");
    normal_chars[0x37] = '*';
    normal_chars[0x39] = ' ';
    normal_chars[0x4A] = '-';
    normal_chars[0x4E] = '+';
    normal_chars[0x53] = '.';

    set_run(shifted_chars, 0x02, "!@#$%^&*()_+");
    set_run(shifted_chars, 0x10, "QWERTYUIOP{}");
    set_run(shifted_chars, 0x1E, "ASDFGHJKL:\"~");
    set_run(shifted_chars, 0x2B, "|ZXCVBNM<>?");
    shifted_chars[0x37] = '*';
    shifted_chars[0x4A] = '-';
    shifted_chars[0x4E] = '+';
    shifted_chars[0x53] = '.';

    extended_flag = 0;
    last_scan = 0;
    keyboard_clear_keys();
}

void keyboard_handle_scan(uint8_t b)
{
    // The prefix only sets the flag; the next byte uses it up. A second 0xE0 in a row is looked up
    // as an ordinary extended byte, finds 0 and so just clears the flag.
    if (b == 0xE0 && !extended_flag)
    {
        extended_flag = 1;
        return;
    }
    if (b == 0xE1)
    {
        return;
    }
    uint8_t code;
    if (extended_flag)
    {
        // The low 7 bits name the key for press and release alike: after 0xE0, both 0x48 and 0xC8
        // give 0x5A, while a plain 0x48 stays 0x48 for the keypad key.
        code = extended_table[b & 0x7F];
        extended_flag = 0;
    }
    else
    {
        code = b & 0x7F;
    }
    // The top bit marks a release, which updates key_state but leaves last_scan and key_waiting
    // alone.
    bool pressed = (b & 0x80) == 0;
    // An extended byte outside the table gives code 0, the slot unbound controls read:
    // it must never look held.
    if (code != 0)
    {
        key_state[code] = pressed ? 1 : 0;
    }
    if (pressed)
    {
        last_scan = code;
        key_waiting = 1;
    }
}

void keyboard_clear_keys()
{
    // last_scan is kept; with key_waiting at 0, keyboard_wait_char does not use it until the next
    // press.
    std::memset(key_state, 0, sizeof(key_state));
    key_waiting = 0;
}

void keyboard_flush()
{
    // Pumping first lets events still queued arrive before the clear, so their presses are dropped
    // too.
    display_pump_events();
    keyboard_clear_keys();
}

uint8_t keyboard_key_waiting()
{
    display_pump_events();
    return key_waiting;
}

uint8_t keyboard_wait_char()
{
    // A press that is already waiting is taken at once. Only the latest one is held, so of two
    // presses before this call the earlier is lost.
    while (!key_waiting)
    {
        display_yield();
    }
    key_waiting = 0;
    // Shift is read after the wait, as it stands then. Pressing Shift alone also ends the wait and
    // gives 255.
    bool shifted = key_state[KEY_LSHIFT] != 0 || key_state[KEY_RSHIFT] != 0;
    return keyboard_char(last_scan, shifted);
}

uint8_t keyboard_char(uint8_t code, bool shifted)
{
    // The tables have 128 entries, so larger codes must be turned away before the lookup.
    if (code >= 0x80)
    {
        return 255;
    }
    return shifted ? shifted_chars[code] : normal_chars[code];
}

const char* keyboard_scan_name(int32_t code)
{
    // Higher bits are dropped before the search, so 0x11C finds "Enter" just as 0x1C does.
    uint8_t c = static_cast<uint8_t>(code & 0xFF);
    for (const key_name_t* k = key_names; k->name != nullptr; k++)
    {
        if (k->code == c)
        {
            return k->name;
        }
    }
    return nullptr;
}

uint8_t keyboard_name_scan(const char* name)
{
    // A null name gives the same 0 as an unknown one, and 0 is the code that keyboard_handle_scan
    // does not mark as held.
    if (name == nullptr)
    {
        return 0;
    }
    for (const key_name_t* k = key_names; k->name != nullptr; k++)
    {
        if (str_ieq(k->name, name))
        {
            return k->code;
        }
    }
    return 0;
}
