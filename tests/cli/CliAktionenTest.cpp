// The views and booking actions of gemeinhort-cli. Each action runs on one copy of a small
// pact and the same engine operation, as the window calls it, on another copy: the files of
// both must be byte for byte the same, journals and backups included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CliAufruf.h"
#include "KleinerPakt.h"
#include "cli/Kommandozeile.h"
#include "cli/Kommandozeile_internal.h"
#include "common/TempVerzeichnis.h"
#include "engine/Gemeinhort.h"
#include "engine/Vertragswerte.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Dateisystem.h"
#include "platform/Sperre.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"

namespace gem::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
namespace stdfs = std::filesystem;

// Checks the command line against the engine by running both on twin folders and comparing the
// files they leave. SetUp builds a pact in "basis" through Mit, which drives the engine directly.
// Tests then copy that folder with Kopie, run commands on it with Cli and read the result back
// with Dateien as a map of path to bytes. Further tests check exit codes, messages, output formats
// and the reading of amounts. Heute has to name the same day as the date string in Cli, since both
// sides write dated records.
const DatumZeit Heute = DatumZeit::Datum(2006, 7, 25);

// Amounts passed to the engine are whole numbers in ten-thousandths of a euro: 1800000 is 180,00
// and 5000 is 0,50. gtest builds a new fixture for each test, so a test may work on "basis" itself
// without disturbing the next one.
class CliAktionenTest : public ::testing::Test {
  protected:
    // Contribution 180 from June 2006. June: Hans, Anna, Karl pay; closed. July (open):
    // Hans and Anna pay, Karl not; Hans's invoice of 120 paid out; Anna's of 50 not yet.
    void SetUp() override {
        // The folder is still empty here, so Mit skips Starten and the pact is created on a fresh
        // engine. The later calls find it and start from its files.
        Mit("basis", DatumZeit::Datum(2006, 6, 1), [](TGemeinhort& g, const DatumZeit& t) {
            std::string m;
            g.PaktAnlegen(ProgrammKennung, m, t, 1800000, 5000, 20000, 0.207, 0.65, 30000000,
                          -3000000);
        });
        Mit("basis", DatumZeit::Datum(2006, 6, 5), [](TGemeinhort& g, const DatumZeit& t) {
            std::string m;
            for (const char* n : {"Mueller_Hans", "Schulz_Anna", "Weber_Karl"})
                g.Einzahlung(n, g.GetBuchungsmonat(), 1800000, t, m);
            // Monatsabschluss returns false when the month was closed and true when it was refused
            // over missing payments. June has to be closed here, because the 5 July bookings go to
            // whatever GetBuchungsmonat then returns.
            EXPECT_FALSE(g.Monatsabschluss("200606", true, t));
        });
        Mit("basis", DatumZeit::Datum(2006, 7, 5), [](TGemeinhort& g, const DatumZeit& t) {
            std::string m;
            for (const char* n : {"Mueller_Hans", "Schulz_Anna"})
                g.Einzahlung(n, g.GetBuchungsmonat(), 1800000, t, m);
            g.Rechnung("Mueller_Hans", g.GetBuchungsmonat(), 1200000, t, m);
            // The payout runs between the two invoices on purpose: it covers Hans's 120 only, and
            // Anna's 50, entered afterwards, stays unpaid. Swapping the lines would change the
            // figures the view tests expect.
            ASSERT_TRUE(g.Auszahlungen(g.GetBuchungsmonat()));
            g.Rechnung("Schulz_Anna", g.GetBuchungsmonat(), 500000, t, m);
        });
    }

