// The month-end close: a realistic December close compared with expected files, the refusal
// for unpaid contributions, the refusal of a wrong month, the backup carried out by the
// native launcher, and the close that fails half-way and must leave everything as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/MerkenderStarter.h"
#include "engine/Gemeinhort.h"
#include "engine/MonatsFixture.h"
#include "foundations/GemAlgorithmen.h"
#include "platform/Codec.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string Erwartet(const std::string& name) {
    PosixDateisystem daten(GEM_TESTDATA "/engine");
    auto inhalt = daten.Lesen(name);
    if (!inhalt) ADD_FAILURE() << "Erwartete Datei fehlt: " << name;
    return inhalt.value_or("");
}

class AbschlussTest : public MonatsFixture {
  protected:
    // Pact from 1 November 2006 (contribution 180, fees 0.50 / 2.00, external share 0.5).
    // November: Anna pays 400, Berta 273; after the fee of 1.00 the balance is 672. The
    // partner files then hold the November capital shares 200 and 560, as a pact that ran
    // for years and had its shares corrected carries them. December: twelve deposits of 30,
    // invoices 100 and 60 (Anna) and 80 (Berta). At the close on 31.12.2006 the fees are
    // 6 + 6, the payouts 240 with own shares 120, so the balance is 672 + 360 - 12 - 120 =
    // 900, while the unscaled capital shares are 200 + 180 + 80 - 160 = 300 and
    // 560 + 180 + 40 - 80 = 700.
    void BisVorDemDezemberabschluss() {
        Tag(2006, 11, 1);
        StandardPakt(DatumZeit::Datum(2006, 11, 1));
        ASSERT_EQ(G().GetBuchungsmonat(), "200611");
        Tag(2006, 11, 3);
        Einzahlen("Anna", 400);
        Einzahlen("Berta", 273);
        Tag(2006, 11, 30);
        ASSERT_FALSE(G().Monatsabschluss("200611", false, Zeit.Heute()));
        // The pact's first month leaves the share alone.
        ASSERT_DOUBLE_EQ(G().GetIntSozialanteil(), 0.207);
        ASSERT_EQ(G().GetKassenbestand(), Euro(672));
        Setzen("T_Anna.gem", "Kapitalanteil", "200611", 200);
        Setzen("T_Berta.gem", "Kapitalanteil", "200611", 560);

        Tag(2006, 12, 1);
        for (int i = 0; i < 3; ++i) Einzahlen("Anna", 30);
        for (int i = 0; i < 3; ++i) Einzahlen("Berta", 30);
        Tag(2006, 12, 15);
        for (int i = 0; i < 3; ++i) Einzahlen("Anna", 30);
        for (int i = 0; i < 3; ++i) Einzahlen("Berta", 30);
        Rechnen("Anna", 100);
        Rechnen("Anna", 60);
        Rechnen("Berta", 80);
        Tag(2006, 12, 31);
    }

    void DezemberabschlussPruefen() {
        EXPECT_EQ(G().GetBuchungsmonat(), "200701");
        EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Buchungsmonat"), "200701");
        EXPECT_EQ(Roh("Transfers.tra"), Erwartet("Dezember_Transfers.tra"));
        EXPECT_EQ(Roh("A_Kassendaten200612.gem"), Erwartet("Dezember_A_Kassendaten200612.gem"));
        EXPECT_EQ(Roh("A_Kassendaten200701.gem"), Erwartet("Dezember_A_Kassendaten200701.gem"));
        EXPECT_EQ(Roh("A_Anwaltshonorare.gem"), Erwartet("Dezember_A_Anwaltshonorare.gem"));
        EXPECT_THAT(Abschnitt("A_Gemeinhort.gem", "Monat200612"),
                    ElementsAre("[Monat200612]", "Beitrag=180", "HonorarEingangsbuchung=0,5",
                                "HonorarRechnungsbuchung=2", "IntSozialanteil=0,207",
                                "ExtSozialanteil=0,5", "Daempfung=0,65", "Grundsicherung=3000",
                                "LimitVirtSumme=-300", "Eingangsbuchungen=12", "Summe=900",
                                "Einzahlungen=360", "Auszahlungen=252", "Eigenanteile=120", ""));
        // r1 = 0,5882 / 0,4118 - 0,5 = 0,9284, r2 = 75 / 3000 = 0,025, t = 0,9284:
        // 0,207 * 0,65 + 0,35 * 0,9284.
        EXPECT_NEAR(G().GetIntSozialanteil(), 0.45949, 1e-12);
        EXPECT_DOUBLE_EQ(
            G().GetIntSozialanteil(),
            NeuerSozialanteil(12, Euro(360), Euro(252), Euro(900), Euro(3000), 0.207, 0.65));
        EXPECT_EQ(Wert("T_Anna.gem", "Kapitalanteil", "200612"), "270");
        EXPECT_EQ(Wert("T_Berta.gem", "Kapitalanteil", "200612"), "630");
        // Both paid the full contribution in December; Berta's November was paid too.
        EXPECT_EQ(Wert("T_Anna.gem", "Kopfdaten", "SummeOffen"), "<fehlt>");
        EXPECT_EQ(Wert("T_Berta.gem", "Kopfdaten", "SummeOffen"), "<fehlt>");
        EXPECT_EQ(Journal("200612").back(), "Monatsab,200612");
    }
};

