// The sector logic's seams and their null-safe wrappers.
#include "game/sim/sector_seams.h"

// Static storage starts zeroed, so every pointer is null until a module installs its own, and the
// wrappers may be called before that.
sector_seams_t sector_seams;

int32_t sector_sound_at_sprite(int16_t sound, int16_t sprite)
{
    // With no sound layer the -1 reads as "no voice"; callers should test for a handle above 0, as
    // 0 also means none.
    return sector_seams.sound_play_sprite != nullptr ? sector_seams.sound_play_sprite(sound, sprite) : -1;
}

int32_t sector_sound_at(int16_t sound, int16_t sprite, int32_t x, int32_t y, int32_t z)
{
    return sector_seams.sound_play_at != nullptr ? sector_seams.sound_play_at(sound, sprite, x, y, z) : -1;
}

void sector_sound_stop(int16_t sound)
{
    if (sector_seams.sound_stop != nullptr)
    {
        sector_seams.sound_stop(sound);
    }
}

int32_t sector_sound_count(int16_t sound)
{
    return sector_seams.sound_instance_count != nullptr ? sector_seams.sound_instance_count(sound) : 0;
}

void sector_quote(int16_t quote, int16_t player, bool force)
{
    if (sector_seams.show_player_quote != nullptr)
    {
        sector_seams.show_player_quote(quote, player, force);
    }
}

int16_t sector_spawn(int16_t spawner, int16_t picture)
{
    // Check for -1 before using the result as a sprite index.
    return sector_seams.spawn_sprite != nullptr ? sector_seams.spawn_sprite(spawner, picture) : -1;
}

void sector_scatter_glass(int16_t owner, int16_t wall, int32_t count)
{
    if (sector_seams.scatter_glass != nullptr)
    {
        sector_seams.scatter_glass(owner, wall, count);
    }
}

void sector_seams_reset()
{
    // Clears the pointers without a wrapper too, so modules must install theirs again afterwards.
    sector_seams = sector_seams_t{};
}
