// The status bar: frames of fixed player states against golden CRCs (and written as PNG frame
// shots), partial redraws that match a whole redraw at several resolutions, the numbers as the
// bar shows them, the weapon list's shades, the frame rate and the sample level's bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/frame.h"
#include "Engine/src/map.h"
#include "Engine/src/palette.h"
#include "Engine/src/render.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/front/overlays.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"
#include "tests/Engine/src/frame_png.h"
#include "tests/game/front/hud_frame.h"
#include "tests/sample_archive.h"

namespace
{

// A player in the middle of a level: most weapons, a little of every item, two keys.
void equip(int32_t p)
{
    // The body sprite shares the player's index, so sprites[p].aux, which the tests change as the
    // health, belongs to this player. Called after make_match, this puts player 0's health back
    // from 100 to 87 and leaves the names, the chain and the frags alone.
    player_rec& pl = players[p];
    pl.body_sprite = static_cast<int16_t>(p);
    sprites[p].aux = 87;
    sprites[p].palette = 0;
    pl.armour = 45;
    pl.weapon = 3;
    // The ammunition covers the awkward cases. Weapon 4 holds 150, above both its ceiling of 20
    // and the two digits its slot can show, and weapon 5 is owned with nothing left. The expected
    // shades in WeaponListShadesItsSlots rest on these rows, so a change here changes that table
    // and the golden CRCs too.
    const int16_t ammo[MAX_WEAPONS] = {0, 48, 120, 17, 150, 0, 9, 0, 3, 0, 0, 12};
    const uint8_t owned[MAX_WEAPONS] = {1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1};
    const int32_t ceilings[MAX_WEAPONS] = {0, 50, 120, 30, 20, 40, 60, 25, 15, 10, 0, 20};
    for (int32_t w = 0; w < MAX_WEAPONS; w++)
    {
        pl.ammo[w] = ammo[w];
        pl.has_weapon[w] = owned[w];
        max_ammo[w] = ceilings[w];
    }
    // Binary 101: the first and third key bits are set and the middle one is clear. The partial
    // redraw test switches to 2, the exact complement, so all three key places change.
    pl.key_bits = 5;
    pl.inventory_item = ITEM_JETPACK;
    // Half of the 1600 that inventory_shown_amount gives as 100.
    pl.jetpack_fuel = 800;
    pl.jetpack_on = 1;
    pl.medkit_amount = 60;
    pl.steroids_amount = 200;
    pl.mask_amount = 1000;
    pl.boots_amount = 100;
    pl.holo_sprite = -1;
}

// Four players of a match in the chain 0 -> 1 -> 2 -> 3, with names, colours and frags.
void make_match(int32_t players_in_game)
{
    game_settings.player_count = players_in_game;
    game_settings.game_mode = MODE_MATCH_SPAWN;
    player_chain_head = 0;
    const char* names[] = {"ARLO", "BEX", "CORRIN", "DESS", "EMBER", "FENN", "GALE", "HOB"};
    for (int32_t c = 0; c < players_in_game; c++)
    {
        // With four players the links are 1, 2, 3 and -1, where -1 ends the chain. For a single
        // player the head's own link is already -1.
        player_chain_next[c] = static_cast<int16_t>(c + 1 < players_in_game ? c + 1 : -1);
        players[c].body_sprite = static_cast<int16_t>(c);
        // Player 0 keeps palette 0 and the others get 10, 11, 12 and so on, so no two players
        // share a colour.
        sprites[c].palette = static_cast<uint8_t>(c == 0 ? 0 : 9 + c);
        sprites[c].aux = 100;
        // Four players get 1, 4, 7 and 10 frags, with one suicide for each odd-numbered player, so
        // their scores differ and some have suicides to subtract.
        players[c].frags = static_cast<int16_t>(3 * c + 1);
        players[c].self_frags = static_cast<int16_t>(c % 2);
        str_copy(game_settings.player_names[c], PLAYER_NAME_LEN, names[c % 8]);
    }
}

// "" when the frames match, else how many pixels differ and where the first one is.
std::string frame_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
    {
        return "sizes differ";
    }
    // The count rises only on a mismatch, because && skips the n++ when the pixels are equal. The
    // first position is therefore stored once, while n is still 0.
    size_t n = 0, first = 0;
    for (size_t i = 0; i < a.size(); i++)
    {
        if (a[i] != b[i] && n++ == 0)
        {
            first = i;
        }
    }
    if (n == 0)
    {
        return "";
    }
    // The position is split by the current frame_width, so both frames must have the width of the
    // mode now set. For frames cut down to the bar, the row counts from the top of the bar.
    return std::to_string(n) + " pixels differ, the first at column " +
           std::to_string(first % static_cast<size_t>(frame_width)) + " row " +
           std::to_string(first / static_cast<size_t>(frame_width));
}

