// The books in a folder as a backup takes them: every plain file at its top with its bytes,
// the lock and the batch files aside (they say nothing about the books). Only tests include
// this.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/Dateisystem.h"

namespace gem::test {

using Buecher = std::map<std::string, std::string>;

inline Buecher Buecherstand(const std::string& ordner) {
    Buecher stand;
    for (const auto& e : std::filesystem::directory_iterator(ordner)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == ".gemeinhort.lock" || PasstZuMuster(name, "*.BAT"))
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        stand[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return stand;
}

}  // namespace gem::test
