// The menu framework: state, transitions, cursor, menu font, slider, slot list, the quit
// request, the frame's prologue and the helpers every page uses.
#include "game/front/menus.h"

#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "audio/sound.h"
#include "game/config/control.h"
#include "game/front/game_view.h"
#include "game/front/menus_local.h"
#include "game/front/screens.h"
#include "game/front/text.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/main_loop.h"
#include "game/loop/startup.h"
#include "game/script/script_seams.h"
#include "game/sim/player.h"

// Runs one menu page per frame, chosen by a number. run_menus turns the mouse into control bits,
// then offers current_menu to four page handlers until one claims it; the pages use the cursor,
// slider and drawing helpers defined here. Input is shared through key_state and
// menu_control_bits, and a press is consumed by clearing it there, so the order of the tests
// decides who gets it. Changing page is only a write to current_menu through set_menu, and the new
// page first runs on the next call of run_menus. Sounds and packets leave through menu_seams,
// where a null entry skips the step.
menu_seams_t menu_seams;
int16_t current_menu = MENU_MAIN;
int16_t menu_row = 0;
int16_t menu_shown_slot = -1;
int16_t remembered_main_row = 0;
int16_t remembered_game_row = 0;
int16_t remembered_list_row = 0;
int8_t menu_cursor_shade = 0;
// An idle direction: not running, with the long first wait. menus_reset and the released case in
// direction_step restore the same state.
menu_repeat_t menu_repeat_up = {0, 0, MENU_FIRST_REPEAT};
menu_repeat_t menu_repeat_down = {0, 0, MENU_FIRST_REPEAT};
int32_t menu_mouse_sum = 0;
uint8_t menu_left_right = 0;
int16_t menu_control_bits = 0;
int32_t menu_mouse_dx = 0;
int32_t menu_mouse_dy = 0;
int32_t menu_mouse_buttons = 0;
uint8_t quit_pending = 0;
int32_t quit_deadline = 0;
slot_header_t shown_slot_header;
uint8_t shown_slot_read = 0;
int32_t video_mode_index = 0;
uint8_t video_mode_pending = 0;
uint8_t key_assigning = 0;
uint8_t key_setup_column = 0;
char password_entry[PASSWORD_CHARS + 1];
char typed_slot_old_name[SAVE_NAME_LEN];
char user_maps[MAX_USER_MAPS][USER_MAP_NAME_SIZE];
int32_t user_map_count = 0;

// 1.0 in 16.16 fixed point, used both as the unscaled tile size and to turn whole coordinates into
// the form draw_screen_tile takes.
static constexpr int32_t ONE = 65536;
static constexpr int32_t MENU_TEXT_FLAGS = 26;
static constexpr int32_t MENU_TEXT_RISE = 12;
static constexpr int32_t TITLE_BAR_Y = 19;
static constexpr int32_t TITLE_Y = 24;
static constexpr int32_t TITLE_BAR_SHADE = 16;
static constexpr int32_t SLOT_FRAME_SHADE = 24;
static constexpr int32_t SLOT_NAME_PALETTE = 2;
// Bytes after the first 127 are neither measured nor drawn.
static constexpr int32_t MAX_MENU_TEXT = 127;

static const uint8_t up_keys[] = {0x48, KEY_UP, 0x63};
static const uint8_t down_keys[] = {0x50, KEY_DOWN, 0x64};
static const uint8_t left_keys[] = {0x4B, KEY_LEFT};
static const uint8_t right_keys[] = {0x4D, KEY_RIGHT};
static const uint8_t select_keys[] = {KEY_SPACE, KEY_ENTER, 0x68};

// Taking the table by reference deduces N from it, so adding a key to a table needs no change
// here.
template <size_t N>
static bool any_down(const uint8_t (&keys)[N])
{
    for (uint8_t k : keys)
    {
        if (key_state[k] != 0)
        {
            return true;
        }
    }
    return false;
}