    // The engine on folder `ordner` as the window holds it: started, one action, released.
    void Mit(const std::string& ordner, const DatumZeit& tag,
             const std::function<void(TGemeinhort&, const DatumZeit&)>& arbeit) {
        // Does nothing if the folder is there, so the same helper serves both a new folder and one
        // with a pact.
        stdfs::create_directories(Verz / ordner);
        PosixDateisystem fs(Verz / ordner);
        FesteUhr uhr(tag);
        StillerStarter starter(fs);
        // The engine is handed the file system, clock and starter declared above it, so they are
        // destroyed after it.
        TGemeinhort g(fs, uhr, starter);
        // An empty folder has nothing to load; there the action itself is expected to create the
        // pact.
        if (g.PaktExistiert()) g.Starten();
        arbeit(g, tag);
        // Runs even when an ASSERT inside the action fails, since that leaves only the lambda and
        // not this method.
        g.Freigeben();
    }

    // Uses the CliAufrufen overload that puts --dir and --heute ahead of the arguments, so a test
    // lists just the command and its words. The date is Heute in the form the command line reads.
    Ergebnis Cli(const std::string& ordner, std::vector<std::string> argumente) {
        return CliAufrufen(Verz / ordner, "25.07.2006", std::move(argumente));
    }

    // The target name must be new within the test: without an overwrite option, copy throws when
    // it meets a file that is already there.
    void Kopie(const std::string& ziel) {
        stdfs::copy(Verz / "basis", Verz / ziel, stdfs::copy_options::recursive);
    }

    // Every file below the folder with its bytes, by path relative to it.
    std::map<std::string, std::string> Dateien(const std::string& ordner) {
        // Comparing two such maps finds changed bytes as well as files that exist on one side
        // only.
        std::map<std::string, std::string> aus;
        PosixDateisystem fs(Verz / ordner);
        for (const auto& e : stdfs::recursive_directory_iterator(Verz / ordner))
            if (e.is_regular_file()) {
                // Keys are relative to the folder, otherwise "cli0" and "engine0" could never
                // compare equal.
                const std::string rel = stdfs::relative(e.path(), Verz / ordner).string();
                // The lock file of a writing command holds no data.
                if (rel == ".gemeinhort.lock") continue;
                aus[rel] = *fs.Lesen(rel);
            }
        return aus;
    }

    // Parent of all the folders of one test, which are told apart by their names below it.
    TempVerzeichnis Verz;
};

// One row of the comparison: the words given to the command line, the exit code they must yield,
// and the engine calls that must leave the same files. Code is 0 for done and 1 for refused.
struct Fall {
    std::vector<std::string> Argumente;
    int Code;
    std::function<void(TGemeinhort&, const DatumZeit&)> Engine;
};

