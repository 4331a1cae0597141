// The year on the command line: report, audit list and yearly statements read the same
// figures as the engine's report, in every output form, and wrong calls change nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Kommandozeile.h"
#include "common/TempVerzeichnis.h"
#include "engine/Jahresbericht.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"
#include "CliAufruf.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;


// Replays a scripted year into a temporary folder, then asks the yearly commands for it and
// compares their text with figures worked out by hand and with the engine's own list. Both tests
// run their commands through Cli, on the fixture's folder and with 10.01.2008 as today, so a later
// call reads what an earlier one wrote. The second test starts without a pact, runs wrong calls
// one after another and looks at the folder at the end.
class JahrCliTest : public ::testing::Test {
  protected:
    JahrCliTest() : Posix(Verz.Pfad()) {}

    Ergebnis Cli(std::vector<std::string> argumente) {
        return CliAufrufen(Verz.Pfad(), "10.01.2008", std::move(argumente));
    }

    // Must stay declared before Posix: members are built in this order, and Posix takes its path
    // from here.
    TempVerzeichnis Verz;
    PosixDateisystem Posix;
};

TEST_F(JahrCliTest, BerichtListeUndAuszuegeEinesJahres) {
    std::vector<std::string> skript{"NeuPakt,sim.01,01.01.2007,180,0.5,2,0.207,0.65,3000,-300"};
    for (int m = 1; m <= 12; ++m) {
        // Two digits, because the text serves both the date and the month key: 3 gives 05.03.2007
        // and 200703.
        const std::string tag = (m < 10 ? "0" : "") + std::to_string(m);
        skript.push_back("Datum,05." + tag + ".2007");
        skript.push_back("Einzahlg,Mueller_Hans,180");
        skript.push_back("Einzahlg,Schulz_Anna,180");
        // January has no invoice, so eleven invoices of 12 make the 132 expected below.
        if (m > 1) skript.push_back("Rechnung,Mueller_Hans,12");
        skript.push_back("Monatsab," + std::string("2007") + tag);
    }
    TextdateiSchreiben(Posix, "jahr.aut", skript);
    ASSERT_EQ(Cli({"replay", Verz / "jahr.aut"}).Code, CliErfolg);

    // The same day Cli passes, so the list computed here and the printed one rest on one today.
    FesteUhr uhr(DatumZeit::Datum(2008, 1, 10));
    const Ergebnis json = Cli({"jahresbericht", "2007", "--json"});
    ASSERT_EQ(json.Code, CliErfolg) << json.Fehler;
    // Two members pay 180 in each of twelve months: 2 * 12 * 180 = 4320.
    EXPECT_THAT(json.Aus, HasSubstr("\"einzahlungen\": 4320"));
    EXPECT_THAT(json.Aus, HasSubstr("\"rechnungen\": 132"));
    EXPECT_THAT(json.Aus, HasSubstr("\"teilhaber_ende\": 2"));
    const Ergebnis tabelle = Cli({"jahresbericht", "2007"});
    EXPECT_THAT(tabelle.Aus, HasSubstr("Summe"));
    EXPECT_THAT(tabelle.Aus, HasSubstr("200712"));

    // The list as CSV is the very text the window saves.
    const Ergebnis csv = Cli({"pruefliste", "2007", "--csv"});
    ASSERT_EQ(csv.Code, CliErfolg) << csv.Fehler;
    EXPECT_EQ(csv.Aus, PrueflisteAlsCsv(TJahresbericht(Posix, uhr).Liste("200701", "200712")));
    EXPECT_THAT(csv.Aus, HasSubstr(";Rechnung;Mueller_Hans;12,00;"));

    const Ergebnis auszuege = Cli({"jahreskontoauszuege", "200701-200712", "--csv"});
    ASSERT_EQ(auszuege.Code, CliErfolg) << auszuege.Fehler;
    // Half of the payments, 12 * 180 = 2160, but the full 132, as all invoices are his.
    EXPECT_THAT(auszuege.Aus, HasSubstr("Mueller_Hans;2160;0;132;132;12,68;"));
}

TEST_F(JahrCliTest, FalscheAufrufeAendernNichts) {
    // CliAufruf is expected where the call itself is malformed, CliFehler where a well-formed call
    // fails in execution. The first case depends on the folder holding no pact.
    const struct {
        std::vector<std::string> Aufruf;
        int Code;
        const char* Meldung;
    } faelle[] = {
        {{"jahresbericht", "2007"}, CliFehler, "kein Pakt"},
        {{"jahresbericht", "07"}, CliAufruf, "kein Jahr"},
        {{"jahresbericht", "200612-200601"}, CliAufruf, "kein Jahr"},
        {{"jahresbericht", "2007", "--pdf"}, CliAufruf, "fehlt der Wert"},
        {{"jahresbericht", "2007", "--pdf="}, CliAufruf, "fehlt der Wert"},
        {{"pruefliste", "2007", "--json"}, CliAufruf, "Unbekannte Option"},
        {{"jahreskontoauszuege"}, CliAufruf, "fehlen Angaben"},
        {{"pruefliste", "2007", "/nirgends/juni.xml"},
         CliFehler,
         "„/nirgends/juni.xml“ kann nicht"},
    };
    for (const auto& f : faelle) {
        const Ergebnis e = Cli(f.Aufruf);
        EXPECT_EQ(e.Code, f.Code) << f.Aufruf[0];
        EXPECT_THAT(e.Fehler, HasSubstr(f.Meldung)) << f.Aufruf[0];
    }
    EXPECT_TRUE(Posix.Auflisten("", "*").empty());
}

}  // namespace
}  // namespace gem::test
