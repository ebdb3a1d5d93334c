// The setup file brax3d.cfg: located and read once at start-up into the game's settings and
// the bindings, kept loaded, updated and saved at shut-down; the save-slot names.
// Owns the setup path, the loaded tree's handle and the setup values no other record holds.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SETUP_PATH_SIZE = 128;
constexpr int SAVE_SLOT_NAME_LEN = 19;
constexpr int PASSWORD_DIGEST_LEN = 25;  // "#", 8 hex digits of salt, 16 of digest
constexpr int32_t DEFAULT_MOUSE_SENSITIVITY = 16;
constexpr int32_t BAD_MOUSE_SENSITIVITY = 15;

extern char setup_file_name[SETUP_PATH_SIZE];
extern int32_t scripthandle;     // the loaded setup tree, -1 when none
extern uint8_t setup_read_done;  // CONFIG_WriteSetup does nothing before a read

extern char my_name[32];  // own player name: PlayerName or -name

extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t FXDevice;     // 1 = no sound effects
extern int32_t MusicDevice;  // 1 = no music
extern int32_t FXVolume;
extern int32_t MusicVolume;
extern int32_t SoundToggle;
extern int32_t MusicToggle;
extern int32_t VoiceToggle;
extern int32_t AmbienceToggle;
extern int32_t OpponentSoundToggle;
extern int32_t MidiPort;
extern int32_t ReverseStereo;
extern int32_t NumVoices;
extern int32_t NumChannels;
extern int32_t NumBits;
extern int32_t MixRate;
extern int32_t MouseAiming;      // mouse aiming held (0) or toggled (1)
extern int32_t GameMouseAiming;  // the own player's aim mode as stored in the file
extern int32_t JoystickPort;
extern int32_t EnableRudder;

// Chooses and prints the setup path, then waits 750 ms of processor time.
void setup_locate_file();

// Sets every default, reads the file and binds keys, mouse and joystick.
void CONFIG_ReadSetup();

// Puts the current values into the tree, saves it and frees it; nothing before a read.
void CONFIG_WriteSetup();

// Turns sound or music off for this run when /ns or /nm was given (start-up step 14);
// the setup file keeps the user's own values.
void setup_apply_run_options();

// Fills the save-slot names from the headers of game0.sav .. game9.sav.
void read_save_slot_names();

// The stored form of a lock-out password: "#", salt and digest in hex ("" for no password).
void lockout_digest(const char* plain, uint32_t salt, char* out, size_t size);
// True when text has the stored form (as opposed to a plain password of an older file).
bool lockout_is_digest(const char* text);
// True when plain is the password whose stored form is in lockout_password.
bool lockout_password_matches(const char* plain);
// Stores plain's stored form (with a new salt) as the lock-out password; "" clears it.
void lockout_set_password(const char* plain);

// Start-up state of this module (tests); frees a loaded tree.
void config_reset();
