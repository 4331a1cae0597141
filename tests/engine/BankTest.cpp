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
#include "engine/Uebersicht.h"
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
    EXPECT_THAT(x.Texte("//p:InstdAmt"),
                ElementsAre("12.00", "1234.56", "12345.68", "5.00", "100.00"));
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "13697.24");
    EXPECT_EQ(x.Text("//p:GrpHdr/p:NbOfTxs"), "5");
    EXPECT_THAT(x.Texte("//p:Cdtr/p:Nm"),
                ElementsAre("Dr. Juergen Recht", "Bert Broesel", "Cem + Co", "Fritz", "Emil"));
    // A French IBAN needs no BIC since 2016: the payee's bank is left out, not the payee.
    EXPECT_THAT(x.Texte("//p:CdtrAcct//p:IBAN"),
                ElementsAre(IbanC, IbanA, IbanB, "FR1420041010050500013M02606", IbanA));
    EXPECT_THAT(x.Kinder("//p:CdtTrfTxInf[4]"),
                ElementsAre("PmtId", "Amt", "Cdtr", "CdtrAcct", "RmtInf"));
    EXPECT_THAT(
        x.Texte("//p:Ustrd"),
        ElementsAre("Gemeinhort Honorare 200606", "Gemeinhort Auszahlung 200606 Bert",
                    "Gemeinhort Auszahlung 200606 Cem", "Gemeinhort Auszahlung 200606 Fritz",
                    "Gemeinhort Austritt 200606 Emil"));
    EXPECT_EQ(x.Text("//p:Dbtr/p:Nm"), "Gemeinhort Koeln");
    EXPECT_EQ(x.Text("//p:DbtrAcct//p:IBAN"), PaktIban);
    // Closed on Monday 19.06.2006: executed on the next business day.
    EXPECT_EQ(x.Text("//p:ReqdExctnDt/p:Dt"), "2006-06-20");
    const std::string hinweis = G().GetBankHinweis();
    EXPECT_THAT(hinweis, HasSubstr("anna (Auszahlung 120,00 €, keine IBAN)"));
    EXPECT_THAT(hinweis, Not(HasSubstr("Fritz")));
    EXPECT_THAT(hinweis, Not(HasSubstr("Bert")));

    // A statement showed Bert's transfer (the second of the bank file, which leaves Anna out)
    // and Emil's executed: the payment list says so beside those two only.
    Datei("A_Bankimport.gem",
          "[Ausgefuehrt]\r\nGH200606-2=2006-06-21,1234,56\r\nGH200606-5=2006-06-22,100\r\n"
          "GH200605-1=2006-05-20,12\r\n");
    std::vector<std::string> ausgefuehrt;
    for (const Zahlung& z : TUebersicht(Posix, Zeit).Zahlungen("200606").Zahlungen)
        ausgefuehrt.push_back(z.Empfaenger + ":" + z.Ausgefuehrt);
    EXPECT_THAT(ausgefuehrt, ElementsAre("Anwalt:", "anna:", "Bert Brösel:21.06.2006",
                                         "Cem:", "Fritz:", "Emil:22.06.2006"));
}

