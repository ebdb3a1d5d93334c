// The save file's blocks, the capture of the running game into an image, the staged decoding
// with its checks, and the commit. A save file is outside input: its counts, indexes, list
// links, the script entry points and the height animations' words (stored as offsets that
// become places in the world) are all checked before the image may be committed.
#include "game/loop/save_image.h"

#include <cstdio>
#include <cstring>

#include "Engine/src/records.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world_links.h"
#include "game/front/overlays.h"
#include "game/loop/utils.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/switches.h"

save_image_t save_stage;

// One row of the table: where the field lies in the image, its record size and count, and the live
// variable it mirrors. A null global means the loops in capture and commit skip the block.
#define BLOCK(field, rec, count, global) {offsetof(save_image_t, field), rec, count, global}

// The row order is the file format, since blocks follow each other without tags, and it must match
// the order of the fields in the image. decode_save_image and decode_save_header also count on the
// first rows by position. A block must come after any count needed to read it, as decal_ring comes
// after decal_limit.
constexpr save_block_t save_blocks[SAVE_BLOCK_COUNT] = {
    BLOCK(version, 4, 1, nullptr),
    BLOCK(player_count, 4, 1, nullptr),
    BLOCK(name, SAVE_SLOT_NAME_LEN, 1, nullptr),
    BLOCK(episode, 4, 1, &game_settings.episode),
    BLOCK(level, 4, 1, &game_settings.level),
    BLOCK(skill, 4, 1, &game_settings.skill),
    BLOCK(picture, SAVE_PICTURE_ROWS, SAVE_PICTURE_COLUMNS, nullptr),
    BLOCK(wall_count, 2, 1, &wall_count),
    BLOCK(walls, WALL_REC_SIZE, WALL_LIMIT, walls),
    BLOCK(sector_count, 2, 1, &sector_count),
    BLOCK(sectors, SECTOR_REC_SIZE, SECTOR_LIMIT, sectors),
    BLOCK(sprites, SPRITE_REC_SIZE, SPRITE_LIMIT, sprites),
    BLOCK(sector_list_head, 2, LIST_HEADS, sector_list_head),
    BLOCK(sector_list_prev, 2, SPRITE_LIMIT, sector_list_prev),
    BLOCK(sector_list_next, 2, SPRITE_LIMIT, sector_list_next),
    BLOCK(status_list_head, 2, LIST_HEADS, status_list_head),
    BLOCK(status_list_prev, 2, SPRITE_LIMIT, status_list_prev),
    BLOCK(status_list_next, 2, SPRITE_LIMIT, status_list_next),
    BLOCK(shade_cycler_count, 2, 1, nullptr),
    BLOCK(shade_cyclers, 12, MAX_SHADE_CYCLERS, shade_cyclers),
    BLOCK(players, PLAYER_REC_SIZE * MAX_PLAYERS, 1, players),
    BLOCK(start_points, 16 * MAX_START_POINTS, 1, start_points),
    BLOCK(animated_wall_count, 2, 1, nullptr),
    BLOCK(animated_walls, 8 * MAX_ANIMATED_WALLS, 1, animated_walls),
    BLOCK(moving_x, 4, MOVING_SECTOR_POINT_LIMIT, moving_sector_x_offsets),
    BLOCK(moving_y, 4, MOVING_SECTOR_POINT_LIMIT, moving_sector_y_offsets),
    BLOCK(decal_ring_index, 2, 1, &decal_ring_index),
    BLOCK(decal_limit, 2, 1, &decal_limit),
    BLOCK(decal_ring, 2, SAVE_COUNT_DECALS, nullptr),
    BLOCK(mirror_count, 2, 1, nullptr),
    BLOCK(mirror_walls, 2, MAX_MIRRORS, mirror_walls),
    BLOCK(mirror_sectors, 2, MAX_MIRRORS, mirror_sectors),
    BLOCK(map_seen_sectors, 1, SECTOR_LIMIT / 8, map_seen_sector_bits),
    BLOCK(actor_kind, 1, MAX_PICTURES, actor_kind),
    BLOCK(user_map_name, 128, 1, user_map_name),
    BLOCK(sky_sector_count, 2, 1, nullptr),
    BLOCK(sky_sectors, 2 * SAVED_SKY_SECTORS, 1, nullptr),
    BLOCK(sky_scroll_x, 2 * SAVED_SKY_SECTORS, 1, nullptr),
    BLOCK(sky_scroll_y, 2 * SAVED_SKY_SECTORS, 1, nullptr),
    BLOCK(script_words, 4, MAX_SCRIPT_WORDS, script_words),
    BLOCK(entry_offsets, 4, MAX_PICTURES, nullptr),
    BLOCK(actors, ACTOR_REC_SIZE, SPRITE_LIMIT, actors),
    BLOCK(tic_clock, 4, 1, &tic_clock),
    BLOCK(sky_tiles_log2, 2, 1, &sky_tiles_log2),
    BLOCK(sky_tile_offsets, 2, SKY_TILE_OFFSETS, sky_tile_offsets),
    BLOCK(animation_count, 4, 1, &height_animation_count),
    BLOCK(animation_sectors, 2, SAVED_ANIMATIONS, nullptr),
    BLOCK(animation_offsets, 4, SAVED_ANIMATIONS, nullptr),
    BLOCK(animation_goals, 4, SAVED_ANIMATIONS, nullptr),
    BLOCK(animation_speeds, 4, SAVED_ANIMATIONS, nullptr),
    BLOCK(view_shake, 1, 1, nullptr),
    BLOCK(level_exit_value, 2, 1, &game_settings.level_exit_value),
    BLOCK(second_level_exit_value, 2, 1, &game_settings.second_level_exit_value),
    BLOCK(respawn_monsters, 4, 1, &game_settings.respawn_monsters),
    BLOCK(respawn_items, 4, 1, &game_settings.respawn_items),
    BLOCK(respawn_inventory, 4, 1, &game_settings.respawn_inventory),
    BLOCK(god_mode, 1, 1, &game_settings.god_mode),
    BLOCK(run_mode, 4, 1, &game_settings.run_mode),
    BLOCK(crosshair, 4, 1, &game_settings.crosshair),
    BLOCK(monsters_off, 4, 1, &game_settings.monsters_off),
    BLOCK(level_in_play, 2, 1, &game_settings.level_in_play),
    BLOCK(end_of_game, 1, 1, &game_settings.end_of_game),
    BLOCK(game_mode, 4, 1, &game_settings.game_mode),
    BLOCK(respawn_markers, 4, 1, &game_settings.respawn_markers),
    BLOCK(friendly_fire, 4, 1, &game_settings.friendly_fire),
    BLOCK(camera_screen, 2, 1, &camera_screen),
    BLOCK(chain_head, 2, 1, &player_chain_head),
    BLOCK(chain_next, 2 * MAX_PLAYERS, 1, player_chain_next),
    BLOCK(start_point_count, 1, 1, &start_point_count),
    BLOCK(frag_table, 2 * MAX_PLAYERS * MAX_PLAYERS, 1, frag_table),
    BLOCK(random_seed, 4, 1, &random_seed),
    BLOCK(tic_random, 2, 1, &tic_random),
    BLOCK(sky_scale, 4, 1, &sky_y_scale),
};

