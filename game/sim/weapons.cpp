// The weapons' seams and the small helpers the weapon, damage, debris and health files share.
#include "game/sim/weapons.h"

#include "Engine/src/display/timer.h"
#include "game/front/game_view.h"
#include "game/script/script_compile.h"
#include "game/sim/actors.h"
#include "game/sim/weapons_local.h"

// Sound calls go through the function pointers in weapon_seams, which start null, so nothing is
// heard until they are filled in. The lookups check sprite, player and picture numbers before
// using them as an index and answer -1 or 0 for a bad one. weapons_reset puts the pointers and the
// sound random state back together.
weapon_seams_t weapon_seams;

static uint32_t sound_random_state = 1;

void weapons_reset()
{
    weapon_seams = weapon_seams_t{};
    sound_random_state = 1;
}

int16_t player_number_of(int16_t sprite)
{
    if (!sprite_in_use(sprite) || sprites[sprite].tile != PICTURE_PLAYER)
    {
        return -1;
    }
    int16_t p = sprites[sprite].vel_y;
    return player_number_ok(p) ? p : -1;
}

// A decoy carries the same picture and player number but is not that player's body_sprite, so it
// gives -1 here.
int16_t player_whose_body(int16_t sprite)
{
    int16_t p = player_number_of(sprite);
    return p >= 0 && players[p].body_sprite == sprite ? p : -1;
}

bool old_demo_playing()
{
    switch (game_settings.playback_version)
    {
    case 27:
    case 28:
    case 116:
    case 117:
        return true;
    default:
        return false;
    }
}

int32_t picture_strength(int16_t picture)
{
    if (picture < 0 || picture >= MAX_PICTURES)
    {
        return 0;
    }
    int32_t e = actor_entry[picture];
    // Entry 0 is refused like the no-actor mark, and the upper bound keeps the read inside
    // script_words.
    if (e == NO_ACTOR_ENTRY || e < 1 || e >= MAX_SCRIPT_WORDS)
    {
        return 0;
    }
    return script_words[e];
}

int32_t weapon_sound(int16_t sound, int16_t sprite)
{
    if (weapon_seams.sound_play_sprite == nullptr || !sprite_in_use(sprite))
    {
        return 0;
    }
    return weapon_seams.sound_play_sprite(sound, sprite);
}

int32_t weapon_sound_at(int16_t sound, int16_t sprite, int32_t x, int32_t y, int32_t z)
{
    if (weapon_seams.sound_play_at == nullptr || !sprite_in_use(sprite))
    {
        return 0;
    }
    return weapon_seams.sound_play_at(sound, sprite, x, y, z);
}

void weapon_sound_plain(int16_t sound)
{
    if (weapon_seams.sound_play != nullptr)
    {
        weapon_seams.sound_play(sound);
    }
}

void weapon_sound_stop(int16_t sound, int16_t sprite)
{
    // The sprite is not required to be in use, unlike when playing, so the stop request still goes
    // out after its sprite is gone.
    if (weapon_seams.sound_stop_sprite != nullptr)
    {
        weapon_seams.sound_stop_sprite(sound, sprite);
    }
}

bool weapon_sound_playing(int16_t sound)
{
    return weapon_seams.sound_is_playing != nullptr && weapon_seams.sound_is_playing(sound);
}

int32_t sound_only_random()
{
    // Unsigned, so the overflow simply wraps. From seed 1 the state becomes 1103527590 and the
    // result is its upper half, 16838.
    sound_random_state = sound_random_state * 1103515245u + 12345u;
    return static_cast<int32_t>((sound_random_state >> 16) & 0x7FFF);
}

void muzzle_flash(player_rec& p)
{
    p.visibility = 0;
    visibility_flash_end = game_clock + FLASH_CLOCK_TICKS;
}

void tint_player(player_rec& p, int32_t r, int32_t g, int32_t b, int32_t strength)
{
    p.tint_r = static_cast<uint8_t>(r);
    p.tint_g = static_cast<uint8_t>(g);
    p.tint_b = static_cast<uint8_t>(b);
    p.tint_time = strength;
}
