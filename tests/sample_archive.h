// Base archives for the tests that run the whole program: the kit's sample data set, so that
// start-up gets past the script, tables and art, with a chosen CRC-32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/kit.h"

// The sample data set's members, made once per test process.
const std::vector<kit_member_t>& sample_members();

// Writes the sample set with extra members added or replacing those of the same name (any
// case) to path, its CRC-32 forced to crc (0 leaves it as it comes); returns its size.
size_t write_sample_archive(const std::string& path, const std::vector<kit_member_t>& extra = {},
                            uint32_t crc = 0xBBC9CE44u);