#undef BLOCK

// Every block names a field of exactly its size (the decal ring at most its size).
static constexpr bool blocks_fit()
{
    // Runs at compile time and compares each block's end with the start of the next, so the build
    // stops when a field is moved or resized without its row. The last block has no successor and
    // is not measured.
    for (int32_t k = 0; k + 1 < SAVE_BLOCK_COUNT; k++)
    {
        const save_block_t& b = save_blocks[k];
        // The decal block's count is a negative marker, so it is measured at the full ring, the
        // most it can ever hold.
        size_t bytes = static_cast<size_t>(b.rec_size) * static_cast<size_t>(b.count < 0 ? DECAL_RING_LIMIT : b.count);
        if (b.offset + bytes > save_blocks[k + 1].offset)
        {
            return false;
        }
    }
    return save_blocks[0].offset == 0;
}
static_assert(blocks_fit());

static uint8_t* block_place(save_image_t& image, const save_block_t& b)
{
    return reinterpret_cast<uint8_t*>(&image) + b.offset;
}

static const uint8_t* block_place(const save_image_t& image, const save_block_t& b)
{
    return reinterpret_cast<const uint8_t*>(&image) + b.offset;
}

// Records the decal block holds: the limit the image carries, kept to the ring.
static int32_t decal_records(const save_image_t& image)
{
    // Used while decoding too, before check_tables has seen the limit, so a wild value must
    // already be harmless here: -5 gives 0 records and anything too large gives the full ring.
    return image.decal_limit < 0 ? 0 : (image.decal_limit > DECAL_RING_LIMIT ? DECAL_RING_LIMIT : image.decal_limit);
}