// Clears the whole group, so two keys of one action held together count as one press.
template <size_t N>
static void release(const uint8_t (&keys)[N])
{
    for (uint8_t k : keys)
    {
        key_state[k] = 0;
    }
}

// Repeats the initial values given at the definitions above, so a new state variable needs a line
// in both places.
void menus_reset()
{
    current_menu = MENU_MAIN;
    menu_row = 0;
    menu_shown_slot = -1;
    remembered_main_row = 0;
    remembered_game_row = 0;
    remembered_list_row = 0;
    menu_cursor_shade = 0;
    menu_repeat_up = {0, 0, MENU_FIRST_REPEAT};
    menu_repeat_down = {0, 0, MENU_FIRST_REPEAT};
    menu_mouse_sum = 0;
    menu_left_right = 0;
    menu_control_bits = 0;
    menu_mouse_dx = 0;
    menu_mouse_dy = 0;
    menu_mouse_buttons = 0;
    quit_pending = 0;
    quit_deadline = 0;
    shown_slot_header = slot_header_t{};
    shown_slot_read = 0;
    video_mode_index = 0;
    video_mode_pending = 0;
    key_assigning = 0;
    key_setup_column = 0;
    std::memset(password_entry, 0, sizeof(password_entry));
    std::memset(typed_slot_old_name, 0, sizeof(typed_slot_old_name));
    std::memset(user_maps, 0, sizeof(user_maps));
    user_map_count = 0;
}

// ---- Transitions ----

void set_menu(int32_t menu)
{
    // The number is kept in 16 bits; the largest menu constant, 25000, fits.
    current_menu = static_cast<int16_t>(menu);
    // A key pressed for the menu left behind is not one for this menu's "any key".
    key_waiting = 0;
    if (menu >= MENU_LOAD_CONFIRM && menu <= MENU_LOAD_FAILED)
    {
        // The confirmation shows the slot of the list row, with the picture already loaded.
        return;
    }
    if (menu == MENU_MAIN)
    {
        menu_row = remembered_main_row;
    }
    else if (menu == MENU_IN_GAME)
    {
        menu_row = remembered_game_row;
    }
    else if (menu == MENU_SKILL)
    {
        menu_row = 1;
    }
    else if (menu >= MENU_LOAD && menu <= 399)
    {
        // Numbers 300 to 399 cover loading, saving and typing a name (360 + slot), so one
        // remembered row serves them all and the cursor stays on its slot between these pages.
        menu_row = remembered_list_row;
    }
    else
    {
        menu_row = 0;
    }
    // The list pages start with no slot counted as loaded; the confirmations returned earlier and
    // keep theirs.
    menu_shown_slot = -1;
}

// The row is written second because set_menu picks a row of its own and would overwrite it.
void set_menu_row(int32_t menu, int32_t row)
{
    set_menu(menu);
    menu_row = static_cast<int16_t>(row);
}

int32_t menu_current()
{
    return current_menu;
}

void open_main_menu()
{
    set_menu_row(MENU_MAIN, 0);
}

bool own_in_game()
{
    return (players[my_player].mode_flags & PLAYER_MODE_GAME) != 0;
}

// The range test comes before the lookup, so a player without a body sprite counts as not alive
// instead of indexing outside sprites.
bool own_alive()
{
    int16_t body = players[my_player].body_sprite;
    return body >= 0 && body < SPRITE_LIMIT && sprites[body].aux > 0;
}

bool alone_not_playback()
{
    return game_settings.player_count < 2 && game_settings.record_state != 2;
}

// Reads net_player_count, while alone_not_playback reads game_settings.player_count and also
// excludes playback, so neither function is simply the opposite of the other.
bool network_game()
{
    return net_player_count > 1;
}

bool chain_head_is_me()
{
    return player_chain_head == my_player;
}

bool new_and_load_refused()
{
    return tics_per_packet == 4 && !chain_head_is_me();
}