// Refused actions are compared as well, so their engine calls are made too: whatever a refusal
// leaves in the journal must match on both sides.
TEST_F(CliAktionenTest, JedeAktionSchreibtWasDieEngineSchreibt) {
    const std::vector<Fall> faelle = {
        {{"einzahlen", "Weber_Karl"},
         0,
         [](TGemeinhort& g, const DatumZeit& t) {
             std::string m;
             // The command names no amount, so the expected deposit is the full contribution, here
             // 1800000.
             g.Einzahlung("Weber_Karl", g.GetBuchungsmonat(), g.GetBeitrag(), t, m);
         }},
        {{"einzahlen", "Neu_Person", "12,50", "--neu"},
         0,
         [](TGemeinhort& g, const DatumZeit& t) {
             std::string m;
             // "12,50" is 12.5 times 10000, hence 125000. The name is new to the pact, which is
             // why the command carries --neu.
             g.Einzahlung("Neu_Person", g.GetBuchungsmonat(), 125000, t, m);
         }},
        // Paid in full already: the engine's refusal, nothing booked.
        {{"einzahlen", "Mueller_Hans"},
         1,
         [](TGemeinhort& g, const DatumZeit& t) {
             std::string m;
             g.Einzahlung("Mueller_Hans", g.GetBuchungsmonat(), g.GetBeitrag(), t, m);
         }},
        {{"rechnung", "Mueller_Hans", "1.234,50"},
         0,
         [](TGemeinhort& g, const DatumZeit& t) {
             std::string m;
             g.Rechnung("Mueller_Hans", g.GetBuchungsmonat(), 12345000, t, m);
         }},
        {{"auszahlen"},
         0,
         [](TGemeinhort& g, const DatumZeit&) {
             // Only Anna's invoice of 50 is still waiting, as Hans's 120 was paid in SetUp.
             ASSERT_TRUE(g.Auszahlungen(g.GetBuchungsmonat()));
         }},
        {{"auszahlungen-verwerfen"},
         0,
         [](TGemeinhort& g, const DatumZeit&) {
             // BaAuszahlungen limits the discard to the payouts, in contrast to "verwerfen"
             // further down, which calls MonatVerwerfen for the month.
             g.BuchungenVerwerfen(g.GetBuchungsmonat(), BaAuszahlungen);
         }},
        // Karl has not paid: refused as after "No" at the window's second question.
        {{"abschluss"},
         1,
         [](TGemeinhort& g, const DatumZeit& t) {
             EXPECT_TRUE(g.Monatsabschluss(g.GetBuchungsmonat(), false, t));
         }},
        {{"abschluss", "--trotzdem"},
         0,
         [](TGemeinhort& g, const DatumZeit& t) {
             // The first call, without force, returns true because Karl has not paid; only then is
             // the close repeated with true, and that call must return false.
             if (g.Monatsabschluss(g.GetBuchungsmonat(), false, t)) {
                 EXPECT_FALSE(g.Monatsabschluss(g.GetBuchungsmonat(), true, t));
             }
         }},
        {{"austritt", "Weber_Karl"},
         0,
         [](TGemeinhort& g, const DatumZeit&) { g.Austritt("Weber_Karl"); }},
        {{"verwerfen"},
         0,
         [](TGemeinhort& g, const DatumZeit&) {
             ASSERT_TRUE(g.MonatVerwerfen(g.GetBuchungsmonat()));
         }},
        {{"adresse", "Mueller_Hans", "Stadt=Bonn", "PLZ= 53111 ", "Tel.="},
         0,
         [](TGemeinhort& g, const DatumZeit& t) {
             // The address fields are set between opening and closing the partner. "Tel.=" has no
             // call here: an empty value for a field that holds nothing must leave the files as
             // they are. " 53111 " is expected to arrive without its blanks.
             ASSERT_TRUE(g.TeilhaberOeffnen("Mueller_Hans"));
             ASSERT_TRUE(g.SetAdressfeld("Stadt", "Bonn", DatumZuTag(t)));
             ASSERT_TRUE(g.SetAdressfeld("PLZ", "53111", DatumZuTag(t)));
             g.TeilhaberSchliessen();
         }},
        {{"vertrag", "Beitrag=200", "daempfung=0,7", "Anwalt.Name=Meier"},
         0,
         [](TGemeinhort& g, const DatumZeit& t) {
             // VertragErgaenzen takes the whole set of terms, so those not named on the command
             // line are passed back with their present values. Only the contribution (200 is
             // 2000000) and the damping change; "daempfung" in lower case must be recognised too.
             g.VertragErgaenzen(ProgrammKennung, t, 2000000, g.GetHonorarEingangsbuchung(),
                                g.GetHonorarRechnungsbuchung(), GeldAusEuro(0.7),
                                g.GetGrundsicherung(), g.GetLimitVirtSumme());
             // "Anwalt.Name" is the field "Name" of the lawyer's record, which is written by a
             // call of its own after the terms.
             g.SetAnwalt("Name", "Meier", DatumZuTag(t));
         }},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        // Each row gets its own pair of folders, such as "cli0" and "engine0", so no action builds
        // on the one before it.
        const std::string cli = "cli" + std::to_string(nr), engine = "engine" + std::to_string(nr);
        ++nr;
        Kopie(cli);
        Kopie(engine);
        const Ergebnis e = Cli(cli, f.Argumente);
        Mit(engine, Heute, f.Engine);
        const std::string fall = ::testing::PrintToString(f.Argumente);
        EXPECT_EQ(e.Code, f.Code) << fall << e.Fehler;
        // A close without the pact's bank account says that it wrote no bank file.
        if (f.Code == 0) {
            EXPECT_THAT(e.Fehler,
                        ::testing::AnyOf(::testing::Eq(""), StartsWith("Warnung: Die Bankdatei")))
                << fall;
        }
        if (f.Code == 1) {
            EXPECT_THAT(e.Fehler, StartsWith("Fehler: ")) << fall;
        }
        // Checked whatever the exit code, so a command that reports a refusal but books something
        // fails here.
        EXPECT_EQ(Dateien(cli), Dateien(engine)) << fall;
    }
}

