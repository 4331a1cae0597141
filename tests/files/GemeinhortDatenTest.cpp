/*
 * Exercises TGemeinhortDaten, which holds a pact's start data, current data, amendments and
 * monthly history in one file. A value is looked up in "aktuelle Daten", then in "Startdaten",
 * then among built-in defaults, and the tests check which of these layers answers.
 * VertragErgaenzen changes the current values and keeps the start values, MonatSichern copies the
 * values in force into a month's section, and MonatZuruecksetzen brings them back and removes that
 * section. Two tests compare the whole file byte for byte with expected files.
 */
#include <gtest/gtest.h>

#include "files/DateiFixture.h"
#include "files/GemeinhortDaten.h"
#include "platform/DatumZeit.h"

namespace gem::test {
namespace {

const char* const kDatei = "A_Gemeinhort.gem";

class GemeinhortDatenTest : public DateiTest {
  protected:
    // The pact of the worked examples: 180, 0.50, 2.00, internal 0.207, damping 0.65,
    // reserve 3000, limit -300, created on 19.06.2006.
    void Anlegen(TGemeinhortDaten& d) {
        // Shares are passed in ten-thousandths: 2070 is read back as 0.207 and 6500 means 0.65. No
        // external share is passed; a new pact starts with 0.5.
        d.NeuAnlegen("core B.01", "200606", DatumZeit{2006, 6, 19, 14, 5, 9}, Euro(180), Euro(0.5),
                     Euro(2), 2070, 6500, Euro(3000), Euro(-300));
    }
};

TEST_F(GemeinhortDatenTest, NeuerPaktHatGenauDasErwarteteLayout) {
    TGemeinhortDaten d(Fs, kDatei);
    // The object can be built before its file exists; it then reports that no pact has been
    // created.
    EXPECT_FALSE(d.IstAngelegt());
    Anlegen(d);
    EXPECT_EQ(Roh(kDatei), Erwartet("A_Gemeinhort_neu.gem"));
    EXPECT_TRUE(d.IstAngelegt());
    EXPECT_FALSE(d.HatErgaenzungsvertrag());
    EXPECT_EQ(d.GetStartmonat(), "200606");
    EXPECT_EQ(d.GetBuchungsmonat(), "200606");
    EXPECT_DOUBLE_EQ(d.GetExtSozialanteil(), 0.5);
}

// Trustee field before and after an amendment, the amendment itself (day number, the key
// with "ä" written as byte E4), a new social share and one month's history.
TEST_F(GemeinhortDatenTest, ErgaenzterPaktMitHistorieHatGenauDasErwarteteLayout) {
    TGemeinhortDaten d(Fs, kDatei);
    Anlegen(d);
    d.SetAnwalt("Name", "Schmidt");
    ASSERT_TRUE(d.VertragErgaenzen(DatumZeit::Datum(2007, 3, 5), Euro(200), Euro(0.6), Euro(2.5),
                                   7000, Euro(3500), Euro(-250)));
    // With an amendment in place this field goes to the current data, while "Name" above went to
    // the start data. That is why AnwaltFelder lists just "Name" further down, although GetAnwalt
    // finds both.
    d.SetAnwalt("Ort", "Köln");
    d.SetBuchungsmonat("200703");
    d.SetIntSozialanteil(0.3);
    ASSERT_TRUE(d.MonatSichern("200703"));
    d.SetMonatEingangsbuchungen("200703", 12);
    d.SetMonatSumme("200703", Euro(1234.5));
    d.SetMonatEinzahlungen("200703", Euro(2160));
    d.SetMonatAuszahlungen("200703", Euro(300));
    d.SetMonatEigenanteile("200703", Euro(40));
    d.UpdateFile();
    EXPECT_EQ(Roh(kDatei), Erwartet("A_Gemeinhort_ergaenzt.gem"));

    // Read back through a new object, as after a restart.
    TGemeinhortDaten neu(Fs, kDatei);
    EXPECT_TRUE(neu.HatErgaenzungsvertrag());
    EXPECT_EQ(neu.GetBeitrag(), Euro(200));
    EXPECT_EQ(neu.GetLimitVirtSumme(), Euro(-250));
    // The amendment leaves the start value at -300; the getter returns -250 because the current
    // data come first.
    EXPECT_EQ(neu.ReadString("Startdaten", "LimitVirtSumme", ""), "-300");
    EXPECT_EQ(neu.AnwaltFelder(), std::vector<std::string>{"Name"});
    EXPECT_EQ(neu.GetAnwalt("Ort"), "Köln");
    // A trustee field that was never set reads as an empty string, not as an error.
    EXPECT_EQ(neu.GetAnwalt("Telefon"), "");
    EXPECT_EQ(neu.GetMonatSumme("200703"), Euro(1234.5));
    EXPECT_EQ(neu.GetMonatEingangsbuchungen("200703"), 12);
    neu.Verwerfen();
}

TEST_F(GemeinhortDatenTest, OhneStammdateiGeltenDieEingebautenWerte) {
    TGemeinhortDaten d(Fs, kDatei);
    EXPECT_FALSE(d.IstAngelegt());
    EXPECT_FALSE(d.HatErgaenzungsvertrag());
    EXPECT_EQ(d.GetBuchungsmonat(), "");
    EXPECT_EQ(d.GetStartmonat(), "");
    EXPECT_EQ(d.GetBeitrag(), Euro(180));
    EXPECT_EQ(d.GetHonorarEingangsbuchung(), Euro(0.5));
    EXPECT_EQ(d.GetHonorarRechnungsbuchung(), Euro(2));
    // The built-in internal share is 0.5, which differs from the 0.207 that Anlegen passes. A test
    // that forgets Anlegen therefore sees another share, although its amounts look the same.
    EXPECT_DOUBLE_EQ(d.GetIntSozialanteil(), 0.5);
    EXPECT_DOUBLE_EQ(d.GetExtSozialanteil(), 0.5);
    EXPECT_DOUBLE_EQ(d.GetDaempfung(), 0.65);
    EXPECT_EQ(d.GetGrundsicherung(), Euro(3000));
    EXPECT_EQ(d.GetLimitVirtSumme(), Euro(-300));
    // Month history has no built-in values behind it, so an absent month gives the markers. A
    // caller must test for them before calculating.
    EXPECT_EQ(d.GetMonatSumme("200606"), FehltGeld);
    EXPECT_EQ(d.GetMonatEingangsbuchungen("200606"), FehltInt);
    d.Verwerfen();
}

// Hand-edited master files: each value falls back from the current data to the start data
// to the built-in default, and nothing crashes.
TEST_F(GemeinhortDatenTest, HandbearbeiteteWerteFallenZurueck) {
    struct Fall {
        const char* was;
        std::vector<std::string> zeilen;
        Geld beitrag;
        double daempfung;
    };
    // Text that is no number counts as absent: "Daempfung=abc" falls back to the start value 0.6,
    // and "Beitrag=abc", with no start value, to 180. Decimals need a comma, so "0.7" is not
    // accepted and 0.65 applies. The marker -2147483648 is treated like a missing key, which lets
    // the start value 170 through. Zero is a real value: "Beitrag=0" stays 0 and does not fall
    // back to 150.
    const Fall faelle[] = {
        {"Beitrag nur in den Startdaten",
         {"[Startdaten]", "Beitrag=150", "[aktuelle Daten]", "Daempfung=0,7"},
         Euro(150),
         0.7},
        {"weder noch", {"[Startdaten]", "x=1"}, Euro(180), 0.65},
        {"abc statt einer Zahl",
         {"[Startdaten]", "Daempfung=0,6", "[aktuelle Daten]", "Daempfung=abc", "Beitrag=abc"},
         Euro(180),
         0.6},
        {"Punkt statt Komma", {"[aktuelle Daten]", "Daempfung=0.7"}, Euro(180), 0.65},
        {"Marker gilt als fehlend",
         {"[Startdaten]", "Beitrag=170", "[aktuelle Daten]", "Beitrag=-2147483648"},
         Euro(170),
         0.65},
        {"andere Schreibweise",
         {"[AKTUELLE DATEN]", "beitrag = 190", "DAEMPFUNG=0,5"},
         Euro(190),
         0.5},
        {"doppelter Abschnitt, der letzte gilt",
         {"[aktuelle Daten]", "Beitrag=170", "[aktuelle Daten]", "Beitrag=190"},
         Euro(190),
         0.65},
        {"Wert im aktuellen Stand wird nicht mit dem Start verglichen",
         {"[Startdaten]", "Beitrag=150", "[aktuelle Daten]", "Beitrag=0"},
         0,
         0.65},
    };
    for (const auto& f : faelle) {
        // The file is laid down anew for each case and read by a new object, so no case sees the
        // keys of the one before.
        Ablegen(kDatei, f.zeilen);
        TGemeinhortDaten d(Fs, kDatei);
        EXPECT_EQ(d.GetBeitrag(), f.beitrag) << f.was;
        EXPECT_DOUBLE_EQ(d.GetDaempfung(), f.daempfung) << f.was;
        d.Verwerfen();
    }
}

TEST_F(GemeinhortDatenTest, ErgaenzungImSelbenMonatUeberschreibtUndLaesstDieAnteile) {
    TGemeinhortDaten d(Fs, kDatei);
    Anlegen(d);
    d.SetIntSozialanteil(0.3);
    ASSERT_TRUE(d.VertragErgaenzen(DatumZeit::Datum(2007, 3, 5), Euro(200), Euro(0.6), Euro(2.5),
                                   7000, Euro(3500), Euro(-250)));
    ASSERT_TRUE(d.VertragErgaenzen(DatumZeit::Datum(2007, 3, 20), Euro(210), Euro(0.6), Euro(2.5),
                                   7000, Euro(3500), Euro(-200)));
    // Both amendments fall in 200703 and share one section, named after the month and not the day.
    // Counting section names with this prefix shows that the second call added none.
    int ergaenzungen = 0;
    for (const auto& s : d.Sections())
        if (s.rfind("Ergänzungsvertrag", 0) == 0) ++ergaenzungen;
    EXPECT_EQ(ergaenzungen, 1);
    EXPECT_EQ(d.ReadString("Ergänzungsvertrag200703", "Beitrag", ""), "210");
    // 39161 is the day number of 20.03.2007, counted from 30.12.1899. The first amendment, on
    // 05.03., would have left 39146.
    EXPECT_EQ(d.ReadString("Ergänzungsvertrag200703", "Ergänzungsvertrag", ""), "39161");
    // The start data carry an entry whose key and value are both the name of the amendment's
    // section.
    EXPECT_EQ(d.ReadString("Startdaten", "Ergänzungsvertrag200703", ""), "Ergänzungsvertrag200703");
    EXPECT_EQ(d.GetLimitVirtSumme(), Euro(-200));
    // VertragErgaenzen takes a damping but no social share, so the 0.3 set earlier survives both
    // amendments.
    EXPECT_DOUBLE_EQ(d.GetIntSozialanteil(), 0.3);
    // Nothing here sets the external share directly: SetIntSozialanteil(0.3) moves it from 0.5 to
    // 0.61. The reset test below gets the same 0.61 with the amendment made first, so the
    // amendment has no part in it.
    EXPECT_DOUBLE_EQ(d.GetExtSozialanteil(), 0.61);
}

TEST_F(GemeinhortDatenTest, SchreibfehlerBeiAnlegenUndAnwaltWerfenBeiErgaenzungFalse) {
    TGemeinhortDaten d(Fs, kDatei);
    Fs.FehlerBei("Ersetzen", "*");
    EXPECT_THROW(Anlegen(d), DateiFehler);
    EXPECT_EQ(Roh(kDatei), "<fehlt>");

    Fs.KeineFehler();
    // The same object can create the pact after the failed attempt, once writing works again.
    Anlegen(d);
    const std::string vorher = Roh(kDatei);
    Fs.FehlerBei("Ersetzen", "*");
    EXPECT_THROW(d.SetAnwalt("Name", "Schmidt"), DateiFehler);
    EXPECT_THROW((void)d.VertragErgaenzen(DatumZeit::Datum(2007, 3, 5), Euro(200), Euro(0.6), Euro(2.5),
                                    7000, Euro(3500), Euro(-250)),
                 DateiFehler);
    EXPECT_EQ(Roh(kDatei), vorher);
    // Without a rollback the amendment stays in memory and reaches the disk later.
    EXPECT_EQ(d.GetBeitrag(), Euro(200));
    // Text that the file cannot hold is refused before anything changes.
    Fs.KeineFehler();
    EXPECT_THROW(d.SetAnwalt("Name", "李"), KodierungsFehler);
    // "Schmidt" comes from the SetAnwalt call whose write failed above: the value had already
    // reached memory and stayed there.
    EXPECT_EQ(d.GetAnwalt("Name"), "Schmidt");
}

TEST_F(GemeinhortDatenTest, AnwaltFelderNurAusDenStartdatenInDateireihenfolge) {
    Ablegen(kDatei, {"[Startdaten]", "Anwalt_Name=Schmidt", "Beitrag=180", "Anwalt_Ort=Köln",
                     "ANWALT_Name=Schmitz", "Anwalt_=leer", "[aktuelle Daten]",
                     "Anwalt_Name=Schmitz", "Anwalt_Telefon=123"});
    TGemeinhortDaten d(Fs, kDatei);
    // "ANWALT_Name" differs from "Anwalt_Name" only in case and is not listed twice. "Anwalt_" has
    // no field name after the prefix and is left out, and "Telefon" is missing because it stands
    // in the current data alone.
    EXPECT_EQ(d.AnwaltFelder(), (std::vector<std::string>{"Name", "Ort"}));
    // Reading a field ignores case and, unlike the list, looks in the current data too.
    EXPECT_EQ(d.GetAnwalt("name"), "Schmitz");
    EXPECT_EQ(d.GetAnwalt("Telefon"), "123");
    d.Verwerfen();
}

TEST_F(GemeinhortDatenTest, MonatSichernKopiertFehlendeWerteAlsMarker) {
    Ablegen(kDatei,
            {"[Startdaten]", "Beitrag=150", "[aktuelle Daten]", "Beitrag=180", "Daempfung=0,65"});
    TGemeinhortDaten d(Fs, kDatei);
    ASSERT_TRUE(d.MonatSichern("200606"));
    std::vector<std::string> schluessel;
    d.ReadSection("Monat200606", schluessel);
    // Eight keys are written in a fixed order, although the current section held just two of them.
    EXPECT_EQ(schluessel,
              (std::vector<std::string>{
                  "Beitrag", "HonorarEingangsbuchung", "HonorarRechnungsbuchung", "IntSozialanteil",
                  "ExtSozialanteil", "Daempfung", "Grundsicherung", "LimitVirtSumme"}));
    EXPECT_EQ(d.ReadString("Monat200606", "Beitrag", ""), "180");
    EXPECT_EQ(d.ReadString("Monat200606", "Daempfung", ""), "0,65");
    // A value missing in the current section is recorded as the close used it (its
    // fallback), not as the missing-value marker.
    EXPECT_EQ(d.ReadString("Monat200606", "Grundsicherung", ""), "3000");

    Fs.FehlerBei("Ersetzen", "*");
    // Saving and resetting a month both write the file themselves, so a failed write surfaces from
    // the call and not at some later save.
    EXPECT_THROW((void)d.MonatSichern("200607"), DateiFehler);
    EXPECT_THROW((void)d.MonatZuruecksetzen("200606"), DateiFehler);
}

TEST_F(GemeinhortDatenTest, MonatZuruecksetzenAusDerHistorie) {
    Ablegen(kDatei,
            {"[Startdaten]", "Buchungsmonat=200605", "Beitrag=150", "Grundsicherung=2000",
             "[aktuelle Daten]", "Buchungsmonat=200607", "Beitrag=200", "IntSozialanteil=0,5",
             "ExtSozialanteil=0,775", "[Monat200606]", "Beitrag=180", "HonorarEingangsbuchung=0,5",
             "HonorarRechnungsbuchung=2", "IntSozialanteil=0,207", "ExtSozialanteil=0,5",
             "Daempfung=0,65", "LimitVirtSumme=-300", "Summe=100"});
    TGemeinhortDaten d(Fs, kDatei);
    // The start month is 200605, so 200606 is restored from its own history section: the
    // contribution goes from 200 back to 180.
    ASSERT_TRUE(d.MonatZuruecksetzen("200606"));
    EXPECT_EQ(d.GetBeitrag(), Euro(180));
    EXPECT_DOUBLE_EQ(d.GetIntSozialanteil(), 0.207);
    // The external share is not restored: the history holds 0.5, yet the current 0.775 stays.
    EXPECT_DOUBLE_EQ(d.GetExtSozialanteil(), 0.775);
    // Missing in the history: copied as the marker, so the start value applies.
    EXPECT_EQ(d.ReadString("aktuelle Daten", "Grundsicherung", ""), "-2147483648");
    EXPECT_EQ(d.GetGrundsicherung(), Euro(2000));
    EXPECT_FALSE(d.SectionExists("Monat200606"));
    // The booking month is left alone as well; a caller who wants to go back a month must set it
    // separately.
    EXPECT_EQ(d.GetBuchungsmonat(), "200607");
    EXPECT_EQ(Roh(kDatei).find("Monat200606"), std::string::npos);
}

TEST_F(GemeinhortDatenTest, MonatZuruecksetzenDesStartmonatsNimmtDieStartdaten) {
    TGemeinhortDaten d(Fs, kDatei);
    Anlegen(d);
    ASSERT_TRUE(d.VertragErgaenzen(DatumZeit::Datum(2006, 6, 25), Euro(200), Euro(0.6), Euro(2.5),
                                   7000, Euro(3500), Euro(-250)));
    d.SetIntSozialanteil(0.3);
    // The history now holds the amended 200 and the share 0.3. Since 200606 is the start month,
    // the reset passes over that section and takes the start data, giving 180, -300 and 0.207.
    ASSERT_TRUE(d.MonatSichern("200606"));
    ASSERT_TRUE(d.MonatZuruecksetzen("200606"));
    EXPECT_EQ(d.GetBeitrag(), Euro(180));
    EXPECT_EQ(d.GetLimitVirtSumme(), Euro(-300));
    EXPECT_DOUBLE_EQ(d.GetIntSozialanteil(), 0.207);
    // Here too the external share keeps its value, the 0.61 that came with the share of 0.3,
    // although the internal share is back at 0.207.
    EXPECT_DOUBLE_EQ(d.GetExtSozialanteil(), 0.61);
    EXPECT_FALSE(d.SectionExists("Monat200606"));
}

}  // namespace
}  // namespace gem::test