void leave_menu()
{
    player_rec& own = players[my_player];
    own.mode_flags = static_cast<uint8_t>(own.mode_flags & ~PLAYER_MODE_MENU);
    if (alone_not_playback())
    {
        tics_enabled = 1;
        // Drops the time spent in the menu. If the last tic ran at 1000 and the clock has reached
        // 1600, it goes back to 1000, leaving no 600 ticks to catch up on. With more players the
        // game did not stop for the menu, so the clock is left alone.
        game_clock = last_tic_time;
    }
}

void back_to_top()
{
    set_menu(own_in_game() ? MENU_IN_GAME : MENU_MAIN);
}

// ---- Sounds, keys ----

void menu_sound(int16_t sound)
{
    if (menu_seams.play_sound != nullptr)
    {
        menu_seams.play_sound(sound);
    }
}

// Only looks: the keys and the bit stay set, so a later menu_cursor in the same frame still sees
// the press.
bool select_down()
{
    return any_down(select_keys) || (menu_control_bits & MENU_BIT_SELECT) != 0;
}

bool left_key()
{
    return any_down(left_keys);
}

bool right_key()
{
    return any_down(right_keys);
}

void clear_left_right()
{
    release(left_keys);
    release(right_keys);
}

bool delete_key()
{
    return key_state[SCAN_DELETE] != 0 || key_state[SCAN_PAD_DELETE] != 0;
}

void clear_delete()
{
    key_state[SCAN_DELETE] = 0;
    key_state[SCAN_PAD_DELETE] = 0;
}

int32_t yes_no_answer()
{
    // Yes is tested first and wins when both answers are down. Each branch clears every input that
    // could have given its answer, so one press cannot also answer the page that follows.
    if (key_state[SCAN_Y] != 0 || any_down(select_keys) || (menu_control_bits & MENU_BIT_SELECT) != 0)
    {
        key_state[SCAN_Y] = 0;
        release(select_keys);
        menu_control_bits = static_cast<int16_t>(menu_control_bits & ~MENU_BIT_SELECT);
        return 1;
    }
    if (key_state[SCAN_N] != 0 || key_state[KEY_ESCAPE] != 0 ||
        (menu_control_bits & MENU_BIT_BACK) != 0)
    {
        key_state[SCAN_N] = 0;
        key_state[KEY_ESCAPE] = 0;
        menu_control_bits = static_cast<int16_t>(menu_control_bits & ~MENU_BIT_BACK);
        return -1;
    }
    return 0;
}

bool any_key()
{
    if (key_waiting == 0 && menu_control_bits == 0)
    {
        return false;
    }
    // Everything is dropped, not just the waiting key, so the press that closes this page does not
    // act on the next one as well.
    key_waiting = 0;
    menu_control_bits = 0;
    keyboard_clear_keys();
    return true;
}

// ---- Drawing ----

static void draw_tile(int32_t x, int32_t y, int32_t scale, int32_t angle, int32_t tile,
                      int32_t shade, int32_t palette, int32_t flags)
{
    // The clip rectangle is the whole frame; its right and bottom edges are inclusive, hence the -
    // 1.
    draw_screen_tile(x * ONE, y * ONE, scale, angle, tile, shade, palette, flags, 0, 0,
                     frame_width - 1, frame_height - 1);
}

