// Shared fixture of the engine tests: a fresh working directory, the real file system
// wrapped in the fault-injection seam, a clock standing at 19.06.2006 14:05:09, a launcher
// that only records, and the engine on top. Files are inspected through the same INI
// document class the program uses, read-only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AufzeichnenderStarter.h"
#include "common/FehlerDateisystem.h"
#include "common/GemeinhortTestzugang.h"
#include "common/TempVerzeichnis.h"
#include "engine/Gemeinhort.h"
#include "files/Kasse.h"
#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"

namespace gem::test {

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture()
        : Posix(Verz.Pfad()), Fs(Posix), Zeit(DatumZeit{2006, 6, 19, 14, 5, 9}), Start(Posix) {}

    // Engine created on first use, as the main window creates it: Starten when a pact exists.
    TGemeinhort& G() {
        if (!Engine) {
            Engine = std::make_unique<TGemeinhort>(Fs, Zeit, Start);
            if (Engine->PaktExistiert()) Engine->Starten();
        }
        return *Engine;
    }
    // Releases the engine (as closing the program does); the next G() starts anew.
    void Neustart() {
        if (Engine) Engine->Freigeben();
        Engine.reset();
    }

    // The pact of the worked examples, created on 19.06.2006: contribution 180, fees 0.50
    // and 2.00, internal share 0.207 (external 0.5), damping 0.65, reserve 3000, limit -300.
    void StandardPakt(const DatumZeit& start = DatumZeit::Datum(2006, 6, 19)) {
        std::string meldung;
        G().PaktAnlegen("core B.01", meldung, start, 1800000, 5000, 20000, 0.207, 0.65, 30000000,
                        -3000000);
    }

    // Makes `monat` the open booking month with a cash file whose previous month closed at
    // `vormonatsbestand`, as a close would leave it, without running the close.
    void MonatAufschlagen(const std::string& monat, Geld vormonatsbestand) {
        {
            TKasse k(Posix, "A_Kassendaten" + monat + ".gem");
            ASSERT_TRUE(k.Eroeffnen(monat, Zeit.Heute(), G().GetBeitrag(),
                                    G().GetHonorarEingangsbuchung(),
                                    G().GetHonorarRechnungsbuchung(), vormonatsbestand));
            k.Freigeben();
        }
        GemeinhortTestzugang::SetBuchungsmonat(G(), monat);
        // Writes the month to disk.
        GemeinhortTestzugang::SetIntSozialanteil(G(), G().GetIntSozialanteil());
        GemeinhortTestzugang::MonatOeffnen(G(), monat, Zeit.Heute());
    }

    // Only the first write `operation` on a name matching `muster` fails; later ones pass,
    // as after a passing disk hiccup.
    void EinmalFehler(const std::string& operation, const std::string& muster) {
        auto schon = std::make_shared<bool>(false);
        Fs.FehlerWenn([=](const std::string& op, const std::string& name) {
            if (*schon || op != operation || !PasstZuMuster(name, muster)) return false;
            *schon = true;
            return true;
        });
    }

    static Geld Euro(long double euro) { return GeldAusEuro(euro); }

    bool Existiert(const std::string& name) const { return Posix.Existiert(name); }
    std::optional<std::string> Roh(const std::string& name) const { return Posix.Lesen(name); }
    // Lines of a text file (journal, lists) as UTF-8; empty when the file is missing.
    std::vector<std::string> Zeilen(const std::string& name) const {
        auto z = TextdateiLesen(Posix, name);
        return z ? *z : std::vector<std::string>{};
    }
    std::vector<std::string> Journal(const std::string& monat) const {
        return Zeilen("A_Kassendaten" + monat + ".buc");
    }
    // A value of an INI data file as the file holds it; "<fehlt>" when absent.
    std::string Wert(const std::string& datei, const std::string& section,
                     const std::string& key) const {
        TRollMemIniFile ini(const_cast<PosixDateisystem&>(Posix), datei);
        std::string w = ini.ReadString(section, key, "<fehlt>");
        ini.Verwerfen();
        return w;
    }
    std::string Kasse(const std::string& monat, const std::string& section,
                      const std::string& key) const {
        return Wert("A_Kassendaten" + monat + ".gem", section, key);
    }

    TempVerzeichnis Verz;
    PosixDateisystem Posix;
    FehlerDateisystem Fs;
    FesteUhr Zeit;
    AufzeichnenderStarter Start;
    std::unique_ptr<TGemeinhort> Engine;

    void TearDown() override {
        Fs.KeineFehler();
        Engine.reset();
    }
};

}  // namespace gem::test