struct golden_t
{
    const char* name;
    uint32_t crc;
};

// Checks the frame against its golden CRC and writes its frame shot.
void expect_golden(const hud_test_t& t, const golden_t& g, std::string& got)
{
    // The shot is written before the checks, so a frame that fails its CRC can still be looked at.
    t.shot(g.name);
    char line[80];
    // The text has the form of an entry in the golden table, so the values of a wanted change in
    // the drawing can be copied from the output.
    std::snprintf(line, sizeof(line), "{\"%s\", 0x%08x},\n", g.name, t.crc());
    got += line;
    // EXPECT rather than ASSERT lets the remaining scenes run after a mismatch and gathers all the
    // new CRCs in one run.
    EXPECT_EQ(t.crc(), g.crc) << g.name;
    EXPECT_TRUE(t.guards_intact()) << g.name;
}

// Frames of fixed player states, one per form of the bar and overlay kind.
TEST(StatusBar, GoldenFramesOfFixedStates)
{
    hud_test_t t;
    std::string got;
    const golden_t golden[] = {
        {"bar_full", 0xbf656b29},       {"bar_full_match", 0x0af61f74}, {"bar_mini", 0xf017b6b1},
        {"bar_minimal", 0x1861c33b},    {"bar_extras", 0xb19d5ecd},     {"bar_map_crcs", 0x1c2878b6},
    };
    // Each scene starts from reset state and a new frame, so its CRC doesn't depend on the scenes
    // before it. The bar is drawn last, after the case has changed the state.
    auto scene = [&](int32_t k)
    {
        reset_hud_state();
        t.frame(320, 200);
        equip(0);
        game_settings.screen_size = 8;
        switch (k)
        {
        case 1:
            make_match(4);
            // make_match has set player 0's health to 100, so the player is equipped again to show
            // the same 87 as the other scenes.
            equip(0);
            break;
        case 2:
            game_settings.screen_size = 4;
            break;
        case 3:
            game_settings.screen_size = 4;
            game_settings.ext_screen_size = 1;
            break;
        case 4:
            players[0].item_show_timer = 20;
            game_settings.hide_weapon = 1;
            game_settings.show_frame_rate = 1;
            // A fixed clock keeps whatever depends on the time the same in each run.
            game_clock = 240;
            break;
        case 5:
            make_match(8);
            equip(0);
            players[3].is_bot = 1;
            game_settings.show_frame_rate = 2;
            // The lambda captures nothing and computes a different value for each player: player 0
            // gives 0xC0DE0000 and player 3 gives 0xC0DE3333.
            overlay_services.player_map_crc = [](int32_t c) { return 0xC0DE0000u + c * 0x1111u; };
            break;
        default:
            break;
        }
        // The view window above the full bar, as the screen size sets it.
        if (game_settings.screen_size >= 8)
        {
            set_view_window(0, 0, 319, 165);
        }
        draw_status_bar(0);
    };
    for (int32_t k = 0; k < 6; k++)
    {
        scene(k);
        expect_golden(t, golden[k], got);
    }
    // The table lines come out only when something failed, and then for all six scenes, not just
    // the failing ones.
    std::printf("%s", HasFailure() ? got.c_str() : "");
}

