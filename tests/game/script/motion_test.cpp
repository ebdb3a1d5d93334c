#include "game/script/motion.h"

#include <gtest/gtest.h>

#include "Engine/src/clip.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/script/script_context.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/Engine/src/world_fixture.h"

// Pictures 1000 and up, but not the player's, count as enemies.
static bool picture_is_enemy(int16_t sprite)
{
    return sprites[sprite].tile >= 1000 && sprites[sprite].tile != PICTURE_PLAYER;
}

static bool always(int16_t)
{
    return true;
}

// The move whose two words sit at word 100: its code address.
constexpr int32_t TEST_MOVE = -100;

// Every module these tests touch back in its start-up state.
static void reset_modules()
{
    clear_test_world();
    settings_reset();
    movement_reset();
    motion_reset();
    actors_reset();
    players_reset();
    script_tables_reset();
    script_compile_reset();
    script_context_reset();
    random_seed = 0;
}

class Motion : public testing::Test
{
protected:
    void SetUp() override
    {
        load_test_tables();
        reset_modules();
        is_enemy_seam = picture_is_enemy;
        players[0].stomp_target = -1;
        // Room 0 (0,0)-(2048,2048), ceiling -32768, floor 0.
        add_flat_room(0, 0, 2048, 2048, -32768, 0);
        for (int16_t t : {int16_t{0}, int16_t{1000}, int16_t{1880}, int16_t{1920}, PICTURE_PLAYER})
        {
            set_test_tile(t, 32, 16);
        }
        random_seed = 1;
    }
    void TearDown() override
    {
        reset_modules();
        tables_reset();
    }

    static int16_t actor_at(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t picture,
                            int16_t status)
    {
        int16_t i = add_test_sprite(sector, x, y, z, 0, 32);
        move_sprite_to_status(i, status);
        sprites[i].tile = picture;
        sprites[i].vel_x = 0;
        sprites[i].vel_y = 0;
        sprites[i].vel_z = 0;
        sprites[i].hitag = 0;
        sprites[i].aux = 0;
        sprites[i].owner = -1;
        sprites[i].palette = 0;
        sprites[i].shade = 0;
        sprites[i].scale_x = 40;
        sprites[i].scale_y = 40;
        actors[i] = actor_rec{};
        actors[i].ceiling_z = sectors[sector].ceiling_height;
        actors[i].floor_z = sectors[sector].floor_height;
        actors[i].stay_sector = -1;
        actors[i].prev_x = x;
        actors[i].prev_y = y;
        actors[i].prev_z = z;
        return i;
    }

    static void set_move(int32_t horizontal, int32_t vertical)
    {
        script_words[-TEST_MOVE] = horizontal;
        script_words[-TEST_MOVE + 1] = vertical;
    }
};

TEST(AngleDelta, ShortWayRound)
{
    const struct
    {
        int32_t a, b, d;
    } cases[] = {
        {0, 1024, 1024}, {1024, 0, -1024}, {2000, 10, 58}, {10, 2000, -58},
        {1025, 0, 1023}, {0, 1500, -548},  {4096 + 5, 5, 0}, {-1, 1, 2},
        {300, 200, -100},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(angle_delta(c.a, c.b), c.d) << c.a << " " << c.b;
    }
}

