// The weapons', damage, debris, inventory and health routines in the seams of the modules
// that call them.
#pragma once

// Installs them (start-up).
void install_weapon_routines();
