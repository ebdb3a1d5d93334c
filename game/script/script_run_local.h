// Inside the script interpreter: the checks every keyword shares and the keyword handlers,
// which live in script_run.cpp (code flow and the actor's own state), script_player.cpp
// (the player record) and script_world.cpp (the world, sounds and spawning).
#pragma once

#include <cstdint>

#include "Engine/src/world.h"
#include "game/sim/player.h"

// Handlers get the keyword's parameters in code order. Conditions answer their test.
using script_command_fn = void (*)(const int32_t* p);
using script_condition_fn = bool (*)(const int32_t* p);

// Stops the code for this tic (kill_flag 2) with one message naming the fault; nothing when
// the code is already stopping.
void script_bad_word(const char* what);

bool script_valid_sprite(int32_t sprite);
bool script_valid_sector(int32_t sector);
bool script_valid_player(int32_t player);
// A picture the tile tables and actor entries can be indexed by; a bad word otherwise.
bool script_check_picture(int32_t picture);
// A sound number of the sound table; a bad word otherwise.
bool script_check_sound(int32_t sound);

// The record of cur_player (checked before any code runs).
player_rec& script_player();
// The current player's sprite, or -1 when the record names no valid sprite.
int16_t script_player_sprite();

// Through the sound seams: sound n at the sprite; whether sound n has a playing instance.
void script_play_sound(int32_t sound, int16_t sprite);
bool script_sound_playing(int32_t sound);

// Keyword handlers, by keyword (kw_ then the keyword; the braces and comments have none).
void kw_addammo(const int32_t* p);
void kw_addweapon(const int32_t* p);
void kw_addinventory(const int32_t* p);
void kw_addphealth(const int32_t* p);
void kw_resetplayer(const int32_t* p);
void kw_palfrom(const int32_t* p);
void kw_pstomp(const int32_t* p);
void kw_pkick(const int32_t* p);
void kw_tip(const int32_t* p);
void kw_wackplayer(const int32_t* p);
void kw_addkills(const int32_t* p);
void kw_endofgame(const int32_t* p);
void kw_quote(const int32_t* p);
void kw_tossweapon(const int32_t* p);
void kw_getlastpal(const int32_t* p);
void kw_globalsound(const int32_t* p);
bool kw_ifp(const int32_t* p);
bool kw_ifpinventory(const int32_t* p);
bool kw_ifphealthl(const int32_t* p);
bool kw_ifhitspace(const int32_t* p);
bool kw_ifgotweaponce(const int32_t* p);
bool kw_ifangdiffl(const int32_t* p);
bool kw_ifmultiplayer(const int32_t* p);

void kw_fall(const int32_t* p);
void kw_debris(const int32_t* p);
void kw_operate(const int32_t* p);
void kw_spawn(const int32_t* p);
void kw_shoot(const int32_t* p);
void kw_sound(const int32_t* p);
void kw_soundonce(const int32_t* p);
void kw_stopsound(const int32_t* p);
void kw_mikesnd(const int32_t* p);
void kw_hitradius(const int32_t* p);
void kw_guts(const int32_t* p);
void kw_money(const int32_t* p);
void kw_mail(const int32_t* p);
void kw_paper(const int32_t* p);
void kw_lotsofglass(const int32_t* p);
void kw_respawnhitag(const int32_t* p);
void kw_sizeto(const int32_t* p);
bool kw_ifcansee(const int32_t* p);
bool kw_ifcanseetarget(const int32_t* p);
bool kw_ifcanshoottarget(const int32_t* p);
bool kw_ifawayfromwall(const int32_t* p);
bool kw_ifonwater(const int32_t* p);
bool kw_ifinwater(const int32_t* p);
bool kw_ifoutside(const int32_t* p);
bool kw_ifinspace(const int32_t* p);
bool kw_ifinouterspace(const int32_t* p);
bool kw_ifbulletnear(const int32_t* p);
bool kw_ifnotmoving(const int32_t* p);
bool kw_ifsquished(const int32_t* p);
bool kw_ifhitweapon(const int32_t* p);
bool kw_ifrespawn(const int32_t* p);
bool kw_ifnosounds(const int32_t* p);