TEST_F(Motion, FacingDropsSmallTurnsTowardsSmallerAngles)
{
    // Player due east of the actor: the goal is angle 0.
    players[0].pos_x = 1800;
    players[0].pos_y = 1024;
    players[0].view_sprite = -1;
    const struct
    {
        int16_t angle;
        int16_t after;
    } cases[] = {
        {1, 1}, {28, 28}, {29, 21}, {400, 300}, {2045, 2045}, {2044, 2045}, {1600, 1712},
    };
    for (const auto& c : cases)
    {
        int16_t i = actor_at(0, 1024, 1024, -100, 0, STATUS_ACTORS);
        sprites[i].angle = c.angle;
        sprites[i].hitag = MOVE_FACE_PLAYER;
        set_script_context(i, 0, 5000);
        actor_apply_move_flags();
        EXPECT_EQ(sprites[i].angle & 2047, c.after) << c.angle;
        release_sprite(i);
    }
    // Watching a camera, the player counts where he stood safe (due south: 512).
    players[0].view_sprite = 5;
    players[0].safe_x = 1024;
    players[0].safe_y = 1800;
    int16_t i = actor_at(0, 1024, 1024, -100, 0, STATUS_ACTORS);
    sprites[i].hitag = MOVE_FACE_PLAYER;
    set_script_context(i, 0, 5000);
    actor_apply_move_flags();
    EXPECT_EQ(sprites[i].angle, 128);
}

TEST_F(Motion, WithoutMoveOnlyAMovedSpriteIsResectored)
{
    add_flat_room(2048, 0, 4096, 2048, -32768, 0);
    link_portals();
    const struct
    {
        int16_t picture;
        int16_t aux;
        bool moved;
        int16_t hitag;
        int32_t move;
        bool resectored;
    } cases[] = {
        {0, 0, false, 0, 0, false},
        {0, 0, true, 0, 0, true},
        {0, 0, true, -1, TEST_MOVE, true},  // flags -1 read as none
        {1000, 5, false, 0, 0, false},
        {1000, 0, false, 0, 0, true},       // a dead enemy always
        {1000, 5, false, MOVE_EASE_SPEED, 0, false},
    };
    for (const auto& c : cases)
    {
        // The sprite stands in room 1 but is still listed in room 0.
        int16_t i = actor_at(0, 3000, 1024, -100, c.picture, STATUS_ACTORS);
        sprites[i].aux = c.aux;
        sprites[i].hitag = c.hitag;
        actors[i].state[STATE_MOVE] = c.move;
        if (!c.moved)
        {
            actors[i].prev_x = 3000;
        }
        else
        {
            actors[i].prev_x = 2900;
        }
        set_script_context(i, 0, 5000);
        actor_apply_move_flags();
        EXPECT_EQ(sprites[i].sector, c.resectored ? 1 : 0) << c.picture << " " << c.aux;
        EXPECT_EQ(actors[i].prev_x, c.resectored ? 3000 : (c.moved ? 2900 : 3000));
        EXPECT_EQ(actors[i].state[STATE_COUNT], 1);
        release_sprite(i);
    }
}

TEST_F(Motion, WobbleAndJumpFollowTheTicCount)
{
    const struct
    {
        int32_t count;  // before the tic's increment
        int16_t hitag;
        int16_t angle, vel_z;
    } cases[] = {
        {63, MOVE_WOBBLE, static_cast<int16_t>(100 + (16384 >> 6)), 0},  // 8 x 64 = 512
        {255 + 128, MOVE_WOBBLE, 100, 0},                                // 8 x 128 = 1024: 0
        {191, MOVE_WOBBLE, static_cast<int16_t>(100 - (16384 >> 6)), 0},
        {0, MOVE_FACE_PLAYER | MOVE_JUMP, 0, -511},                      // sine(33 x 16) >> 5
        {15, MOVE_FACE_PLAYER | MOVE_JUMP, 0, 0},                        // the 16th tic: no more
        {0, MOVE_JUMP, 100, 0},
    };
    players[0].pos_x = 1800;  // due east: a facing actor at angle 0 stays
    players[0].pos_y = 1024;
    players[0].view_sprite = -1;
    for (const auto& c : cases)
    {
        int16_t i = actor_at(0, 1024, 1024, -100, 0, STATUS_ACTORS);
        sprites[i].angle = (c.hitag & MOVE_FACE_PLAYER) ? 0 : 100;
        sprites[i].hitag = c.hitag;
        actors[i].state[STATE_COUNT] = c.count;
        set_script_context(i, 0, 5000);
        actor_apply_move_flags();
        EXPECT_EQ(sprites[i].angle, c.angle) << c.count << " " << c.hitag;
        EXPECT_EQ(sprites[i].vel_z, c.vel_z) << c.count << " " << c.hitag;
        release_sprite(i);
    }
}