TEST_F(AbschlussTest, DezemberAbschlussMitHonorarenAuszahlungenUndKapitalanteilen) {
    BisVorDemDezemberabschluss();
    ASSERT_FALSE(G().Monatsabschluss("200612", false, Zeit.Heute()));
    DezemberabschlussPruefen();
    EXPECT_TRUE(G().KasseOffen());
    EXPECT_EQ(G().GetKassenbestand(), Euro(900));
    // Backup and list of November, then of December: the backup is part of the close, the
    // list opens once the close is on disk.
    ASSERT_EQ(Start.Laeufe.size(), 4u);
    EXPECT_EQ(Start.Laeufe[2].Datei, "G654J76N.BAT");
    EXPECT_THAT(Start.Laeufe[2].Zeilen, ElementsAre("md Backup200612", "copy *.buc Backup200612",
                                                    "copy *.tra Backup200612"));
    EXPECT_EQ(Start.Laeufe[3].Datei, "T633786A.BAT");
    EXPECT_THAT(Start.Laeufe[3].Zeilen, ElementsAre("start Transfers.tra"));
    EXPECT_EQ(Roh("G654J76N.BAT"),
              "md Backup200612\r\ncopy *.buc Backup200612\r\ncopy *.tra Backup200612\r\n");
    // The next start loads January unchanged.
    Neustart();
    EXPECT_EQ(G().GetKassenbestand(), Euro(900));
}

TEST_F(AbschlussTest, UnbezahlteBeitraegeFragenErstUndWerdenErzwungenFortgeschrieben) {
    StandardPakt();
    Einzahlen("Anna", 180);
    Einzahlen("Berta", 180);
    Einzahlen("Carla", 100);
    const auto vorher = Datenstand();
    EXPECT_TRUE(G().Monatsabschluss("200606", false, Zeit.Heute()));
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200606");

    EXPECT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    EXPECT_EQ(Wert("T_Carla.gem", "Kopfdaten", "SummeOffen"), "80");
    EXPECT_EQ(Wert("T_Anna.gem", "Kopfdaten", "SummeOffen"), "<fehlt>");
}

TEST_F(AbschlussTest, OhneTeilhaberWirdOhneFrageAbgeschlossen) {
    StandardPakt();
    EXPECT_FALSE(G().Monatsabschluss("200606", false, Zeit.Heute()));
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    // Nothing to transfer: the list is its three header lines.
    EXPECT_EQ(Roh("Transfers.tra"),
              "\r\nTransfers des Monats 200606 erzeugt am 19.06.2006,00:00:00\r\n\r\n");
}

TEST_F(AbschlussTest, VorhandeneOffeneFolgekasseBehaeltAllesAusserDemBestand) {
    StandardPakt();
    Einzahlen("Anna", 180);
    Setzen("A_Kassendaten200607.gem", "Kasse", "Summe", 55);
    Setzen("A_Kassendaten200607.gem", "Kasse", "Einzahlungen", 7);
    Setzen("A_Kassendaten200607.gem", "Notiz", "bleibt", 1);
    ASSERT_FALSE(G().Monatsabschluss("200606", false, Zeit.Heute()));
    EXPECT_EQ(Kasse("200607", "Kasse", "Summe"), "179,5");
    EXPECT_EQ(Kasse("200607", "Kasse", "SummeVormonat"), "179,5");
    EXPECT_EQ(Kasse("200607", "Kasse", "Einzahlungen"), "7");
    EXPECT_EQ(Kasse("200607", "Notiz", "bleibt"), "1");
    EXPECT_EQ(Kasse("200607", "Kopfdaten", "Beitrag"), "<fehlt>");
}

// Fixed: the close took its month from the caller unchecked, so a script record with another
// month closed the open cash file under that key, without fees or payouts.
TEST_F(AbschlussTest, FalscherOderKeinOffenerMonatWirdAbgelehnt) {
    StandardPakt();
    Einzahlen("Anna", 180);
    const auto vorher = Datenstand();
    try {
        (void)G().Monatsabschluss("200609", true, Zeit.Heute());
        FAIL() << "Abschluss eines fremden Monats wurde nicht abgelehnt";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("200609"));
        EXPECT_THAT(e.what(), HasSubstr("200606"));
    }
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200606");
    EXPECT_NE(Journal("200606").back(), "Monatsab,200609");

    Neustart();
    Posix.Loeschen("A_Gemeinhort.gem");  // no pact on disk: no month is opened
    try {
        (void)G().Monatsabschluss("200606", true, Zeit.Heute());
        FAIL() << "Abschluss ohne offenen Monat wurde nicht abgelehnt";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Die Kasse ist nicht offen.");
    }
}

