// gem-bench-autobuchung: replays generated scripts and reports wall time, months and
// bookings per second, bytes written and peak memory. Each configuration runs in a process
// of its own, so the peak memory is that configuration's alone.
//
// Then, for comparison, a month-end writer in a process of its own: it writes exactly the
// files and journal lines the replay's commits wrote, from memory and without any booking
// logic, once plainly (each file opened, emptied and written, as a program that keeps the
// month's documents in memory would do at the close) and once with the replay's own way to
// make each month durable (temporary files, one flush, commit record, renames, folder
// flushed). The replay's time over these is what its booking logic costs.
//
//   gem-bench-autobuchung                  both standard runs (P=200 M=120, P=1000 M=12)
//   gem-bench-autobuchung P M [Q]          one run with P partners, M months, invoice share Q
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../tests/common/AufzeichnenderStarter.h"
#include "../tests/common/TempVerzeichnis.h"
#include "AutGenerator.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"
#include "platform/Weiterleitung.h"

namespace {

using gem::Dateisystem;

// What one commit wrote: whole files and journal lines.
struct Schreibgruppe {
    std::vector<std::pair<std::string, std::string>> Dateien;
    std::vector<std::pair<std::string, std::string>> Journale;
};

// Passes everything on and counts the bytes that reach the disk, the measure against which
// the time per month must be judged.
class ZaehlendesDateisystem : public gem::Weiterleitung {
  public:
    explicit ZaehlendesDateisystem(Dateisystem& innen) : Weiterleitung(innen), FInnen(innen) {}
    long long Geschrieben = 0;
    long long Gelesen = 0;
    long long Ersetzungen = 0;
    // When set, every commit's files and journal lines are kept here.
    std::vector<Schreibgruppe>* Aufnahme = nullptr;

    std::optional<std::string> Lesen(const std::string& n) const override {
        auto inhalt = FInnen.Lesen(n);
        if (inhalt) const_cast<ZaehlendesDateisystem*>(this)->Gelesen += inhalt->size();
        return inhalt;
    }
    void Ersetzen(const std::string& n, std::string_view b) override {
        FInnen.Ersetzen(n, b);
        Geschrieben += static_cast<long long>(b.size());
        ++Ersetzungen;
    }
    std::unique_ptr<gem::AnhangDatei> Anhaengen(const std::string& n) override {
        class Zaehler : public gem::AnhangDatei {
          public:
            Zaehler(std::unique_ptr<gem::AnhangDatei> d, long long& z)
                : FDatei(std::move(d)), FZahl(z) {}
            void Schreiben(std::string_view b) override {
                FDatei->Schreiben(b);
                FZahl += static_cast<long long>(b.size());
            }

          private:
            std::unique_ptr<gem::AnhangDatei> FDatei;
            long long& FZahl;
        };
        return std::make_unique<Zaehler>(FInnen.Anhaengen(n), Geschrieben);
    }
    std::string TempAnlegen(const std::string& z, std::string_view b, bool s) override {
        Geschrieben += static_cast<long long>(b.size());
        ++Ersetzungen;
        if (Aufnahme) {
            if (Aufnahme->empty() || FGruppeZu) Aufnahme->emplace_back();
            FGruppeZu = false;
            Aufnahme->back().Dateien.emplace_back(z, std::string(b));
        }
        return FInnen.TempAnlegen(z, b, s);
    }
    void DirektSchreiben(const std::string& n, std::string_view b) override {
        Geschrieben += static_cast<long long>(b.size());
        FGruppeZu = true;
        FInnen.DirektSchreiben(n, b);
    }
    void Fortschreiben(const std::string& n, std::uint64_t l, std::string_view b) override {
        Geschrieben += static_cast<long long>(b.size());
        if (Aufnahme && !Aufnahme->empty()) Aufnahme->back().Journale.emplace_back(n, std::string(b));
        FInnen.Fortschreiben(n, l, b);
    }