TEST_F(Motion, EnemiesMoveOnEverySecondOrFourthTic)
{
    set_move(100, 0);
    const struct
    {
        int32_t count;  // after the tic's increment
        bool z_kept;    // z equals prev_z
        int32_t players, skill;
        bool stomped;
        int32_t moved;  // units east
    } cases[] = {
        {2, false, 1, 0, false, 100},  // x2: 200 of speed is 100 units at the default tic speed
        {3, false, 1, 0, false, 0},
        {2, true, 1, 1, false, 100},   // a kept z counts only in multiplayer or from skill 2
        {4, true, 1, 2, false, 200},   // x4
        {2, true, 1, 2, false, 0},
        {4, true, 2, 0, false, 200},
        {4, true, 1, 2, true, 0},      // the player stands on it
        {2, false, 1, 0, true, 0},
    };
    for (const auto& c : cases)
    {
        game_settings.player_count = c.players;
        game_settings.skill = c.skill;
        int16_t i = actor_at(0, 512, 1024, -100, 1000, STATUS_ACTORS);
        sprites[i].vel_x = 100;
        sprites[i].hitag = MOVE_EASE_SPEED;
        sprites[i].shade = 0;
        actors[i].state[STATE_MOVE] = TEST_MOVE;
        actors[i].state[STATE_COUNT] = c.count - 1;
        actors[i].prev_z = c.z_kept ? -100 : -200;
        players[0].stomp_target = c.stomped ? i : -1;
        sectors[0].floor_shade = 20;
        set_script_context(i, 0, 5000);
        actor_apply_move_flags();
        EXPECT_EQ(sprites[i].x, 512 + c.moved) << c.count << " " << c.players << c.skill;
        // The shade follows the floor unless the tic's move was skipped.
        EXPECT_EQ(sprites[i].shade, c.moved != 0 ? 10 : 0) << c.count;
        release_sprite(i);
    }
}

TEST_F(Motion, CloseEnemyBacksOffAndSlowsThePlayer)
{
    set_move(100, 0);
    const struct
    {
        int32_t dist;
        int32_t player_vel;
        int32_t moved;  // units east (negative: west, away from the player east of it)
    } cases[] = {
        {800, 0, -112},   // speed 800 - 1024 = -224 towards the player: backwards
        {400, 0, -312},
    };
    for (const auto& c : cases)
    {
        int16_t i = actor_at(0, 1024, 1024, -100, 1000, STATUS_ACTORS);
        sprites[i].vel_x = 100;
        sprites[i].angle = 700;  // the direction is the player's, not the actor's
        sprites[i].hitag = MOVE_EASE_SPEED;
        actors[i].state[STATE_MOVE] = TEST_MOVE;
        players[0].pos_x = 1800;
        players[0].pos_y = 1024;
        players[0].vel_x = 65536;
        players[0].vel_y = -65536;
        set_script_context(i, 0, c.dist);
        actor_apply_move_flags();
        EXPECT_EQ(sprites[i].x, 1024 + c.moved) << c.dist;
        EXPECT_EQ(sprites[i].y, 1024) << c.dist;
        EXPECT_EQ(players[0].vel_x, c.dist < 512 ? 0 : 52224 - 8192) << c.dist;
        EXPECT_EQ(players[0].vel_y, c.dist < 512 ? 0 : -(52224 - 8192)) << c.dist;
        release_sprite(i);
    }
}

