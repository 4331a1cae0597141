// A fresh, empty temporary directory for one test; removed with everything in it when the
// object goes out of scope, so no test leaves anything behind or sees another test's files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace gem::test {

class TempVerzeichnis {
  public:
    TempVerzeichnis() {
        std::error_code ec;
        std::filesystem::path basis = std::filesystem::temp_directory_path(ec);
        if (ec) basis = "/tmp";
        std::string muster = (basis / "gemeinhort-test-XXXXXX").string();
        if (::mkdtemp(muster.data()) == nullptr)
            throw std::runtime_error("Temporäres Verzeichnis konnte nicht angelegt werden.");
        FPfad = muster;
    }
    ~TempVerzeichnis() {
        std::error_code ec;
        // Tests make files read-only; give the write bits back so removal works for any user.
        for (auto it = std::filesystem::recursive_directory_iterator(FPfad, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(FPfad, ec);
    }
    TempVerzeichnis(const TempVerzeichnis&) = delete;
    TempVerzeichnis& operator=(const TempVerzeichnis&) = delete;

    const std::string& Pfad() const { return FPfad; }
    // Full path of a name inside the directory.
    std::string operator/(const std::string& name) const { return FPfad + "/" + name; }

  private:
    std::string FPfad;
};

}  // namespace gem::test
