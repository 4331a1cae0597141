// A launcher for tests and benchmarks that carries out nothing: it records each batch run
// with the lines the batch file holds at that moment.
#pragma once

#include <string>
#include <vector>

#include "platform/Dateisystem.h"
#include "platform/Starter.h"

namespace gem::test {

class AufzeichnenderStarter : public Starter {
  public:
    struct Lauf {
        std::string Datei;
        std::vector<std::string> Zeilen;
    };
    explicit AufzeichnenderStarter(Dateisystem& fs) : FFs(fs) {}
    void BatchAusfuehren(const std::string& name) override { BatchAusfuehren(FFs, name); }
    // Read through `fs`: inside an operation the batch file is still in its transaction.
    void BatchAusfuehren(Dateisystem& fs, const std::string& name) override {
        Laeufe.push_back({name, TextdateiLesen(fs, name).value_or(std::vector<std::string>{})});
    }
    std::vector<Lauf> Laeufe;

  private:
    Dateisystem& FFs;
};

}  // namespace gem::test
