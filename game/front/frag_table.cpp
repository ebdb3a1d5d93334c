/*
 * Defines the frag table's storage and zeroes all of it.
 */
#include "game/front/frag_table.h"

#include <cstring>

int16_t frag_table[MAX_PLAYERS][MAX_PLAYERS];

void frag_table_clear()
{
    std::memset(frag_table, 0, sizeof(frag_table));
}