static int32_t block_records(const save_image_t& image, const save_block_t& b)
{
    // Encoding and decoding both take the record count from here, so they agree on the length of
    // the decal block as long as they see the same limit.
    return b.count == SAVE_COUNT_DECALS ? decal_records(image) : b.count;
}

static int16_t count16(int32_t n)
{
    // The image stores these counts in 16 bits. Clamping keeps a large one from wrapping to a
    // negative or small number.
    return static_cast<int16_t>(n < 0 ? 0 : (n > INT16_MAX ? INT16_MAX : n));
}

// ---- Capture ----

// The picture: the save-picture tile while it holds one, else the snapshot in brax3d.tmp,
// else blank.
static void capture_picture(uint8_t* out)
{
    std::memset(out, 0, SAVE_PICTURE_BYTES);
    if (tile_pixels[TILE_SAVE_PICTURE] != nullptr)
    {
        // The copy has a fixed length, so the tile must hold at least SAVE_PICTURE_BYTES.
        std::memcpy(out, tile_pixels[TILE_SAVE_PICTURE], SAVE_PICTURE_BYTES);
        return;
    }
    FILE* f = std::fopen("brax3d.tmp", "rb");
    if (f == nullptr)
    {
        return;
    }
    if (std::fread(out, 1, SAVE_PICTURE_BYTES, f) != static_cast<size_t>(SAVE_PICTURE_BYTES))
    {
        // A short read blanks everything, so the image never carries half a picture.
        std::memset(out, 0, SAVE_PICTURE_BYTES);
    }
    std::fclose(f);
}

// The byte offset of a height animation's word from the start of the sectors (walls after
// them); -1 for a value naming no kind.
static int32_t animation_offset(anim_value_t v)
{
    // Must stay the exact inverse of animation_value. The floor of sector 3, for example, is 3 *
    // SECTOR_REC_SIZE plus the offset of floor_height, while walls count from SAVED_WALLS_OFFSET.
    switch (v.kind)
    {
    case ANIM_FLOOR:
        return v.index * SECTOR_REC_SIZE + static_cast<int32_t>(offsetof(sector_rec, floor_height));
    case ANIM_CEILING:
        return v.index * SECTOR_REC_SIZE + static_cast<int32_t>(offsetof(sector_rec, ceiling_height));
    case ANIM_WALL_X:
        return SAVED_WALLS_OFFSET + v.index * WALL_REC_SIZE + static_cast<int32_t>(offsetof(wall_rec, x));
    case ANIM_WALL_Y:
        return SAVED_WALLS_OFFSET + v.index * WALL_REC_SIZE + static_cast<int32_t>(offsetof(wall_rec, y));
    default:
        return -1;
    }
}

