// The sample data kit: content makers add named members to a kit, which is written to a
// folder and packed into a .grp archive. One source file per kind of content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct kit_member_t
{
    std::string name;  // archive member name, at most 12 characters
    std::vector<uint8_t> bytes;
};

struct kit_t
{
    std::vector<kit_member_t> members;
    std::vector<kit_member_t> loose;  // files the program reads from its folder, not an archive
};

// Adds or replaces a member of that name.
void kit_add(kit_t& kit, const std::string& name, std::vector<uint8_t> bytes);
void kit_add_text(kit_t& kit, const std::string& name, const std::string& text);
// The text with every line break as CR-LF, as the script files are stored.
std::string kit_crlf(const char* text);
// Adds or replaces a loose file of that name.
void kit_add_loose(kit_t& kit, const std::string& name, std::vector<uint8_t> bytes);

// Runs every content maker of the sample data set.
void kit_build_sample(kit_t& kit);

// Content makers, one per kind (kit_*.cpp).
void make_kit_info(kit_t& kit);
void make_kit_art(kit_t& kit);
void make_kit_hud_art(kit_t& kit);
// The menus' pictures (after make_kit_hud_art, whose tiles in its range it carries along).
void make_kit_menu_art(kit_t& kit);
void make_kit_map(kit_t& kit);
void make_kit_tables(kit_t& kit);
void make_kit_palette(kit_t& kit);
void make_kit_render_maps(kit_t& kit);

// Whole member images, for tests that need the bytes without a kit.
std::vector<uint8_t> make_tables_dat();
std::vector<uint8_t> make_palette_dat();
void make_kit_script(kit_t& kit);
void make_kit_masked_maps(kit_t& kit);
void make_kit_levels(kit_t& kit);
void make_kit_sample_level(kit_t& kit);
void make_kit_anm(kit_t& kit);
void make_kit_rts(kit_t& kit);
// The sample script's sounds, by their file names: tones, noise bursts and chirps in several
// VOC block kinds and WAV layouts (a file's kind is told by its first byte, not its name).
void make_kit_sounds(kit_t& kit);
// A song for every name the script's `music` lines give (after make_kit_script).
void make_kit_music(kit_t& kit);
// The status-list test map (kit_actor_map.cpp).
void make_kit_actor_map(kit_t& kit);
// The effector test map, one cell per effector kind (kit_effector_map.cpp).
void make_kit_effector_map(kit_t& kit);
