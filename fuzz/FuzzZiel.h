// A fuzz target in libFuzzer's form, and the words its mutations like to insert. With clang
// the targets link against libFuzzer as they are; gcc has none, so FuzzTreiber.cpp drives
// them over a corpus and deterministic mutations of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse);

// Pieces of the format (tags, field marks, extreme numbers) that random bytes would take
// long to find.
std::vector<std::string> FuzzWoerter();
