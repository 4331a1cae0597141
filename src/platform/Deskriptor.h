// Owners of a file descriptor and of an open folder listing: closed when the owner goes,
// so no early return or exception leaks one.
#pragma once

#include <dirent.h>
#include <cerrno>
#include <unistd.h>

#include <utility>

namespace gem {

class Deskriptor {
  public:
    Deskriptor() = default;
    explicit Deskriptor(int fd) : FFd(fd) {}
    ~Deskriptor() { Schliessen(); }
    Deskriptor(Deskriptor&& d) noexcept : FFd(std::exchange(d.FFd, -1)) {}
    Deskriptor& operator=(Deskriptor&& d) noexcept {
        if (this != &d) {
            Schliessen();
            FFd = std::exchange(d.FFd, -1);
        }
        return *this;
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;

    int Fd() const { return FFd; }
    bool Offen() const { return FFd >= 0; }
    // Closes now and reports close's errno (0 when fine): a write may fail only there.
    int Schliessen() {
        if (FFd < 0) return 0;
        const int fd = std::exchange(FFd, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

  private:
    int FFd = -1;
};

class Ordnerliste {
  public:
    explicit Ordnerliste(DIR* d) : FD(d) {}
    ~Ordnerliste() {
        if (FD != nullptr) ::closedir(FD);
    }
    Ordnerliste(const Ordnerliste&) = delete;
    Ordnerliste& operator=(const Ordnerliste&) = delete;
    DIR* Get() const { return FD; }

  private:
    DIR* FD;
};

}  // namespace gem
