// A short text member that says what made the archive.
#include "tools/datakit/kit.h"

void make_kit_info(kit_t& kit)
{
    kit_add_text(kit, "KITINFO.TXT",
                 "Sample data set for brax3d, made by its own data kit.\n"
                 "Every tile, map, sound and script in it is generated or written for this project.\n");
}