TEST_F(BankTest, OhneKontoDesPaktsKeineDateiUndEinHinweis) {
    Datei("T_Bert.gem", "[Auszahlungen]\r\n200606_1=10\r\n[Adresse]\r\nIBAN=" + IbanA);
    Datei("Transfers200606.xml", "alt");  // from an earlier close of the same month
    GemeinhortTestzugang::TransfersErzeugen(G(), "200606", DatumZeit::Datum(2006, 6, 30));
    EXPECT_FALSE(Existiert("Transfers200606.xml"));
    EXPECT_FALSE(Existiert("A_Bankverbindung.gem"));
    EXPECT_THAT(G().GetBankHinweis(), HasSubstr("„Transfers200606.xml“ wurde nicht geschrieben"));
    EXPECT_THAT(G().GetBankHinweis(),
                HasSubstr("Von Hand zu überweisen: Bert (Auszahlung 10,00 €)"));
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

// Each payee as a hand-edited or older partner file may hold him: what the bank takes goes
// into the file in its normal form, the rest is left out and named with amount and reason,
// and the file stays one the bank accepts.
TEST_F(BankTest, UeberweisungenNurWasDieBankAnnimmt) {
    PaktKonto();
    const struct {
        const char* name;
        const char* betrag;
        const char* adresse;  // lines of the section "Adresse"
        const char* iban;     // as written into the file; empty when left out
        const char* grund;    // part of the hint for a payee left out
    } faelle[] = {
        {"Brasil", "10", "IBAN=BR1800360305000010009795493C1", "",
         "IBAN aus BR, einem Land außerhalb von SEPA"},
        {"FalschesKonto", "10", "IBAN=AT2819043002345732A1", "",
         "IBAN „AT2819043002345732A1“ ungültig"},
        {"Grenze", "999999999,99", "IBAN=DE02120300000000202051", "DE02120300000000202051", ""},
        {"Gross", "1000000000", "IBAN=DE02120300000000202051", "", "mehr als 999.999.999,99 €"},
        {"KaputteBic", "10", "IBAN=DE02100500000054540402\r\nBIC=COBA-DE", "",
         "BIC „COBA-DE“ ungültig"},
        {"Leerzeichen", "10", "IBAN=de02 5001 0517 0137 0750 30", "DE02500105170137075030", ""},
        {"Niederlaender", "10", "IBAN=NL91ABNA0417164300", "NL91ABNA0417164300", ""},
        {"Null", "0,004", "IBAN=DE02120300000000202051", "", "Auszahlung 0,00 €, unter einem Cent"},
        {"Oesterreicher", "10", "IBAN=AT611904300234573201", "AT611904300234573201", ""},
        {"Schweizer", "10", "Name=Müller Jürg\r\nIBAN=CH9300762011623852957", "",
         "BIC fehlt (IBAN aus CH, außerhalb des EWR)"},
        {"SchweizerMitBic", "10",
         "IBAN=CH9300762011623852957\r\nBIC=ubswchzh80a\r\nStadt=Basel\r\nLand=Schweiz",
         "CH9300762011623852957", ""},
    };
    std::vector<std::string> ibans;
    for (const auto& f : faelle) {
        Datei(std::string("T_") + f.name + ".gem", std::string("[Auszahlungen]\r\n200606_1=") +
                                                       f.betrag + "\r\n[Adresse]\r\n" + f.adresse);
        if (*f.iban) ibans.push_back(f.iban);
    }
    GemeinhortTestzugang::TransfersErzeugen(G(), "200606", DatumZeit::Datum(2006, 6, 30));
    const XmlDokument x = Xml("Transfers200606.xml");
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_EQ(x.Texte("//p:CdtrAcct//p:IBAN"), ibans);
    EXPECT_THAT(x.Texte("//p:InstdAmt"),
                ElementsAre("999999999.99", "10.00", "10.00", "10.00", "10.00"));
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "1000000039.99");
    // Within the EEA the payee's bank is left out; the Swiss one keeps his BIC and address.
    EXPECT_THAT(x.Texte("//p:CdtrAgt//p:BICFI"), ElementsAre("UBSWCHZH80A"));
    EXPECT_THAT(x.Kinder("//p:CdtTrfTxInf[5]/p:Cdtr/p:PstlAdr"), ElementsAre("TwnNm", "Ctry"));
    EXPECT_EQ(x.Text("//p:CdtTrfTxInf[5]/p:Cdtr/p:PstlAdr/p:Ctry"), "CH");
    EXPECT_EQ(x.Anzahl("//p:CdtTrfTxInf[position() < 5]/p:Cdtr/p:PstlAdr"), 0u);
    const std::string hinweis = G().GetBankHinweis();
    for (const auto& f : faelle) {
        // Named as written where the address keeps it, else by the file's name.
        const std::string adresse = f.adresse;
        const std::string genannt = adresse.rfind("Name=", 0) == 0
                                        ? adresse.substr(5, adresse.find('\r') - 5)
                                        : std::string(f.name);
        if (*f.iban) {
            EXPECT_THAT(hinweis, Not(HasSubstr(genannt + " ("))) << f.name;
        } else {
            EXPECT_THAT(hinweis, HasSubstr(genannt + " (Auszahlung ")) << f.name;
        }
        if (*f.grund) {
            EXPECT_THAT(hinweis, HasSubstr(f.grund)) << f.name;
        }
    }
    EXPECT_THAT(hinweis, HasSubstr("Gross (Auszahlung 1.000.000.000,00 €"));
}