// A part redrawn over its restored piece of the bar looks as the whole bar drawn afresh.
TEST(StatusBar, PartialRedrawsMatchAWholeRedraw)
{
    // One change of state between two draws. The apply functions capture nothing, so they fit
    // plain function pointers; they reach the sprites and the other players through the globals.
    struct change_t
    {
        const char* what;
        bool match;
        void (*apply)(player_rec& p);
    };
    const change_t changes[] = {
        {"health", false, [](player_rec&) { sprites[0].aux = 9; }},
        {"health 100", false, [](player_rec&) { sprites[0].aux = 100; }},
        {"frozen at 0", false, [](player_rec&) { sprites[0].aux = 0; sprites[0].palette = 1; }},
        {"armour", false, [](player_rec& p) { p.armour = 100; }},
        {"ammunition", false, [](player_rec& p) { p.ammo[3] = 2; }},
        {"other ammunition", false, [](player_rec& p) { p.ammo[8] = 14; }},
        {"weapon", false, [](player_rec& p) { p.weapon = 6; }},
        {"weapon 0", false, [](player_rec& p) { p.weapon = 0; }},
        {"remote", false, [](player_rec& p) { p.weapon = WEAPON_REMOTE; p.ammo[5] = 4; }},
        {"alternate 6", false, [](player_rec& p) { p.alt_weapon_bits = ALTERNATE_6_BIT; }},
        {"new weapon", false, [](player_rec& p) { p.has_weapon[7] = 1; p.ammo[7] = 25; }},
        {"keys", false, [](player_rec& p) { p.key_bits = 2; }},
        {"switch off", false, [](player_rec& p) { p.jetpack_on = 0; }},
        {"amount", false, [](player_rec& p) { p.jetpack_fuel = 1600; }},
        {"other item", false, [](player_rec& p) { p.inventory_item = ITEM_MEDKIT; }},
        {"auto item", false, [](player_rec& p) { p.inventory_item = ITEM_BOOTS; }},
        {"no item", false, [](player_rec& p) { p.inventory_item = 0; }},
        {"kills", true, [](player_rec& p) { p.frags = 12; }},
        {"kills 100", true, [](player_rec& p) { p.frags = 100; }},
        {"frag bar", true, [](player_rec&) { players[2].frags = 30; }},
    };
    hud_test_t t;
    for (const auto& [w, h] : {std::pair{320, 200}, std::pair{640, 480}, std::pair{800, 600}})
    {
        for (const change_t& c : changes)
        {
            // Each change starts from a full reset, so no change builds on the one before it.
            reset_hud_state();
            t.frame(w, h);
            if (c.match)
            {
                make_match(4);
            }
            equip(0);
            game_settings.screen_size = 8;
            draw_status_bar(0);
            const std::vector<uint8_t> before = t.pixels();
            // The frame is kept between these two draws, so the second draw can only repair what
            // the first one left. This is the partial redraw under test.
            c.apply(players[0]);
            draw_status_bar(0);
            const std::vector<uint8_t> partial = t.pixels();
            // The reference is the same changed state on an empty frame. status_bar_reset comes
            // before the draw so that nothing remembered from the earlier draws can hold a part
            // back.
            t.frame(w, h);
            status_bar_reset();
            draw_status_bar(0);
            EXPECT_EQ(frame_difference(partial, t.pixels()), "") << c.what << " at " << w << "x" << h;
            // This keeps the check above from passing for nothing: a change that never reached the
            // screen would also match the whole redraw.
            EXPECT_NE(frame_difference(partial, before), "") << c.what << " at " << w << "x" << h;
        }
    }
}

