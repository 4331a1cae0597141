#include "platform/Programmdaten.h"

#include <filesystem>
#include <system_error>

namespace gem {

std::string ProgrammdatenSuchen(const std::string& programmOrdner, const std::string& eintrag) {
    namespace fs = std::filesystem;
    const fs::path ordner(programmOrdner);
    // The build tree first: a checkout run from build/bin must show its own, newer files even
    // when a package is installed as well.
    for (const fs::path& kandidat : {ordner, ordner / ".." / "share" / "gemeinhort"}) {
        std::error_code ec;
        if (!fs::exists(kandidat / eintrag, ec)) continue;
        std::string text = kandidat.lexically_normal().string();
        if (text.empty() || text.back() != '/') text += '/';
        return text;
    }
    return {};
}

std::string LaufenderProgrammOrdner() {
    std::error_code ec;
    const auto pfad = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : pfad.parent_path().string();
}

}  // namespace gem
