// Bank details and the SEPA files of the engine: the credit transfers written beside the
// transfers list at each close (same transfers, same cents), payees without an IBAN named
// in the close's hint, the checks where IBANs are entered, and the direct debits of the
// contributions still open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/GemeinhortTestzugang.h"
#include "common/XmlDokument.h"
#include "engine/Gemeinhort.h"
#include "engine/MonatsFixture.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string PaktIban = "DE89370400440532013000";
const std::string IbanA = "DE02120300000000202051";
const std::string IbanB = "DE02500105170137075030";
const std::string IbanC = "DE02100500000054540402";

class BankTest : public MonatsFixture {
  protected:
    void Datei(const std::string& name, const std::string& inhalt) {
        TextdateiSchreiben(Posix, name, {inhalt});
    }
    void PaktKonto() {
        G().SetBankverbindung({{"Kontoinhaber", "Gemeinhort Köln"}, {"IBAN", PaktIban}});
    }
    void Adresse(const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& felder) {
        ASSERT_TRUE(G().TeilhaberOeffnen(name));
        for (const auto& [k, v] : felder) ASSERT_TRUE(G().SetAdressfeld(k, v, "20060619"));
        G().TeilhaberSchliessen();
    }
    XmlDokument Xml(const std::string& datei) { return XmlDokument(Roh(datei).value_or("")); }

    // The amounts of "Transfers.tra" in cents, in list order.
    std::vector<std::string> ListenBetraege() {
        std::vector<std::string> betraege;
        for (const std::string& z : Zeilen("Transfers.tra")) {
            const auto doppelpunkt = z.find(": ");
            if (doppelpunkt == std::string::npos) continue;
            std::string b = z.substr(doppelpunkt + 2);
            b[b.size() - 3] = '.';
            betraege.push_back(b);
        }
        return betraege;
    }
};

TEST_F(BankTest, UeberweisungenStimmenMitDerListeUeberein) {
    PaktKonto();
    G().SetBankverbindung({{"Anwalt-IBAN", IbanC}});
    G().SetBankverbindung({{"Anwalt-Kontoinhaber", "Dr. Jürgen Recht"}});
    Datei("A_Anwaltshonorare.gem", "[Honorare200606]\r\nHonorare gesamt=12");
    Datei("T_Bert.gem",
          "[Auszahlungen]\r\n200606_1=1000\r\n200606_2=234,56\r\n"
          "[Adresse]\r\nName=Bert Brösel\r\nIBAN=" +
              IbanA);
    Datei("T_anna.gem", "[Auszahlungen]\r\n200606_1=120");  // no bank details
    Datei("T_Cem.gem",
          "[Auszahlungen]\r\n200606_1=12345,675\r\n[Adresse]\r\n"
          "IBAN=" +
              IbanB + "\r\nKontoinhaber=Cem & Co\r\nBIC=COBADEFFXXX");
    Datei("X_Emil.gem",
          "[Kopfdaten]\r\nAusgetreten im Monat=200606\r\nAuszahlung=99,999\r\n"
          "[Adresse]\r\nIBAN=" +
              IbanA);
    Datei("T_Fritz.gem",
          "[Auszahlungen]\r\n200606_1=5\r\n[Adresse]\r\nIBAN=FR14200410100505"
          "00013M02606");  // abroad without BIC

    GemeinhortTestzugang::TransfersErzeugen(G(), "200606", DatumZeit::Datum(2006, 6, 30));
    EXPECT_THAT(ListenBetraege(),
                ElementsAre("12.00", "120.00", "1234.56", "12345.68", "5.00", "100.00"));
    const XmlDokument x = Xml("Transfers200606.xml");
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_THAT(x.Texte("//p:InstdAmt"), ElementsAre("12.00", "1234.56", "12345.68", "100.00"));
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "13692.24");
    EXPECT_EQ(x.Text("//p:GrpHdr/p:NbOfTxs"), "4");
    EXPECT_THAT(x.Texte("//p:Cdtr/p:Nm"),
                ElementsAre("Dr. Juergen Recht", "Bert Broesel", "Cem + Co", "Emil"));
    EXPECT_THAT(x.Texte("//p:CdtrAcct//p:IBAN"), ElementsAre(IbanC, IbanA, IbanB, IbanA));
    EXPECT_THAT(x.Texte("//p:Ustrd"),
                ElementsAre("Gemeinhort Honorare 200606", "Gemeinhort Auszahlung 200606 Bert",
                            "Gemeinhort Auszahlung 200606 Cem", "Gemeinhort Austritt 200606 Emil"));
    EXPECT_EQ(x.Text("//p:Dbtr/p:Nm"), "Gemeinhort Koeln");
    EXPECT_EQ(x.Text("//p:DbtrAcct//p:IBAN"), PaktIban);
    EXPECT_EQ(x.Text("//p:ReqdExctnDt/p:Dt"), "2006-06-19");
    const std::string hinweis = G().GetBankHinweis();
    EXPECT_THAT(hinweis, HasSubstr("anna (Auszahlung 120,00 €, keine IBAN)"));
    EXPECT_THAT(hinweis, HasSubstr("Fritz (Auszahlung 5,00 €, BIC fehlt (IBAN nicht aus DE))"));
    EXPECT_THAT(hinweis, Not(HasSubstr("Bert")));
}

