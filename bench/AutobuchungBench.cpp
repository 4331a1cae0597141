// gem-bench-autobuchung: replays generated scripts and reports wall time, months and
// bookings per second, bytes written and peak memory. Each configuration runs in a process
// of its own, so the peak memory is that configuration's alone.
//
//   gem-bench-autobuchung                  both standard runs (P=200 M=120, P=1000 M=12)
//   gem-bench-autobuchung P M [Q]          one run with P partners, M months, invoice share Q
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/common/AufzeichnenderStarter.h"
#include "../tests/common/TempVerzeichnis.h"
#include "AutGenerator.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"

namespace {

using gem::Dateisystem;

// Passes everything on and counts the bytes that reach the disk, the measure against which
// the time per month must be judged.
class ZaehlendesDateisystem : public Dateisystem {
  public:
    explicit ZaehlendesDateisystem(Dateisystem& innen) : FInnen(innen) {}
    long long Geschrieben = 0;
    long long Gelesen = 0;
    long long Ersetzungen = 0;

    std::string Arbeitsverzeichnis() const override { return FInnen.Arbeitsverzeichnis(); }
    bool Existiert(const std::string& n) const override { return FInnen.Existiert(n); }
    bool IstVerzeichnis(const std::string& n) const override { return FInnen.IstVerzeichnis(n); }
    std::optional<std::string> Lesen(const std::string& n) const override {
        auto inhalt = FInnen.Lesen(n);
        if (inhalt) const_cast<ZaehlendesDateisystem*>(this)->Gelesen += inhalt->size();
        return inhalt;
    }
    std::optional<std::string> Stand(const std::string& n) const override {
        return FInnen.Stand(n);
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
    bool Umbenennen(const std::string& a, const std::string& n) override {
        return FInnen.Umbenennen(a, n);
    }
    bool Loeschen(const std::string& n) override { return FInnen.Loeschen(n); }
    bool VerzeichnisAnlegen(const std::string& n) override { return FInnen.VerzeichnisAnlegen(n); }
    void Kopieren(const std::string& v, const std::string& n) override { FInnen.Kopieren(v, n); }
    std::vector<std::string> Auflisten(const std::string& v, const std::string& m) const override {
        return FInnen.Auflisten(v, m);
    }
    std::vector<std::string> Unterordner(const std::string& v) const override {
        return FInnen.Unterordner(v);
    }
    std::string TempAnlegen(const std::string& z, std::string_view b, bool s) override {
        Geschrieben += static_cast<long long>(b.size());
        ++Ersetzungen;
        return FInnen.TempAnlegen(z, b, s);
    }
    void DirektSchreiben(const std::string& n, std::string_view b) override {
        Geschrieben += static_cast<long long>(b.size());
        FInnen.DirektSchreiben(n, b);
    }
    std::optional<std::uint64_t> Groesse(const std::string& n) const override {
        return FInnen.Groesse(n);
    }
    void Reservieren(const std::string& n, std::uint64_t ab, std::uint64_t anzahl) override {
        FInnen.Reservieren(n, ab, anzahl);
    }
    void Einsetzen(const std::string& t, const std::string& z) override { FInnen.Einsetzen(t, z); }
    void Fortschreiben(const std::string& n, std::uint64_t l, std::string_view b) override {
        Geschrieben += static_cast<long long>(b.size());
        FInnen.Fortschreiben(n, l, b);
    }
    void OrdnerSichern(const std::string& v) override { FInnen.OrdnerSichern(v); }
    void AllesSichern() override { FInnen.AllesSichern(); }

  private:
    Dateisystem& FInnen;
};

int EinLauf(int teilhaber, int monate, double anteil) {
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

    const auto start = std::chrono::steady_clock::now();
    {
        gem::TGemeinhort engine(fs, uhr, starter);
        engine.Autobuchung(tmp / "lauf.aut", 31);
        engine.Freigeben();
    }
    const double sekunden =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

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
int InEigenemProzess(int teilhaber, int monate, double anteil) {
    const pid_t kind = fork();
    if (kind < 0) return EinLauf(teilhaber, monate, anteil);
    if (kind == 0) {
        int rc = 1;
        try {
            rc = EinLauf(teilhaber, monate, anteil);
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
    if (argc >= 3) {
        const double anteil = argc >= 4 ? std::atof(argv[3]) : 0.3;
        return InEigenemProzess(std::atoi(argv[1]), std::atoi(argv[2]), anteil);
    }
    int rc = InEigenemProzess(200, 120, 0.3);
    rc |= InEigenemProzess(1000, 12, 0.3);
    return rc;
}