// The value an offset names in a world of the given counts; kind -1 when it names none.
static anim_value_t animation_value(int32_t offset, int32_t sector_total, int32_t wall_total)
{
    // A kind of -1 is the failure result, and check_tables refuses the image when it sees it.
    anim_value_t none = {-1, -1};
    if (offset < 0)
    {
        return none;
    }
    if (offset < SAVED_WALLS_OFFSET)
    {
        // The quotient gives the record and the remainder gives the byte within it. Any remainder
        // other than the two height fields is refused, so an offset can never lead to another
        // field or to the middle of a word.
        int32_t s = offset / SECTOR_REC_SIZE;
        int32_t field = offset % SECTOR_REC_SIZE;
        // Compared with the sectors in use, not with the array's limit, so an unused record cannot
        // be animated. Being below the count also makes the narrowing to 16 bits lossless.
        if (s >= sector_total)
        {
            return none;
        }
        if (field == static_cast<int32_t>(offsetof(sector_rec, floor_height)))
        {
            return {ANIM_FLOOR, static_cast<int16_t>(s)};
        }
        if (field == static_cast<int32_t>(offsetof(sector_rec, ceiling_height)))
        {
            return {ANIM_CEILING, static_cast<int16_t>(s)};
        }
        return none;
    }
    // Same split as for sectors, counted from the start of the walls, with x and y as the two
    // accepted fields.
    int32_t w = (offset - SAVED_WALLS_OFFSET) / WALL_REC_SIZE;
    int32_t field = (offset - SAVED_WALLS_OFFSET) % WALL_REC_SIZE;
    if (w >= wall_total)
    {
        return none;
    }
    if (field == static_cast<int32_t>(offsetof(wall_rec, x)))
    {
        return {ANIM_WALL_X, static_cast<int16_t>(w)};
    }
    if (field == static_cast<int32_t>(offsetof(wall_rec, y)))
    {
        return {ANIM_WALL_Y, static_cast<int16_t>(w)};
    }
    return none;
}

void capture_save_image(save_image_t& image, const char* name)
{
    // Unused entries, padding and the tails of tables stay zero, so equal games give equal images
    // and nothing left from an earlier capture gets into the file.
    std::memset(&image, 0, sizeof(image));
    const game_settings_t& g = game_settings;
    image.version = version_byte;
    image.player_count = g.player_count;
    // Fills the rest of the field with zeros, but leaves no terminator when the name takes up the
    // whole field. Readers of it have to go by the length.
    std::strncpy(image.name, name != nullptr ? name : "", SAVE_SLOT_NAME_LEN);
    capture_picture(image.picture);
    for (const save_block_t& b : save_blocks)
    {
        // The decal block, whose count is negative, has no global, so the multiplication below
        // never sees a negative count.
        if (b.global != nullptr)
        {
            std::memcpy(block_place(image, b), b.global,
                        static_cast<size_t>(b.rec_size) * static_cast<size_t>(b.count));
        }
    }
    // From here on come the blocks without a global, whose live form differs from the saved one in
    // width, length or meaning.
    image.shade_cycler_count = count16(shade_cycler_count);
    image.animated_wall_count = count16(animated_wall_count);
    // Relies on the loop above having already put decal_limit into the image.
    std::memcpy(image.decal_ring, decal_ring, static_cast<size_t>(decal_records(image)) * 2);
    image.mirror_count = count16(mirror_count);
    image.sky_sector_count = count16(sky_sector_count);
    // The sizes are those of the live arrays; any room the image has beyond them stays zero.
    std::memcpy(image.sky_sectors, sky_sectors, sizeof(sky_sectors));
    std::memcpy(image.sky_scroll_x, sky_scroll_x, sizeof(sky_scroll_x));
    std::memcpy(image.sky_scroll_y, sky_scroll_y, sizeof(sky_scroll_y));
    for (int32_t p = 0; p < MAX_PICTURES; p++)
    {
        // Entry points are word indexes in memory and byte offsets in the file: 250 is stored as
        // 1000, and commit divides it back. Zero or less means no entry and is stored as 0.
        image.entry_offsets[p] = actor_entry[p] > 0 ? actor_entry[p] * 4 : 0;
    }
    for (int32_t i = 0; i < height_animation_count && i < SAVED_ANIMATIONS; i++)
    {
        const height_animation_rec& a = height_animations[i];
        image.animation_sectors[i] = a.sector;
        // Stored as an offset because the file must not depend on how the value is named in
        // memory. A value of unknown kind becomes -1, which the checks refuse on loading.
        image.animation_offsets[i] = animation_offset(a.value);
        image.animation_goals[i] = a.goal;
        image.animation_speeds[i] = a.speed;
    }
    // Stored in one byte, so a quake time of 300 is saved as 255 and a negative one as 0.
    image.view_shake = static_cast<uint8_t>(earthquake_time < 0 ? 0 : (earthquake_time > 255 ? 255 : earthquake_time));
}

