// A launcher for tests that carries out the batch steps (folders, copies, moves) but only
// records the documents and programs it would open.
#pragma once

#include <string>
#include <vector>

#include "platform/Starter.h"

namespace gem::test {

class MerkenderStarter : public NativerStarter {
  public:
    using NativerStarter::NativerStarter;
    using NativerStarter::BatchAusfuehren;
    bool DokumentOeffnen(const std::string& ziel, const std::string&) override {
        Geoeffnet.push_back(ziel);
        return true;
    }
    bool ProgrammStarten(const std::string& programm, const std::vector<std::string>&,
                         const std::string&) override {
        Geoeffnet.push_back(programm);
        return true;
    }
    std::vector<std::string> Geoeffnet;
};

}  // namespace gem::test
