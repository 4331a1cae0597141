// The INI document on the path every booking takes: read a file, change one key, write it
// back. A pact's master file grows by one history section per month and a partner file by
// a few entries per month, so the sizes here are years of bookings.
#include <benchmark/benchmark.h>

#include <string>

#include "common/TempVerzeichnis.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Dateisystem.h"

namespace gem {
namespace {

// `sektionen` sections of `eintraege` entries each, written through the document itself.
void DokumentAnlegen(Dateisystem& fs, const std::string& name, int sektionen, int eintraege) {
    TRollMemIniFile ini(fs, name);
    for (int s = 0; s < sektionen; ++s)
        for (int e = 0; e < eintraege; ++e)
            ini.WriteString("Monat" + std::to_string(200000 + s),
                            "Eintrag" + std::to_string(e) + "Betrag", "1234,5678");
    ini.Freigeben();
}

void LesenAendernSchreiben(benchmark::State& state) {
    const int sektionen = static_cast<int>(state.range(0));
    const int eintraege = 10000 / sektionen;
    test::TempVerzeichnis verz;
    PosixDateisystem fs(verz.Pfad());
    DokumentAnlegen(fs, "bench.gem", sektionen, eintraege);
    const std::string sektion = "Monat" + std::to_string(200000 + sektionen / 2);
    const std::string name = "Eintrag" + std::to_string(eintraege / 2) + "Betrag";
    int i = 0;
    for (auto _ : state) {
        TRollMemIniFile ini(fs, "bench.gem");
        ini.WriteString(sektion, name, std::to_string(++i));
        ini.Freigeben();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(LesenAendernSchreiben)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// Lookups must not grow with the document.
void Nachschlagen(benchmark::State& state) {
    const int eintraege = static_cast<int>(state.range(0));
    test::TempVerzeichnis verz;
    PosixDateisystem fs(verz.Pfad());
    TRollMemIniFile ini(fs, "bench.gem");
    for (int e = 0; e < eintraege; ++e)
        ini.WriteString("Kasse", "Eintrag" + std::to_string(e), "1");
    const std::string name = "EINTRAG" + std::to_string(eintraege - 1);
    for (auto _ : state) benchmark::DoNotOptimize(ini.ReadString("kasse", name, ""));
    ini.Verwerfen();
}
BENCHMARK(Nachschlagen)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace
}  // namespace gem

BENCHMARK_MAIN();
