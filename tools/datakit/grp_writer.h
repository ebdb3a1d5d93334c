// Writer of .grp archives, and of deliberately damaged ones for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/kit.h"

// The archive bytes for these members in this order.
std::vector<uint8_t> grp_build(const std::vector<kit_member_t>& members);

// Appends four bytes so that the CRC-32 of the whole archive becomes target.
void grp_force_crc(std::vector<uint8_t>& bytes, uint32_t target);

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
bool read_file(const std::string& path, std::vector<uint8_t>& bytes);
