// Hands the sector logic's routines to the modules that call them through their seams: the
// game tic (special-action input, sector checks and use key, height animations, animated
// walls), the script interpreter (operate, respawnhitag), the player tic (wall contact,
// sector triggers and the tag predicates), the game view (the view screens' camera) and level
// entry (the animation list cleared, the warp elevators aligned); and gives the sector logic
// the sounds, music, spawning, picture classes and view-screen rendering it calls. No state.
#pragma once

// Installs every routine above (start-up; tests that run the whole tic).
void install_sector_logic();
