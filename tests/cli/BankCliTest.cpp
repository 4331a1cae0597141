// The bank commands of gemeinhort-cli: bankverbindung refuses a wrong IBAN with exit code 1
// and a German message and stores nothing; lastschrift writes the month's direct debits
// and names on standard error the partners it had to leave out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Kommandozeile.h"
#include "common/TempVerzeichnis.h"
#include "common/XmlDokument.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"
#include "CliAufruf.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;

// Each test gets its own folder and builds its own pact, so the order of the tests does not
// matter. Settings pass from one command to the next through the files in that folder.
class BankCliTest : public ::testing::Test {
  protected:
    BankCliTest() : Posix(Verz.Pfad()) {}

    // The fixed day is the one Pakt() uses, so the open month is 200606 and date checks do not
    // depend on the real clock.
    Ergebnis Cli(std::vector<std::string> argumente) {
        return CliAufrufen(Verz.Pfad(), "19.06.2006", std::move(argumente));
    }

    // A pact in its first month; Anna paid 100 of 180, Bert nothing, Cem everything.
    void Pakt() {
        // The engine lives only inside this method, so it is gone before the first command opens
        // the same folder.
        FesteUhr uhr(DatumZeit::Datum(2006, 6, 19));
        NativerStarter starter(Posix);
        TGemeinhort g(Posix, uhr, starter);
        std::string meldung;
        // Amounts count ten-thousandths of a euro: 1800000 is the monthly 180,00 €, and Anna's
        // 1000000 below is 100,00 €, which leaves 80,00 € to debit.
        g.PaktAnlegen("cli", meldung, uhr.Heute(), 1800000, 5000, 20000, 0.207, 0.65, 30000000,
                      -3000000);
        g.Einzahlung("Anna", "200606", 1000000, uhr.Heute(), meldung);
        // One unit is 0,0001 €, too little to show: the messages still name 180,00 € for Bert.
        g.Einzahlung("Bert", "200606", 1, uhr.Heute(), meldung);
        g.Einzahlung("Cemal", "200606", 1800000, uhr.Heute(), meldung);
        // An empty IBAN is left unset while the mandate is still entered, so the IBAN is the one
        // thing Bert lacks. The lambda has to return void because the ASSERT macros leave it with
        // a plain return.
        auto mandat = [&](const std::string& name, const std::string& iban) {
            ASSERT_TRUE(g.TeilhaberOeffnen(name));
            if (!iban.empty()) {
                ASSERT_TRUE(g.SetAdressfeld("IBAN", iban, "20060619"));
            }
            ASSERT_TRUE(g.SetAdressfeld("Mandatsreferenz", "GH-" + name, "20060619"));
            ASSERT_TRUE(g.SetAdressfeld("Mandatsdatum", "01.06.2006", "20060619"));
            g.TeilhaberSchliessen();
        };
        mandat("Anna", "DE02120300000000202051");
        mandat("Bert", "");
        mandat("Cemal", "DE02500105170137075030");
        g.Freigeben();
    }

    // Must stay declared before Posix: members are built in this order, and Posix takes its path
    // from Verz.
    TempVerzeichnis Verz;
    PosixDateisystem Posix;
};

TEST_F(BankCliTest, BankverbindungPrueftJedeIban) {
    // Only the last digit differs from the valid IBAN used below, which is enough to break the
    // check digits (remainder 1 modulo 97).
    Ergebnis falsch = Cli({"bankverbindung", "Kontoinhaber=Pakt", "IBAN=DE89370400440532013001"});
    EXPECT_EQ(falsch.Code, CliFehler);
    EXPECT_THAT(falsch.Fehler, HasSubstr("Die IBAN „DE89370400440532013001“ ist ungültig"));
    EXPECT_FALSE(Posix.Existiert("A_Bankverbindung.gem"));

    // Entered with blanks, the IBAN is stored and shown without them; a field not given is listed
    // empty.
    Ergebnis gut = Cli({"bankverbindung", "Kontoinhaber=Gemeinhort Köln",
                        "IBAN=DE89 3704 0044 0532 0130 00", "Gläubiger-ID=DE98ZZZ09999999999"});
    EXPECT_EQ(gut.Code, CliErfolg) << gut.Fehler;
    Ergebnis zeigen = Cli({"bankverbindung"});
    EXPECT_THAT(zeigen.Aus, HasSubstr("Kontoinhaber=Gemeinhort Köln\nIBAN=DE89370400440532013000\n"
                                      "BIC=\nGläubiger-ID=DE98ZZZ09999999999\n"));
    // An unknown field is an error in the content, whereas an argument without an equals sign is a
    // wrong call; the two have different exit codes.
    EXPECT_EQ(Cli({"bankverbindung", "Konto=1"}).Code, CliFehler);
    EXPECT_EQ(Cli({"bankverbindung", "Konto"}).Code, CliAufruf);
}