// The invoice the schema's upper limit of one transfer still allows, and not a cent more.
TEST_F(BankTest, RechnungBisZumHoechstbetragEinerUeberweisung) {
    StandardPakt();
    Einzahlen("Mueller_Hans", 180);
    MonatAufschlagen("200607", Euro(180));
    std::string meldung;
    G().Rechnung("Mueller_Hans", G().GetBuchungsmonat(), GeldAusEuro(1000000000.0L), Zeit.Heute(),
                 meldung);
    EXPECT_THAT(meldung, HasSubstr("höchstens 999.999.999,99 €"));
    meldung.clear();
    G().Rechnung("Mueller_Hans", G().GetBuchungsmonat(), GeldAusEuro(999999999.99L), Zeit.Heute(),
                 meldung);
    EXPECT_EQ(meldung, "");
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
                                                          {"Mandatsdatum", "20.06.2006"},
                                                          {"Mandatsreferenz", "A B"},
                                                          {"Mandatsreferenz", "GH-1/"},
                                                          {"IBAN", "NL77AB1A0417164300"}})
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
              "Ohne Lastschrift (Mandat oder Konto unvollständig): Meier_Karl (179,99 €, keine "
              "IBAN).");
    const XmlDokument x = Xml("Lastschriften200606.xml");
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_THAT(x.Texte("//p:DrctDbtTxInf/p:InstdAmt"), ElementsAre("80.00"));
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "80.00");
    EXPECT_EQ(x.Text("//p:MndtId"), "GH-1");
    EXPECT_EQ(x.Text("//p:DtOfSgntr"), "2006-06-01");
    EXPECT_EQ(x.Text("//p:CdtrSchmeId//p:Othr/p:Id"), "DE98ZZZ09999999999");
    // Monday 19.06.2006 plus two business days.
    EXPECT_EQ(x.Text("//p:ReqdColltnDt"), "2006-06-21");

    EXPECT_THROW(G().Lastschriften("2006-6"), std::invalid_argument);
    EXPECT_EQ(G().Lastschriften("200605").Summe, Euro(360));
    EXPECT_THAT(x.Texte("//p:Dbtr/p:Nm"), ElementsAre("Mueller Hans"));
}