// ---- Encoding and decoding ----

void encode_save_image(const save_image_t& image, writer_t& out)
{
    // Writes the blocks in table order with no lengths or names between them. The reader has to
    // know the same table.
    for (const save_block_t& b : save_blocks)
    {
        write_delta_records_mem(block_place(image, b), b.rec_size, block_records(image, b), out);
    }
}

static bool decode_blocks(reader_t& in, save_image_t& image, int32_t first, int32_t end)
{
    for (int32_t k = first; k < end; k++)
    {
        const save_block_t& b = save_blocks[k];
        // An oversized limit is refused, not clamped: reading fewer records than the file claims
        // would leave every later block starting at the wrong byte. A negative limit reads no
        // records here and is refused later by check_tables.
        if (b.count == SAVE_COUNT_DECALS && (image.decal_limit > DECAL_RING_LIMIT))
        {
            return false;
        }
        if (!read_delta_records_mem(block_place(image, b), b.rec_size, block_records(image, b), in))
        {
            return false;
        }
    }
    return true;
}

bool decode_save_header(reader_t& in, save_image_t& image)
{
    // Blocks 0 to 6 run from the version to the picture, enough to show a slot. Neither version
    // nor player count is compared here and the image is not cleared, so the caller judges what it
    // gets.
    return decode_blocks(in, image, 0, 7);
}

int32_t decode_save_image(const uint8_t* bytes, size_t size, int32_t players, int16_t own,
                          save_image_t& image, char* why, size_t why_size)
{
    std::memset(&image, 0, sizeof(image));
    // Stays empty for a wrong version or player count, where the return code alone tells the
    // reason.
    why[0] = 0;
    reader_t in = reader_make(bytes, size);
    // The version is read alone and compared first, because with another version the blocks behind
    // it may have a different layout.
    if (!decode_blocks(in, image, 0, 1))
    {
        str_copy(why, why_size, "it is not a saved game (no version block)");
        return SAVE_IMAGE_DAMAGED;
    }
    if (image.version != version_byte)
    {
        return SAVE_IMAGE_VERSION;
    }
    if (!decode_blocks(in, image, 1, 2))
    {
        str_copy(why, why_size, "the file ends in its header");
        return SAVE_IMAGE_DAMAGED;
    }
    // Compared before the large blocks are decoded, so a save for another number of players gets
    // its own answer instead of being called damaged.
    if (image.player_count != players)
    {
        return SAVE_IMAGE_PLAYERS;
    }
    if (!decode_blocks(in, image, 2, SAVE_BLOCK_COUNT))
    {
        str_copy(why, why_size, "the file is short or its packed records are damaged");
        return SAVE_IMAGE_DAMAGED;
    }
    // Bytes left over mean the blocks did not line up with the file, even though every one of them
    // decoded.
    if (reader_left(in) != 0)
    {
        str_copy(why, why_size, "the file goes on past its last block");
        return SAVE_IMAGE_DAMAGED;
    }
    // Up to this point only the image has been written. The world stays as it was whatever the
    // result, until commit_save_image is called.
    const char* bad = check_save_image(image, own);
    if (bad != nullptr)
    {
        str_copy(why, why_size, bad);
        return SAVE_IMAGE_DAMAGED;
    }
    return SAVE_IMAGE_OK;
}

// ---- Checks ----

