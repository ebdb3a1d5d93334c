// What the engine needs of the program above it, installed by the program at start-up: the
// service run from the engine's long loops and the orderly exit. Owns the installed hooks.
#pragma once

// The service called from the engine's long loops (drawing, loading, the page flip) so that
// the program's per-tic work goes on during long frames and loads; none until installed.
void set_timer_service_hook(void (*hook)());
void run_timer_service();

// The program's orderly exit, taken when the user closes the window. Without one installed
// (or when it returns) SDL is shut down and the run ends with code 0.
void set_orderly_exit_hook(void (*hook)(const char* message));
[[noreturn]] void orderly_exit(const char* message);

// No hooks installed (start-up state, tests).
void hooks_reset();