// Without a change or a request nothing is drawn; a change draws only its own part.
TEST(StatusBar, OnlyWhatChangedIsDrawnAgain)
{
    // The pixel offsets below use a row length of 320, so this test relies on the frame that
    // hud_test_t starts with.
    hud_test_t t;
    equip(0);
    game_settings.screen_size = 8;
    draw_status_bar(0);
    // Marks in the bar picture that no part covers, and one where the health is.
    frame_pixels[170 * 320 + 4] = 1;
    // Row 186, column 30 lies within columns 20 to 43, which the health takes up.
    frame_pixels[186 * 320 + 30] = 1;
    draw_status_bar(0);
    EXPECT_EQ(t.at(4, 170), 1);
    EXPECT_EQ(t.at(30, 186), 1) << "nothing changed";
    // From 87 to 20: the mark on the health must go while the one at column 4 stays, which tells a
    // partial redraw from a whole one.
    sprites[0].aux = 20;
    draw_status_bar(0);
    EXPECT_EQ(t.at(4, 170), 1);
    EXPECT_NE(t.at(30, 186), 1) << "the health's piece is drawn again";
    // The request lasts for one draw: the draw that answers it sets the flag back to 0, as checked
    // below.
    status_bar_redraw = 1;
    draw_status_bar(0);
    EXPECT_NE(t.at(4, 170), 1) << "a request draws the whole bar";
    EXPECT_EQ(status_bar_redraw, 0);
    // A new frame (a mode change) holds nothing of the bar: it is drawn whole.
    t.frame(640, 400);
    draw_status_bar(0);
    // Column 8, row 340 is the earlier mark at column 4, row 170 with both coordinates doubled for
    // 640x400. The health hasn't changed since the last draw, so only a whole redraw can fill this
    // place.
    EXPECT_NE(t.at(8, 340), HUD_BACKGROUND);
}

// Values that look like others on the bar.
TEST(StatusBar, NumbersShowAsTheBarShowsThem)
{
    hud_test_t t;
    // Two different states, a and b, that must give the same picture of the bar.
    struct same_t
    {
        const char* what;
        bool match;
        void (*a)(player_rec& p);
        void (*b)(player_rec& p);
    };
    const same_t cases[] = {
        {"frozen with 0 shows 1", false, [](player_rec&) { sprites[0].aux = 0; sprites[0].palette = 1; },
         [](player_rec&) { sprites[0].aux = 1; }},
        {"frozen with 1 shows 1", false, [](player_rec&) { sprites[0].aux = 1; sprites[0].palette = 1; },
         [](player_rec&) { sprites[0].aux = 1; }},
        {"two-digit slots stop at 99", false, [](player_rec& p) { p.ammo[4] = 150; },
         [](player_rec& p) { p.ammo[4] = 99; }},
        {"kills below suicides show 0", true, [](player_rec& p) { p.frags = 2; p.self_frags = 5; },
         [](player_rec& p) { p.frags = 0; p.self_frags = 0; }},
        {"the remote shows the bombs", false, [](player_rec& p) { p.weapon = WEAPON_REMOTE; p.ammo[5] = 7; },
         [](player_rec& p) { p.weapon = WEAPON_BOMB; p.ammo[5] = 7; }},
    };
    for (const same_t& c : cases)
    {
        std::vector<uint8_t> frames[2];
        for (int32_t k = 0; k < 2; k++)
        {
            reset_hud_state();
            t.frame(320, 200);
            if (c.match)
            {
                make_match(2);
            }
            // Equipping comes after the match is made and before the case's own change, since it
            // would overwrite the health, ammunition or weapon that the case sets.
            equip(0);
            game_settings.screen_size = 8;
            (k == 0 ? c.a : c.b)(players[0]);
            draw_status_bar(0);
            // The bar alone: the frag bar shows kills less suicides as they are.
            frames[k] = t.pixels();
            // The rows above the bar are cut off, so index 0 is now column 0 of row BAR_TOP. The
            // frag bar would otherwise make the case with 2 frags and 5 suicides differ from the
            // one with 0 and 0.
            frames[k].erase(frames[k].begin(), frames[k].begin() + BAR_TOP * 320);
        }
        // The remote and the bomb differ only in the slot shades: compare the ammunition.
        if (std::strcmp(c.what, "the remote shows the bombs") == 0)
        {
            // Rows 183 to 193 and columns 196 to 219 hold the big ammunition number. BAR_TOP is
            // subtracted from the row because the frames now begin there.
            for (int32_t y = 183; y <= 193; y++)
            {
                for (int32_t x = 196; x <= 219; x++)
                {
                    size_t i = static_cast<size_t>((y - BAR_TOP) * 320 + x);
                    EXPECT_EQ(frames[0][i], frames[1][i]) << c.what;
                }
            }
            // The comparison of the whole bar is left out for this case, as the slot shades do
            // differ.
            continue;
        }
        EXPECT_EQ(frame_difference(frames[0], frames[1]), "") << c.what;
    }

    // 255 draws three small digits in 4-pixel cells, the last at x + 4.
    t.frame(320, 200);
    // A lone digit is placed from its x in the same way as the last digit of a longer number, so 2
    // at 92, 5 at 96 and 5 at 100 together must equal 255 drawn at 100.
    draw_small_digits(100, 50, 255, 0, TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN);
    const std::vector<uint8_t> three = t.pixels();
    t.frame(320, 200);
    draw_small_digits(92, 50, 2, 0, TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN);
    draw_small_digits(96, 50, 5, 0, TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN);
    draw_small_digits(100, 50, 5, 0, TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN);
    EXPECT_EQ(frame_difference(three, t.pixels()), "");
    // Big digits are centred on x by their widths plus one each.
    t.frame(320, 200);
    draw_big_digits(160, 50, 7, 0, TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN | TILE_TOP_LEFT);
    // The start value of 320 is one past the last column, so if no pixel was drawn it stays there
    // and the check fails.
    int32_t left = 320;
    for (int32_t y = 50; y < 60; y++)
    {
        for (int32_t x = 0; x < 320; x++)
        {
            // Keeps the smallest column with a drawn pixel over the ten rows searched.
            left = t.at(x, y) != HUD_BACKGROUND && x < left ? x : left;
        }
    }
    // The division drops the half: a digit 9 pixels wide takes 10 with its gap and starts at 160 -
    // 5 = 155, while one 10 wide takes 11 and also starts at 155.
    EXPECT_EQ(left, 160 - (tile_width[BIG_DIGIT_TILE + 7] + 1) / 2);
}