TEST_F(BankTest, OhneKontoDesPaktsKeineDateiUndEinHinweis) {
    Datei("T_Bert.gem", "[Auszahlungen]\r\n200606_1=10\r\n[Adresse]\r\nIBAN=" + IbanA);
    Datei("Transfers200606.xml", "alt");  // from an earlier close of the same month
    GemeinhortTestzugang::TransfersErzeugen(G(), "200606", DatumZeit::Datum(2006, 6, 30));
    EXPECT_FALSE(Existiert("Transfers200606.xml"));
    EXPECT_FALSE(Existiert("A_Bankverbindung.gem"));
    EXPECT_THAT(G().GetBankHinweis(), HasSubstr("„Transfers200606.xml“ wurde nicht geschrieben"));
    EXPECT_THAT(Zeilen("Transfers.tra"),
                ElementsAre("", "Transfers des Monats 200606 erzeugt am 30.06.2006,00:00:00", "",
                            "Rechnung: 10,00", "hier KTO, BLZ und Bank", ""));

    // With the account and nothing to transfer there is nothing to say.
    PaktKonto();
    Datei("T_Bert.gem", "[Adresse]\r\nIBAN=" + IbanA);
    GemeinhortTestzugang::TransfersErzeugen(G(), "200606", DatumZeit::Datum(2006, 6, 30));
    EXPECT_FALSE(Existiert("Transfers200606.xml"));
    EXPECT_EQ(G().GetBankHinweis(), "");
}

TEST_F(BankTest, FalscheIbanWirdAbgelehntUndNichtsGeaendert) {
    StandardPakt();
    Adresse("Mueller_Hans", {{"Name", "Hans Müller"}, {"IBAN", "de02 1203 0000 0000 2020 51"}});
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Adresse", "IBAN"), IbanA);
    const auto vorher = Roh("T_Mueller_Hans.gem");
    ASSERT_TRUE(G().TeilhaberOeffnen("Mueller_Hans"));
    for (const auto& [feld, wert] :
         std::vector<std::pair<std::string, std::string>>{{"IBAN", "DE02120300000000202052"},
                                                          {"iban", "DE0212030000000020205"},
                                                          {"BIC", "COBA"},
                                                          {"Mandatsdatum", "31.02.2006"},
                                                          {"Mandatsreferenz", "A B"}})
        EXPECT_THROW((void)G().SetAdressfeld(feld, wert, "20060620"), std::invalid_argument)
            << feld;
    G().TeilhaberSchliessen();
    EXPECT_EQ(Roh("T_Mueller_Hans.gem"), vorher);

    // One wrong value keeps the others out too.
    EXPECT_THROW(
        G().SetBankverbindung({{"Kontoinhaber", "Pakt"}, {"IBAN", "DE89370400440532013001"}}),
        std::invalid_argument);
    EXPECT_THROW(G().SetBankverbindung({{"Konto", "1"}}), std::invalid_argument);
    EXPECT_FALSE(Existiert("A_Bankverbindung.gem"));
    G().SetBankverbindung({{"gläubiger-id", "de98zzz09999999999"}});
    EXPECT_EQ(G().GetBankverbindung("Gläubiger-ID"), "DE98ZZZ09999999999");
    G().SetBankverbindung({{"Gläubiger-ID", ""}});
    EXPECT_EQ(G().GetBankverbindung("Gläubiger-ID"), "");
}

