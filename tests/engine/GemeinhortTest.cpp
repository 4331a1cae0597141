// The engine's lifecycle and status queries, opening a booking month, creating the pact and
// amending its contract.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/GemeinhortTestzugang.h"
#include "engine/EngineFixture.h"
#include "files/Kasse.h"
#include "foundations/GemAlgorithmen.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises the engine against real files in a temporary working directory and compares its
// getters with the master file, the monthly cash files and the journal. G() hands out the running
// engine, Neustart() releases it, and the next G() starts a new one on the same files, so what
// survives between the two must have been written to disk. GemeinhortTestzugang reaches setters
// and the month opening directly, without a booking. Amounts are integers in ten-thousandths of a
// euro, while the files hold euros with a decimal comma: 1800000 appears as 180.
class GemeinhortTest : public EngineFixture {
  protected:
    // Returns bare file names in no fixed order, as directory_iterator promises none.
    std::vector<std::string> Verzeichnis() const {
        std::vector<std::string> namen;
        for (const auto& e : std::filesystem::directory_iterator(Verz.Pfad()))
            namen.push_back(e.path().filename().string());
        return namen;
    }
    // Counts the lines that begin with the prefix: rfind with position 0 can match only at the
    // start, and the comparison adds 1 or 0.
    int Anzahl(const std::vector<std::string>& zeilen, const std::string& anfang) const {
        int n = 0;
        for (const std::string& z : zeilen) n += z.rfind(anfang, 0) == 0;
        return n;
    }
};

TEST_F(GemeinhortTest, LeeresVerzeichnisGibtDieMarkenUndVoreinstellungenUndSchreibtNichts) {
    TGemeinhort& g = G();
    EXPECT_FALSE(g.PaktExistiert());
    EXPECT_FALSE(g.IstAngelegt());
    EXPECT_FALSE(g.KasseOffen());
    EXPECT_EQ(g.GetBuchungsmonat(), "");
    // The marker for "no cash file" is the smallest 32-bit integer taken as euros: -2147483648 *
    // 10000.
    EXPECT_EQ(g.GetKassenbestand(), -21474836480000LL);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(g.GetEingangsbuchungen(), -2147483647 - 1);
    EXPECT_EQ(g.GetAusgangsbuchungen(), -2147483647 - 1);
    EXPECT_EQ(g.GetBeitrag(), 1800000);
    EXPECT_EQ(g.GetExtSozialanteil(), 0.5);

    GemeinhortTestzugang::SetBuchungsmonat(g, "200606");  // without a master file: nothing happens
    EXPECT_EQ(g.GetBuchungsmonat(), "");
    g.Starten();
    EXPECT_FALSE(g.KasseOffen());

    // Releasing the engine is part of the check: a write made only on release would leave a file
    // behind.
    Neustart();
    EXPECT_THAT(Verzeichnis(), IsEmpty());
}

TEST_F(GemeinhortTest, PaktAnlegenSchreibtHauptdateiOeffnetDenMonatUndProtokolliertUngerundet) {
    std::string meldung;
    // The share 0.30004 has more digits than the master file keeps, so the file must show 0,3
    // while the journal shows 0,30004.
    G().PaktAnlegen("core B.01", meldung, DatumZeit::Datum(2006, 6, 19), 1800000, 5000, 20000,
                    0.30004, 0.65, 30000000, -3000000);
    EXPECT_EQ(meldung, "Neuer Pakt angelegt. Hauptdatei: A_Gemeinhort.gem");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "Startdaten", "IntSozialanteil"), "0,3");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Buchungsmonat"), "200606");
    EXPECT_TRUE(Existiert("A_Kassendaten200606.gem"));
    EXPECT_TRUE(G().KasseOffen());
    EXPECT_EQ(G().GetKassenbestand(), 0);
    EXPECT_EQ(G().GetEingangsbuchungen(), 0);

    const auto journal = Journal("200606");
    // Guards the index below: size() is unsigned, so size() - 2 would wrap round on a shorter
    // journal.
    ASSERT_GE(journal.size(), 2u);
    // The pact record is second to last because a blank line follows it. Decimal commas look like
    // separators here: 0,5 is 5000, 2 is 20000 and 0,30004 is the unrounded share.
    EXPECT_EQ(journal[journal.size() - 2],
              "NeuPakt,core B.01,19.06.2006,200606,180,0,5,2,0,30004,0,65,3000,-300");
    EXPECT_EQ(journal.back(), "");
}

