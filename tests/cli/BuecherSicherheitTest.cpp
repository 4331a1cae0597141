// What the command line reads and refuses around the books: a reader never sees a commit
// half done and leaves the writers' files alone; a partner file that is a folder is named
// instead of skipped; keys, names and amounts that would be stored wrongly are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "CliAufruf.h"
#include "KleinerPakt.h"
#include "cli/Kommandozeile.h"
#include "common/FehlerDateisystem.h"
#include "common/TempVerzeichnis.h"
#include "platform/Dateisystem.h"
#include "platform/Sperre.h"
#include "platform/Transaktion.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;
namespace stdfs = std::filesystem;

class BuecherSicherheitTest : public ::testing::Test {
  protected:
    void SetUp() override { KleinenPaktAnlegen(Verz / "p"); }

    Ergebnis Cli(std::vector<std::string> argumente) {
        return CliAufrufen(Verz / "p", "25.07.2006", std::move(argumente));
    }

    std::string Lesen(const std::string& name) { return Fs.Lesen(name).value_or("<fehlt>"); }

    TempVerzeichnis Verz;
    PosixDateisystem Fs{Verz / "p"};
};

// A reader beside a replay printed a cash balance of -2.147.483.600,00 € and findings that
// vanished after the commit: it read the files halfway through one. Now it waits while a
// writer changes files under a commit.
TEST_F(BuecherSicherheitTest, LeserWartetBisDerCommitDurchIst) {
    { Verzeichnissperre fenster(Verz / "p"); }  // the lock file, as every writer leaves it
    for (const char* befehl : {"status", "teilhaber", "pruefen"}) {
        std::future<Ergebnis> leser;
        {
            Commitsperre schreiber(Verz / "p", Commitsperre::Art::Schreiben);
            leser = std::async(std::launch::async, [&] { return Cli({befehl}); });
            EXPECT_EQ(leser.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
                << befehl << " las mitten im Schreibvorgang";
        }
        const Ergebnis r = leser.get();
        EXPECT_EQ(r.Code, CliErfolg) << befehl << ": " << r.Fehler;
    }
    // And a reader works while the window holds the folder.
    Verzeichnissperre fenster(Verz / "p");
    EXPECT_EQ(Cli({"status"}).Code, CliErfolg);
}

// A writer that failed past its commit point left the files half renamed: a reader shows
// the books as the repair will complete them, never the mix.
TEST_F(BuecherSicherheitTest, LeserSiehtEinenUnterbrochenenCommitVollzogen) {
    {
        FehlerDateisystem fehler(Fs);
        fehler.FehlerBei("Einsetzen", "A_Kassendaten200607.gem");
        FesteUhr uhr(DatumZeit::Datum(2006, 7, 25));
        StillerStarter starter(fehler);
        TGemeinhort g(fehler, uhr, starter);
        g.Starten();
        std::string m;
        EXPECT_THROW(g.Einzahlung("Weber_Karl", g.GetBuchungsmonat(), 1800000, uhr.Heute(), m),
                     NachCommitFehler);
    }
    ASSERT_TRUE(Fs.Existiert(CommitDatei));
    const Ergebnis status = Cli({"status"});
    const Ergebnis teilhaber = Cli({"teilhaber", "--csv"});
    EXPECT_THAT(status.Aus, HasSubstr("Eingangsbuchungen: 3\n"));
    EXPECT_TRUE(Fs.Existiert(CommitDatei));  // a reader repairs nothing
    (void)Reparieren(Fs);
    EXPECT_EQ(Cli({"status"}).Aus, status.Aus);
    EXPECT_EQ(Cli({"teilhaber", "--csv"}).Aus, teilhaber.Aus);
}

// "status" released an engine, which deleted the batch files a running writer had left.
TEST_F(BuecherSicherheitTest, LeserLoeschtNichts) {
    Fs.Ersetzen("G654J76N.BAT", "md x\r\n");
    Fs.Ersetzen("T633786A.BAT", "Transfers.tra\r\n");
    for (const char* befehl : {"status", "teilhaber", "monat", "vorschau", "pruefen"})
        (void)Cli({befehl});
    EXPECT_TRUE(Fs.Existiert("G654J76N.BAT"));
    EXPECT_TRUE(Fs.Existiert("T633786A.BAT"));
}

// A partner file replaced by a folder was skipped by the views and the close, which closed
// the month without him.
TEST_F(BuecherSicherheitTest, TeilhaberdateiAlsOrdnerWirdGenanntUndHaeltDenAbschlussAuf) {
    const std::string kasse = Lesen("A_Kassendaten200607.gem");
    const std::string pakt = Lesen("A_Gemeinhort.gem");
    ASSERT_TRUE(Fs.Loeschen("T_Weber_Karl.gem"));
    stdfs::create_directory(Verz / "p/T_Weber_Karl.gem");
    for (const std::vector<std::string>& befehl :
         std::vector<std::vector<std::string>>{{"abschluss", "--trotzdem"}, {"teilhaber"}}) {
        const Ergebnis r = Cli(befehl);
        EXPECT_EQ(r.Code, CliFehler) << befehl.front();
        EXPECT_THAT(r.Fehler, HasSubstr("T_Weber_Karl.gem")) << befehl.front();
    }
    EXPECT_EQ(Lesen("A_Kassendaten200607.gem"), kasse);
    EXPECT_EQ(Lesen("A_Gemeinhort.gem"), pakt);
}

// Input that used to be stored wrongly: a key with a bracket came back as a damaged line, a
// partner of three letters could never pay in, 0 and 0,00001 were booked as 0,00.
TEST_F(BuecherSicherheitTest, WasFalschGespeichertWuerdeWirdAbgelehnt) {
    const std::string karl = Lesen("T_Weber_Karl.gem");
    const std::string kasse = Lesen("A_Kassendaten200607.gem");
    const std::vector<std::vector<std::string>> faelle = {
        {"adresse", "Weber_Karl", "[x]=1"},        {"adresse", "Weber_Karl", "a]b=1"},
        {"adresse", "abc", "Stadt=Bonn", "--neu"}, {"rechnung", "Mueller_Hans", "0"},
        {"rechnung", "Mueller_Hans", "0,00001"},   {"einzahlen", "Weber_Karl", "0,005"},
        {"einzahlen", "Weber_Karl", "0"},
    };
    for (const auto& f : faelle) {
        const Ergebnis r = Cli(f);
        EXPECT_NE(r.Code, CliErfolg) << f.front() << " " << f.back();
        EXPECT_FALSE(r.Fehler.empty()) << f.front() << " " << f.back();
    }
    EXPECT_EQ(Lesen("T_Weber_Karl.gem"), karl);
    EXPECT_EQ(Lesen("A_Kassendaten200607.gem"), kasse);
    EXPECT_FALSE(Fs.Existiert("T_abc.gem"));
    EXPECT_FALSE(Fs.Existiert("T_Abc.gem"));
    // Cents are fine.
    EXPECT_EQ(Cli({"rechnung", "Mueller_Hans", "0,01"}).Code, CliErfolg);
}

}  // namespace
}  // namespace gem::test