TEST_F(Motion, HeightLimitsByPicture)
{
    sectors[0].ceiling_height = -40000;
    // What becomes of the z velocity (after steering blends it a fifth of the way to 0).
    enum vel_t
    {
        KEPT,
        STOPPED,
        HALVED
    };
    const struct
    {
        int16_t picture;
        int16_t aux;
        int32_t z;
        int16_t vel_z;
        int32_t record_floor;
        int32_t z_after;
        vel_t vel;
    } cases[] = {
        // The hoverer keeps 2048 off the floor and 20480 off the ceiling, probing both.
        {1920, 5, -1000, 10, -32768, -2048, STOPPED},
        {1920, 5, -39000, 10, -32768, -40000 + 20480, STOPPED},
        // The flyer falls only to 7680 above the floor, then moves on by 8 x 4 / 8 (its
        // moves are never skipped).
        {1880, 5, -1000, 10, -32768, -7676, KEPT},
        {1880, 5, -39000, -10, -32768, -40000 + 12800, STOPPED},
        // Other enemies fall to the record's floor and rise to 16896 below the ceiling.
        {1000, 5, -1000, 10, -3000, -3000, KEPT},
        {1000, 5, -39000, -11, 0, -40000 + 16896, HALVED},
        // A dead flyer counts as any enemy.
        {1880, 0, -1000, 10, -3000, -3000, KEPT},
    };
    set_move(0, 0);
    for (const auto& c : cases)
    {
        int16_t i = actor_at(0, 1024, 1024, c.z, c.picture, STATUS_ACTORS);
        sprites[i].aux = c.aux;
        sprites[i].vel_z = c.vel_z;
        sprites[i].hitag = MOVE_EASE_SPEED;
        actors[i].state[STATE_MOVE] = TEST_MOVE;
        actors[i].state[STATE_COUNT] = 2;  // an odd tic: the move is skipped, z shows the limit
        actors[i].floor_z = c.record_floor;
        set_script_context(i, 0, 5000);
        actor_apply_move_flags();
        EXPECT_EQ(sprites[i].z, c.z_after) << c.picture << " " << c.z;
        int16_t blended = static_cast<int16_t>(c.vel_z - c.vel_z / 5);
        int16_t vel = c.vel == KEPT ? blended : c.vel == STOPPED ? 0 : blended >> 1;
        EXPECT_EQ(sprites[i].vel_z, vel) << c.picture << " " << c.z;
        release_sprite(i);
    }
}

TEST_F(Motion, EnemyOnASinkingFloorIsReleased)
{
    sectors[0].floor_tile = 560;
    sectors[0].ceiling_flags = 1;  // sky: the shade follows the ceiling
    sectors[0].ceiling_shade = -20;
    set_move(100, 0);
    int16_t i = actor_at(0, 512, 1024, -100, 1000, STATUS_ACTORS);
    sprites[i].hitag = MOVE_EASE_SPEED;
    sprites[i].vel_x = 100;
    actors[i].state[STATE_MOVE] = TEST_MOVE;
    actors[i].state[STATE_COUNT] = 1;
    set_script_context(i, 0, 5000);
    actor_apply_move_flags();
    EXPECT_EQ(sprites[i].shade, -10);
    EXPECT_EQ(sprites[i].status, FREE_LIST);
}

