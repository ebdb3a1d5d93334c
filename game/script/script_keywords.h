// The script language's keyword table: a keyword's index is its opcode in compiled code,
// and each keyword's parameter form as the compiler lays it out. Constant data only.
#pragma once

#include <cstdint>

constexpr int KEYWORD_COUNT = 112;

// Opcodes, in keyword-table order.
enum script_opcode_t : int32_t
{
    KW_DEFINELEVELNAME = 0,
    KW_ACTOR = 1,
    KW_ADDAMMO = 2,
    KW_IFRND = 3,
    KW_ENDA = 4,
    KW_IFCANSEE = 5,
    KW_IFHITWEAPON = 6,
    KW_ACTION = 7,
    KW_IFPDISTL = 8,
    KW_IFPDISTG = 9,
    KW_ELSE = 10,
    KW_STRENGTH = 11,
    KW_BREAK = 12,
    KW_SHOOT = 13,
    KW_PALFROM = 14,
    KW_SOUND = 15,
    KW_FALL = 16,
    KW_STATE = 17,
    KW_ENDS = 18,
    KW_DEFINE = 19,
    KW_COMMENT = 20,
    KW_IFAI = 21,
    KW_KILLIT = 22,
    KW_ADDWEAPON = 23,
    KW_AI = 24,
    KW_ADDPHEALTH = 25,
    KW_IFDEAD = 26,
    KW_IFSQUISHED = 27,
    KW_SIZETO = 28,
    KW_OPEN_BRACE = 29,
    KW_CLOSE_BRACE = 30,
    KW_SPAWN = 31,
    KW_MOVE = 32,
    KW_IFWASWEAPON = 33,
    KW_IFACTION = 34,
    KW_IFACTIONCOUNT = 35,
    KW_RESETACTIONCOUNT = 36,
    KW_DEBRIS = 37,
    KW_PSTOMP = 38,
    KW_BLOCK_COMMENT = 39,
    KW_CSTAT = 40,
    KW_IFMOVE = 41,
    KW_RESETPLAYER = 42,
    KW_IFONWATER = 43,
    KW_IFINWATER = 44,
    KW_IFCANSHOOTTARGET = 45,
    KW_IFCOUNT = 46,
    KW_RESETCOUNT = 47,
    KW_ADDINVENTORY = 48,
    KW_IFACTORNOTSTAYPUT = 49,
    KW_HITRADIUS = 50,
    KW_IFP = 51,
    KW_COUNT = 52,
    KW_IFACTOR = 53,
    KW_MUSIC = 54,
    KW_INCLUDE = 55,
    KW_IFSTRENGTH = 56,
    KW_DEFINESOUND = 57,
    KW_GUTS = 58,
    KW_IFSPAWNEDBY = 59,
    KW_GAMESTARTUP = 60,
    KW_WACKPLAYER = 61,
    KW_IFGAPZL = 62,
    KW_IFHITSPACE = 63,
    KW_IFOUTSIDE = 64,
    KW_IFMULTIPLAYER = 65,
    KW_OPERATE = 66,
    KW_IFINSPACE = 67,
    KW_DEBUG = 68,
    KW_ENDOFGAME = 69,
    KW_IFBULLETNEAR = 70,
    KW_IFRESPAWN = 71,
    KW_IFFLOORDISTL = 72,
    KW_IFCEILINGDISTL = 73,
    KW_SPRITEPAL = 74,
    KW_IFPINVENTORY = 75,
    KW_BETANAME = 76,
    KW_CACTOR = 77,
    KW_IFPHEALTHL = 78,
    KW_DEFINEQUOTE = 79,
    KW_QUOTE = 80,
    KW_IFINOUTERSPACE = 81,
    KW_IFNOTMOVING = 82,
    KW_RESPAWNHITAG = 83,
    KW_TIP = 84,
    KW_IFSPRITEPAL = 85,
    KW_MONEY = 86,
    KW_SOUNDONCE = 87,
    KW_ADDKILLS = 88,
    KW_STOPSOUND = 89,
    KW_IFAWAYFROMWALL = 90,
    KW_IFCANSEETARGET = 91,
    KW_GLOBALSOUND = 92,
    KW_LOTSOFGLASS = 93,
    KW_IFGOTWEAPONCE = 94,
    KW_GETLASTPAL = 95,
    KW_PKICK = 96,
    KW_MIKESND = 97,
    KW_USERACTOR = 98,
    KW_SIZEAT = 99,
    KW_ADDSTRENGTH = 100,
    KW_CSTATOR = 101,
    KW_MAIL = 102,
    KW_PAPER = 103,
    KW_TOSSWEAPON = 104,
    KW_SLEEPTIME = 105,
    KW_NULLOP = 106,
    KW_DEFINEVOLUMENAME = 107,
    KW_DEFINESKILLNAME = 108,
    KW_IFNOSOUNDS = 109,
    KW_CLIPDIST = 110,
    KW_IFANGDIFFL = 111,
};

// How a keyword compiles: special keywords have their own rules in the compiler; plain
// commands are the opcode and their values; conditions add a jump slot and a branch.
enum keyword_form_kind_t : uint8_t
{
    FORM_SPECIAL = 0,
    FORM_COMMAND = 1,
    FORM_CONDITION = 2,
};

struct keyword_form_t
{
    uint8_t kind;    // keyword_form_kind_t
    uint8_t values;  // fixed number of value parameters of a command or condition
};

extern const char* const script_keywords[KEYWORD_COUNT];

// The form of an opcode; opcodes outside 0..111 read as special.
keyword_form_t script_keyword_form(int opcode);

// The opcode of a word that is exactly a keyword (case-sensitive), or -1.
int script_keyword_index(const char* word);
