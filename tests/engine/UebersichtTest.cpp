// The treasurer's overview: the views agree with what the files hold and write nothing, and
// the close preview is what the close then writes, on a small pact and over several months
// of the ten-year example.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "engine/MonatsFixture.h"
#include "engine/Uebersicht.h"
#include "files/Teilhaber.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem::test {
namespace {

class UebersichtTest : public MonatsFixture {
  protected:
    TUebersicht U() { return TUebersicht(Posix, Zeit); }

    // Every file of the working directory with its bytes, journals included: a query that
    // only looks leaves all of them as they were.
    std::map<std::string, std::string> Alles() const {
        std::map<std::string, std::string> stand;
        for (const std::string& name : Posix.Auflisten("", "*")) stand[name] = *Posix.Lesen(name);
        return stand;
    }

    Geld Geldwert(const std::string& datei, const std::string& section, const std::string& key) {
        return GeldAusEuro(*LiesZahl(Wert(datei, section, key)));
    }

    // Contribution 180. June: Hans and Anna pay in full, Karl 100; closed. July (open):
    // Hans and Anna pay, Karl does not; invoices of Hans 120 and Anna 50 on the 20th; Hans
    // moves from Köln to Bonn.
    void KleinerPakt() {
        StandardPakt();
        Einzahlen("Mueller_Hans", 180);
        Einzahlen("Schulz_Anna", 180);
        Einzahlen("Weber_Karl", 100);
        ASSERT_TRUE(G().TeilhaberOeffnen("Mueller_Hans"));
        ASSERT_TRUE(G().SetAdressfeld("Stadt", "Köln", "20060619"));
        ASSERT_TRUE(G().TeilhaberSchliessen());
        Tag(2006, 6, 30);
        ASSERT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
        Tag(2006, 7, 5);
        Einzahlen("Mueller_Hans", 180);
        Einzahlen("Schulz_Anna", 180);
        Tag(2006, 7, 20);
        Rechnen("Mueller_Hans", 120);
        Rechnen("Schulz_Anna", 50);
        ASSERT_TRUE(G().TeilhaberOeffnen("Mueller_Hans"));
        ASSERT_TRUE(G().SetAdressfeld("Stadt", "Bonn", "20060720"));
        ASSERT_TRUE(G().TeilhaberSchliessen());
    }