static bool in_range(int32_t v, int32_t low, int32_t high)
{
    // Both ends are included, which is why index tests pass count - 1. With a count of 0 the range
    // 0 to -1 is empty and every index fails.
    return v >= low && v <= high;
}

static bool sprite_or_none(int32_t v)
{
    // -1 stands for no sprite and is accepted.
    return in_range(v, -1, SPRITE_LIMIT - 1);
}

static const char* check_world(const save_image_t& m)
{
    // The counts come first because the geometry check below walks the arrays by them, and later
    // checks use them as limits.
    if (!in_range(m.sector_count, 1, SECTOR_LIMIT) || !in_range(m.wall_count, 0, WALL_LIMIT))
    {
        return "its sector or wall count is out of range";
    }
    if (!world_geometry_sound(m.sectors, m.sector_count, m.walls, m.wall_count))
    {
        return "its sectors and walls do not hold together";
    }
    // Both records point into the image's own arrays, so the lists are followed without touching
    // the live ones.
    sprite_list_arrays_t by_sector = {m.sector_list_head, m.sector_list_prev, m.sector_list_next};
    sprite_list_arrays_t by_status = {m.status_list_head, m.status_list_prev, m.status_list_next};
    if (!sprite_lists_sound(m.sprites, by_sector, by_status))
    {
        return "its sprite lists are broken";
    }
    for (const sprite_rec& s : m.sprites)
    {
        // Free slots are skipped: their sector and tile may be left over from a sprite that is
        // gone.
        if (s.status != FREE_LIST && (!in_range(s.sector, 0, m.sector_count - 1) || !in_range(s.tile, 0, TILE_LIMIT - 1)))
        {
            return "a sprite names no sector or picture";
        }
    }
    return nullptr;
}

static const char* check_players(const save_image_t& m)
{
    // All MAX_PLAYERS records are checked, not just those of players in the game, because commit
    // copies the whole block.
    for (const player_rec& p : m.players)
    {
        const int16_t sprite_fields[] = {p.view_sprite, p.body_sprite,   p.holder_sprite,  p.tracked_sprite,
                                         p.access_sprite, p.holo_sprite, p.surface_sprite, p.stomp_target};
        for (int16_t v : sprite_fields)
        {
            if (!sprite_or_none(v))
            {
                return "a player names a sprite out of range";
            }
        }
        // -1 is accepted for both fields as naming nothing; the upper ends rest on the counts
        // check_world has passed.
        if (!in_range(p.sector, -1, m.sector_count - 1) || !in_range(p.access_wall, -1, m.wall_count - 1))
        {
            return "a player names a sector or wall out of range";
        }
        // Weapon and palette must name something that exists, while lowered_weapon may also be -1.
        // Full tables are allowed, so the two counts may equal their maximum.
        if (!in_range(p.view_palette, VIEW_PALETTE_BASE, VIEW_PALETTE_SLIME) ||
            !in_range(p.weapon, 0, MAX_WEAPONS - 1) || !in_range(p.lowered_weapon, -1, MAX_WEAPONS - 1) ||
            !in_range(p.spit_count, 0, MAX_SPIT_MARKS) || !in_range(p.picked_count, 0, MAX_PICKED_WEAPONS))
        {
            return "a player's weapon, palette or count is out of range";
        }
    }
    return nullptr;
}

// The chain: a walk from a player in range through distinct players, as many as the game's,
// the own player among them.
static const char* check_chain(const save_image_t& m, int16_t own)
{
    bool seen[MAX_PLAYERS] = {};
    int32_t n = 0;
    bool own_seen = false;
    for (int16_t p = m.chain_head; p != -1; p = m.chain_next[p])
    {
        // The range test comes before p is used as an index, and the seen flags stop a loop: 0, 1,
        // 0 fails at the second 0. The walk therefore takes at most MAX_PLAYERS steps before it
        // ends or fails.
        if (!in_range(p, 0, MAX_PLAYERS - 1) || seen[p])
        {
            return "its chain of players is broken";
        }
        seen[p] = true;
        own_seen = own_seen || p == own;
        n++;
    }
    // A chain that ends cleanly can still be too short or leave out the own player, so both are
    // tested after the walk.
    if (n != m.player_count || !own_seen)
    {
        return "its chain of players does not hold this game's players";
    }
    return nullptr;
}