// The menu-font tile of character c, -1 for none; measuring takes ':' as ';'.
static int32_t menu_glyph(uint8_t c, bool measuring)
{
    if (c >= 'A' && c <= 'Z')
    {
        return MENU_FONT_LETTERS + c - 'A';
    }
    if (c >= 'a' && c <= 'z')
    {
        // Both cases share the same tiles: 'c' and 'C' give 2940 + 2 = 2942.
        return MENU_FONT_LETTERS + c - 'a';
    }
    if (c >= '0' && c <= '9')
    {
        return MENU_FONT_DIGITS + c - '0';
    }
    switch (c)
    {
    case '!':
        return MENU_FONT_BANG;
    case '\'':
        return MENU_FONT_APOSTROPHE;
    case ',':
        return MENU_FONT_COMMA;
    case '-':
        return MENU_FONT_DASH;
    case '.':
        return MENU_FONT_PERIOD;
    case ':':
        return measuring ? MENU_FONT_SEMICOLON : MENU_FONT_COLON;
    case ';':
        return MENU_FONT_SEMICOLON;
    case '?':
        return MENU_FONT_QUESTION;
    default:
        // Both passes of draw_menu_text turn this into a gap of MENU_FONT_SPACE, so a space and an
        // unsupported character look alike.
        return -1;
    }
}

int32_t draw_menu_text(int32_t x, int32_t y, int32_t shade, int32_t palette, const char* text)
{
    // A null text is treated as empty. Reading the bytes as unsigned keeps codes above 127
    // positive, so they reach menu_glyph's default case.
    const auto* s = reinterpret_cast<const uint8_t*>(text != nullptr ? text : "");
    const size_t n = strnlen(reinterpret_cast<const char*>(s), MAX_MENU_TEXT);
    // An x of exactly 160 is a request to centre, so text cannot be made to start there. Measuring
    // counts each glyph one less than its tile width, while drawing advances by the full width.
    // Ten glyphs 8 wide measure 70, x becomes (310 - 70) / 2 = 120, and drawing ends at 200,
    // evenly about 160.
    if (x == MENU_CENTRE_X)
    {
        int32_t width = 0;
        for (size_t i = 0; i < n; i++)
        {
            int32_t tile = menu_glyph(s[i], true);
            width += tile >= 0 ? tile_width[tile] - 1 : MENU_FONT_SPACE;
        }
        // With nothing to measure, x stays at 160 and is returned unchanged.
        if (width != 0)
        {
            x = (MENU_CENTRE_WIDTH - width) >> 1;
        }
    }
    for (size_t i = 0; i < n; i++)
    {
        int32_t tile = menu_glyph(s[i], false);
        if (tile < 0)
        {
            x += MENU_FONT_SPACE;
            continue;
        }
        draw_tile(x, y - MENU_TEXT_RISE, ONE, 0, tile, shade, palette, MENU_TEXT_FLAGS);
        x += tile_width[tile];
    }
    return x;
}

void draw_menu_title(const char* title)
{
    draw_tile(MENU_CENTRE_X, TITLE_BAR_Y, ONE, 0, MENU_TITLE_BAR_TILE, TITLE_BAR_SHADE, 0,
              TILE_FLAGS_CENTRED);
    draw_menu_text(MENU_CENTRE_X, TITLE_Y, 0, 0, title);
}

void draw_menu_row(int32_t x, int32_t y, const char* text, bool greyed)
{
    draw_menu_text(x, y, 0, greyed ? PALETTE_GREY : 0, text);
}

void draw_option_row(int32_t r, const char* label, const char* value, bool greyed)
{
    // Row 0 is at y 43 and each row adds 16, so row 3 is at 91. A page's menu_cursor call has to
    // use matching spacing for the spinner to line up.
    int32_t y = ROW_Y + ROW_STEP * r;
    draw_menu_row(ROW_X, y, label, greyed);
    if (value != nullptr)
    {
        draw_menu_row(VALUE_X, y, value, greyed);
    }
}

void draw_centred_text(int32_t y, const char* text)
{
    draw_big_text(TEXT_CENTRE_X, y, text, 0, TEXT_FLAGS);
}

void draw_hint(const char* text)
{
    draw_centred_text(HINT_Y, text);
}

const char* on_off(int32_t value)
{
    return value != 0 ? "ON" : "OFF";
}

// ---- Cursor ----

static bool mouse_controller()
{
    return ControllerType == 1 || ControllerType == 7;
}

