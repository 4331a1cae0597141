// The transfers list on its own: block order and amount form (two decimals, comma, no
// thousands separator, half a cent away from zero), which partner files it looks at, and
// the title line's date and time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/GemeinhortTestzugang.h"
#include "engine/Gemeinhort.h"
#include "engine/MonatsFixture.h"
#include "engine/Uebersicht.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;

class TransfersTest : public MonatsFixture {
  protected:
    void Datei(const std::string& name, const std::string& inhalt) {
        TextdateiSchreiben(Posix, name, {inhalt});
    }
};

TEST_F(TransfersTest, BloeckeInDerFestenReihenfolge) {
    Datei("A_Anwaltshonorare.gem", "[Honorare200606]\r\nHonorare gesamt=12\r\n");
    Datei("T_Bert.gem", "[Auszahlungen]\r\n200606_1=1000\r\n200606_2=234,56\r\n200605_1=7");
    Datei("T_anna.gem", "[Auszahlungen]\r\n200606_1=120\r\n[Kopfdaten]\r\nAuszahlung=0");
    Datei("T_Cem.gem", "[Auszahlungen]\r\n200606_1=0,005\r\n200606_2=12345,67");
    Datei("T_Dora.gem", "[Kopfdaten]\r\nAuszahlung=40");  // left under the old program
    // Emil was paid out this month and then left: his payout was in the books but in no
    // block, so neither list nor bank file paid it.
    Datei("X_Emil.gem",
          "[Kopfdaten]\r\nAusgetreten im Monat=200606\r\nAuszahlung=99,999\r\n"
          "[Auszahlungen]\r\n200606_1=30");
    Datei("X_Fritz.gem",
          "[Kopfdaten]\r\nAusgetreten im Monat=200605\r\nAuszahlung=50\r\n"
          "[Auszahlungen]\r\n200606_1=5");
    const auto xVorher = Roh("X_Emil.gem");

    GemeinhortTestzugang::TransfersErzeugen(G(), "200606", DatumZeit{2006, 6, 30, 14, 5, 9});
    const std::string bank = "hier KTO, BLZ und Bank";
    EXPECT_THAT(Zeilen("Transfers.tra"),
                ElementsAre("", "Transfers des Monats 200606 erzeugt am 30.06.2006,14:05:09", "",
                            "Honorare: 12,00", bank, "",                //
                            "Rechnung: 120,00", bank, "",               // T_anna
                            "Rechnung: 1234,56", bank, "",              // T_Bert
                            "Rechnung: 12345,68", bank, "",             // T_Cem, 12345,675
                            "Rechnung: 30,00", bank, "",                // X_Emil
                            "AustrittsAuszahlung: 40,00", bank, "",     // T_Dora
                            "AustrittsAuszahlung: 100,00", bank, ""));  // X_Emil
    // Files of partners who left are read, never written.
    EXPECT_EQ(Roh("X_Emil.gem"), xVorher);

    // The payment list the window shows names the same payments, in the same order and
    // amounts, with the sum.
    Datei("T_Bert.gem",
          "[Auszahlungen]\r\n200606_1=1000\r\n200606_2=234,56\r\n[Adresse]\r\n"
          "Name=Bert Brösel\r\nIBAN=DE02120300000000202051");
    const Zahlungsliste liste = TUebersicht(Posix, Zeit).Zahlungen("200606");
    std::vector<std::string> zeilen;
    for (const Zahlung& z : liste.Zahlungen)
        zeilen.push_back(z.Empfaenger + "|" + z.Iban + "|" + std::to_string(z.Betrag) + "|" +
                         z.Zweck);
    EXPECT_THAT(zeilen,
                ElementsAre("Anwalt||120000|Gemeinhort Honorare 200606",
                            "anna||1200000|Gemeinhort Auszahlung 200606 anna",
                            "Bert Brösel|DE02120300000000202051|12345600|Gemeinhort Auszahlung "
                            "200606 Bert",
                            "Cem||123456800|Gemeinhort Auszahlung 200606 Cem",
                            "Emil||300000|Gemeinhort Auszahlung 200606 Emil",
                            "Dora||400000|Gemeinhort Austritt 200606 Dora",
                            "Emil||1000000|Gemeinhort Austritt 200606 Emil"));
    EXPECT_EQ(liste.Summe, 120000 + 1200000 + 12345600 + 123456800 + 300000 + 400000 + 1000000);
}

TEST_F(TransfersTest, FehlenderHonorarabschnittGibtKeinenBlock) {
    Datei("A_Anwaltshonorare.gem", "[Honorare200605]\r\nHonorare gesamt=12\r\n");
    GemeinhortTestzugang::TransfersErzeugen(G(), "200606", DatumZeit::Datum(2006, 6, 30));
    EXPECT_EQ(Roh("Transfers.tra"),
              "\r\nTransfers des Monats 200606 erzeugt am 30.06.2006,00:00:00\r\n\r\n");
}

TEST_F(TransfersTest, AnzeigenUndSicherungSchreibenIhreBatchdateien) {
    GemeinhortTestzugang::TransfersAnzeigen(G());
    GemeinhortTestzugang::Sicherung(G(), "200606");
    EXPECT_EQ(Roh("T633786A.BAT"), "start Transfers.tra\r\n");
    EXPECT_EQ(Roh("G654J76N.BAT"),
              "md Backup200606\r\ncopy *.buc Backup200606\r\ncopy *.tra Backup200606\r\n");
    ASSERT_EQ(Start.Laeufe.size(), 2u);
    EXPECT_EQ(Start.Laeufe[0].Datei, "T633786A.BAT");
    EXPECT_EQ(Start.Laeufe[1].Datei, "G654J76N.BAT");
}

}  // namespace
}  // namespace gem::test
