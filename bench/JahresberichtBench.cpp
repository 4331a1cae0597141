// gem-bench-jahresbericht: the year of a large pact. Times the yearly report and the audit
// list (engine queries), the report as PDF, and all partners' yearly statements written as
// PDF files, as the window and gemeinhort-bericht write them.
//
//   gem-bench-jahresbericht [ORDNER] [P M [N]]   pact of P partners over M months (2000 ×
//                                                20, June 2006 to January 2008: 2007
//                                                whole); built in ORDNER by a replay when it
//                                                holds none; N: write only N statements
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../tests/common/TempVerzeichnis.h"
#include "PaktAufbau.h"
#include "engine/Jahresbericht.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"
#include "ui/JahresberichtDruck.h"

namespace {

double Sekunden(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Messen(const char* name, int laeufe, const std::function<void()>& f) {
    std::vector<double> ms;
    for (int i = 0; i < laeufe; ++i) ms.push_back(Sekunden(f) * 1000.0);
    std::sort(ms.begin(), ms.end());
    std::printf("%-36s bestes %9.1f ms   Median %9.1f ms\n", name, ms.front(), ms[ms.size() / 2]);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    gem::test::TempVerzeichnis tmp;
    const std::string ordner = gem::bench::BenchPakt(argc, argv, tmp.Pfad(), 2000, 20, false);
    gem::PosixDateisystem fs(ordner);
    gem::FesteUhr uhr(gem::DatumZeit::Datum(2008, 2, 1));
    gem::TJahresbericht j(fs, uhr);
    gem::Jahresbericht b;
    Messen("Jahresbericht 2007 (Zahlen)", 5, [&] { b = j.Bericht("200701", "200712"); });
    std::printf("  %zu Monate, %zu Teilhaber, Schlussbestand %lld\n", b.Monate.size(),
                b.Teilhaber.size(), static_cast<long long>(b.Summe.Endbestand));
    gem::Pruefliste l;
    Messen("Prüfliste 2007", 3, [&] { l = j.Liste("200701", "200712"); });
    std::printf("  %zu Zeilen\n", l.Posten.size());
    Messen("Jahresbericht 2007 als PDF", 3, [&] {
        gem::Druckdokument d = gem::JahresberichtDokument(b, fs, "01.02.2008");
        QString fehler;
        if (!gem::AlsPdf(d, QString::fromStdString(tmp.Pfad() + "/bericht.pdf"), fehler))
            std::exit(1);
    });
    // A fourth argument writes only that many statements (to compare changes quickly).
    if (argc > 4) b.Teilhaber.resize(std::min<std::size_t>(b.Teilhaber.size(), std::atoi(argv[4])));
    int n = 0;
    const double s = Sekunden([&] {
        QString fehler;
        n = gem::JahreskontoauszuegeSchreiben(
            b, "01.02.2008", QString::fromStdString(tmp.Pfad() + "/auszuege"), fehler);
        if (!fehler.isEmpty()) std::exit(1);
    });
    std::printf("%-36s %9.1f s    (%d Dateien, %.1f ms je Auszug)\n", "Jahreskontoauszüge als PDF",
                s, n, n ? s * 1000.0 / n : 0.0);
    return 0;
}
