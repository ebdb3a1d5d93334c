// The scripted sprite's context.
#include "game/script/script_context.h"

#include "game/sim/actors.h"

// Keeps the sprite, player and distance that keywords and motion helpers read; the setter changes
// the number and both pointers together, so they name one sprite.
int16_t cur_sprite = 0;
sprite_rec* cur_sprite_rec = &sprites[0];
int32_t* cur_state = actors[0].state;
int16_t cur_player = 0;
int32_t cur_dist = 0;

void set_script_context(int16_t sprite, int16_t player, int32_t distance)
{
    cur_sprite = sprite;
    cur_sprite_rec = &sprites[sprite];
    cur_state = actors[sprite].state;
    cur_player = player;
    cur_dist = distance;
}

void script_context_reset()
{
    set_script_context(0, 0, 0);
}