TEST_F(Motion, FallByGravityWaterAndSpace)
{
    sectors[0].ceiling_height = -65536;
    const struct
    {
        int16_t lotag;
        bool space_floor, space_ceiling;
        int32_t z;
        int16_t vel_z;
        int32_t z_after;
        int16_t vel_z_after;
    } cases[] = {
        {0, false, false, -40000, 6100, -40000 + 6276, 6276},
        {0, false, false, -40000, 6276, -40000 + 6144, 6144},
        {2, false, false, -40000, 3130, -40000 + 3173, 3173},  // capped, then gravity / 6
        {2, false, false, -40000, 3122, -40000 + 3151, 3151},
        {0, true, false, -40000, 100, -40000 + 100, 100},
        {0, false, true, -40000, 100, -40000 + 129, 129},
        {0, false, false, -300, 1000, -256, 0},                 // lands
        {0, false, false, -100, -500, -256, 0},                 // below the floor line: put on it
    };
    for (const auto& c : cases)
    {
        sectors[0].lotag = c.lotag;
        floor_is_space_seam = c.space_floor ? always : nullptr;
        ceiling_is_space_seam = c.space_ceiling ? always : nullptr;
        int16_t i = actor_at(0, 1024, 1024, c.z, 0, STATUS_SCENERY);
        actors[i].floor_z = 12345;  // sector heights replace it off the probing lists
        sprites[i].vel_z = c.vel_z;
        actor_fall(i);
        EXPECT_EQ(sprites[i].z, c.z_after) << c.lotag << " " << c.vel_z;
        EXPECT_EQ(sprites[i].vel_z, c.vel_z_after) << c.lotag << " " << c.vel_z;
        EXPECT_EQ(actors[i].floor_z, 0);
        release_sprite(i);
    }
}

TEST_F(Motion, FallOnActorListsProbesTheRange)
{
    // A blocking crate (flat top at -4096) under an actor of list 1, not under scenery.
    set_test_tile(1, 32, 16);
    int16_t crate = actor_at(0, 1024, 1024, 0, 1, STATUS_SCENERY);
    sprites[crate].cstat = 1;
    sprites[crate].scale_y = 64;
    for (int16_t status : {STATUS_ACTORS, STATUS_SCENERY})
    {
        int16_t i = actor_at(0, 1024, 1024, -8000, 0, status);
        actor_fall(i);
        EXPECT_EQ(actors[i].floor_z, status == STATUS_ACTORS ? -4096 : 0) << status;
        release_sprite(i);
    }
}

TEST_F(Motion, ProbePushesActorsOffHeads)
{
    const struct
    {
        int16_t below_picture;
        uint8_t below_palette;
        int16_t above_picture;
        int16_t status;
        bool owner_below;
        bool pushed;
        int32_t floor_z;
    } cases[] = {
        {1000, 0, 0, STATUS_ACTORS, false, true, -4096},
        {1000, 1, 0, STATUS_ACTORS, false, false, -4096},   // palette 1 carries
        {1000, 0, 0, STATUS_PROJECTILES, false, false, -4096},
        {PICTURE_PLAYER, 0, 1000, STATUS_ACTORS, false, true, -4096},
        {PICTURE_PLAYER, 0, 0, STATUS_ACTORS, false, false, -4096},
        {PICTURE_PLAYER, 0, 0, STATUS_PROJECTILES, true, false, 0},  // over its own player
        {PICTURE_PLAYER, 0, 0, STATUS_PROJECTILES, false, false, -4096},
        {1000, 0, 0, STATUS_SCENERY, false, false, 0},      // not a probing list
    };
    for (const auto& c : cases)
    {
        int16_t below = actor_at(0, 1024, 1024, 0, c.below_picture, STATUS_ACTORS);
        sprites[below].cstat = 1;
        sprites[below].scale_y = 64;
        sprites[below].palette = c.below_palette;
        int16_t i = actor_at(0, 1024, 1024, -4200, c.above_picture, c.status);
        sprites[i].angle = 0;
        sprites[i].owner = c.owner_below ? below : -1;
        actor_probe_floor_ceiling(i);
        EXPECT_EQ(actors[i].floor_z, c.floor_z) << c.below_picture << " " << c.status;
        EXPECT_EQ(actors[i].shown_picture, c.pushed ? -4 : 0) << c.below_picture;
        EXPECT_EQ(sprites[i].vel_x, c.pushed ? -256 : 0) << c.below_picture;
        EXPECT_EQ(sprites[i].x < 1024, c.pushed) << c.below_picture;
        release_sprite(i);
        release_sprite(below);
    }
}