    // After the real close of v.Monat: each figure of the preview is what the files now hold.
    void WieAbgeschlossen(const AbschlussVorschau& v) {
        const std::string kasse = "A_Kassendaten" + v.Monat + ".gem";
        EXPECT_EQ(G().GetBuchungsmonat(), v.Folgemonat);
        EXPECT_EQ(v.HonorareEingang,
                  Geldwert(kasse, "Honorarbuchung", "Honorare aus Einbuchungen"));
        EXPECT_EQ(v.HonorareRechnung, Geldwert(kasse, "Honorarbuchung", "Honorare aus Rechnungen"));
        EXPECT_EQ(v.BestandNachher, Geldwert(kasse, "Kasse", "Summe"));
        EXPECT_EQ(v.BestandNachher, G().GetKassenbestand());
        EXPECT_EQ(v.IntSozialanteilNachher, G().GetIntSozialanteil());
        EXPECT_EQ(v.ExtSozialanteilNachher, G().GetExtSozialanteil());

        std::vector<std::string> dateien = Posix.Auflisten("", "T_*.gem");
        ASSERT_EQ(v.Kapitalanteile.size(), dateien.size());
        for (std::size_t i = 0; i < dateien.size(); ++i) {
            TTeilhaber t(Posix, dateien[i]);
            const std::string name = TeilhaberAusDatei(dateien[i]);
            EXPECT_EQ(v.Kapitalanteile[i].Name, name);
            EXPECT_EQ(v.Kapitalanteile[i].Kapitalanteil,
                      GeldAusEuro(t.ReadFloat("Kapitalanteil", v.Monat, 0.0)))
                << name;
            const auto offen = std::find_if(v.Offene.begin(), v.Offene.end(),
                                            [&](const VorschauOffen& o) { return o.Name == name; });
            if (offen != v.Offene.end()) {
                EXPECT_EQ(offen->OffenNachher, t.GetSummeOffen()) << name;
            }
            const auto aus =
                std::find_if(v.Auszahlungen.begin(), v.Auszahlungen.end(),
                             [&](const VorschauAuszahlung& a) { return a.Name == name; });
            const Geld ausgezahlt = t.GetAuszahlungMonat(v.Monat);
            if (aus == v.Auszahlungen.end()) {
                EXPECT_EQ(ausgezahlt, 0) << name;
            } else {
                // All of the month's payouts are the close's: the tests book none before it.
                EXPECT_EQ(aus->Betrag, ausgezahlt) << name;
                EXPECT_EQ(aus->Eigenanteil, t.GetEigenanteilMonat(v.Monat)) << name;
                EXPECT_EQ(aus->Sozialanteil + aus->Eigenanteil, aus->Betrag) << name;
            }
            t.Verwerfen();
        }
        Geld auszahlungen = 0, eigen = 0;
        for (const auto& a : v.Auszahlungen) {
            auszahlungen += a.Betrag;
            eigen += a.Eigenanteil;
        }
        EXPECT_EQ(v.BestandNachher, v.BestandVorher - v.Honorare() - auszahlungen + eigen);
    }
};

TEST_F(UebersichtTest, AnsichtenZeigenWasDieDateienHaltenUndSchreibenNichts) {
    KleinerPakt();
    Neustart();
    const auto vorher = Alles();

    const std::vector<TeilhaberStand> t = U().Teilhaber();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].Name, "Mueller_Hans");
    EXPECT_EQ(t[0].Eingezahlt, Euro(180));
    EXPECT_EQ(t[0].Rechnungen, Euro(120));
    EXPECT_EQ(t[0].KapitalanteilMonat, "200606");
    EXPECT_EQ(t[0].Kapitalanteil, Geldwert("T_Mueller_Hans.gem", "Kapitalanteil", "200606"));
    EXPECT_FALSE(t[0].NichtEingezahlt());
    EXPECT_EQ(t[2].Name, "Weber_Karl");
    EXPECT_TRUE(t[2].NichtEingezahlt());
    EXPECT_EQ(t[2].Fehlt, Euro(180));
    EXPECT_EQ(t[2].Offen, Euro(80));  // carried from June

    const MonatsStand m = U().Monat();
    EXPECT_EQ(m.Monat, "200607");
    EXPECT_EQ(m.Bestand, Geldwert("A_Kassendaten200607.gem", "Kasse", "Summe"));
    EXPECT_EQ(m.Einzahlungen, Euro(360));
    EXPECT_EQ(m.Rechnungen, Euro(170));
    ASSERT_EQ(m.Buchungen.size(), 4u);
    EXPECT_EQ(DatumText(m.Buchungen[0].Tag), "05.07.2006");
    EXPECT_EQ(m.Buchungen[0].Art, Buchungsart::Einzahlung);
    EXPECT_EQ(m.Buchungen[3].Teilhaber, "Schulz_Anna");
    EXPECT_EQ(m.Buchungen[3].Art, Buchungsart::Rechnung);
    EXPECT_EQ(m.Buchungen[3].Betrag, Euro(50));

    const auto k = U().Konto("mueller_hans");  // found whatever the letter case
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Name, "Mueller_Hans");
    ASSERT_EQ(k->Monate.size(), 2u);
    EXPECT_EQ(k->Monate[0].Monat, "200606");
    EXPECT_EQ(k->Monate[0].Einzahlungen, Euro(180));
    ASSERT_TRUE(k->Monate[0].Kapitalanteil);
    EXPECT_EQ(k->Monate[1].Rechnungen, Euro(120));
    EXPECT_FALSE(k->Monate[1].Kapitalanteil);
    ASSERT_EQ(k->Monate[1].Adressaenderungen.size(), 1u);
    EXPECT_EQ(k->Monate[1].Adressaenderungen[0], "Stadt (vorher: Köln, geändert am 20.07.2006)");
    EXPECT_EQ(k->Adresse, (std::vector<std::pair<std::string, std::string>>{{"Stadt", "Bonn"}}));
    EXPECT_FALSE(U().Konto("Niemand"));
    EXPECT_FALSE(U().Konto("../T_Mueller_Hans"));

    EXPECT_EQ(Alles(), vorher);
}

