// The chat prompt in two stages: the text, then (three or more players) the recipient.
#include "game/loop/chat.h"

#include <cstring>

#include "Engine/src/keyboard.h"
#include "Engine/src/strutil.h"
#include "game/front/overlays.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/front/text_entry.h"
#include "game/loop/local_seams.h"
#include "game/loop/packets.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"

// While the typing flag is set, chat_send runs once per frame and does one stage's work per call.
// The first stage edits chat_text until the line is finished, then sets CHAT_MODE_CHOOSING in the
// player's mode flags; the second picks a recipient if needed, sends, and clears both flags
// through end_typing. The stage lives in those flags and the choice in chat_recipient, so nothing
// here waits for a key. chat_start has to clear the old text and choice before a new line is
// typed.
constexpr int32_t CHAT_X = 160;
constexpr int32_t CHAT_ROW_BAR = 155;
constexpr int32_t CHAT_ROW_FULL = 192;
constexpr int32_t MENU_TITLE_Y = 50;
constexpr int32_t MENU_FIRST_Y = 58;
constexpr int32_t MENU_STEP = 7;
constexpr int32_t FEWEST_TO_CHOOSE = 3;
constexpr uint8_t CHAT_PAD_ENTER = 0x68;

char chat_text[CHAT_TEXT_CHARS + 1];
int32_t chat_recipient = CHAT_NOT_CHOSEN;

void chat_reset()
{
    std::memset(chat_text, 0, sizeof(chat_text));
    chat_recipient = CHAT_NOT_CHOSEN;
}

void chat_start()
{
    chat_text[0] = 0;
    chat_recipient = CHAT_NOT_CHOSEN;
}

static void end_typing()
{
    player_rec& me = players[my_player];
    // Both bits go together: a CHOOSING bit left behind would make the next prompt skip the typing
    // and send at once.
    me.mode_flags = static_cast<uint8_t>(me.mode_flags & ~(PLAYER_MODE_TYPING | CHAT_MODE_CHOOSING));
}

static void menu_text(int32_t y, const char* text)
{
    if (overlay_services.draw_menu_text != nullptr)
    {
        overlay_services.draw_menu_text(CHAT_X, y, 0, 0, text);
    }
}

// Step 2: the list of players and the key that chooses one.
static void choose_recipient()
{
    menu_text(MENU_TITLE_Y, "SEND MESSAGE TO...");
    int32_t y = MENU_FIRST_Y;
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    char line[64];
    for (int32_t k = 0; k < count; k++, y += MENU_STEP)
    {
        if (chain[k] == my_player)
        {
            menu_text(y, "A/ENTER - ALL");
        }
        else
        {
            // Players are shown counting from 1, matching the digit that picks them: player index
            // 2 is listed as 3, and key '3' gives 2 again.
            str_format(line, sizeof(line), "      %d - %s", chain[k] + 1,
                       game_settings.player_names[chain[k]]);
            menu_text(y, line);
        }
    }
    menu_text(y, "    ESC - Abort");
    menu_text(y + MENU_STEP, chat_text);
    if (key_waiting == 0)
    {
        return;
    }
    key_waiting = 0;
    uint8_t k = last_scan;
    bool shifted = key_state[KEY_LSHIFT] != 0 || key_state[KEY_RSHIFT] != 0;
    uint8_t c = keyboard_char(k, shifted);
    if (k == KEY_ENTER || k == CHAT_PAD_ENTER || c == 'A' || c == 'a')
    {
        // player_count is one past the last player index, which chat_send reads as everybody.
        chat_recipient = game_settings.player_count;
    }
    else if (c == 255)
    {
        return;  // a key without a character (Shift) chooses nothing
    }
    else if (c >= '1')
    {
        // Letters land here as well: 'b' gives 49, which is not below player_count and so means
        // everybody.
        chat_recipient = c - '1';
    }
    else
    {
        // Any character below '1' aborts. The Escape state is cleared so that the same press is
        // not taken again by code that reads key_state afterwards.
        key_state[KEY_ESCAPE] = 0;
        end_typing();
    }
}

static void send_line(bool everybody)
{
    // Everybody is passed to the service as CHAT_NOT_CHOSEN, whatever number the choice produced.
    int32_t to = everybody ? CHAT_NOT_CHOSEN : chat_recipient;
    if (local_seams.chat_send_text != nullptr)
    {
        // It shows the own line and moves the message area down itself.
        local_seams.chat_send_text(to, chat_text);
    }
    else if (everybody)
    {
        // No network to carry it: the line is only shown here.
        char line[MAX_CHAT_CHARS + 1];
        str_format(line, sizeof(line), "%s: %s", game_settings.player_names[my_player], chat_text);
        add_message_line(line);
        message_y = static_cast<int16_t>(message_y + MESSAGE_STEP);
    }
}

bool chat_send_in_playback()
{
    if (my_player < 0 || my_player >= MAX_PLAYERS)
    {
        return true;
    }
    player_rec& me = players[my_player];
    // The flag is set only for the length of this call, since chat_send reports the end of typing
    // by clearing it. CHAT_MODE_CHOOSING is left alone between calls and carries the stage.
    me.mode_flags = static_cast<uint8_t>(me.mode_flags | PLAYER_MODE_TYPING);
    chat_send();
    bool ended = (me.mode_flags & PLAYER_MODE_TYPING) == 0;
    me.mode_flags = static_cast<uint8_t>(me.mode_flags & ~PLAYER_MODE_TYPING);
    return ended;
}

void chat_send()
{
    if (my_player < 0 || my_player >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& me = players[my_player];
    if ((me.mode_flags & CHAT_MODE_CHOOSING) == 0)
    {
        int32_t row = game_settings.screen_size > 0 ? CHAT_ROW_BAR : CHAT_ROW_FULL;
        int32_t done = edit_text_line(CHAT_X, row, chat_text, CHAT_TEXT_CHARS, 0);
        if (done == 1)
        {
            // The line is not sent in this call; the next frame enters the second stage with the
            // key that ended the typing already used.
            me.mode_flags = static_cast<uint8_t>(me.mode_flags | CHAT_MODE_CHOOSING);
        }
        else if (done == -1)
        {
            end_typing();
        }
        else
        {
            status_bar_redraw = 1;
        }
        return;
    }
    // With fewer than three players there is nobody to choose between, so the line goes to
    // everybody without a menu.
    bool choose = game_settings.player_count >= FEWEST_TO_CHOOSE && tics_per_packet != 4;
    if (choose && chat_recipient == CHAT_NOT_CHOSEN)
    {
        choose_recipient();
        if (chat_recipient == CHAT_NOT_CHOSEN)
        {
            return;
        }
    }
    send_line(!choose || chat_recipient >= game_settings.player_count);
    // The choice is forgotten after sending, otherwise the next line would go to the same player
    // without asking.
    chat_recipient = CHAT_NOT_CHOSEN;
    end_typing();
}