TEST_F(Motion, DodgeTurnsFromProjectilesComingAhead)
{
    add_flat_room(4096, 0, 6144, 2048, -32768, 0);
    const struct
    {
        int32_t x, y;
        int16_t angle;
        int16_t sector;
        bool own_owner;
        bool dodged;
    } cases[] = {
        {1500, 1024, 1024, 0, false, true},     // ahead, coming straight on
        {1500, 1279, 1024, 0, false, true},     // 255 aside: inside the corridor
        {1500, 1280, 1024, 0, false, false},    // 256 aside: 256 x 16384 = 0x400000
        {1500, 1024, 0, 0, false, false},       // going away
        {600, 1024, 0, 0, false, false},        // behind the actor
        {1500, 1024, 1024, 0, true, false},     // owns itself
        {5000, 1024, 1024, 1, false, false},    // another sector
    };
    for (const auto& c : cases)
    {
        int16_t i = actor_at(0, 1024, 1024, -100, 1000, STATUS_ACTORS);
        sprites[i].angle = 0;
        int16_t p = actor_at(c.sector, c.x, c.y, -100, 0, STATUS_PROJECTILES);
        sprites[p].angle = c.angle;
        sprites[p].owner = c.own_owner ? p : i;
        random_seed = 5;
        int32_t turn = 512 + (engine_random() & 1024);
        random_seed = 5;
        EXPECT_EQ(actor_dodge(i), c.dodged ? 1 : 0) << c.x << " " << c.y;
        EXPECT_EQ(sprites[i].angle & 2047, c.dodged ? (2048 - turn) & 2047 : 0) << c.x;
        release_sprite(i);
        release_sprite(p);
    }
}

TEST_F(Motion, WidestClearAngleTakesTheFarthestHit)
{
    const struct
    {
        int16_t picture;
        int32_t x;
        int16_t angle;
        int32_t n;
        int32_t count;
        int32_t expect;
    } cases[] = {
        {PICTURE_PLAYER, 512, 0, 4, 7, 0},      // east 1536 beats 1024, 512, 1024
        {PICTURE_PLAYER, 1536, 0, 4, 7, 1024},  // west now
        {PICTURE_PLAYER, 512, 1024, 2, 7, 0},   // from the west: 1024 + 1024 masked
        {PICTURE_PLAYER, 1024, 512, 4, 7, 512}, // all equal: the first wins
        {PICTURE_PLAYER, 1024, 100, 0, 7, 100}, // no directions
        {0, 1536, 100, 4, 3, 1124},             // not the player, tic 3: turn around
        {0, 1536, 0, 4, 66, 1024},              // tic 2 of the cycle: search
    };
    for (const auto& c : cases)
    {
        int16_t i = actor_at(0, c.x, 1024, -8000, c.picture, STATUS_ACTORS);
        sprites[i].angle = c.angle;
        actors[i].state[STATE_COUNT] = c.count;
        set_script_context(i, 0, 5000);
        EXPECT_EQ(widest_clear_angle(i, c.n), c.expect) << c.picture << " " << c.x;
        release_sprite(i);
    }
}

