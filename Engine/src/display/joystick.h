// The one joystick the controls read, chosen by name through QUELM_SDLJOYSTICK.
// Owns the open stick; every read answers the no-stick value while none is open.
#pragma once

#include <cstdint>

// Detects the sticks, prints what it finds and opens the chosen one (stick 0 unless a name
// matches); closes a stick already open first. Problems leave the program without a stick.
void joystick_open();

// Closes the stick and SDL's joystick subsystem; nothing without a stick.
void joystick_close();

// Updates the stick's state: 1, or 0 without a stick.
int32_t joystick_poll();

// Axis n's position, 0 without a stick.
int32_t joystick_axis(int32_t n);

// 1 while button n is pressed, 0 otherwise or without a stick.
int32_t joystick_button(int32_t n);

// Hat n's position bits (low 8 bits), -1 without a stick.
int32_t joystick_hat(int32_t n);


// Start-up state of this module (tests); closes a stick that is open.
void joystick_reset();