TEST(StatusBar, ItemAmountsByTheirScales)
{
    hud_test_t t;
    struct amount_t
    {
        int32_t item, amount, shown;
    };
    // The small amounts fix the rounding and the large ones the scale. One unit of 1600 jetpack
    // fuel shows as 1, so it rounds up, while one of 200 for the boots shows as 0, so it rounds
    // down. The numbers 0 and 8 are no items and show 0.
    const amount_t cases[] = {
        {ITEM_MEDKIT, 73, 73},        {ITEM_STEROIDS, 1, 1},        {ITEM_STEROIDS, 400, 100},
        {ITEM_HOLOGRAM, 8, 0},        {ITEM_HOLOGRAM, 2400, 100},   {ITEM_JETPACK, 1, 1},
        {ITEM_JETPACK, 1600, 100},    {ITEM_NIGHT_VISION, 11, 0},   {ITEM_NIGHT_VISION, 1200, 100},
        {ITEM_SCUBA, 1, 1},           {ITEM_SCUBA, 6400, 100},      {ITEM_BOOTS, 1, 0},
        {ITEM_BOOTS, 200, 100},       {0, 50, 0},                   {8, 50, 0},
    };
    for (const amount_t& c : cases)
    {
        player_rec& p = players[0];
        // All seven amounts are cleared first, so a scale that read the wrong item's field would
        // give 0 instead of a value left from an earlier case.
        p.medkit_amount = p.steroids_amount = p.holo_amount = p.jetpack_fuel = 0;
        p.night_vision_amount = p.mask_amount = p.boots_amount = 0;
        // The order must follow the item numbers, as the item is used directly as the index. The
        // scuba gear's amount is in mask_amount.
        int16_t* fields[] = {nullptr, &p.medkit_amount, &p.steroids_amount, &p.holo_amount,
                             &p.jetpack_fuel, &p.night_vision_amount, &p.mask_amount, &p.boots_amount};
        // Entry 0 is null and 8 lies past the end of the array, so this check keeps the two cases
        // without an item from storing anything.
        if (c.item >= 1 && c.item <= INVENTORY_ITEMS)
        {
            *fields[c.item] = static_cast<int16_t>(c.amount);
        }
        EXPECT_EQ(inventory_shown_amount(0, c.item), c.shown) << c.item << " " << c.amount;
    }
}

