// The chat prompt: the own player types a line (the text entry of the local keys), chooses
// who gets it when three or more play, and the line goes out as a text packet. Owns the
// chat text and the chosen recipient.
#pragma once

#include <cstdint>

constexpr int32_t CHAT_TEXT_CHARS = 30;
constexpr uint8_t CHAT_MODE_CHOOSING = 0x40;  // in the own game state: the text is done
constexpr int32_t CHAT_NOT_CHOSEN = -1;

extern char chat_text[CHAT_TEXT_CHARS + 1];
// CHAT_NOT_CHOSEN until chosen; player_count or more: everybody.
extern int32_t chat_recipient;

// Once per frame while the own game state has the typing flag (the frame overlays).
void chat_send();

// The prompt for the demo playback, which keeps the typing state itself: runs chat_send as
// if the own game state had the typing flag; true once the typing has ended.
bool chat_send_in_playback();

// Empties the text and forgets the recipient (SendMessage starts the typing).
void chat_start();

// Start-up state (tests).
void chat_reset();
