// Keyword strings in opcode order and the parameter forms of the plain keywords.
#include "game/script/script_keywords.h"

#include <cstring>

// Turns words into opcodes and opcodes into parameter forms. A word is looked up by a linear
// search whose result is its position in the string table, and that position then indexes the form
// table, which is expanded at compile time from rows of opcodes sharing one form. The strings must
// therefore stay in the order of script_opcode_t.
const char* const script_keywords[KEYWORD_COUNT] = {
    "definelevelname", "actor", "addammo", "ifrnd", "enda", "ifcansee",
    "ifhitweapon", "action", "ifpdistl", "ifpdistg", "else", "strength",
    "break", "shoot", "palfrom", "sound", "fall", "state",
    "ends", "define", "//", "ifai", "killit", "addweapon",
    "ai", "addphealth", "ifdead", "ifsquished", "sizeto", "{",
    "}", "spawn", "move", "ifwasweapon", "ifaction", "ifactioncount",
    "resetactioncount", "debris", "pstomp", "/*", "cstat", "ifmove",
    "resetplayer", "ifonwater", "ifinwater", "ifcanshoottarget", "ifcount", "resetcount",
    "addinventory", "ifactornotstayput", "hitradius", "ifp", "count", "ifactor",
    "music", "include", "ifstrength", "definesound", "guts", "ifspawnedby",
    "gamestartup", "wackplayer", "ifgapzl", "ifhitspace", "ifoutside", "ifmultiplayer",
    "operate", "ifinspace", "debug", "endofgame", "ifbulletnear", "ifrespawn",
    "iffloordistl", "ifceilingdistl", "spritepal", "ifpinventory", "betaname", "cactor",
    "ifphealthl", "definequote", "quote", "ifinouterspace", "ifnotmoving", "respawnhitag",
    "tip", "ifspritepal", "money", "soundonce", "addkills", "stopsound",
    "ifawayfromwall", "ifcanseetarget", "globalsound", "lotsofglass", "ifgotweaponce", "getlastpal",
    "pkick", "mikesnd", "useractor", "sizeat", "addstrength", "cstator",
    "mail", "paper", "tossweapon", "sleeptime", "nullop", "definevolumename",
    "defineskillname", "ifnosounds", "clipdist", "ifangdiffl",
};

namespace
{
// The first count entries of opcodes share the row's kind and values. The rest of the array is
// zero, so a loop running to 24 would also write opcode 0.
struct form_class_t
{
    keyword_form_kind_t kind;
    uint8_t values;
    int count;
    int opcodes[24];
};

constexpr form_class_t form_classes[] = {
    {FORM_COMMAND, 0, 16, {12, 16, 22, 36, 38, 42, 47, 61, 66, 83, 84, 95, 96, 97, 104, 106}},
    {FORM_COMMAND, 1, 24, {11, 13, 15, 25, 31, 40, 52, 68, 69, 74, 77, 80,
                           86, 87, 88, 89, 92, 93, 100, 101, 102, 103, 105, 110}},
    {FORM_COMMAND, 2, 7, {2, 23, 28, 37, 48, 58, 99}},
    {FORM_COMMAND, 5, 1, {50}},
    {FORM_CONDITION, 0, 19, {5, 6, 26, 27, 43, 44, 45, 49, 63, 64, 65, 67, 70, 71, 81, 82, 90, 91, 109}},
    {FORM_CONDITION, 1, 19, {3, 8, 9, 21, 33, 34, 35, 41, 46, 53, 56, 59, 62, 72, 73, 78, 85, 94, 111}},
    {FORM_CONDITION, 2, 1, {75}},
};

struct form_table_t
{
    keyword_form_t forms[KEYWORD_COUNT];
};

constexpr form_table_t build_forms()
{
    // Zeroed first, so an opcode listed in no row, such as KW_STATE (17), reads as FORM_SPECIAL
    // with no values.
    form_table_t t{};
    for (const form_class_t& c : form_classes)
    {
        for (int i = 0; i < c.count; i++)
        {
            t.forms[c.opcodes[i]] = keyword_form_t{static_cast<uint8_t>(c.kind), c.values};
        }
    }
    return t;
}

constexpr form_table_t form_table = build_forms();
}

keyword_form_t script_keyword_form(int opcode)
{
    // Also takes the -1 that script_keyword_index returns for a word that is no keyword.
    if (opcode < 0 || opcode >= KEYWORD_COUNT)
    {
        return keyword_form_t{FORM_SPECIAL, 0};
    }
    return form_table.forms[opcode];
}

int script_keyword_index(const char* word)
{
    for (int i = 0; i < KEYWORD_COUNT; i++)
    {
        // The whole word must match: "ifai" gives 21, while "IFAI" or "ifa" falls through to -1.
        if (std::strcmp(word, script_keywords[i]) == 0)
        {
            return i;
        }
    }
    return -1;
}