// The list's slots against slots drawn one by one with the shades the rules give.
TEST(StatusBar, WeaponListShadesItsSlots)
{
    hud_test_t t;
    // The shades are indexed by slot number from 1, and entry 0 is only there to fill the place.
    // shown_6 is the weapon whose ammunition slot 6 shows.
    struct list_case_t
    {
        const char* what;
        void (*apply)(player_rec& p);
        int32_t shades[LIST_WEAPONS + 1];
        int32_t shown_6;
    };
    // A slot has shade 12 when its weapon is owned and has ammunition, otherwise 21. The current
    // weapon is brighter by 20 in slot 1, by 19 in slot 5 and by 18 in slots 3 and 6. The empty
    // bomb is thus 21 - 19 = 2, and the remote with three bombs lights the same slot at 12 - 19 =
    // -7.
    const list_case_t cases[] = {
        // weapon 3 current; 7 and 9 not owned; 5 owned without ammunition
        {"as equipped", [](player_rec&) {}, {0, 12, 12, -6, 12, 21, 12, 21, 12, 21}, 6},
        {"pistol current", [](player_rec& p) { p.weapon = 1; }, {0, -8, 12, 12, 12, 21, 12, 21, 12, 21}, 6},
        {"bomb current", [](player_rec& p) { p.weapon = 5; }, {0, 12, 12, 12, 12, 2, 12, 21, 12, 21}, 6},
        {"remote current", [](player_rec& p) { p.weapon = WEAPON_REMOTE; p.ammo[5] = 3; },
         {0, 12, 12, 12, 12, -7, 12, 21, 12, 21}, 6},
        {"alternate 6 current", [](player_rec& p) { p.alt_weapon_bits = ALTERNATE_6_BIT; p.weapon = 11; },
         {0, 12, 12, 12, 12, 21, -6, 21, 12, 21}, 11},
    };
    for (const list_case_t& c : cases)
    {
        reset_hud_state();
        equip(0);
        c.apply(players[0]);
        t.frame(320, 200);
        draw_weapon_list(0, 96, 182, -1);
        const std::vector<uint8_t> list = t.pixels();
        t.frame(320, 200);
        const player_rec& p = players[0];
        for (int32_t w = 1; w <= LIST_WEAPONS; w++)
        {
            // Slot 6 stands for two weapons. With the alternate bit set it shows weapon 11, so
            // both the ammunition and the ceiling must come from there.
            int32_t shown = w == 6 ? c.shown_6 : w;
            static const int32_t column_x[3] = {96, 96 + 39, 96 + 70};
            // Slots fill down the columns, three to each. Slot 5 gives column 4 / 3 = 1 and row 4
            // % 3 = 1, which is x = 135, y = 188.
            int32_t x = column_x[(w - 1) / 3], y = 182 + (w - 1) % 3 * 6;
            // The label is one more than the slot, so slot 1 shows 2 and slot 8 shows 9. Slot 9
            // would need a second digit and shows 0.
            int32_t key = w == 9 ? 0 : w + 1;
            // The first column has the wider slots for three digits, the other two columns the
            // narrow ones that stop at 99.
            if (w <= 3)
            {
                draw_weapon_slot_3(key, x, y, p.ammo[shown], max_ammo[shown], c.shades[w]);
            }
            else
            {
                draw_weapon_slot_2(key, x, y, p.ammo[shown], max_ammo[shown], c.shades[w]);
            }
        }
        EXPECT_EQ(frame_difference(list, t.pixels()), "") << c.what;
    }
}