// One direction of the cursor: true when the row steps this frame.
static bool direction_step(menu_repeat_t& r, bool key, bool every_frame)
{
    // Letting go forgets the repeat, so the next press steps at once and then waits the long delay
    // again.
    if (!key && !every_frame)
    {
        r.running = 0;
        r.delay = MENU_FIRST_REPEAT;
        return false;
    }
    // A control bit or enough mouse movement steps on every frame it is present; the delays apply
    // to keys alone.
    bool step = every_frame;
    if (key)
    {
        if (r.running == 0)
        {
            step = true;
        }
        else if (game_clock - r.last_step > r.delay)
        {
            // The wait must be exceeded, not just reached. A key pressed at clock 1000 steps at
            // once, again at 1051 (more than 50 later), then at 1062 and every 11 ticks, provided
            // the menu runs on each tick.
            step = true;
            r.delay = MENU_NEXT_REPEAT;
        }
    }
    if (step)
    {
        r.running = 1;
        r.last_step = game_clock;
    }
    return step;
}

static void draw_spinner(int32_t x, int32_t y, int32_t frame, int32_t scale)
{
    draw_tile(x, y, scale, 0, MENU_SPINNER_FIRST + frame, menu_cursor_shade, 0,
              TILE_FLAGS_CENTRED);
}

int32_t menu_cursor(int32_t x, int32_t y, int32_t step, int32_t count, int32_t scale)
{
    // An empty list is handled as one row, so the wrapping below stays valid; the caller can then
    // still get row 0 as a choice.
    if (count < 1)
    {
        count = 1;
    }
    int32_t row = menu_row;
    // A row left over from a longer list, or set too high by set_menu_row, falls back to the
    // first.
    if (row < 0 || row >= count)
    {
        row = 0;
    }
    // 1.
    if (mouse_controller())
    {
        // The divisor is held to at least 1, so a setting of zero cannot divide by zero and a
        // negative one cannot reverse the cursor.
        int32_t sensitivity = control_mouse_sens_y();
        menu_mouse_sum += menu_mouse_dy / (sensitivity > 1 ? sensitivity : 1);
    }
    // 2.
    bool up_every_frame = menu_mouse_sum < -MENU_MOUSE_STEP || (menu_control_bits & MENU_BIT_UP) != 0;
    // Movement gathers over frames until it passes 1024 either way. The sum is then zeroed, not
    // reduced, so one large sweep moves a single row.
    if (direction_step(menu_repeat_up, any_down(up_keys), up_every_frame))
    {
        // The frame's movement is used up as well, so a slider handled later in this frame does
        // not react to the sweep that moved the cursor.
        menu_mouse_sum = 0;
        menu_mouse_dx = 0;
        menu_mouse_dy = 0;
        menu_sound(MENU_SOUND_MOVE);
        // Wraps at the top: with 4 rows, up from row 0 gives row 3. Up is applied before down, so
        // both stepping in one frame cancel out.
        row = row == 0 ? count - 1 : row - 1;
    }
    bool down_every_frame = menu_mouse_sum > MENU_MOUSE_STEP || (menu_control_bits & MENU_BIT_DOWN) != 0;
    if (direction_step(menu_repeat_down, any_down(down_keys), down_every_frame))
    {
        menu_mouse_sum = 0;
        menu_mouse_dx = 0;
        menu_mouse_dy = 0;
        menu_sound(MENU_SOUND_MOVE);
        row = row + 1 >= count ? 0 : row + 1;
    }
    // Stored before the draw and the return, so the corrected or moved row is kept even when
    // nothing is chosen.
    menu_row = static_cast<int16_t>(row);
    // 3.
    int32_t cy = y + step * row - 4;
    if (x == MENU_CENTRE_X)
    {
        // The two spinners turn in opposite directions, one picture every 8 ticks. At clock 0 both
        // show frame 0; at clock 8 the left shows 1 and the right 6 - (1 + 6) % 7 = 6.
        draw_spinner(270, cy, MENU_SPINNER_FRAMES - 1 - ((game_clock >> 3) + 6) % MENU_SPINNER_FRAMES,
                     scale);
        draw_spinner(50, cy, (game_clock >> 3) % MENU_SPINNER_FRAMES, scale);
    }
    else
    {
        draw_spinner(x - tile_width[MENU_SPINNER_FIRST] - 4, cy,
                     (game_clock >> 3) % MENU_SPINNER_FRAMES, scale);
    }
    // 4.
    if (any_down(select_keys) || (menu_control_bits & MENU_BIT_SELECT) != 0)
    {
        if (current_menu != MENU_SKILL)
        {
            menu_sound(MENU_SOUND_SELECT);
        }
        // Taken here so that the same press does not also choose a row on the page this choice
        // opens.
        release(select_keys);
        menu_control_bits = static_cast<int16_t>(menu_control_bits & ~MENU_BIT_SELECT);
        return row;
    }
    if (key_state[KEY_ESCAPE] != 0 || (menu_control_bits & MENU_BIT_BACK) != 0)
    {
        // Cleared on the way out so the next page does not inherit left and right as a way to
        // choose.
        menu_left_right = 0;
        key_state[KEY_ESCAPE] = 0;
        menu_control_bits = static_cast<int16_t>(menu_control_bits & ~MENU_BIT_BACK);
        menu_sound(MENU_SOUND_BACK);
        return -1;
    }
    // On rows whose value changes sideways, left or right returns the row just as a select does.
    // The keys are deliberately still down here: the page reads the direction with left_key or
    // right_key, and clear_left_right then ends the press.
    if (menu_left_right != 0 && (left_key() || right_key()))
    {
        return row;
    }
    // Keeps -1 free for back: row 0 gives -2 and row 3 gives -5. A caller gets the highlighted row
    // back as -result - 2.
    return -row - 2;
}