// The debits as hand-edited or older partner files may hold them: what the bank takes goes
// in, normalised; what it would refuse is left out and named with amount and reason. A
// debtor outside the EEA carries his address in the structured form.
TEST_F(BankTest, LastschriftenNurWasDieBankAnnimmt) {
    StandardPakt();
    PaktKonto();
    G().SetBankverbindung({{"Gläubiger-ID", "DE98ZZZ09999999999"}});
    Einzahlen("Rest_Klein", 179.9999);
    Adresse("Rest_Klein",
            {{"IBAN", IbanA}, {"Mandatsreferenz", "GH-9"}, {"Mandatsdatum", "01.06.2006"}});
    const std::string mandat = "Mandatsdatum=01.06.2006\r\n";
    const struct {
        const char* name;
        std::string adresse;
        const char* iban;   // as written into the file; empty when left out
        const char* grund;  // part of the hint for a debtor left out
    } faelle[] = {
        {"Atlantis_Ann",
         "IBAN=CH9300762011623852957\r\nBIC=UBSWCHZH80A\r\nStadt=Bern\r\nLand=Atlantis\r\n"
         "Mandatsreferenz=GH-1\r\n" +
             mandat,
         "", "Land „Atlantis“ unbekannt"},
        {"Basel_Eva",
         "IBAN=CH9300762011623852957\r\nBIC=UBSWCHZH80A\r\nStraße=Rheinweg\r\nNo.=5\r\n"
         "PLZ=4058\r\nStadt=Basel\r\nLand=Schweiz\r\nMandatsreferenz=GH-2\r\n" +
             mandat,
         "CH9300762011623852957", ""},
        {"Blank_Ref", "IBAN=" + IbanB + "\r\nMandatsreferenz=GH 3\r\n" + mandat, "",
         "Mandatsreferenz „GH 3“ ungültig"},
        {"Leer_Lisa",
         "IBAN=de02 1003 0000 0000 2020 51\r\nStadt=Köln\r\nLand=DE\r\nMandatsreferenz=GH-4\r\n" +
             mandat,
         "", "IBAN „de02 1003 0000 0000 2020 51“ ungültig"},
        {"Leer_Lena", "IBAN=de02 1203 0000 0000 2020 51\r\nMandatsreferenz=GH-5\r\n" + mandat,
         "DE02120300000000202051", ""},
        {"London_Tom",
         "IBAN=GB29NWBK60161331926819\r\nBIC=NWBKGB2L\r\nMandatsreferenz=GH-6\r\n" + mandat, "",
         "Stadt fehlt in der Anschrift"},
        {"Strich_Ref", "IBAN=" + IbanB + "\r\nMandatsreferenz=/GH7\r\n" + mandat, "",
         "Mandatsreferenz „/GH7“ ungültig"},
        {"Wien_Willi",
         "IBAN=AT611904300234573201\r\nStadt=Wien\r\nLand=AT\r\nMandatsreferenz=GH-8\r\n" + mandat,
         "AT611904300234573201", ""},
        {"Zukunft_Zoe",
         "IBAN=" + IbanC + "\r\nMandatsreferenz=GH-10\r\nMandatsdatum=24.12.2026\r\n", "",
         "Mandatsdatum in der Zukunft"},
    };
    std::vector<std::string> ibans;
    for (const auto& f : faelle) {
        Datei(std::string("T_") + f.name + ".gem", "[Adresse]\r\n" + f.adresse);
        if (*f.iban) ibans.push_back(f.iban);
    }
    // Wednesday before Christmas: two business days on is Monday 28.12.
    Tag(2026, 12, 23);
    // The pact's own values are checked again too: a hand-edited identifier stops the run.
    Datei("A_Bankverbindung.gem",
          "[Bankverbindung]\r\nIBAN=de89 3704 0044 0532 0130 00\r\nGläubiger-ID=DE98ZZZ0999999999");
    try {
        (void)G().Lastschriften("200606");
        ADD_FAILURE() << "Lastschriften trotz falscher Gläubiger-ID";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("Die Gläubiger-ID „DE98ZZZ0999999999“ ist ungültig"));
    }
    EXPECT_FALSE(Existiert("Lastschriften200606.xml"));
    Datei("A_Bankverbindung.gem",
          "[Bankverbindung]\r\nIBAN=de89 3704 0044 0532 0130 00\r\nGläubiger-ID=de98 zzz "
          "09999999999");
    const auto lauf = G().Lastschriften("200606");
    ASSERT_EQ(lauf.Datei, "Lastschriften200606.xml");
    const XmlDokument x = Xml(lauf.Datei);
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_EQ(x.Text("//p:ReqdColltnDt"), "2026-12-28");
    EXPECT_EQ(x.Text("//p:CdtrAcct//p:IBAN"), PaktIban);
    EXPECT_EQ(x.Text("//p:CdtrSchmeId//p:Othr/p:Id"), "DE98ZZZ09999999999");
    EXPECT_EQ(x.Texte("//p:DbtrAcct//p:IBAN"), ibans);
    EXPECT_THAT(x.Texte("//p:DrctDbtTxInf/p:InstdAmt"), ElementsAre("180.00", "180.00", "180.00"));
    EXPECT_THAT(x.Texte("//p:DbtrAgt//p:BICFI | //p:DbtrAgt//p:Othr/p:Id"),
                ElementsAre("UBSWCHZH80A", "NOTPROVIDED", "NOTPROVIDED"));
    // Only the Swiss debtor's address goes with the debit; the Austrian's stays at home.
    EXPECT_THAT(x.Texte("//p:DrctDbtTxInf[1]/p:Dbtr/p:PstlAdr/*"),
                ElementsAre("Rheinweg", "5", "4058", "Basel", "CH"));
    EXPECT_EQ(x.Anzahl("//p:Dbtr/p:PstlAdr"), 1u);
    EXPECT_EQ(lauf.Ausgelassen, 7);
    for (const auto& f : faelle) {
        if (*f.iban) {
            EXPECT_THAT(lauf.Hinweis, Not(HasSubstr(std::string(f.name) + " ("))) << f.name;
        } else {
            EXPECT_THAT(lauf.Hinweis, HasSubstr(std::string(f.name) + " (180,00 €, " + f.grund))
                << f.name;
        }
    }
    EXPECT_THAT(lauf.Hinweis, HasSubstr("Rest_Klein (0,00 €, unter einem Cent)"));
}

}  // namespace
}  // namespace gem::test