TEST_F(CliAktionenTest, VertragLegtDenPaktAnWieDerDialog) {
    const Ergebnis e = Cli("leer_cli", {"vertrag", "Beitrag=150", "Sozialanteil=0,4"});
    // "vertrag" does not create a missing folder. The same call succeeds below once the folder
    // exists, which shows that the folder alone was the reason.
    ASSERT_EQ(e.Code, CliFehler);  // the folder does not exist
    stdfs::create_directories(Verz / "leer_cli");
    const Ergebnis f = Cli("leer_cli", {"vertrag", "Beitrag=150", "Sozialanteil=0,4"});
    EXPECT_EQ(f.Code, CliErfolg) << f.Fehler;
    EXPECT_THAT(f.Aus, HasSubstr("Neuer Pakt angelegt. Buchungsmonat: 200607."));
    // Mit finds no pact and does not call Starten, so the getters return the values of an engine
    // that has loaded nothing. These must be the defaults the command uses for terms it was not
    // given.
    Mit("leer_engine", Heute, [](TGemeinhort& g, const DatumZeit& t) {
        std::string m;
        // The command line takes the share as 0,4, while PaktAnlegen expects the internal form, so
        // it goes through SozialanteilIntern. The contribution of 150 is 1500000.
        g.PaktAnlegen(ProgrammKennung, m, t, 1500000, g.GetHonorarEingangsbuchung(),
                      g.GetHonorarRechnungsbuchung(), SozialanteilIntern(0.4), g.GetDaempfung(),
                      g.GetGrundsicherung(), g.GetLimitVirtSumme());
    });
    EXPECT_EQ(Dateien("leer_cli"), Dateien("leer_engine"));

    // The dialog's checks, with its words.
    const Ergebnis d = Cli("leer_cli", {"vertrag", "Daempfung=65"});
    EXPECT_EQ(d.Code, CliFehler);
    EXPECT_THAT(d.Fehler, HasSubstr("Die Dämpfung muss zwischen 0 und 1 liegen"));
    // The pact now exists with a share of 0,4, and asking for another one is refused.
    EXPECT_EQ(Cli("leer_cli", {"vertrag", "Sozialanteil=0,3"}).Code, CliFehler);
}