// ---- Slider and slot list ----

void menu_slider(int32_t x, int32_t y, int32_t* value, int32_t step, bool active, int32_t shade,
                 int32_t palette)
{
    // The sign of step selects the kind of bar and its size is the amount moved. A step of -4
    // moves by 4 within 0..64; a step of 4 moves by 4 within 0..63.
    const bool reversed = step < 0;
    const int32_t s = reversed ? -step : step;
    const int32_t top = reversed ? 64 : 63;
    const bool held = (menu_mouse_buttons & 1) != 0;
    // An inactive slider ignores input, but its value is still limited below and written back, so
    // merely drawing it changes a value outside the range.
    if (active)
    {
        // Dragging needs the first button held and more than 256 of sideways movement in this
        // frame; slower movement is not added up as it is for the cursor.
        if (left_key() || (held && menu_mouse_dx < -MENU_SLIDER_MOUSE))
        {
            *value = *value - s < 0 ? 0 : *value - s;
            menu_sound(MENU_SOUND_MOVE);
            release(left_keys);
        }
        if (right_key() || (held && menu_mouse_dx > MENU_SLIDER_MOUSE))
        {
            *value = *value + s > top ? top : *value + s;
            menu_sound(MENU_SOUND_MOVE);
            release(right_keys);
        }
    }
    *value = *value < 0 ? 0 : (*value > top ? top : *value);
    draw_tile(x + 22, y - 5, ONE, 0, MENU_SLIDER_TILE, shade, palette, TILE_FLAGS_CENTRED);
    // A plain bar puts value 0 at x + 1 and 63 at x + 64; a reversed one puts 0 at x + 65 and 64
    // at x + 1.
    int32_t knob = reversed ? x + 65 - *value : x + *value + 1;
    draw_tile(knob, y - 1, ONE, 0, MENU_KNOB_TILE, shade, palette, TILE_FLAGS_CENTRED);
}