TEST_F(UebersichtTest, AusgetretenerTeilhaberHatSeinenKontoauszug) {
    KleinerPakt();
    G().Austritt("Weber_Karl");
    const auto k = U().Konto("Weber_Karl");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Datei, "X_Weber_Karl.gem");
    EXPECT_EQ(k->AusgetretenImMonat, "200607");
    EXPECT_EQ(U().Teilhaber().size(), 2u);
}

TEST_F(UebersichtTest, VorschauIstWasDerAbschlussSchreibt) {
    KleinerPakt();
    Tag(2006, 7, 31);
    const auto vorher = Alles();
    const AbschlussVorschau v = U().Vorschau(Zeit.Heute());
    EXPECT_EQ(Alles(), vorher);  // nothing written, no journal line

    EXPECT_EQ(v.Monat, "200607");
    EXPECT_EQ(v.Eingangsbuchungen, 2);
    EXPECT_EQ(v.Rechnungsbuchungen, 2);
    EXPECT_EQ(v.HonorareEingang, Euro(1));
    EXPECT_EQ(v.HonorareRechnung, Euro(4));
    ASSERT_EQ(v.Offene.size(), 1u);
    EXPECT_EQ(v.Offene[0].Name, "Weber_Karl");
    EXPECT_EQ(v.Offene[0].Fehlt, Euro(180));
    EXPECT_EQ(v.Offene[0].OffenNachher, Euro(260));
    ASSERT_EQ(v.Auszahlungen.size(), 2u);
    EXPECT_EQ(v.Auszahlungen[0].Name, "Mueller_Hans");
    EXPECT_EQ(v.Auszahlungen[0].Betrag, Euro(120));

    ASSERT_FALSE(G().Monatsabschluss("200607", true, Zeit.Heute()));
    WieAbgeschlossen(v);
}

// The partner as the user wrote him, where his address keeps it; his file's name otherwise.
TEST_F(UebersichtTest, BuchungenUndVorschauNennenDenTeilhaberWieEingegeben) {
    KleinerPakt();
    for (const auto& [datei, name] : {std::pair{"Mueller_Hans", "Müller Hans"},
                                      std::pair{"Weber_Karl", "Weber Karl-Heinz"}}) {
        ASSERT_TRUE(G().TeilhaberOeffnen(datei));
        ASSERT_TRUE(G().SetAdressfeld("Name", name, "20060720"));
        ASSERT_TRUE(G().TeilhaberSchliessen());
    }
    const MonatsStand m = U().Monat();
    ASSERT_EQ(m.Buchungen.size(), 4u);
    EXPECT_EQ(m.Buchungen[0].Teilhaber, "Mueller_Hans");
    EXPECT_EQ(m.Buchungen[0].Anzeige, "Müller Hans");
    EXPECT_EQ(m.Buchungen[3].Anzeige, "Schulz_Anna");

    Tag(2006, 7, 31);
    const AbschlussVorschau v = U().Vorschau(Zeit.Heute());
    ASSERT_EQ(v.Offene.size(), 1u);
    EXPECT_EQ(v.Offene[0].Anzeige, "Weber Karl-Heinz");
    ASSERT_EQ(v.Auszahlungen.size(), 2u);
    EXPECT_EQ(v.Auszahlungen[0].Anzeige, "Müller Hans");
    EXPECT_EQ(v.Auszahlungen[1].Anzeige, "Schulz_Anna");
    ASSERT_EQ(v.Kapitalanteile.size(), 3u);
    EXPECT_EQ(v.Kapitalanteile[2].Name, "Weber_Karl");
    EXPECT_EQ(v.Kapitalanteile[2].Anzeige, "Weber Karl-Heinz");
}