// The running rate settles at the frames per second; with a large view the shown one follows
// once per 64 ticks.
TEST(StatusBar, FrameRateFollowsTheClock)
{
    hud_test_t t;
    // Each call counts as one frame. Two ticks a frame at 120 ticks a second makes 60 frames a
    // second, and a hundred calls give the running rate time to settle.
    for (int32_t i = 0; i < 100; i++)
    {
        game_clock += 2;
        draw_level_name_and_rate(6, 3, 23);
    }
    EXPECT_EQ(frame_rate, 60);
    EXPECT_EQ(shown_frame_rate, 60);
    // A clock put back by a screen leaves the rate alone.
    game_clock = 0;
    // The clock goes from 200 back to 0 here, which would make the time since the last frame
    // negative.
    draw_level_name_and_rate(6, 3, 23);
    EXPECT_EQ(frame_rate, 60);

    status_bar_reset();
    game_settings.screen_size = 9;
    int32_t recomputed = 0;
    static int32_t* counter = &recomputed;
    overlay_services.update_view_window = [] { (*counter)++; };
    int32_t held = 0;
    bool second_half = false;
    // Steps of 3 ticks never land on 128, so the test also covers a boundary that is stepped over.
    // The clock reaches 64 exactly, but goes from 127 to 130 at the second one.
    for (game_clock = 1; game_clock <= 130; game_clock += 3)
    {
        // Taken before the call, to tell whether the call replaced the shown rate.
        int32_t shown = shown_frame_rate;
        draw_level_name_and_rate(6, 3, 23);
        // A refresh is due when the last call fell in the upper half of a 64-tick period and this
        // one falls in the lower half. From 61 to 64 the remainder goes from 61 to 0, and from 127
        // to 130 it goes from 63 to 2, so there are two refreshes in the loop.
        bool refreshed = second_half && (game_clock & 63) < 32;
        // Updated after its use above, so that the next pass sees the half this call was in.
        second_half = (game_clock & 63) >= 32;
        EXPECT_EQ(shown_frame_rate, refreshed ? frame_rate : shown) << game_clock;
        // Counts the calls where the shown rate lags behind the running one. Without any, the
        // check in the loop couldn't tell a held rate from one copied at each call.
        held += !refreshed && shown_frame_rate != frame_rate;
    }
    EXPECT_EQ(recomputed, 2) << "refreshed when the clock passed 64 and 128";
    EXPECT_GT(held, 0) << "the shown rate waits while the running rate moves";
}

