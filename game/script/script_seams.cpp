// The keywords' calls into other modules.
#include "game/script/script_seams.h"

script_seams_t script_seams{};

void script_seams_reset()
{
    script_seams = script_seams_t{};
}
