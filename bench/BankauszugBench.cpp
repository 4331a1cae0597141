// Reading a month's bank statement of a large pact: 10 000 payments as camt.053 and as
// MT940, from memory and from a file. Reading is the first part of an import that is to
// read, match and show such a statement in under a second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>

#include "AuszugGenerator.h"
#include "bank/Bankauszug.h"
#include "common/TempVerzeichnis.h"

namespace gem {
namespace {

bench::AuszugParameter Parameter(const benchmark::State& state) {
    bench::AuszugParameter p;
    p.Zahlungen = static_cast<int>(state.range(0));
    return p;
}

template <typename Leser>
void Lesen(benchmark::State& state, const std::string& text, Leser&& leser) {
    std::size_t zahlungen = 0;
    for (auto _ : state) {
        const TBankauszug auszug = leser(text);
        zahlungen = auszug.Zahlungen.size();
        benchmark::DoNotOptimize(auszug.Zahlungen.data());
    }
    if (zahlungen != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("Zahlungen fehlen");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    // The peak of the whole process, the generated statement included.
    rusage nutzung{};
    getrusage(RUSAGE_SELF, &nutzung);
    state.counters["Spitze_MB"] = static_cast<double>(nutzung.ru_maxrss) / 1024.0;
}

void CamtLesenBench(benchmark::State& state) {
    Lesen(state, bench::CamtAuszugErzeugen(Parameter(state)),
          [](const std::string& t) { return CamtLesen(t, "bench.xml"); });
}

void Mt940LesenBench(benchmark::State& state) {
    Lesen(state, bench::Mt940AuszugErzeugen(Parameter(state)),
          [](const std::string& t) { return Mt940Lesen(t, "bench.sta"); });
}

// The whole step from the file the user picked: reading the file and recognising it.
void CamtDateiLesenBench(benchmark::State& state) {
    test::TempVerzeichnis ordner;
    const std::string pfad = ordner / "auszug.xml";
    const std::string text = bench::CamtAuszugErzeugen(Parameter(state));
    std::ofstream(pfad, std::ios::binary) << text;
    Lesen(state, text, [&](const std::string&) { return KontoauszugDateiLesen(pfad); });
}

BENCHMARK(CamtLesenBench)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Mt940LesenBench)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CamtDateiLesenBench)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gem

BENCHMARK_MAIN();
