// Process-level platform calls: shutting SDL down before an exit.
#pragma once

// Shuts every SDL subsystem down; harmless when SDL was never started.
void sys_quit_sdl();
