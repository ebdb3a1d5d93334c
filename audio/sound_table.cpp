// Storage of the sound table.
#include "audio/sound_table.h"

#include <cstring>

sound_entry_t sound_table[MAX_SOUNDS];

void sound_table_reset()
{
    std::memset(sound_table, 0, sizeof(sound_table));
}