// The sample level's player: the kit's own pictures show the health, armour, ammunition and
// current weapon over the level's view, and the bar follows them as they change.
TEST(StatusBar, SampleLevelBarFollowsThePlayer)
{
    temp_dir_t dir;
    std::string grp = dir.file("sample.grp");
    write_sample_archive(grp);
    tiles_reset();
    archive_reset();
    world_reset();
    set_game_dir(dir.path.c_str());
    // The later steps read from this archive, so the test stops here if it can't be opened.
    ASSERT_EQ(open_archive(grp.c_str()), 0);
    start_engine();
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    // Static, to keep the script buffer off the stack.
    static char text[SCRIPT_TEXT_SIZE];
    // Whatever the compiler prints is caught and dropped, so it doesn't clutter the test's output.
    // The script is compiled before the level names, the maximum health and the starting armour
    // are read below.
    testing::internal::CaptureStdout();
    script_compile("GAME.CON", text, 0);
    testing::internal::GetCapturedStdout();
    int32_t x, y, z;
    int16_t angle, sector;
    ASSERT_EQ(load_map(level_file_names[0], &x, &y, &z, &angle, &sector), 0);

    std::vector<uint8_t> frame(320 * 200, 0);
    // The engine draws straight into this vector, which must keep its size and stay alive until
    // frame_reset at the end of the test.
    attach_frame(frame.data(), 320, 200, 320);
    players_reset();
    settings_reset();
    text_reset();
    status_bar_reset();
    overlays_reset();
    // Clears the callbacks that other tests may have set, such as the map CRC and the view window
    // counter.
    overlay_services = overlay_services_t{};
    game_settings.screen_size = 8;
    game_settings.player_count = 1;
    player_rec& p = players[0];
    p.body_sprite = 0;
    p.holo_sprite = -1;
    p.view_sprite = -1;
    p.sector = sector;
    sprites[0].aux = static_cast<int16_t>(max_player_health);
    sprites[0].palette = 0;
    p.armour = static_cast<int16_t>(start_armour);
    p.weapon = 1;
    p.has_weapon[0] = p.has_weapon[1] = 1;
    p.ammo[1] = 48;

    // The level is drawn into rows 0 to 165 only, with the masked pass after the scene it belongs
    // over. The window is then opened to the whole screen before the overlays, whose bar lies in
    // rows 166 to 199.
    auto draw = [&]
    {
        set_view_window(0, 0, 319, 165);
        render_scene(x, y, z, angle, 100, sector);
        render_masked_pass();
        set_view_window(0, 0, 319, 199);
        draw_frame_overlays(65536);
    };
    // The first draw puts the whole bar on the screen, so that the steps below compare one
    // complete bar with the next.
    draw();
    // Returns a copy of the last 34 rows, so the bar taken before a step isn't altered by the draw
    // that follows.
    auto bar = [&] { return std::vector<uint8_t>(frame.begin() + 166 * 320, frame.end()); };
    // True if the two bars differ anywhere in columns x1 to x2, both included.
    auto region = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t x1,
                      int32_t x2)
    {
        for (int32_t row = 0; row < 34; row++)
        {
            for (int32_t col = x1; col <= x2; col++)
            {
                if (a[row * 320 + col] != b[row * 320 + col])
                {
                    return true;
                }
            }
        }
        return false;
    };
    struct step_t
    {
        const char* what;
        void (*apply)(player_rec& p);
        int32_t x1, x2;  // the columns that change
    };
    // The steps add up: each one changes the player the previous step left, so their order
    // matters. Firing, for example, comes while weapon 1 is still current, and the big ammunition
    // number changes with it.
    const step_t steps[] = {
        {"hurt", [](player_rec&) { sprites[0].aux = 64; }, 20, 43},
        {"armour picked up", [](player_rec& p) { p.armour = 50; }, 52, 75},
        // The weapon list shows the ammunition too, from the slots' labels on.
        {"shots fired", [](player_rec& p) { p.ammo[1] = 40; }, 89, 219},
        {"weapon taken up", [](player_rec& p) { p.has_weapon[2] = 1; p.ammo[2] = 20; p.weapon = 2; },
         89, 219},
    };
    for (const step_t& s : steps)
    {
        std::vector<uint8_t> before = bar();
        s.apply(p);
        draw();
        std::vector<uint8_t> after = bar();
        // The change must show inside its columns, and the bar must stay the same on both sides.
        // For the health that means columns 20 to 43 change while 0 to 19 and 44 to 319 don't.
        EXPECT_TRUE(region(before, after, s.x1, s.x2)) << s.what;
        EXPECT_FALSE(region(before, after, 0, s.x1 - 1)) << s.what;
        EXPECT_FALSE(region(before, after, s.x2 + 1, 319)) << s.what;
    }
    // Does nothing when the directory is already there. The path is relative to the directory the
    // test runs in.
    std::filesystem::create_directories("frameshots");
    EXPECT_TRUE(write_frame_png("frameshots/sample_level.png", frame.data(), 320, 200, 320,
                                base_palette));
    // The engine lets go of the frame before the vector is destroyed at the end of the test, and
    // the level, tiles and archive are dropped so that later tests don't start with them.
    frame_reset();
    view_reset();
    stop_engine();
    tiles_reset();
    archive_reset();
    world_reset();
    set_game_dir("");
}

}  // namespace