// Separates two kinds of failure: CliAufruf for words that make no valid command, CliFehler for a
// valid command that the rules refuse. Neither may touch the files.
TEST_F(CliAktionenTest, FalscheAufrufeAendernNichts) {
    Kopie("d");
    const auto vorher = Dateien("d");
    // Covers no command, an unknown one, missing and surplus arguments, options that exclude each
    // other or belong to another command, and values that cannot be read. "12.50" belongs here
    // because a dot only separates thousands.
    const std::vector<std::vector<std::string>> falsch = {
        {},
        {"unbekannt"},
        {"einzahlen"},
        {"einzahlen", "Mueller_Hans", "abc"},
        {"einzahlen", "Mueller_Hans", "180", "zuviel"},
        {"rechnung", "Mueller_Hans"},
        {"rechnung", "Mueller_Hans", "12.50"},
        {"teilhaber", "--csv", "--json"},
        {"teilhaber", "--jetzt"},
        {"abschluss", "--neu"},
        {"kontoauszug"},
        {"adresse", "Mueller_Hans"},
        {"adresse", "Mueller_Hans", "Stadt"},
        {"vertrag", "Farbe=blau"},
        {"vertrag", "Daempfung=viel"},
    };
    for (const auto& f : falsch) {
        const Ergebnis e = Cli("d", f);
        EXPECT_EQ(e.Code, CliAufruf) << ::testing::PrintToString(f);
        EXPECT_THAT(e.Fehler, StartsWith("gemeinhort-cli: ")) << ::testing::PrintToString(f);
        // The usage line of a command can be shown only if the command is known, so the empty call
        // and "unbekannt" are left out.
        if (!f.empty() && f[0] != "unbekannt") {
            EXPECT_THAT(e.Fehler, HasSubstr("\nAufruf: gemeinhort-cli [OPTIONEN] " + f[0]))
                << ::testing::PrintToString(f);
        }
    }
    // Refused by the rules of the window: German message, exit 1.
    for (const auto& [argumente, text] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"einzahlen", "Li"}, "Buchung war nicht möglich"},
             {{"einzahlen", "Unbekannt_Neu"}, "Mit --neu"},
             {{"rechnung", "Niemand_Da", "10"}, "Dieser Teilhaber existiert nicht („Niemand_Da“)"},
             {{"austritt", "Niemand_Da"}, "Dieser Teilhaber existiert nicht („Niemand_Da“)"},
             {{"kontoauszug", "Niemand_Da"}, "Dieser Teilhaber existiert nicht."},
             {{"adresse", "Niemand_Da", "Stadt=Bonn"}, "Dieser Teilhaber existiert nicht („Niemand_Da“)"}}) {
        const Ergebnis e = Cli("d", argumente);
        EXPECT_EQ(e.Code, CliFehler) << ::testing::PrintToString(argumente);
        EXPECT_THAT(e.Fehler, HasSubstr(text));
    }
    // Compared once after both groups, so a write by any of the calls above shows up here.
    EXPECT_EQ(Dateien("d"), vorher);
}

// "Schulz Anna" as entered was unknown to every command that names a partner.
TEST_F(CliAktionenTest, NamenWieEingegebenUndWarumEinerNichtGeht) {
    // The calls share one folder and build on each other: Anna's invoice is corrected to 40, then
    // cancelled, and then a new one of 10 is entered.
    Kopie("n");
    for (const std::vector<std::string>& argumente :
         std::vector<std::vector<std::string>>{{"korrektur", "Schulz Anna", "rechnung", "40"},
                                               {"storno", "schulz anna", "rechnung"},
                                               {"rechnung", "Schulz Anna", "10"},
                                               {"einzahlen", "weber karl"},
                                               {"kontoauszug", "Schulz Anna"},
                                               {"einzahlen", "Müller Jürgen", "--neu"}}) {
        const Ergebnis e = Cli("n", argumente);
        EXPECT_EQ(e.Code, CliErfolg) << ::testing::PrintToString(argumente) << e.Fehler;
    }
    // Taken in under the name as written, which the lists show.
    EXPECT_THAT(Cli("n", {"teilhaber"}).Aus, HasSubstr("Müller Jürgen"));
    // The file name is made from the entered name with "ü" as "ue" and the blank as an underscore,
    // while the list above keeps the spelling as typed.
    EXPECT_TRUE(stdfs::exists(stdfs::path(Verz / "n") / "T_Mueller_Juergen.gem"));
    // "ş" has no such replacement, so the name is refused and the message quotes the letter at
    // fault.
    const Ergebnis e = Cli("n", {"einzahlen", "Yilmaz Ayşe", "--neu"});
    EXPECT_EQ(e.Code, CliFehler);
    EXPECT_THAT(e.Fehler, HasSubstr("\"ş\""));
}