TEST_F(GemeinhortTest, NeustartImSelbenMonatLaesstDieKasseUnveraendertUndOeffnetDasJournalErneut) {
    StandardPakt();
    const auto kasse = Roh("A_Kassendaten200606.gem");
    Neustart();
    EXPECT_TRUE(G().KasseOffen());
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
    const auto journal = Journal("200606");
    // The header is written once per journal file, whereas each of the two openings adds its own
    // KasseAuf record.
    EXPECT_EQ(Anzahl(journal, "BuchungsLog vom "), 1);
    EXPECT_EQ(Anzahl(journal, "KasseAuf,"), 2);
}

TEST_F(GemeinhortTest, AbgeschlosseneKasseWirdMitIhremBestandNeuEroeffnet) {
    StandardPakt();
    {
        // The inner block ends this object's life before the engine opens the same file.
        TKasse k(Posix, "A_Kassendaten200607.gem");
        ASSERT_TRUE(k.Eroeffnen("200607", DatumZeit::Datum(2006, 7, 1), 1800000, 5000, 20000, 0));
        k.SetSumme(5000000);
        k.WriteFloat("Kasse", "Einzahlungen", 700);
        k.SetAbgeschlossen(DatumZeit::Datum(2006, 7, 31));
        k.Freigeben();
    }
    GemeinhortTestzugang::MonatOeffnen(G(), "200607", Zeit.Heute());
    EXPECT_EQ(G().GetKassenbestand(), 5000000);
    // Reopening keeps the balance of 5000000 (500 euros) and also makes it the opening balance,
    // while the deposits of 700 go back to 0.
    EXPECT_EQ(Kasse("200607", "Kasse", "Summe"), "500");
    EXPECT_EQ(Kasse("200607", "Kasse", "SummeVormonat"), "500");
    EXPECT_EQ(Kasse("200607", "Kasse", "Einzahlungen"), "0");
    // "<fehlt>" stands for an absent key, so this asserts that the closing mark is still in the
    // file after reopening.
    EXPECT_NE(Kasse("200607", "Kopfdaten", "ABGESCHLOSSEN"), "<fehlt>");
}

// A cash file moved away (as discarding a month does) must not come back when the engine
// drops its object or is released.
TEST_F(GemeinhortTest, VerlasseneKassendateiWirdNichtZurueckgeschrieben) {
    StandardPakt();
    ASSERT_TRUE(Posix.Umbenennen("A_Kassendaten200606.gem", "weg.gem"));
    // Opening July makes the engine drop its June object; a write at that point would recreate the
    // file under its old name.
    GemeinhortTestzugang::MonatOeffnen(G(), "200607", Zeit.Heute());
    EXPECT_FALSE(Existiert("A_Kassendaten200606.gem"));
    ASSERT_TRUE(Posix.Umbenennen("A_Kassendaten200607.gem", "weg2.gem"));
    // Covers the other path, release of the whole engine. G() must not be called before the
    // checks, since opening a month creates its cash file.
    Neustart();
    EXPECT_FALSE(Existiert("A_Kassendaten200606.gem"));
    EXPECT_FALSE(Existiert("A_Kassendaten200607.gem"));
}

TEST_F(GemeinhortTest, HauptdateiOhneBuchungsmonatOeffnetDieKasseOhneMonat) {
    // Must be written before the first G(), because the engine reads the master file when it
    // starts and no Neustart follows.
    TextdateiSchreiben(Posix, "A_Gemeinhort.gem", {"[Startdaten]", "Beitrag=150"});
    EXPECT_TRUE(G().KasseOffen());
    EXPECT_EQ(G().GetBeitrag(), 1500000);
    // With no booking month the month part of the file names is simply empty.
    EXPECT_TRUE(Existiert("A_Kassendaten.gem"));
    EXPECT_TRUE(Existiert("A_Kassendaten.buc"));
}

TEST_F(GemeinhortTest, BuchungsmonatErreichtDieDateiErstMitDemNaechstenSchreiben) {
    StandardPakt();
    GemeinhortTestzugang::SetBuchungsmonat(G(), "200607");
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    // The getter already answers 200607 while the file still holds the old month: the setter
    // changes memory only.
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Buchungsmonat"), "200606");
    // The engine's setter of the share writes at once, and so carries the month along.
    GemeinhortTestzugang::SetIntSozialanteil(G(), 0.5);
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Buchungsmonat"), "200607");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "IntSozialanteil"), "0,5");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "ExtSozialanteil"), "0,775");
}

