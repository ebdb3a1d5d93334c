// Console key input in place of the original platform's single-key console reads.
#pragma once

// Reads one key without echo and without waiting for Enter: raw terminal mode when standard
// input is a terminal, plain bytes when it is a pipe or a file. Flushes standard output
// first. Returns the key's byte, or -1 at the end of input.
int console_read_key();