void draw_save_slot_list()
{
    for (int32_t i = 0; i < MAX_SAVE_SLOTS; i++)
    {
        draw_tile(251, 56 + 12 * i, ONE, 0, SLOT_BOX_TILE, SLOT_FRAME_SHADE, 0, TILE_FLAGS_CENTRED);
    }
    draw_tile(22, 97, ONE, 0, SLOT_SIDE_TILE, SLOT_FRAME_SHADE, 0, TILE_FLAGS_CENTRED);
    // Angles count 2048 to a full turn, so 1024 is the left side's tile turned half round, and 512
    // and 1536 below are the two quarter turns of the edge tile.
    draw_tile(180, 97, ONE, 1024, SLOT_SIDE_TILE, SLOT_FRAME_SHADE, 0, TILE_FLAGS_CENTRED);
    draw_tile(99, 50, ONE, 512, SLOT_EDGE_TILE, SLOT_FRAME_SHADE, 0, TILE_FLAGS_CENTRED);
    draw_tile(103, 144, ONE, 1536, SLOT_EDGE_TILE, SLOT_FRAME_SHADE, 0, TILE_FLAGS_CENTRED);
    for (int32_t i = 0; i < MAX_SAVE_SLOTS; i++)
    {
        char name[SAVE_NAME_LEN];
        // Copied so that the last byte can be forced to zero without touching the stored name: a
        // name filling its whole field would otherwise have no end for the text routine.
        std::memcpy(name, game_settings.save_names[i], SAVE_NAME_LEN);
        name[SAVE_NAME_LEN - 1] = 0;
        draw_small_text(224, 48 + 12 * i, name, SLOT_NAME_PALETTE, TEXT_FLAGS);
    }
}

// ---- Quit ----

static void send_quit_notice()
{
    const uint8_t packet[1] = {QUIT_NOTICE_PACKET};
    if (menu_seams.send_to_others != nullptr)
    {
        menu_seams.send_to_others(packet, 1);
    }
}

static void check_quit_deadline()
{
    // Strictly greater, so with a wait of 120 the program leaves on the 121st tick after the
    // request.
    if (quit_pending != 0 && game_clock - quit_deadline > 0)
    {
        game_exit("Timed out.");
    }
}

void request_quit()
{
    keyboard_clear_keys();
    if (net_player_count > 1)
    {
        // The notice, the deadline and the leave request are made once; asking again while a quit
        // is pending only checks the deadline, so it cannot be pushed back.
        if (quit_pending == 0)
        {
            send_quit_notice();
            // Outside a game there is no running record to carry the leave request, so the program
            // does not wait.
            if (!own_in_game())
            {
                game_exit(" ");
            }
            quit_pending = 1;
            quit_deadline = game_clock + QUIT_WAIT_TICKS;
            local_requests.leave = 1;
            menu_sound(MENU_SOUND_QUIT);
        }
        check_quit_deadline();
        return;
    }
    game_exit(" ");
}

// ---- The frame ----

// Step 1's controls: the mouse's buttons as menu bits (a press once) and its movement.
static void read_menu_controls()
{
    // Zeroed ahead of the early return, so without a mouse no bit or movement from an earlier
    // frame lingers.
    menu_control_bits = 0;
    menu_mouse_dx = 0;
    menu_mouse_dy = 0;
    if (!mouse_controller() || control_devices.read_mouse == nullptr)
    {
        return;
    }
    int32_t dx = 0, dy = 0, buttons = 0;
    control_devices.read_mouse(&dx, &dy, &buttons);
    // Keeps only buttons that were up at the last reading. With button 1 held for two frames, the
    // first gives 1 & ~0 = 1 and the second 1 & ~1 = 0, so select and back fire once. The up and
    // down bits are taken from the raw state instead and step the cursor for as long as they are
    // held.
    int32_t pressed = buttons & ~menu_mouse_buttons;
    menu_control_bits = static_cast<int16_t>((pressed & (MENU_BIT_SELECT | MENU_BIT_BACK)) |
                                             (buttons & (MENU_BIT_UP | MENU_BIT_DOWN)));
    // Must follow the line that computes pressed, which needs the previous state; menu_slider also
    // reads this to know whether a drag is going on.
    menu_mouse_buttons = buttons;
    menu_mouse_dx = dx;
    menu_mouse_dy = dy;
}