// A month of the short example with an IBAN on every partner: the credit transfer file
// holds exactly the transfers of the list, to the cent.
TEST_F(BankTest, KurzbeispielJuliMitIbans) {
    std::ifstream ein(std::string(GEM_EXAMPLES) + "/Kurzbeispiel.aut", std::ios::binary);
    std::stringstream roh;
    roh << ein.rdbuf();
    const std::string text = roh.str();
    const std::size_t juni = text.find("Monatsab,200606");
    const std::size_t juli = text.find("Monatsab,200607");
    ASSERT_NE(juni, std::string::npos);
    ASSERT_NE(juli, std::string::npos);
    std::ofstream(Verz / "teil1.aut", std::ios::binary)
        << text.substr(0, text.find('\n', juni) + 1);
    std::ofstream(Verz / "teil2.aut", std::ios::binary)
        << text.substr(text.find('\n', juni) + 1, text.find('\n', juli) - text.find('\n', juni));

    G().Autobuchung(Verz / "teil1.aut", 31);
    PaktKonto();
    G().SetBankverbindung({{"Anwalt-IBAN", IbanC}});
    G().SetAnwalt("Name", "Dr. Ömer Recht", "20060701");  // holder of the fee account
    Adresse("Mueller_Hans", {{"IBAN", IbanA}});
    Adresse("Schmidt_Anna", {{"IBAN", IbanB}, {"Kontoinhaber", "Anna Schmidt"}});
    Adresse("Meier_Karl", {{"IBAN", IbanC}});
    G().Autobuchung(Verz / "teil2.aut", 31);
    ASSERT_EQ(G().GetBuchungsmonat(), "200608");

    const std::vector<std::string> liste = ListenBetraege();
    ASSERT_EQ(liste.size(), 3u);  // fees and two payouts
    const XmlDokument x = Xml("Transfers200607.xml");
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_EQ(x.Texte("//p:InstdAmt"), liste);
    long long summe = 0;
    for (const std::string& b : liste)
        summe += std::stoll(b.substr(0, b.size() - 3)) * 100 + std::stoll(b.substr(b.size() - 2));
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), std::to_string(summe / 100) + "." +
                                                  (summe % 100 < 10 ? "0" : "") +
                                                  std::to_string(summe % 100));
    EXPECT_EQ(x.Text("//p:PmtInf/p:CtrlSum"), x.Text("//p:GrpHdr/p:CtrlSum"));
    EXPECT_EQ(x.Text("//p:CdtTrfTxInf[1]/p:Cdtr/p:Nm"), "Dr. Oemer Recht");
    EXPECT_THAT(x.Texte("//p:Ustrd"), ElementsAre("Gemeinhort Honorare 200607",
                                                  "Gemeinhort Auszahlung 200607 Mueller Hans",
                                                  "Gemeinhort Auszahlung 200607 Schmidt Anna"));
    EXPECT_EQ(G().GetBankHinweis(), "");
    // June, closed before the accounts were known, got no file.
    EXPECT_FALSE(Existiert("Transfers200606.xml"));
}

TEST_F(BankTest, AbschlussDerScheitertNimmtDieBankdateiZurueck) {
    StandardPakt();
    PaktKonto();
    G().SetBankverbindung({{"Anwalt-IBAN", IbanC}});  // the fee of the one deposit
    Einzahlen("Mueller_Hans", 180);
    EinmalFehler("Ersetzen", "T633786A.BAT");  // after the bank file
    EXPECT_THROW((void)G().Monatsabschluss("200606", true, Zeit.Heute()), std::runtime_error);
    EXPECT_FALSE(Existiert("Transfers200606.xml"));
    EXPECT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
    EXPECT_EQ(Xml("Transfers200606.xml").Texte("//p:InstdAmt"), ListenBetraege());
}

TEST_F(BankTest, LastschriftenFuerOffeneBeitraegeMitMandat) {
    StandardPakt();
    Einzahlen("Mueller_Hans", 100);
    Einzahlen("Schmidt_Anna", 180);
    Einzahlen("Meier_Karl", 0.01);
    Einzahlen("Ohne_Mandat", 10);
    EXPECT_THROW(G().Lastschriften("200606"), std::invalid_argument);  // no creditor id
    PaktKonto();
    G().SetBankverbindung({{"Gläubiger-ID", "DE98ZZZ09999999999"}});
    Adresse("Mueller_Hans",
            {{"IBAN", IbanA}, {"Mandatsreferenz", "GH-1"}, {"Mandatsdatum", "1.6.2006"}});
    Adresse("Schmidt_Anna",
            {{"IBAN", IbanB}, {"Mandatsreferenz", "GH-2"}, {"Mandatsdatum", "01.06.2006"}});
    Adresse("Meier_Karl", {{"Mandatsreferenz", "GH-3"}, {"Mandatsdatum", "01.06.2006"}});
    Adresse("Ohne_Mandat", {{"IBAN", IbanC}});

    const auto lauf = G().Lastschriften("200606");
    EXPECT_EQ(lauf.Datei, "Lastschriften200606.xml");
    EXPECT_EQ(lauf.Anzahl, 1);
    EXPECT_EQ(lauf.Summe, Euro(80));
    EXPECT_EQ(lauf.Hinweis,
              "Ohne Lastschrift (Mandat unvollständig): Meier_Karl (179,99 €, keine IBAN).");
    const XmlDokument x = Xml("Lastschriften200606.xml");
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_THAT(x.Texte("//p:DrctDbtTxInf/p:InstdAmt"), ElementsAre("80.00"));
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "80.00");
    EXPECT_EQ(x.Text("//p:MndtId"), "GH-1");
    EXPECT_EQ(x.Text("//p:DtOfSgntr"), "2006-06-01");
    EXPECT_EQ(x.Text("//p:CdtrSchmeId//p:Othr/p:Id"), "DE98ZZZ09999999999");
    // Monday 19.06.2006 plus two bank working days.
    EXPECT_EQ(x.Text("//p:ReqdColltnDt"), "2006-06-21");

    EXPECT_THROW(G().Lastschriften("2006-6"), std::invalid_argument);
    EXPECT_EQ(G().Lastschriften("200605").Summe, Euro(360));
    EXPECT_THAT(x.Texte("//p:Dbtr/p:Nm"), ElementsAre("Mueller Hans"));
}

}  // namespace
}  // namespace gem::test
