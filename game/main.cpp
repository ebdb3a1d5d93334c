// The brax3d executable: everything happens in program_entry.
#include "game/loop/startup.h"

int main(int argc, char** argv)
{
    program_entry(argc, argv);
}
