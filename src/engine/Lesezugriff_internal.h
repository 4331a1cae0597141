// How the read-only queries (the overview, the yearly report) read the working directory:
// through a transaction that is opened and never committed, over a view that refuses every
// write. Whatever a file class writes stays in memory and is dropped with the query.
#pragma once

#include <string>

#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Lesesicht.h"
#include "platform/Transaktion.h"

namespace gem {

class Sicht {
  public:
    explicit Sicht(const Dateisystem& fs) : FLesen(fs), FTx(FLesen) { FTx.Beginnen(); }
    Dateisystem& Fs() { return FTx; }

  private:
    Lesesicht FLesen;
    TransaktionsDateisystem FTx;
};

// A document read and then dropped without write-back.
template <class T>
struct Lesedokument {
    template <class... Weitere>
    explicit Lesedokument(Dateisystem& fs, const Weitere&... weitere) : Dok(fs, weitere...) {}
    ~Lesedokument() { Dok.Verwerfen(); }
    T* operator->() { return &Dok; }
    T Dok;
};

inline Geld LiesGeld(const TRollMemIniFile& ini, const std::string& section,
                     const std::string& key) {
    return GeldAusEuro(ini.ReadFloat(section, key, 0.0));
}

}  // namespace gem
