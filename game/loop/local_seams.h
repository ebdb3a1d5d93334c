// What the console, the cheats, the local keys and the chat prompt ask of the network and
// save modules: the packets they send to the other players, the level start every machine
// makes together, the save picture and the last slot saved. A null entry is left out (the
// module is not there, or this is no network game). Owns the seams.
#pragma once

#include <cstdint>

struct local_seams_t
{
    // Hands a game packet to every other player in the chain.
    void (*send_to_others)(const uint8_t* bytes, int32_t length);
    // A level-start packet (type 5, 11 bytes) from the chain head: sent to every other player
    // and acted on here at the same safe point of the loop as its receivers do; false when
    // the level is refused.
    bool (*start_level_everywhere)(const uint8_t* packet, int32_t length);
    // The chat's packet "<own name>: <text>" to player recipient, or to every other player
    // (and shown here) for -1.
    void (*chat_send_text)(int32_t recipient, const char* text);
    // Tics before remote sounds may play again (counted down by the game tic); null: none.
    int32_t* remote_sound_lockout;
    // The own view drawn once into the save picture and its snapshot written to brax3d.tmp.
    void (*take_save_picture)();
    // The slot last saved or loaded, -1 for none.
    int32_t (*last_save_slot)();
};

extern local_seams_t local_seams;

// Sends the packet through send_to_others when it is there.
void send_to_other_players(const uint8_t* bytes, int32_t length);

// Every seam null (start-up state, tests).
void local_seams_reset();