static const char* check_tables(const save_image_t& m)
{
    // These limits come first because every loop below runs up to one of the counts. They are the
    // live tables' limits, so what passes also fits when commit copies it.
    if (!in_range(m.shade_cycler_count, 0, MAX_SHADE_CYCLERS) ||
        !in_range(m.animated_wall_count, 0, MAX_ANIMATED_WALLS) || !in_range(m.mirror_count, 0, MAX_MIRRORS) ||
        !in_range(m.sky_sector_count, 0, MAX_SKY_SECTORS) || !in_range(m.start_point_count, 0, MAX_START_POINTS) ||
        !in_range(m.animation_count, 0, HEIGHT_ANIMATION_LIMIT) || !in_range(m.decal_limit, 0, DECAL_RING_LIMIT))
    {
        return "a table count is out of range";
    }
    for (int32_t i = 0; i < m.shade_cycler_count; i++)
    {
        if (!in_range(m.shade_cyclers[i].sector, 0, m.sector_count - 1))
        {
            return "a shade cycler names no sector";
        }
    }
    for (int32_t i = 0; i < m.start_point_count; i++)
    {
        if (!in_range(m.start_points[i].sector, 0, m.sector_count - 1))
        {
            return "a start point names no sector";
        }
    }
    for (int32_t i = 0; i < m.animated_wall_count; i++)
    {
        if (!in_range(m.animated_walls[i].wall, 0, m.wall_count - 1))
        {
            return "an animated wall names no wall";
        }
    }
    for (int32_t i = 0; i < m.mirror_count; i++)
    {
        if (!in_range(m.mirror_walls[i], 0, m.wall_count - 1) || !in_range(m.mirror_sectors[i], 0, m.sector_count - 1))
        {
            return "a mirror names no wall or sector";
        }
    }
    for (int32_t i = 0; i < m.sky_sector_count; i++)
    {
        if (!in_range(m.sky_sectors[i], 0, m.sector_count - 1))
        {
            return "a sky sector names no sector";
        }
    }
    // The next slot must lie below the limit in use. With a limit of 0 there is no such slot, and
    // any index inside the ring is accepted.
    if (!in_range(m.decal_ring_index, 0, DECAL_RING_LIMIT - 1) || (m.decal_limit > 0 && m.decal_ring_index >= m.decal_limit))
    {
        return "the decal ring's next slot is out of range";
    }
    // Slots past the limit are not looked at, since they were neither saved nor decoded.
    for (int32_t i = 0; i < m.decal_limit; i++)
    {
        if (!sprite_or_none(m.decal_ring[i]))
        {
            return "the decal ring names a sprite out of range";
        }
    }
    for (int32_t i = 0; i < m.animation_count; i++)
    {
        // The sector may be -1, but the offset must lead to a real height or wall coordinate.
        // Commit converts the same offset again with the same counts, so it cannot fail there.
        if (!in_range(m.animation_sectors[i], -1, m.sector_count - 1) ||
            animation_value(m.animation_offsets[i], m.sector_count, m.wall_count).kind < 0)
        {
            return "a floor or ceiling animation names no sector or wall";
        }
    }
    return nullptr;
}

static const char* check_script(const save_image_t& m)
{
    int32_t used = -m.script_words[0];
    if (m.script_words[0] >= 0 || used > MAX_SCRIPT_WORDS)
    {
        return "its script's size word is out of range";
    }
    // Offsets are in bytes: 1000 names word 250, while 1002 falls between words and is refused. A
    // negative multiple of four fails the range test, and 0 means the picture has no script.
    for (int32_t offset : m.entry_offsets)
    {
        // An actor entry names its four header words inside the script.
        if (offset != 0 && (offset % 4 != 0 || !in_range(offset / 4, 1, MAX_SCRIPT_WORDS - 4)))
        {
            return "a picture's script entry point lies outside the script";
        }
    }
    return nullptr;
}

