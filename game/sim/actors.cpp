// Storage of the per-sprite game records, sprite creation and the locator search.
#include "game/sim/actors.h"

#include <cstring>

#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/loop/startup.h"
#include "game/loop/utils.h"

// Keeps one game record per sprite number beside the engine's own record and fills both when a
// sprite is made. create_sprite takes a free sprite from the engine, writes the caller's fields,
// then seeds the game record from the owner and from the picture's entry in the compiled script.
// find_locator relies on the status lists the engine links, so it finds only sprites entered in
// the locator list.
actor_rec actors[SPRITE_LIMIT];

const char too_many_sprites_text[] =
    " Too many sprites spawned. This may happen (for any brax port) if you have hacked the "
    "steroids trail in the *.con files. If so, delete your *.con files to use the internal "
    "ones and try again.";

// The four header words of the picture's script actor (strength, action, move, move flags),
// or null when it has none.
static const int32_t* script_actor_header(int16_t picture)
{
    if (picture < 0 || picture >= MAX_PICTURES)
    {
        return nullptr;
    }
    int32_t e = actor_entry[picture];
    // The caller reads words e to e + 3, so an entry that starts within the last three words of
    // the script is refused rather than read past the end.
    if (e == NO_ACTOR_ENTRY || e < 1 || e + 3 >= MAX_SCRIPT_WORDS)
    {
        return nullptr;
    }
    return &script_words[e];
}

// Bits are packed lowest first: n = 13 tests bit 5 of byte 1.
static bool seen_bit(const uint8_t* bits, int32_t n)
{
    return (bits[n >> 3] & (1 << (n & 7))) != 0;
}

int16_t create_sprite(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t picture,
                      int8_t shade, uint8_t scale_x, uint8_t scale_y, int16_t angle,
                      int16_t vel_x, int16_t vel_z, int16_t owner, uint8_t status)
{
    int16_t i = allocate_sprite(sector, status);
    if (i < 0)
    {
        // The code below indexes the tables with i, so it relies on game_exit not returning.
        game_exit(too_many_sprites_text, EXIT_FAILURE_CODE);
    }

    sprite_rec& s = sprites[i];
    s.x = x;
    s.y = y;
    s.z = z;
    s.tile = picture;
    s.shade = shade;
    s.scale_x = scale_x;
    s.scale_y = scale_y;
    s.angle = angle;
    s.vel_x = vel_x;
    s.vel_z = vel_z;
    s.owner = owner;
    s.cstat = 0;
    s.palette = 0;
    s.clipdist = 0;
    s.offset_x = 0;
    s.offset_y = 0;
    s.vel_y = 0;
    s.lotag = 0;

    actor_rec& a = actors[i];
    a.probe_countdown = 0;
    a.hit_damage = -1;
    a.hit_owner = owner;
    // Some callers create a sprite with no owner: it then stands for itself and its sector.
    if (owner >= 0 && owner < SPRITE_LIMIT)
    {
        a.hit_picture = sprites[owner].tile;
        a.floor_z = actors[owner].floor_z;
        a.ceiling_z = actors[owner].ceiling_z;
    }
    else
    {
        a.hit_picture = picture;
        a.floor_z = sectors[sector].floor_height;
        a.ceiling_z = sectors[sector].ceiling_height;
    }
    a.move_result = 0;
    a.saved_angle = 0;
    a.stay_sector = -1;
    a.shown_picture = 0;
    a.sleep_timer = 0;
    a.seen_x = 0;
    a.seen_y = 0;
    // Previous and current position start out equal, so interpolated drawing does not sweep the
    // new sprite in from elsewhere.
    a.prev_x = x;
    a.prev_y = y;
    a.prev_z = z;
    // This has to come before the header is read, or it would wipe the action and move stored from
    // there.
    std::memset(a.state, 0, sizeof(a.state));

    const int32_t* header = script_actor_header(picture);
    if (header != nullptr)
    {
        s.aux = static_cast<int16_t>(header[0]);
        s.hitag = static_cast<int16_t>(header[3]);
        a.state[STATE_ACTION] = header[1];
        a.state[STATE_MOVE] = header[2];
    }
    else
    {
        s.aux = 0;
        s.hitag = 0;
    }

    // The sprite number may have been used before, so its bit is set or cleared to match the
    // sector and not left alone. Sprite 10 is bit 2 of byte 1.
    uint8_t mask = static_cast<uint8_t>(1 << (i & 7));
    if (seen_bit(map_seen_sector_bits, sector))
    {
        map_seen_sprite_bits[i >> 3] |= mask;
    }
    else
    {
        map_seen_sprite_bits[i >> 3] &= static_cast<uint8_t>(~mask);
    }
    return i;
}

int16_t find_locator(int16_t lotag, int16_t sector)
{
    for (int16_t i = status_list_head[STATUS_LOCATORS]; i >= 0; i = status_list_next[i])
    {
        if (sprites[i].lotag == lotag && (sector == -1 || sprites[i].sector == sector))
        {
            return i;
        }
    }
    return -1;
}

void actors_reset()
{
    std::memset(actors, 0, sizeof(actors));
}