TEST_F(BankCliTest, LastschriftSchreibtDieDateiUndNenntFehlendeIbans) {
    Pakt();
    EXPECT_EQ(Cli({"lastschrift"}).Code, CliFehler);  // no account of the pact yet
    ASSERT_EQ(
        Cli({"bankverbindung", "IBAN=DE89370400440532013000", "Gläubiger-ID=DE98ZZZ09999999999"})
            .Code,
        CliErfolg);
    Ergebnis r = Cli({"lastschrift"});
    EXPECT_EQ(r.Code, CliErfolg) << r.Fehler;
    // Just one debit remains: Anna owes 180,00 - 100,00 = 80,00 €, Cemal has paid in full and Bert
    // has no IBAN. The run still counts as a success although Bert is left out.
    EXPECT_THAT(r.Aus,
                HasSubstr("Lastschriften200606.xml geschrieben: 1 Lastschrift über 80,00 €"));
    EXPECT_THAT(r.Fehler, HasSubstr("Bert (180,00 €, keine IBAN)"));
    // value_or turns a missing file into empty text, so the test fails at a check instead of
    // reading an empty optional.
    const XmlDokument x(Posix.Lesen("Lastschriften200606.xml").value_or(""));
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_EQ(x.Text("//p:DrctDbtTxInf/p:InstdAmt"), "80.00");
    EXPECT_EQ(x.Text("//p:MndtId"), "GH-Anna");

    EXPECT_EQ(Cli({"lastschrift", "200613"}).Code, CliFehler);
    EXPECT_EQ(Cli({"lastschrift", "200605", "200606"}).Code, CliAufruf);
}

// A run that can debit nobody still names on standard error whom it left out, and why.
TEST_F(BankCliTest, LastschriftOhneDateiNenntDieAusgelassenen) {
    Pakt();
    ASSERT_EQ(
        Cli({"bankverbindung", "IBAN=DE89370400440532013000", "Gläubiger-ID=DE98ZZZ09999999999"})
            .Code,
        CliErfolg);
    // The Swiss account is accepted on entry, but Anna's address has no Stadt, so her debit drops
    // out later. With Bert lacking an IBAN and Cemal owing nothing, nobody is left to debit.
    ASSERT_EQ(Cli({"adresse", "Anna", "IBAN=CH9300762011623852957", "BIC=UBSWCHZH80A"}).Code,
              CliErfolg);
    Ergebnis r = Cli({"lastschrift"});
    EXPECT_EQ(r.Code, CliErfolg) << r.Fehler;
    EXPECT_FALSE(Posix.Existiert("Lastschriften200606.xml"));
    EXPECT_THAT(r.Fehler, HasSubstr("Warnung: Keine Lastschriftdatei geschrieben"));
    EXPECT_THAT(r.Fehler, HasSubstr("Anna (80,00 €, Stadt fehlt in der Anschrift"));
    EXPECT_THAT(r.Fehler, HasSubstr("Bert (180,00 €, keine IBAN)"));
}

TEST_F(BankCliTest, AdresseLehntFalscheIbanGanzAb) {
    Pakt();
    // Stadt=Bonn is valid and comes before the wrong IBAN. Comparing the whole file and the
    // journal shows that the command stores all its fields or none.
    const auto vorher = Posix.Lesen("T_Anna.gem");
    const auto journal = Posix.Lesen("A_Kassendaten200606.buc");
    Ergebnis r = Cli({"adresse", "Anna", "Stadt=Bonn", "IBAN=DE02120300000000202050"});
    EXPECT_EQ(r.Code, CliFehler);
    EXPECT_THAT(r.Fehler, HasSubstr("Die IBAN „DE02120300000000202050“ ist ungültig"));
    EXPECT_EQ(Posix.Lesen("T_Anna.gem"), vorher);
    EXPECT_EQ(Posix.Lesen("A_Kassendaten200606.buc"), journal);

    // A mandate signed after today or a reference the banks refuse are refused when entered.
    for (const char* falsch : {"Mandatsdatum=20.06.2006", "Mandatsreferenz=GH//1"}) {
        // 20.06.2006 is one day after the fixed today, the smallest step that must be refused.
        Ergebnis f = Cli({"adresse", "Anna", "Stadt=Bonn", falsch});
        EXPECT_EQ(f.Code, CliFehler) << falsch;
        EXPECT_EQ(Posix.Lesen("T_Anna.gem"), vorher) << falsch;
    }

    // Small letters and blanks are normalised before storing, so the file holds one spelling.
    EXPECT_EQ(Cli({"adresse", "Anna", "IBAN=de89 3704 0044 0532 0130 00"}).Code, CliErfolg);
    EXPECT_THAT(*Posix.Lesen("T_Anna.gem"), HasSubstr("IBAN=DE89370400440532013000"));
}

// The close names on standard error whom its bank file had to leave out.
TEST_F(BankCliTest, AbschlussWarntVorFehlenderBankverbindung) {
    Pakt();
    Ergebnis ohne = Cli({"abschluss", "--trotzdem"});
    // A missing bank account does not stop the close: the month closes with success and only the
    // transfer file is left out, with a warning.
    EXPECT_EQ(ohne.Code, CliErfolg) << ohne.Fehler;
    EXPECT_THAT(ohne.Fehler, HasSubstr("„Transfers200606.xml“ wurde nicht geschrieben"));
    EXPECT_THAT(ohne.Fehler, HasSubstr("die IBAN"));
}

}  // namespace
}  // namespace gem::test