// The preview runs the real close, which writes temporary files, a commit record, journal
// lines, batch files and a backup folder: none of them, not even for a moment, may reach
// the working directory. Every entry below it, its bytes and its time of change (which a
// file made and removed again would move on) stay as they were.
TEST_F(UebersichtTest, VorschauLaesstDasVerzeichnisBytegenauUnberuehrt) {
    KleinerPakt();
    Tag(2006, 7, 31);
    Neustart();
    auto verzeichnis = [&] {
        namespace fs = std::filesystem;
        std::map<std::string, std::pair<std::string, fs::file_time_type>> stand;
        const fs::path basis(Verz.Pfad());
        stand["."] = {"", fs::last_write_time(basis)};
        for (const auto& e : fs::recursive_directory_iterator(basis)) {
            const std::string name = fs::relative(e.path(), basis).string();
            stand[name] = {e.is_directory() ? "<Ordner>" : *Posix.Lesen(name),
                           fs::last_write_time(e.path())};
        }
        return stand;
    };
    const auto vorher = verzeichnis();
    EXPECT_EQ(U().Vorschau(Zeit.Heute()).Monat, "200607");
    EXPECT_EQ(verzeichnis(), vorher);
}

TEST_F(UebersichtTest, VorschauOhneOffenenMonat) {
    EXPECT_THROW(U().Vorschau(Zeit.Heute()), DateiFehler);
    EXPECT_TRUE(U().Teilhaber().empty());
    EXPECT_EQ(U().Monat().Monat, "");
}

// The preview against the real close over several months of the ten-year example: the
// script is replayed up to a month's close, the preview taken, the month closed by the
// engine and compared, then the next month's records replayed.
TEST_F(UebersichtTest, VorschauUeberMehrereMonateDerZehnjahressimulation) {
    auto zeilen = TextdateiLesen(Posix, std::string(GEM_EXAMPLES) + "/Zehnjahressimulation.aut");
    ASSERT_TRUE(zeilen);
    std::vector<std::size_t> abschluesse;
    for (std::size_t i = 0; i < zeilen->size(); ++i)
        if ((*zeilen)[i].rfind("Monatsab,", 0) == 0) abschluesse.push_back(i);
    ASSERT_GT(abschluesse.size(), 15u);

    auto abspielen = [&](std::size_t von, std::size_t bis) {
        std::vector<std::string> teil((*zeilen).begin() + static_cast<long>(von),
                                      (*zeilen).begin() + static_cast<long>(bis));
        TextdateiSchreiben(Posix, "teil.aut", teil);
        G().Autobuchung(Verz / "teil.aut", 31);
        Posix.Loeschen("teil.aut");
    };
    std::size_t von = 0;
    for (std::size_t k = 11; k < 14; ++k) {
        abspielen(von, abschluesse[k]);
        von = abschluesse[k] + 1;
        // The date of the script's close: its last "Datum" record.
        std::string datum;
        for (std::size_t i = abschluesse[k]; i-- > 0 && datum.empty();)
            if ((*zeilen)[i].rfind("Datum,", 0) == 0) datum = (*zeilen)[i].substr(6);
        const DatumZeit tag = *LiesDatum(datum);
        Zeit.Setzen(tag);

        const AbschlussVorschau v = U().Vorschau(tag);
        EXPECT_EQ("Monatsab," + v.Monat, (*zeilen)[abschluesse[k]]);
        EXPECT_FALSE(v.Auszahlungen.empty());
        ASSERT_FALSE(G().Monatsabschluss(v.Monat, true, tag));
        WieAbgeschlossen(v);
    }
}

}  // namespace
}  // namespace gem::test
