// Drives a fuzz target where no libFuzzer exists: every file of the corpus once, then a
// fixed number of rounds of random mutations of them. The random sequence depends only on
// the seed, so a finding is repeated by running again with the same arguments; with
// --speichern DATEI each input is written there before it runs, and after a crash the file
// holds the input that caused it.
//
//   gem-fuzz-camt [--runden N] [--seed S] [--speichern DATEI] DATEI|ORDNER...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzZiel.h"

namespace {

// Inputs beyond this are left out of the corpus: mutations of small files find the same
// faults, many times faster.
constexpr std::uintmax_t GroessteEingabe = 1 << 20;

std::string Lesen(const std::filesystem::path& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
}

void Sammeln(const std::filesystem::path& pfad, std::vector<std::string>& korpus) {
    std::error_code ec;
    if (std::filesystem::is_directory(pfad, ec)) {
        std::vector<std::filesystem::path> dateien;
        for (const auto& eintrag : std::filesystem::directory_iterator(pfad, ec))
            dateien.push_back(eintrag.path());
        // The listing order of a directory is not fixed; the run must be.
        std::sort(dateien.begin(), dateien.end());
        for (const auto& d : dateien) Sammeln(d, korpus);
    } else if (std::filesystem::is_regular_file(pfad, ec) &&
               std::filesystem::file_size(pfad, ec) <= GroessteEingabe) {
        korpus.push_back(Lesen(pfad));
    } else {
        std::fprintf(stderr, "übergangen: %s\n", pfad.string().c_str());
    }
}

class Mutierer {
  public:
    Mutierer(std::uint64_t seed, const std::vector<std::string>& korpus)
        : FZufall(seed), FKorpus(korpus), FWoerter(FuzzWoerter()) {}

    std::string Naechste() {
        std::string s = FKorpus[Zahl(FKorpus.size())];
        const std::size_t schritte = 1 + Zahl(4);
        for (std::size_t i = 0; i < schritte; ++i) Mutieren(s);
        return s;
    }

  private:
    std::size_t Zahl(std::size_t bis) {
        return bis == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bis - 1)(FZufall);
    }
    char Byte() { return static_cast<char>(Zahl(256)); }

    void Mutieren(std::string& s) {
        const std::size_t pos = Zahl(s.size() + 1);
        switch (Zahl(8)) {
            case 0:
                if (!s.empty()) s[Zahl(s.size())] ^= static_cast<char>(1u << Zahl(8));
                break;
            case 1:
                if (!s.empty()) s[Zahl(s.size())] = Byte();
                break;
            case 2:
                s.erase(pos, 1 + Zahl(64));
                break;
            case 3:
                for (std::size_t n = 1 + Zahl(8); n > 0; --n) s.insert(s.begin() + pos, Byte());
                break;
            case 4: {
                // A piece repeated: entries, details and fields many times over.
                if (s.empty()) break;
                const std::size_t von = Zahl(s.size());
                const std::string stueck = s.substr(von, 1 + Zahl(400));
                for (std::size_t n = 1 + Zahl(3); n > 0; --n) s.insert(Zahl(s.size() + 1), stueck);
                break;
            }
            case 5:
            case 6:
                s.insert(pos, FWoerter[Zahl(FWoerter.size())]);
                break;
            default: {
                const std::string& anderes = FKorpus[Zahl(FKorpus.size())];
                s = s.substr(0, pos) + anderes.substr(Zahl(anderes.size() + 1));
                break;
            }
        }
    }

    std::mt19937_64 FZufall;
    const std::vector<std::string>& FKorpus;
    std::vector<std::string> FWoerter;
};

void Ausfuehren(const std::string& eingabe, const char* speichern) {
    if (speichern) std::ofstream(speichern, std::ios::binary | std::ios::trunc) << eingabe;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(eingabe.data()), eingabe.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t runden = 10000;
    std::uint64_t seed = 1;
    const char* speichern = nullptr;
    std::vector<std::string> korpus;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--runden" || a == "--seed" || a == "--speichern") && i + 1 < argc) {
            const char* wert = argv[++i];
            if (a == "--runden")
                runden = std::strtoull(wert, nullptr, 10);
            else if (a == "--seed")
                seed = std::strtoull(wert, nullptr, 10);
            else
                speichern = wert;
        } else {
            Sammeln(a, korpus);
        }
    }
    // An empty input belongs to every corpus.
    korpus.emplace_back();
    for (const std::string& eingabe : korpus) Ausfuehren(eingabe, speichern);
    Mutierer mutierer(seed, korpus);
    for (std::uint64_t r = 0; r < runden; ++r) Ausfuehren(mutierer.Naechste(), speichern);
    std::printf("%zu Korpusdateien und %llu Mutationen ohne Befund (Seed %llu)\n", korpus.size(),
                static_cast<unsigned long long>(runden), static_cast<unsigned long long>(seed));
    return 0;
}
