// `gemeinhort-cli bankimport`: the proposals as table, CSV and JSON without writing
// anything; --buchen books the sure payments once, names the rest on standard error with
// exit code 1; a damaged file is refused with its name and changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Kommandozeile.h"
#include "common/TempVerzeichnis.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"
#include "CliAufruf.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Three booked entries, one for each outcome: 180.00 from the account in Anna's address is a sure
// payment, 50.00 from an account nobody in the pact has stays open, and the outgoing 120.00 is
// known by its EndToEndId GH200605-1 as a transfer of the program. Changing an amount, an account
// or that reference changes the sums and counts expected below.
const char* const Auszug = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02">
  <BkToCstmrStmt>
    <GrpHdr><MsgId>M1</MsgId><CreDtTm>2006-06-20T07:00:00</CreDtTm></GrpHdr>
    <Stmt>
      <Id>S1</Id>
      <CreDtTm>2006-06-20T07:00:00</CreDtTm>
      <Acct><Id><IBAN>DE12500105170648489890</IBAN></Id><Ccy>EUR</Ccy></Acct>
      <Ntry>
        <Amt Ccy="EUR">180.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2006-06-18</Dt></BookgDt><AcctSvcrRef>R1</AcctSvcrRef>
        <NtryDtls><TxDtls>
          <Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs>
          <RltdPties><Dbtr><Nm>Anna Alt</Nm></Dbtr>
            <DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct></RltdPties>
          <RmtInf><Ustrd>Beitrag Juni</Ustrd></RmtInf>
        </TxDtls></NtryDtls>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">50.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2006-06-18</Dt></BookgDt><AcctSvcrRef>R2</AcctSvcrRef>
        <NtryDtls><TxDtls>
          <RltdPties><Dbtr><Nm>Frieda Fremd</Nm></Dbtr>
            <DbtrAcct><Id><IBAN>DE02100500000054540402</IBAN></Id></DbtrAcct></RltdPties>
          <RmtInf><Ustrd>Spende</Ustrd></RmtInf>
        </TxDtls></NtryDtls>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">120.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2006-06-19</Dt></BookgDt><AcctSvcrRef>R3</AcctSvcrRef>
        <NtryDtls><TxDtls>
          <Refs><EndToEndId>GH200605-1</EndToEndId></Refs>
          <RltdPties><Cdtr><Nm>Bert Berg</Nm></Cdtr>
            <CdtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></CdtrAcct></RltdPties>
          <RmtInf><Ustrd>Gemeinhort Auszahlung 200605 Bert</Ustrd></RmtInf>
        </TxDtls></NtryDtls>
      </Ntry>
    </Stmt>
  </BkToCstmrStmt>
</Document>
)";

// Keeps the pact and the bank files in two folders, so what a command writes beside the books is
// not mixed with its input. The commands run on 20.06.2006, the day the statement was made and one
// day after the pact is set up.
class BankimportCliTest : public ::testing::Test {
  protected:
    BankimportCliTest() : Posix(Verz.Pfad()) {}

    Ergebnis Cli(std::vector<std::string> argumente) {
        return CliAufrufen(Verz.Pfad(), "20.06.2006", std::move(argumente));
    }
    // Returns the full path, since the file lies outside the pact folder. The stream is a
    // temporary and closes at the end of its statement, so the file is complete before a command
    // reads it.
    std::string Datei(const std::string& name, const std::string& inhalt) {
        const std::string pfad = Auszuege / name;
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return pfad;
    }
    // June 2006 open; Anna pays from the account her address names.
    void Pakt() {
        FesteUhr uhr(DatumZeit::Datum(2006, 6, 19));
        NativerStarter starter(Posix);
        TGemeinhort g(Posix, uhr, starter);
        std::string meldung;
        g.PaktAnlegen("cli", meldung, uhr.Heute(), 1800000, 5000, 20000, 0.207, 0.65, 30000000,
                      -3000000);
        // A payment of 0 is enough to bring the partner in, so he can be opened on the next line,
        // and the 180,00 € of the statement is still the first money booked for him.
        g.Einzahlung("Anna_Alt", "200606", 0, uhr.Heute(), meldung);
        ASSERT_TRUE(g.TeilhaberOeffnen("Anna_Alt"));
        ASSERT_TRUE(g.SetAdressfeld("IBAN", "DE89370400440532013000", "20060619"));
        g.TeilhaberSchliessen();
        g.Freigeben();
    }
    // A missing journal reads as empty text, so the comparisons before and after a command work in
    // either case.
    std::string Journal() { return Posix.Lesen("A_Kassendaten200606.buc").value_or(""); }

