// The frag table of a multiplayer game: entry [killer][victim] counts the killer's frags of
// the victim, kept for the totals screens. Saved games and the trace carry it; the frag
// counting of the player's health and the totals screens take this storage over when they
// are built. Owns the table.
#pragma once

#include <cstdint>

#include "game/loop/settings.h"

extern int16_t frag_table[MAX_PLAYERS][MAX_PLAYERS];

// Every entry 0 (level entry, start-up state, tests).
void frag_table_clear();