TEST_F(Motion, SeenSpotIsOneTheTargetIsSeenFrom)
{
    // Room 1, closed off from room 0, holds a second target nobody in room 0 can see.
    add_flat_room(4096, 0, 6144, 2048, -32768, 0);
    int16_t target = actor_at(0, 200, 1024, -100, PICTURE_PLAYER, STATUS_PLAYERS);
    int16_t hidden = actor_at(1, 5000, 1024, -100, PICTURE_PLAYER, STATUS_PLAYERS);
    int16_t i = actor_at(0, 1600, 1024, -8000, 1000, STATUS_ACTORS);
    sprites[i].angle = 0;
    set_script_context(i, 0, 5000);

    int32_t x = -1;
    int32_t y = -1;
    actors[i].state[STATE_COUNT] = 5;  // only on the first tic of 64
    EXPECT_EQ(find_seen_spot_near_target(i, target, &x, &y), -1);
    EXPECT_EQ(random_seed, 1u);

    actors[i].state[STATE_COUNT] = 64;
    EXPECT_EQ(find_seen_spot_near_target(i, target, &x, &y), 0);
    // The first ray, east, ends on the wall behind the actor: nearer to it than to the target.
    EXPECT_EQ(x, 2048);
    EXPECT_EQ(y, 1024);
    // Facing the target, the ray ends on the wall behind the target: not taken; the next
    // rays turn round to the east wall.
    sprites[i].angle = 1024;
    x = -1;
    EXPECT_EQ(find_seen_spot_near_target(i, target, &x, &y), 0);
    EXPECT_GT(x, 900);

    random_seed = 1;
    x = -1;
    EXPECT_EQ(find_seen_spot_near_target(i, hidden, &x, &y), -1);
    EXPECT_EQ(x, -1);
    // Single player: no draw for the step; per ray the slope, then the step's jitter.
    uint32_t after = random_seed;
    random_seed = 1;
    int rays = 0;
    for (int32_t angle = 0; angle < 2048; rays++)
    {
        engine_random();
        angle += 1024 - (engine_random() & 511);
    }
    EXPECT_EQ(random_seed, after);
    EXPECT_GE(rays, 2);
}

TEST_F(Motion, SeekingTurnsOnItsCycle)
{
    set_move(300, 0);
    int16_t body = actor_at(0, 1800, 1024, -100, PICTURE_PLAYER, STATUS_PLAYERS);
    players[0].body_sprite = body;
    players[0].holo_sprite = -1;
    const struct
    {
        int16_t picture;
        int32_t count;  // after the tic's increment
        int16_t vel_x;
        int16_t angle;
        int16_t after;
    } cases[] = {
        // The goal is the seen point due south of the actor: 512.
        {1000, 20, 100, 0, 128},    // turning tics 19..25: a quarter of 512
        {1000, 20, 100, 400, 512},  // a quarter under 128: straight to the goal
        {1000, 10, 100, 0, 0},      // other tics of the cycle: no turn
        {1000, 1, 100, 0, 0},       // tic 1, far off course: no sidestep
        {1880, 10, 100, 0, 512},    // the flyer faces the goal at once
    };
    for (const auto& c : cases)
    {
        int16_t i = actor_at(0, 1024, 1024, -8000, c.picture, STATUS_ACTORS);
        sprites[i].vel_x = c.vel_x;
        sprites[i].angle = c.angle;
        sprites[i].owner = -1;
        actors[i].seen_x = 1024;
        actors[i].seen_y = 1800;
        actors[i].state[STATE_MOVE] = TEST_MOVE;
        actors[i].state[STATE_COUNT] = c.count;
        set_script_context(i, 0, 5000);
        actor_steer(MOVE_SEEK);
        EXPECT_EQ(sprites[i].owner, body) << c.count;
        EXPECT_EQ(sprites[i].angle, c.after) << c.count << " " << c.angle;
        EXPECT_EQ(sprites[i].vel_x, c.vel_x + (300 - c.vel_x) / 5) << c.count;
        release_sprite(i);
    }

    // Tic 0 of the cycle, nearly on course: a random sidestep of 128 either way.
    int16_t i = actor_at(0, 1024, 1024, -8000, 1000, STATUS_ACTORS);
    sprites[i].vel_x = 100;
    sprites[i].angle = 500;
    actors[i].seen_x = 1024;
    actors[i].seen_y = 1800;
    actors[i].state[STATE_MOVE] = TEST_MOVE;
    actors[i].state[STATE_COUNT] = 1;
    set_script_context(i, 0, 5000);
    random_seed = 9;
    int32_t j = 128 - (engine_random() & 256);
    random_seed = 9;
    actor_steer(MOVE_SEEK);
    EXPECT_EQ(sprites[i].angle, 500 + j);
}