const char* check_save_image(const save_image_t& m, int16_t own)
{
    if (!in_range(m.episode, 0, MAX_VOLUMES - 1) || !in_range(m.level, 0, LEVELS_PER_VOLUME - 1))
    {
        return "its episode or level is out of range";
    }
    const char* bad = check_world(m);
    // The first complaint is kept and the remaining checks are not even called. That order
    // matters, because check_players and check_tables use the sector and wall counts that
    // check_world has tested.
    bad = bad != nullptr ? bad : check_players(m);
    bad = bad != nullptr ? bad : check_chain(m, own);
    bad = bad != nullptr ? bad : check_tables(m);
    bad = bad != nullptr ? bad : check_script(m);
    if (bad != nullptr)
    {
        return bad;
    }
    // The name comes from the file, so one that is not plain and relative is turned away before it
    // can become the live map name.
    if (!plain_relative_name(m.user_map_name, sizeof(m.user_map_name)))
    {
        return "its user map name is not a plain relative file name";
    }
    if (!sprite_or_none(m.camera_screen) || !in_range(m.sky_tiles_log2, 0, 8))
    {
        return "its view screen or sky is out of range";
    }
    return nullptr;
}

// ---- Commit ----

void commit_save_image(const save_image_t& m)
{
    // Nothing is tested here, so the image must have passed check_save_image first. The loop also
    // brings in the sector, wall and animation counts that the last part of this function reads
    // back from the live variables.
    for (const save_block_t& b : save_blocks)
    {
        if (b.global != nullptr)
        {
            std::memcpy(b.global, block_place(m, b), static_cast<size_t>(b.rec_size) * static_cast<size_t>(b.count));
        }
    }
    game_settings_t& g = game_settings;
    // Taken from the settings the loop has just filled, so it has to come after it.
    g.chosen_episode = g.episode;
    g.chosen_level = g.level;
    g.chosen_skill = g.skill;
    // The tables themselves came in with the loop; their counts are wider in memory and are
    // assigned one by one.
    shade_cycler_count = m.shade_cycler_count;
    animated_wall_count = m.animated_wall_count;
    mirror_count = m.mirror_count;
    sky_sector_count = m.sky_sector_count;
    std::memcpy(sky_sectors, m.sky_sectors, sizeof(sky_sectors));
    std::memcpy(sky_scroll_x, m.sky_scroll_x, sizeof(sky_scroll_x));
    std::memcpy(sky_scroll_y, m.sky_scroll_y, sizeof(sky_scroll_y));
    // The ring is copied and its index set after this call, although the loop already brought the
    // index in. Whatever the reset does to either is thereby replaced with the saved state.
    debris_reset();
    std::memcpy(decal_ring, m.decal_ring, static_cast<size_t>(decal_records(m)) * 2);
    decal_ring_index = m.decal_ring_index;
    for (int32_t p = 0; p < MAX_PICTURES; p++)
    {
        // Bytes back to words: 1000 becomes 250, and 0 stays 0 for pictures without a script.
        actor_entry[p] = m.entry_offsets[p] / 4;
    }
    // Clears the whole table first, so entries beyond the saved count keep nothing from the game
    // that was running.
    std::memset(height_animations, 0, sizeof(height_animations));
    // The count is already live from the loop above, and check_tables has held it to
    // HEIGHT_ANIMATION_LIMIT.
    for (int32_t i = 0; i < height_animation_count; i++)
    {
        height_animation_rec& a = height_animations[i];
        a.sector = m.animation_sectors[i];
        // The saved offset becomes a kind and an index in the world just loaded, which is why the
        // sectors, walls and their counts must be in place by now.
        a.value = animation_value(m.animation_offsets[i], sector_count, wall_count);
        a.goal = m.animation_goals[i];
        a.speed = m.animation_speeds[i];
    }
    earthquake_time = m.view_shake;
}