  private:
    Dateisystem& FInnen;
    bool FGruppeZu = false;
};

double Sekunden(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Schreiben(const std::string& pfad, const std::string& bytes, int flags, bool sichern) {
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0) throw std::runtime_error("kann " + pfad + " nicht öffnen");
    bool gut = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (sichern) gut = ::fsync(fd) == 0 && gut;
    gut = ::close(fd) == 0 && gut;
    if (!gut) throw std::runtime_error("kann " + pfad + " nicht schreiben");
}

void OrdnerSichern(const std::string& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The month-end writer: the recorded commits written again into a fresh folder that holds
// what the replay started from.
double Monatsschreiber(const std::vector<Schreibgruppe>& gruppen, const std::string& skript,
                       bool sichern) {
    gem::test::TempVerzeichnis tmp;
    const std::string basis = tmp.Pfad();
    Schreiben(basis + "/lauf.aut", skript, O_TRUNC, false);
    const auto start = std::chrono::steady_clock::now();
    for (const Schreibgruppe& g : gruppen) {
        if (!sichern) {
            for (const auto& [name, bytes] : g.Dateien)
                Schreiben(basis + "/" + name, bytes, O_TRUNC, false);
            for (const auto& [name, bytes] : g.Journale)
                Schreiben(basis + "/" + name, bytes, O_APPEND, false);
            continue;
        }
        const bool einzeln = g.Dateien.size() <= 8;
        std::vector<std::string> temps;
        for (const auto& [name, bytes] : g.Dateien) {
            temps.push_back(basis + "/." + name + ".tmp");
            Schreiben(temps.back(), bytes, O_TRUNC, einzeln);
        }
        if (!einzeln) {
            const int fd = ::open(basis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::syncfs(fd);
            ::close(fd);
        }
        Schreiben(basis + "/.commit", "Aufzeichnung", O_TRUNC, true);
        OrdnerSichern(basis);
        for (std::size_t i = 0; i < temps.size(); ++i)
            ::rename(temps[i].c_str(), (basis + "/" + g.Dateien[i].first).c_str());
        for (const auto& [name, bytes] : g.Journale)
            Schreiben(basis + "/" + name, bytes, O_APPEND, true);
        OrdnerSichern(basis);
        ::unlink((basis + "/.commit").c_str());
    }
    return Sekunden(start);
}

int EinLauf(int teilhaber, int monate, double anteil, bool vergleich) {
    gem::bench::AutParameter p;
    p.Teilhaber = teilhaber;
    p.Monate = monate;
    p.Rechnungsanteil = anteil;
    const std::vector<std::string> skript = gem::bench::AutSkriptErzeugen(p);
    const long long buchungen = gem::bench::AutBuchungen(skript);

    gem::test::TempVerzeichnis tmp;
    gem::PosixDateisystem posix(tmp.Pfad());
    gem::TextdateiSchreiben(posix, "lauf.aut", skript);
    ZaehlendesDateisystem fs(posix);
    gem::FesteUhr uhr(gem::DatumZeit{2006, 6, 1, 12, 0, 0});
    gem::test::AufzeichnenderStarter starter(fs);
    std::vector<Schreibgruppe> gruppen;
    if (vergleich) fs.Aufnahme = &gruppen;

    const auto start = std::chrono::steady_clock::now();
    {
        gem::TGemeinhort engine(fs, uhr, starter);
        engine.Autobuchung(tmp / "lauf.aut", 31);
        engine.Freigeben();
    }
    const double sekunden = Sekunden(start);

    if (vergleich) {
        std::string text;
        for (const std::string& z : skript) text += z + "\r\n";
        const double schlicht = Monatsschreiber(gruppen, text, false);
        const double gesichert = Monatsschreiber(gruppen, text, true);
        std::printf("P=%d M=%d Q=%.2f\n"
                    "  Replay (mit Aufzeichnung)          %.3f s\n"
                    "  Monatsschreiber, schlicht          %.3f s  (Replay %.2f-fach)\n"
                    "  Monatsschreiber, gleich gesichert  %.3f s  (Replay %.2f-fach)\n",
                    teilhaber, monate, anteil, sekunden, schlicht, sekunden / schlicht,
                    gesichert, sekunden / gesichert);
        std::fflush(stdout);
        return 0;
    }

    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const double cpu =
        r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
    std::printf(
        "P=%d M=%d Q=%.2f\n"
        "  Laufzeit        %.3f s (CPU %.3f s), %.1f ms je Monat\n"
        "  Durchsatz       %.1f Monate/s, %.0f Buchungen/s (%lld Buchungen)\n"
        "  geschrieben     %.2f MB in %lld ersetzten Dateien, %.1f KB je Monat, %.0f ns je Byte\n"
        "  gelesen         %.2f MB\n"
        "  Spitzenspeicher %.1f MB\n",
        teilhaber, monate, anteil, sekunden, cpu, 1000.0 * sekunden / monate, monate / sekunden,
        buchungen / sekunden, buchungen, fs.Geschrieben / 1e6, fs.Ersetzungen,
        fs.Geschrieben / 1024.0 / monate, 1e9 * sekunden / static_cast<double>(fs.Geschrieben),
        fs.Gelesen / 1e6, r.ru_maxrss / 1024.0);
    std::fflush(stdout);
    return 0;
}

// A fresh process per configuration: the peak memory of one run must not include another.
int InEigenemProzess(int teilhaber, int monate, double anteil, bool vergleich) {
    const pid_t kind = fork();
    if (kind < 0) return EinLauf(teilhaber, monate, anteil, vergleich);
    if (kind == 0) {
        int rc = 1;
        try {
            rc = EinLauf(teilhaber, monate, anteil, vergleich);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Fehler: %s\n", e.what());
        }
        std::fflush(nullptr);
        _exit(rc);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    auto lauf = [](int p, int m, double q) {
        return InEigenemProzess(p, m, q, false) | InEigenemProzess(p, m, q, true);
    };
    if (argc >= 3) {
        const double anteil = argc >= 4 ? std::atof(argv[3]) : 0.3;
        return lauf(std::atoi(argv[1]), std::atoi(argv[2]), anteil);
    }
    return lauf(200, 120, 0.3) | lauf(1000, 12, 0.3);
}
