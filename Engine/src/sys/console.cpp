// Terminal layer: one key at a time, no echo.
#include "Engine/src/sys/console.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

// Blocks for one byte from standard input; a terminal is switched to unbuffered, unechoed mode for
// that single read and restored before returning.
int console_read_key()
{
    std::fflush(stdout);
    // Unsigned, so byte 0xFF comes back as 255 and stays distinct from -1.
    unsigned char c = 0;
    if (isatty(STDIN_FILENO))
    {
        termios old_mode;
        if (tcgetattr(STDIN_FILENO, &old_mode) == 0)
        {
            termios raw = old_mode;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            ssize_t n = read(STDIN_FILENO, &c, 1);
            tcsetattr(STDIN_FILENO, TCSANOW, &old_mode);
            return n == 1 ? c : -1;
        }
    }
    ssize_t n = read(STDIN_FILENO, &c, 1);
    return n == 1 ? c : -1;
}
