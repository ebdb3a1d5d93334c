// Preparing the sprites a view collected: rules by picture, shadows and their room.
#include "game/front/game_view.h"

#include <gtest/gtest.h>

#include "Engine/src/render.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

// Fills the view's sprite list by hand, runs prepare_visible_sprites on it and checks how the
// collected copies changed. SetUp builds a flat room with player 0 as the viewed player; collect
// then adds a real sprite straight ahead of the camera and appends its copy, which leads back to
// the sprite through owner. The list and its count are globals, so the count is zeroed before and
// after a test.
class ViewSprites : public testing::Test
{
protected:
    void SetUp() override
    {
        player_fixture_reset();
        game_view_reset();
        add_flat_room(0, 0, 8192, 8192, -16384, 0);
        // The rows of RulesByPicture that expect shade 12 take it from this floor.
        sectors[0].floor_shade = 12;
        place_test_player(0, 0, 1024, 1024, 0);
        view_player = 0;
        my_player = 0;
        view_sprite_count = 0;
    }
    void TearDown() override
    {
        view_sprite_count = 0;
        game_view_reset();
        player_fixture_reset();
    }
    // A real sprite of the picture and its collected copy; the copy's index.
    static int32_t collect(int16_t picture, int16_t status = STATUS_SCENERY, int16_t angle = 0)
    {
        int16_t s = add_test_sprite(0, 4000, 1024, 0, 0, 32, angle);
        sprites[s].tile = picture;
        move_sprite_to_status(s, status);
        // With the last position equal to the present one, the copy stays at 4000 whatever the tic
        // ratio; the test of moving sprites changes prev_x itself.
        actors[s].prev_x = 4000;
        actors[s].prev_y = 1024;
        int32_t i = view_sprite_count++;
        // Copied after the picture and status are set, since later changes to the sprite don't
        // reach the copy.
        view_sprites[i] = sprites[s];
        view_sprites[i].owner = s;
        return i;
    }
};

TEST_F(ViewSprites, RulesByPicture)
{
    const struct
    {
        int16_t picture;
        int16_t lotag;
        // A full turn is 2048 and each of the eight views covers 256. A sprite at 1024 faces the
        // camera and shows 680; 256 is three steps from that and gives 683, 0 is four steps away
        // and gives 684.
        int16_t angle;
        int32_t respawn_markers;
        bool hidden;
        int16_t shown;
        int8_t shade;
    } cases[] = {
        {1, 0, 0, 0, true, 1, 12},        // an effector is never seen
        {3190, 0, 0, 0, true, 3190, 12},  // respawn markers only when asked for
        {3190, 0, 0, 1, false, 3190, 0},  // and keep their own shade
        {546, 0, 0, 0, false, 546, 16},
        {1646, 0, 0, 0, false, 1646, -127},
        // Eight views from a camera looking along angle 0: the front, the back, a mirrored side.
        {680, 0, 1024, 0, false, 680, 12},
        {680, 0, 0, 0, false, 684, 12},
        {680, 0, 256, 0, false, 683, 12},
        {4890, 0, 0, 0, false, 4890, -127},
    };
    for (const auto& c : cases)
    {
        view_sprite_count = 0;
        game_settings.respawn_markers = c.respawn_markers;
        int32_t i = collect(c.picture, STATUS_SCENERY, c.angle);
        prepare_visible_sprites(1024, 1024, 0, RATIO_FULL);
        const sprite_rec& t = view_sprites[i];
        EXPECT_EQ(t.scale_x == 0, c.hidden) << c.picture;
        if (!c.hidden)
        {
            EXPECT_EQ(t.tile, c.shown) << c.picture;
            EXPECT_EQ(t.shade, c.shade) << c.picture;
        }
    }
}

TEST_F(ViewSprites, MovingSpritesShownBetweenTics)
{
    int32_t i = collect(2000, STATUS_ACTORS);
    int16_t s = view_sprites[i].owner;
    actors[s].prev_x = 3000;  // it moved 1000 in the last tic
    prepare_visible_sprites(1024, 1024, 0, RATIO_FULL / 4);
    // A quarter of the tic has passed, so the copy is shown at 3000 + 1000 / 4. The real sprite
    // keeps its place at 4000.
    EXPECT_EQ(view_sprites[i].x, 3250);
    EXPECT_EQ(sprites[s].x, 4000);
    EXPECT_EQ(actors[s].shown_picture, 2000);
}

TEST_F(ViewSprites, ShadowsOnlyWhileThereIsRoom)
{
    game_settings.shadows = 1;
    for (int32_t existing : {1020, 1021, 1022})
    {
        // The count is raised without filling the entries, and the two sprites collected next
        // bring it to existing. The results fit a stop at 1022 entries: 1020 leaves room for two
        // shadows, 1021 for one.
        view_sprite_count = existing - 2;
        collect(2000, STATUS_FOLLOWERS);
        collect(2000, STATUS_FOLLOWERS);
        prepare_visible_sprites(1024, 1024, 0, RATIO_FULL);
        int32_t shadows = 0;
        for (int32_t k = existing; k < view_sprite_count; k++)
        {
            shadows += view_sprites[k].status == 99 && view_sprites[k].shade == 127;
        }
        EXPECT_EQ(shadows, existing == 1020 ? 2 : (existing == 1021 ? 1 : 0)) << existing;
        // Blanked because the next round raises the count over these entries again without writing
        // them.
        for (int32_t k = 0; k < view_sprite_count; k++)
        {
            view_sprites[k] = sprite_rec{};
        }
    }
}

// Trip-bomb beams: in mode 2 only the viewed player's night vision shows them.
TEST_F(ViewSprites, BeamsOfModeTwoNeedNightVision)
{
    const struct
    {
        uint8_t mode;
        uint8_t night_vision;
        bool shown;
    } cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {2, 1, true}};
    const uint8_t kept_mode = tripwire_mode;
    for (const auto& c : cases)
    {
        view_sprite_count = 0;
        tripwire_mode = c.mode;
        players[0].night_vision_on = c.night_vision;
        int32_t i = collect(2567);
        // The height must not be 0 beforehand, as a hidden beam is told by scale_y becoming 0.
        view_sprites[i].scale_y = 6;
        prepare_visible_sprites(1024, 1024, 0, RATIO_FULL);
        EXPECT_EQ(view_sprites[i].scale_y != 0, c.shown) << int(c.mode) << " " << int(c.night_vision);
    }
    tripwire_mode = kept_mode;
    players[0].night_vision_on = 0;
}