TEST_F(GemeinhortTest, FreigebenSchliesstDasJournalUndEntferntDieBatchdateien) {
    StandardPakt();
    TextdateiSchreiben(Posix, "G654J76N.BAT", {"md Backup200606"});
    TextdateiSchreiben(Posix, "T633786A.BAT", {"start Transfers.tra"});
    const auto kasse = Roh("A_Kassendaten200606.gem");
    Neustart();
    // Neustart alone has to remove both files, as G() is not called again in this test.
    EXPECT_FALSE(Existiert("G654J76N.BAT"));
    EXPECT_FALSE(Existiert("T633786A.BAT"));
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
    EXPECT_EQ(Journal("200606").back(), "");
}

TEST_F(GemeinhortTest, VertragErgaenzenProtokolliertNurBeiOffenemJournal) {
    StandardPakt();
    // The social share is passed here in ten-thousandths, 6500 for 0,65, whereas PaktAnlegen takes
    // it as 0.65.
    G().VertragErgaenzen("core B.01", DatumZeit::Datum(2006, 6, 20), 2000000, 5000, 20000, 6500,
                         30000000, -3000000);
    const auto journal = Journal("200606");
    // Unlike the NeuPakt record, this one carries neither the booking month nor the internal
    // share.
    EXPECT_EQ(journal[journal.size() - 2], "Vertrag,core B.01,20.06.2006,200,0,5,2,0,65,3000,-300");
    EXPECT_EQ(G().GetBeitrag(), 2000000);

    // Releases the first engine before a second one works on the same files. It adds no journal
    // lines itself; those of a reopening come with the next G(), which this test avoids so that
    // the journals can be compared whole.
    Neustart();
    TGemeinhort ohneMonat(Fs, Zeit, Start);  // not started: no journal
    ohneMonat.VertragErgaenzen("core B.01", DatumZeit::Datum(2006, 6, 21), 2100000, 5000, 20000,
                               6500, 30000000, -3000000);
    ohneMonat.Freigeben();
    EXPECT_EQ(Journal("200606"), journal);
    // Without a journal the amendment still reaches the master file: 2100000 is stored as 210.
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Beitrag"), "210");
}

TEST_F(GemeinhortTest, AnwaltsfeldWirdMitDerRichtigenSatzartProtokolliert) {
    StandardPakt();
    G().SetAnwalt("Name", "Schmidt", "20060619");
    // No blank line follows an address record, so it is the last line, unlike the pact record.
    EXPECT_EQ(Journal("200606").back(), "NeuPakt:Adresse,Name,Schmidt,20060619");
    EXPECT_THAT(G().AnwaltFelder(), ElementsAre("Name"));
    G().VertragErgaenzen("core B.01", DatumZeit::Datum(2006, 6, 20), 1800000, 5000, 20000, 6500,
                         30000000, -3000000);
    // The same call as before now yields a different record type, because the engine goes by
    // whether a pact was created or a contract amended last.
    G().SetAnwalt("Name", "Schmidt", "20060619");
    EXPECT_EQ(Journal("200606").back(), "Vertrag:Adresse,Name,Schmidt,20060619");
    EXPECT_EQ(G().GetAnwalt("Name"), "Schmidt");
}

TEST_F(GemeinhortTest, ZweiterPaktAnlegenErsetztDieStartdatenUndProtokolliertImNeuenMonat) {
    StandardPakt();
    std::string meldung;
    G().PaktAnlegen("core B.01", meldung, DatumZeit::Datum(2006, 8, 1), 2000000, 5000, 20000, 0.207,
                    0.65, 30000000, -3000000);
    EXPECT_EQ(G().GetBuchungsmonat(), "200608");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "Startdaten", "Beitrag"), "200");
    // Compares only the start of the record, up to the contribution of 200; the shares and limits
    // after it are not checked here.
    EXPECT_EQ(Journal("200608")[Journal("200608").size() - 2].rfind(
                  "NeuPakt,core B.01,01.08.2006,200608,200", 0),
              0u);
}

}  // namespace
}  // namespace gem::test