    TempVerzeichnis Verz;
    TempVerzeichnis Auszuege;
    PosixDateisystem Posix;
};

TEST_F(BankimportCliTest, ZeigtOhneZuSchreiben) {
    Pakt();
    const std::string datei = Datei("juni.xml", Auszug);
    const std::string journal = Journal();
    const Ergebnis tabelle = Cli({"bankimport", datei});
    EXPECT_EQ(tabelle.Code, 0) << tabelle.Fehler;
    EXPECT_THAT(tabelle.Aus, HasSubstr("Anna_Alt"));
    EXPECT_THAT(tabelle.Aus, HasSubstr("kein Teilhaber"));
    EXPECT_THAT(tabelle.Aus, HasSubstr("GH200605-1"));
    // Only Anna's payment counts as sure; neither the 50,00 € of the stranger nor the outgoing
    // 120,00 € enters this sum.
    EXPECT_THAT(tabelle.Aus, HasSubstr("Summe sicher:       180,00"));
    const Ergebnis csv = Cli({"bankimport", datei, "--csv"});
    EXPECT_THAT(csv.Aus, HasSubstr("Nr;Datum;Zahler/Empfänger;Betrag"));
    EXPECT_THAT(csv.Aus, HasSubstr("1;18.06.2006;Anna Alt;180;"));
    const Ergebnis json = Cli({"bankimport", datei, "--json"});
    EXPECT_THAT(json.Aus, HasSubstr(R"("stand": "neu")"));
    // The statement gives 120.00 with the mark DBIT; the sign of the amount carries that direction
    // in the output.
    EXPECT_THAT(json.Aus, HasSubstr(R"("betrag": -120)"));
    // Checked after all three formats have run, so none of them may have left a record or a
    // booking.
    EXPECT_FALSE(Posix.Existiert("A_Bankimport.gem"));
    EXPECT_EQ(Journal(), journal);
}

TEST_F(BankimportCliTest, BuchenBuchtDieSicherenEinmal) {
    Pakt();
    const std::string datei = Datei("juni.xml", Auszug);
    const Ergebnis erst = Cli({"bankimport", datei, "--buchen"});
    // Exit code 1 here does not mean that nothing was booked: the sure payment is in the journal,
    // and the code reports the one entry left open.
    EXPECT_EQ(erst.Code, 1);
    EXPECT_THAT(erst.Aus, HasSubstr("1 Einzahlung über 180,00 € gebucht, 1 Überweisung des "
                                    "Programms als ausgeführt vermerkt; 0 bereits eingelesen."));
    EXPECT_THAT(erst.Fehler, HasSubstr("Frieda Fremd"));
    EXPECT_THAT(erst.Fehler, Not(HasSubstr("Anna Alt")));
    EXPECT_THAT(Journal(), HasSubstr("Einzahlg,Anna_Alt,180"));

    const std::string journal = Journal();
    // The same file again: Anna's payment and the noted transfer make the 2 already read. Frieda
    // Fremd's 50,00 € was never booked, so it is still open and the exit code is 1 again.
    const Ergebnis wieder = Cli({"bankimport", datei, "--buchen"});
    EXPECT_EQ(wieder.Code, 1);
    EXPECT_THAT(wieder.Aus, HasSubstr("0 Einzahlungen über 0,00 € gebucht; 2 bereits eingelesen."));
    EXPECT_EQ(Journal(), journal);
}

TEST_F(BankimportCliTest, BeschaedigteDateiAendertNichts) {
    Pakt();
    const std::string auszug(Auszug);
    // Half the text lacks at least the closing tags, so it is no well-formed XML, however readable
    // its beginning is.
    const std::string datei = Datei("kaputt.xml", auszug.substr(0, auszug.size() / 2));
    const std::string journal = Journal();
    const Ergebnis e = Cli({"bankimport", datei, "--buchen"});
    EXPECT_EQ(e.Code, 1);
    // The exit code is the same as for a run with open entries, so the file name in the message
    // and the unchanged journal are what prove the refusal.
    EXPECT_THAT(e.Fehler, HasSubstr("kaputt.xml"));
    EXPECT_FALSE(Posix.Existiert("A_Bankimport.gem"));
    EXPECT_EQ(Journal(), journal);
}

}  // namespace
}  // namespace gem::test