TEST_F(CliAktionenTest, AufrufGrenzfaelle) {
    // After "--" a word beginning with "-" is an argument, not an unknown option.
    const Ergebnis strich = Cli("basis", {"kontoauszug", "--", "-Hans"});
    // CliFehler rather than CliAufruf shows that "-Hans" got as far as the search for the partner.
    EXPECT_EQ(strich.Code, CliFehler) << strich.Fehler;
    EXPECT_THAT(strich.Fehler, HasSubstr("existiert nicht"));

    // Looking at the bank details takes no write lock: it works beside the open window.
    {
        // Holds the folder's lock until the end of the block, as an open window would. The same
        // command must then work without a value to set and be refused with one.
        Verzeichnissperre fenster(Verz / "basis");
        EXPECT_EQ(Cli("basis", {"bankverbindung"}).Code, CliErfolg);
        EXPECT_EQ(Cli("basis", {"bankverbindung", "BIC=GENODEF1S04"}).Code, CliFehler);
    }

    // "replay -" reads the script from standard input (a pipe was refused).
    std::istringstream skript("NeuPakt,test.01,01.06.2006,180,0.5,2,0.207,0.65,3000,-300\r\n");
    // Standard input is pointed at the script for one call. The old buffer is put back before the
    // checks, because cin must not keep a pointer to a buffer that ends with this test.
    std::streambuf* vorher = std::cin.rdbuf(skript.rdbuf());
    const Ergebnis r = Cli("neu", {"replay", "-"});
    std::cin.rdbuf(vorher);
    EXPECT_EQ(r.Code, CliErfolg) << r.Fehler;
    EXPECT_TRUE(stdfs::exists(stdfs::path(Verz / "neu") / "A_Gemeinhort.gem"));
}

TEST_F(CliAktionenTest, HilfeZuJedemBefehl) {
    // Goes through the program's own command table, so a command added there is checked without a
    // change here.
    for (const cli::Befehl& b : cli::Befehle()) {
        const Ergebnis e = Cli("basis", {b.Name, "--help"});
        EXPECT_EQ(e.Code, CliErfolg) << b.Name;
        EXPECT_THAT(e.Aus, HasSubstr(std::string("Aufruf: gemeinhort-cli [--dir VERZEICHNIS] "
                                                 "[--heute TT.MM.JJJJ] ") +
                                     b.Aufruf));
        EXPECT_THAT(Cli("basis", {"--help"}).Aus, HasSubstr(b.Aufruf));
    }
}

