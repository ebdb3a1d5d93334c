// Game settings record and multiplayer globals with their start-up values.
#include "game/loop/settings.h"

#include <cstring>

#include "Engine/src/strutil.h"

// Defines the storage for the shared settings and gives it one set of start-up values, applied by
// settings_reset, which a static object's constructor runs before main and which can be called
// again later.
game_settings_t game_settings;

int16_t net_player_count = 1;
int16_t my_player = 0;
int16_t player_chain_head = 0;
int16_t player_chain_next[MAX_PLAYERS];
int16_t view_player = 0;
uint8_t start_player_count = 0;

uint8_t net_mode = 255;
char con_file_name[128] = "GAME.CON";
char user_map_name[128];
int32_t TickRate = 120;
int32_t TicksPerFrame = 26;
int32_t FullScreen = 0;
uint8_t tics_per_packet = 1;
char demo_file_name[128];
uint8_t stun_mode = 0;
uint8_t autoaim_off = 0;

void settings_reset()
{
    std::memset(&game_settings, 0, sizeof(game_settings));
    // These three must follow the memset: zero is a valid sprite or level number, so -1 marks
    // none.
    game_settings.camera_sprite = -1;
    game_settings.level_in_play = -1;
    game_settings.player_count = 1;
    net_player_count = 1;
    my_player = 0;
    player_chain_head = 0;
    // With the head at 0, the chain holds player 0 alone; start_network relinks it, three players
    // giving 0, 1, 2, -1.
    for (int16_t& next : player_chain_next)
    {
        next = -1;
    }
    view_player = 0;
    start_player_count = 0;
    net_mode = 255;
    str_copy(con_file_name, sizeof(con_file_name), "GAME.CON");
    user_map_name[0] = 0;
    TickRate = 120;
    TicksPerFrame = 26;
    FullScreen = 0;
    tics_per_packet = 1;
    demo_file_name[0] = 0;
    stun_mode = 0;
    autoaim_off = 0;
}

namespace
{
// Static start-up state matches settings_reset.
struct settings_init_t
{
    // Needed because the initialisers above leave player_chain_next and game_settings all zero.
    settings_init_t()
    {
        settings_reset();
    }
} settings_init;
}