static void recompute_view_window()
{
    update_view_window();
}

void run_menus()
{
    // What a page queued for between frames, when the menus run outside a frame (the demo
    // playback's title); inside the main loop's frame this waits for the loop.
    run_deferred_actions();
    // Placed before the menu test, so a pending quit still runs out after the player has left the
    // menu.
    check_quit_deadline();
    // 1.
    if (input_services.receive_packets != nullptr)
    {
        input_services.receive_packets();
    }
    // 2. The slot picture may be evicted once no menu shows it.
    player_rec& own = players[my_player];
    if ((own.mode_flags & PLAYER_MODE_MENU) == 0)
    {
        // Only the shown value is lowered; a lock with some other value is left as it is.
        if (tile_lock[SLOT_PICTURE_TILE] == SLOT_PICTURE_SHOWN_LOCK)
        {
            tile_lock[SLOT_PICTURE_TILE] = SLOT_PICTURE_IDLE_LOCK;
        }
        return;
    }
    // The mouse is read only here: outside the menu its movement is the game's.
    read_menu_controls();
    // 3.
    own.mode_flags = static_cast<uint8_t>(own.mode_flags & ~PLAYER_MODE_TYPING);
    own.quote_timer = 0;
    // The pulse repeats every 128 ticks: the index climbs in steps of 16 from 0 to 2032 and starts
    // over, swinging the shade about 4.
    menu_cursor_shade = static_cast<int8_t>(4 - (sine_table[((game_clock & 127) * 16) & 2047] >> 11));
    recompute_view_window();
    // Outside a game nothing else draws the frame: the page starts from black.
    if (!own_in_game() && game_settings.record_state != 2 && frame_pixels != nullptr)
    {
        for (int32_t y = 0; y < frame_height; y++)
        {
            // Cleared row by row over the visible width, because rows lie frame_pitch bytes apart,
            // which need not equal frame_width.
            std::memset(frame_pixels + y * frame_pitch, 0, static_cast<size_t>(frame_width));
        }
    }
    // 4.
    int32_t menu = current_menu;
    // The handlers are tried in order and the first to return true ends the search. The number was
    // copied beforehand, so a page that calls set_menu does not make the new page run in this same
    // frame.
    if (!run_core_page(menu) && !run_option_page(menu) && !run_save_page(menu) &&
        !run_network_page(menu))
    {
        // A number no page has (a script's or a stale one) falls back to the top.
        back_to_top();
    }
    // After the page: leaving the menu puts the view and the third-person camera back.
    if ((own.mode_flags & PLAYER_MODE_MENU) == 0)
    {
        recompute_view_window();
        camera_distance = CAMERA_DISTANCE_FULL;
        // Stamped after the page has run, because leave_menu may have just set game_clock back.
        camera_distance_time = game_clock;
    }
}

// ---- Start-up ----

static void play_unplaced(int16_t sound)
{
    sound_play(sound);
}

// Only two entries of menu_seams are filled here. The saving, packet and demo entries keep what
// they hold, and until one is installed its step is left out, as in send_quit_notice.
void install_menus()
{
    overlay_services.set_menu = set_menu;
    overlay_services.current_menu = menu_current;
    overlay_services.run_menus = run_menus;
    overlay_services.draw_menu_text = draw_menu_text;
    loop_services.open_main_menu = open_main_menu;
    script_seams.set_menu = set_menu;
    menu_seams.play_sound = play_unplaced;
    menu_seams.show_bonus_screen = show_bonus_screen;
}