TEST_F(CliAktionenTest, AnsichtenAlsTabelleCsvUndJson) {
    // Views must not write; the folder is compared with this state after the last of them.
    const auto vorher = Dateien("basis");
    const Ergebnis t = Cli("basis", {"teilhaber"});
    EXPECT_EQ(t.Code, 0) << t.Fehler;
    EXPECT_THAT(t.Aus, HasSubstr("Buchungsmonat:         200607\n"));
    EXPECT_THAT(t.Aus, HasSubstr("Noch nicht eingezahlt: 1\n"));
    EXPECT_THAT(t.Aus, HasSubstr("\nTeilhaber     Eingezahlt  Beitrag   Fehlt  Offen  Rechnungen"));
    EXPECT_THAT(t.Aus, HasSubstr("\nWeber_Karl          0,00   180,00  180,00   0,00        0,00"));

    // The CSV carries the figures above the table too, as rows of their own.
    const Ergebnis c = Cli("basis", {"teilhaber", "--offen", "--csv"});
    EXPECT_THAT(c.Aus, StartsWith("Angabe;Wert\nBuchungsmonat;200607\n"));
    EXPECT_THAT(c.Aus, HasSubstr("\nNoch nicht eingezahlt;1\n\n"));
    // The header is followed directly by Karl's row and the end of the output, which proves that
    // --offen left out Hans and Anna. Numbers in the CSV have a decimal comma and no trailing
    // zeros.
    EXPECT_THAT(c.Aus, EndsWith("Teilhaber;Eingezahlt;Beitrag;Fehlt;Offen;Rechnungen;Auszahlungen;"
                                "Eigenanteile;Kapitalanteil;vom Monat\n"
                                "Weber_Karl;0;180;180;0;0;0;0;179,5;200606\n"));

    const Ergebnis j = Cli("basis", {"teilhaber", "--json"});
    EXPECT_THAT(j.Aus, StartsWith("{\n  \"buchungsmonat\": \"200607\",\n"));
    EXPECT_THAT(j.Aus, HasSubstr("{\"name\": \"Mueller_Hans\", \"eingezahlt\": 180, "));
    // JSON needs a decimal point, so the 179,5 of the CSV appears here as 179.5.
    EXPECT_THAT(j.Aus, HasSubstr("\"kapitalanteil\": 179.5, \"kapitalanteil_monat\": \"200606\"}"));

    const Ergebnis m = Cli("basis", {"monat", "--csv"});
    EXPECT_THAT(m.Aus, StartsWith("Angabe;Wert\nBuchungsmonat;200607\n"));
    EXPECT_THAT(m.Aus, HasSubstr("\nKassenbestand;"));
    // Comes from Hans's payout alone: 60 of his 120. Anna's invoice adds nothing until it is paid
    // out.
    EXPECT_THAT(m.Aus, HasSubstr("\nEigenanteile;60\n"));
    // Rows are grouped by kind and not by order of entry: Anna's invoice was booked after Hans's
    // payout but stands before it. Only the payout fills the last column.
    EXPECT_THAT(m.Aus, EndsWith("Buchungen\nTag;Art;Teilhaber;Betrag;Eigenanteil\n"
                                "05.07.2006;Einzahlung;Mueller_Hans;180;\n"
                                "05.07.2006;Einzahlung;Schulz_Anna;180;\n"
                                "05.07.2006;Rechnung;Mueller_Hans;120;\n"
                                "05.07.2006;Rechnung;Schulz_Anna;50;\n"
                                "05.07.2006;Auszahlung;Mueller_Hans;120;60\n"));

    // The name is found despite its lower case, and the statement prints it as stored.
    const Ergebnis k = Cli("basis", {"kontoauszug", "mueller_hans"});
    EXPECT_EQ(k.Code, 0) << k.Fehler;
    EXPECT_THAT(k.Aus, HasSubstr("Teilhaber:          Mueller_Hans\n"));
    EXPECT_THAT(k.Aus,
                HasSubstr("\n200607        180,00      120,00         60,00        120,00\n"));

    const Ergebnis v = Cli("basis", {"vorschau"});
    EXPECT_EQ(v.Code, 0) << v.Fehler;
    EXPECT_THAT(v.Aus, HasSubstr("Abschluss des Monats:        200607\n"));
    EXPECT_THAT(v.Aus, HasSubstr("\nNicht voll eingezahlt\n"));
    // Karl has paid 0 of 180, so the full 180 is missing.
    EXPECT_THAT(v.Aus,
                HasSubstr("\nWeber_Karl        0,00               180,00               180,00\n"));
    // Anna's open invoice of 50 is shown as the close would settle it, split into 25 and 25.
    EXPECT_THAT(v.Aus, HasSubstr("\nSchulz_Anna   50,00         25,00        25,00\n"));
    EXPECT_EQ(Dateien("basis"), vorher);
}

TEST(LiesBetrag, DeutscheSchreibweisen) {
    // Results are in ten-thousandths of a euro, so "0,0001" is 1, the smallest amount. A dot must
    // be followed by groups of three digits: "12.345" is 12345 euros, while "12.50" and "1.23,4"
    // are rejected. The last entry would be 10 to the power 19, more than a signed 64-bit number
    // holds. Unreadable text gives nullopt, which stays distinct from an amount of zero.
    const std::vector<std::pair<std::string, std::optional<Geld>>> faelle = {
        {"180", 1800000},
        {"12,50", 125000},
        {"1.234,50", 12345000},
        {"12.345", 123450000},
        {"180 €", 1800000},
        {"180€", 1800000},
        {" 7 ", 70000},
        {"-5", -50000},
        {"0,0001", 1},
        {"12.50", std::nullopt},
        {"1.23,4", std::nullopt},
        {".123", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"12,5.0", std::nullopt},
        {"1000000000000000", std::nullopt},
    };
    for (const auto& [text, geld] : faelle) EXPECT_EQ(cli::LiesBetrag(text), geld) << text;
}