TEST_F(AbschlussTest, SicherungKopiertJournaleUndListeVorDemEndeDesAbschlusses) {
    MerkenderStarter starter(Fs);
    TGemeinhort g(Fs, Zeit, starter);
    std::string meldung;
    g.PaktAnlegen("core B.01", meldung, Zeit.Heute(), Euro(180), Euro(0.5), Euro(2), 0.207, 0.65,
                  Euro(3000), Euro(-300));
    g.Einzahlung("Anna", "200606", Euro(180), Zeit.Heute(), meldung);
    ASSERT_FALSE(g.Monatsabschluss("200606", false, Zeit.Heute()));
    EXPECT_THAT(Posix.Auflisten("Backup200606", "*"),
                ElementsAre("A_Kassendaten200606.buc", "Transfers.tra"));
    EXPECT_EQ(Posix.Lesen("Backup200606/Transfers.tra"), Roh("Transfers.tra"));
    EXPECT_THAT(starter.Geoeffnet, ElementsAre(Verz / "Transfers.tra"));
    g.Freigeben();
    EXPECT_FALSE(Existiert("G654J76N.BAT"));
    EXPECT_FALSE(Existiert("T633786A.BAT"));
}

// A write that fails somewhere in the close. Fixed: the close kept the fees, open sums and
// payouts it had done before the failure, left the month open, and a second close charged
// them again.
struct Fehlerfall {
    const char* Operation;
    const char* Muster;
    int Ab = 1;   // the first matching write that fails
    int Bis = 0;  // the last one (0: every later one fails too)
};

void PrintTo(const Fehlerfall& f, std::ostream* os) {
    *os << f.Operation << " " << f.Muster << " ab dem " << f.Ab << ". Mal";
}

class AbschlussFehlerTest : public AbschlussTest,
                            public ::testing::WithParamInterface<Fehlerfall> {};

TEST_P(AbschlussFehlerTest, LaesstAllesWieVorherUndGelingtDanach) {
    BisVorDemDezemberabschluss();
    const auto vorher = Datenstand();
    const Fehlerfall fall = GetParam();
    int treffer = 0;
    Fs.FehlerWenn([fall, &treffer](const std::string& operation, const std::string& name) {
        return operation == fall.Operation && PasstZuMuster(name, fall.Muster) &&
               ++treffer >= fall.Ab && (fall.Bis == 0 || treffer <= fall.Bis);
    });
    try {
        (void)G().Monatsabschluss("200612", false, Zeit.Heute());
        FAIL() << "Der Abschluss meldete keinen Fehler";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("Monatsabschluss 200612 ist fehlgeschlagen"));
        EXPECT_THAT(e.what(), HasSubstr("weiter offen"));
    }
    Fs.KeineFehler();
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_FALSE(Existiert("A_Kassendaten200701.buc"));
    EXPECT_TRUE(G().KasseOffen());
    EXPECT_EQ(G().GetBuchungsmonat(), "200612");
    EXPECT_EQ(G().GetKassenbestand(), Euro(672 + 360));
    EXPECT_EQ(G().GetEingangsbuchungen(), 12);

    // Nothing was charged twice: a second close gives what a clean close gives.
    ASSERT_FALSE(G().Monatsabschluss("200612", false, Zeit.Heute()));
    DezemberabschlussPruefen();
}

INSTANTIATE_TEST_SUITE_P(
    GewaehlterSchreibfehler, AbschlussFehlerTest,
    ::testing::Values(
        // The close writes every file once, in its commit; each write that fails leaves
        // the others unwritten too.
        Fehlerfall{"Ersetzen", "A_Anwaltshonorare.gem"}, Fehlerfall{"Ersetzen", "T_Berta.gem"},
        Fehlerfall{"Ersetzen", "A_Kassendaten200612.gem"},
        Fehlerfall{"Ersetzen", "A_Gemeinhort.gem"}, Fehlerfall{"Ersetzen", "Transfers.tra"},
        Fehlerfall{"Ersetzen", "T633786A.BAT"}, Fehlerfall{"Ersetzen", "G654J76N.BAT"},
        Fehlerfall{"Ersetzen", "A_Kassendaten200701.gem"},
        // the new month's journal is a new file; the closed month's gets its lines appended
        Fehlerfall{"Ersetzen", "A_Kassendaten200701.buc"},
        Fehlerfall{"Anhaengen", "A_Kassendaten200612.buc"},
        Fehlerfall{"Ersetzen", ".gemeinhort.commit"}, Fehlerfall{"Sichern", "*"}));

}  // namespace
}  // namespace gem::test