TEST_F(CliAktionenTest, ZahlungUeberDenBeitragKorrekturUndStorno) {
    Kopie("k");
    // Karl owes July; he pays it and three months ahead.
    Ergebnis e = Cli("k", {"einzahlen", "Weber_Karl", "720"});
    EXPECT_EQ(e.Code, CliErfolg) << e.Fehler;
    EXPECT_THAT(e.Aus, HasSubstr("180,00 € Beitrag, 540,00 € werden als Guthaben geführt"));
    EXPECT_THAT(Cli("k", {"teilhaber"}).Aus, HasSubstr("Guthaben"));
    EXPECT_THAT(Cli("k", {"kontoauszug", "Weber_Karl"}).Aus, HasSubstr("540,00"));

    // Meant 180: corrected, the credit goes.
    e = Cli("k", {"korrektur", "Weber_Karl", "einzahlung", "180"});
    EXPECT_EQ(e.Code, CliErfolg) << e.Fehler;
    EXPECT_THAT(Cli("k", {"teilhaber"}).Aus, Not(HasSubstr("Guthaben")));
    // With a date, only a booking of that day counts. Anna's invoice is from 5 July, so the 25th
    // finds nothing and the next call succeeds.
    e = Cli("k", {"storno", "Schulz_Anna", "Rechnung", "25.07.2006"});
    EXPECT_THAT(e.Fehler, HasSubstr("keine Rechnung vom 25.07.2006"));
    e = Cli("k", {"storno", "Schulz_Anna", "Rechnung", "05.07.2006"});
    EXPECT_EQ(e.Code, CliErfolg) << e.Fehler;
    EXPECT_EQ(Cli("k", {"pruefen"}).Code, CliErfolg);

    // The journal may take an opening record; the data files stay.
    const auto daten = [&] {
        // Takes the journals out of the comparison, as a refused booking may be recorded there.
        // erase returns the next element, so the loop advances in both branches.
        auto d = Dateien("k");
        for (auto it = d.begin(); it != d.end();)
            it = PasstZuMuster(it->first, "*.buc") ? d.erase(it) : std::next(it);
        return d;
    };
    // Taken after the correction and the cancellation, so it measures just the refused calls that
    // follow.
    const auto vorher = daten();
    // Three separate reasons: Hans's invoice is already paid out, June is closed, and his July
    // contribution is already in full.
    const std::pair<std::vector<std::string>, std::string> abgelehnt[] = {
        {{"korrektur", "Mueller_Hans", "rechnung", "100"}, "Auszahlungen des Monats verwerfen"},
        {{"korrektur", "Mueller_Hans", "einzahlung", "05.06.2006", "100"}, "abgeschlossen"},
        {{"einzahlen", "Mueller_Hans"}, "Bitte die Korrektur benutzen"},
    };
    for (const auto& [argumente, text] : abgelehnt) {
        e = Cli("k", argumente);
        EXPECT_EQ(e.Code, CliFehler) << ::testing::PrintToString(argumente);
        EXPECT_THAT(e.Fehler, HasSubstr(text));
    }
    // An unknown kind of booking and an unreadable date are faults of the call itself, hence
    // CliAufruf and not CliFehler as above.
    EXPECT_EQ(Cli("k", {"korrektur", "Mueller_Hans", "spende", "100"}).Code, CliAufruf);
    EXPECT_EQ(Cli("k", {"storno", "Mueller_Hans", "einzahlung", "gestern"}).Code, CliAufruf);
    EXPECT_EQ(daten(), vorher);
}

}  // namespace
}  // namespace gem::test
