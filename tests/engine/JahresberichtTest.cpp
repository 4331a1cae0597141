// The yearly report and the audit list against what the files hold: every year of the
// ten-year example summed month by month from its cash files, and a small pact with
// everything a year can bring (a correction, a cancellation, a back payment, a credit, an
// exit, a discarded and re-closed month).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/Jahresbericht.h"
#include "engine/Kontoabgleich.h"
#include "engine/MonatsFixture.h"
#include "engine/Uebersicht.h"
#include "files/Teilhaber.h"
#include "platform/TextFormen.h"

namespace gem::test {
namespace {

class JahresberichtTest : public MonatsFixture {
  protected:
    TJahresbericht J() { return TJahresbericht(Posix, Zeit); }

    Geld KasseGeld(const std::string& monat, const std::string& section, const std::string& key) {
        const std::string w = Kasse(monat, section, key);
        if (w == "<fehlt>") return 0;
        return GeldAusEuro(*LiesZahl(w));
    }

    // The open sums and credits of the active partners as the files hold them now.
    std::pair<Geld, Geld> OffenUndGuthaben() {
        Geld offen = 0, guthaben = 0;
        for (const std::string& d : Posix.Auflisten("", "T_*.gem")) {
            TTeilhaber t(Posix, d);
            offen += t.GetSummeOffen();
            guthaben += t.GetGuthaben();
            t.Verwerfen();
        }
        return {offen, guthaben};
    }

    void Abschliessen(int jahr, int monat) {
        Tag(jahr, monat, 28);
        ASSERT_FALSE(G().Monatsabschluss(G().GetBuchungsmonat(), true, Zeit.Heute()));
    }

    // Every month of the report against its cash file, and the whole against its months.
    void PasstZuDenKassendateien(const Jahresbericht& b) {
        Jahreszahlen summe;
        for (const Jahreszahlen& m : b.Monate) {
            SCOPED_TRACE(m.Monat);
            EXPECT_EQ(m.Einzahlungen, KasseGeld(m.Monat, "Kasse", "Einzahlungen"));
            EXPECT_EQ(m.Rechnungen, KasseGeld(m.Monat, "Kasse", "Rechnungen"));
            EXPECT_EQ(m.Eigenanteile, KasseGeld(m.Monat, "Kasse", "Eigenanteile"));
            EXPECT_EQ(m.Honorare, KasseGeld(m.Monat, "Honorarbuchung", "Honorare gesamt"));
            EXPECT_EQ(m.Auszahlungen + m.Austritte + m.Honorare,
                      KasseGeld(m.Monat, "Kasse", "Auszahlungen"));
            EXPECT_EQ(m.Anfangsbestand, KasseGeld(m.Monat, "Kasse", "SummeVormonat"));
            EXPECT_EQ(m.Endbestand, KasseGeld(m.Monat, "Kasse", "Summe"));
            EXPECT_EQ(m.Anfangsbestand + m.Veraenderung(), m.Endbestand);
            summe.Einzahlungen += m.Einzahlungen;
            summe.Nachzahlungen += m.Nachzahlungen;
            summe.Rechnungen += m.Rechnungen;
            summe.Auszahlungen += m.Auszahlungen;
            summe.Eigenanteile += m.Eigenanteile;
            summe.Honorare += m.Honorare;
            summe.Austritte += m.Austritte;
        }
        const Jahreszahlen& s = b.Summe;
        EXPECT_EQ(s.Einzahlungen, summe.Einzahlungen);
        EXPECT_EQ(s.Nachzahlungen, summe.Nachzahlungen);
        EXPECT_EQ(s.Rechnungen, summe.Rechnungen);
        EXPECT_EQ(s.Auszahlungen, summe.Auszahlungen);
        EXPECT_EQ(s.Eigenanteile, summe.Eigenanteile);
        EXPECT_EQ(s.Honorare, summe.Honorare);
        EXPECT_EQ(s.Austritte, summe.Austritte);
        EXPECT_EQ(s.Anfangsbestand, b.Monate.front().Anfangsbestand);
        EXPECT_EQ(s.Endbestand, KasseGeld(b.Monate.back().Monat, "Kasse", "Summe"));
        EXPECT_EQ(s.Anfangsbestand + s.Veraenderung(), s.Endbestand);
        EXPECT_EQ(s.Offen, b.Monate.back().Offen);
        EXPECT_EQ(s.Guthaben, b.Monate.back().Guthaben);
        // The yearly statements add up to the year.
        Geld einz = 0, eigen = 0, ausz = 0, rech = 0;
        for (const TeilhaberJahr& t : b.Teilhaber) {
            einz += t.Einzahlungen;
            eigen += t.Eigenanteile;
            ausz += t.Auszahlungen;
            rech += t.Rechnungen;
        }
        EXPECT_EQ(einz, s.Einzahlungen);
        EXPECT_EQ(eigen, s.Eigenanteile);
        EXPECT_EQ(ausz, s.Auszahlungen);
        EXPECT_EQ(rech, s.Rechnungen);
    }

    // The audit list walks each month from its opening to its closing balance.
    void ListeGehtAuf(const Pruefliste& l, const Jahresbericht& b) {
        EXPECT_TRUE(l.Abweichungen.empty()) << l.Abweichungen.front();
        std::size_t monat = 0;
        for (const Pruefposten& p : l.Posten) {
            if (p.Typ != Pruefposten::Art::Monatssumme) continue;
            ASSERT_LT(monat, b.Monate.size());
            EXPECT_EQ(p.Monat, b.Monate[monat].Monat);
            EXPECT_EQ(p.Bestand, b.Monate[monat].Endbestand) << p.Monat;
            ++monat;
        }
        EXPECT_EQ(monat, b.Monate.size());
    }
};

TEST_F(JahresberichtTest, JedesJahrDerZehnjahressimulation) {
    G().Autobuchung(std::string(GEM_EXAMPLES) + "/Zehnjahressimulation.aut", 31);
    ASSERT_EQ(G().GetBuchungsmonat(), "201606");
    for (int jahr = 2006; jahr <= 2016; ++jahr) {
        SCOPED_TRACE(jahr);
        const auto [von, bis] = *ZeitraumLesen(std::to_string(jahr));
        const Jahresbericht b = J().Bericht(von, bis);
        ASSERT_FALSE(b.Monate.empty());
        PasstZuDenKassendateien(b);
        ListeGehtAuf(J().Liste(von, bis), b);
        EXPECT_EQ(b.TeilhaberEnde, 40);
        if (jahr == 2006) {
            // The pact began in June: nobody before it, all forty joined.
            EXPECT_EQ(b.Monate.front().Monat, "200606");
            EXPECT_EQ(b.Summe.Anfangsbestand, 0);
            EXPECT_EQ(b.TeilhaberAnfang, 0);
            EXPECT_EQ(b.Eintritte.size(), 40u);
            EXPECT_TRUE(b.OffeneMonate.empty());
        } else {
            EXPECT_EQ(b.TeilhaberAnfang, 40);
            EXPECT_TRUE(b.Eintritte.empty());
            // The year opens where the one before closed.
            EXPECT_EQ(b.Summe.Anfangsbestand,
                      KasseGeld(std::to_string(jahr - 1) + "12", "Kasse", "Summe"));
        }
        if (jahr == 2016) {
            EXPECT_EQ(b.Monate.back().Monat, "201605");
            EXPECT_EQ(b.OffeneMonate, std::vector<std::string>{"201606"});
        }
        for (const Jahreszahlen& m : b.Monate) EXPECT_TRUE(m.ExtSozialanteil.has_value());
    }
}

// June: three partners pay, Karl short. July: Anna's deposit corrected, her invoice
// cancelled, Karl pays back with a credit on top, Hans's invoice paid out. August: Karl's
// credit pays his contribution, Anna leaves. Each close's open sums and credits are kept to
// compare with the report's month table.
TEST_F(JahresberichtTest, EinJahrMitKorrekturStornoGuthabenUndAustritt) {
    StandardPakt();
    std::map<std::string, std::pair<Geld, Geld>> stand;
    Einzahlen("Mueller_Hans", 180);
    Einzahlen("Schulz_Anna", 180);
    Einzahlen("Weber_Karl", 100);
    Abschliessen(2006, 6);
    stand["200606"] = OffenUndGuthaben();

    Tag(2006, 7, 5);
    Einzahlen("Mueller_Hans", 180);
    Einzahlen("Schulz_Anna", 180);
    std::string meldung;
    G().Korrektur("Schulz_Anna", {TGemeinhort::Korrekturart::Einzahlung, "", 0}, Euro(150),
                  meldung);
    ASSERT_EQ(meldung, "");
    G().Zahlungseingang("Weber_Karl", Euro(300.5), Zeit.Heute(), meldung);
    ASSERT_EQ(meldung, "");
    Tag(2006, 7, 20);
    Rechnen("Mueller_Hans", 120);
    Rechnen("Schulz_Anna", 50);
    G().Storno("Schulz_Anna", {TGemeinhort::Korrekturart::Rechnung, "", 0}, meldung);
    ASSERT_EQ(meldung, "");
    Abschliessen(2006, 7);
    stand["200607"] = OffenUndGuthaben();

    Tag(2006, 8, 3);
    Einzahlen("Mueller_Hans", 180);
    const Geld austritt = *G().Austrittsguthaben("Schulz_Anna");
    ASSERT_GT(austritt, 0);
    G().Austritt("Schulz_Anna");
    Abschliessen(2006, 8);
    stand["200608"] = OffenUndGuthaben();

    const Jahresbericht b = J().Bericht("200601", "200612");
    PasstZuDenKassendateien(b);
    EXPECT_EQ(b.OffeneMonate, std::vector<std::string>{"200609"});
    // Karl's credit is held at July's end; August's opening books it as his contribution.
    for (const auto& [monat, guthaben] :
         std::map<std::string, Geld>{{"200606", 0}, {"200607", Euro(40.5)}, {"200608", 0}}) {
        SCOPED_TRACE(monat);
        const auto m = std::find_if(b.Monate.begin(), b.Monate.end(),
                                    [&](const Jahreszahlen& z) { return z.Monat == monat; });
        ASSERT_NE(m, b.Monate.end());
        EXPECT_EQ(m->Offen, stand[monat].first);
        EXPECT_EQ(m->Guthaben, guthaben);
    }
    EXPECT_EQ(b.Summe.Offen, Euro(139.5));
    EXPECT_EQ(b.Summe.Austritte, austritt);
    EXPECT_EQ(b.Summe.Nachzahlungen, Euro(80));
    EXPECT_EQ(b.Summe.Beitraege(), b.Summe.Einzahlungen - Euro(80));
    EXPECT_EQ(b.Summe.GuthabenZugang, Euro(40.5));
    EXPECT_EQ(b.TeilhaberAnfang, 0);
    EXPECT_EQ(b.TeilhaberEnde, 2);
    EXPECT_EQ(b.Austritte,
              (std::vector<std::pair<std::string, std::string>>{{"200608", "Schulz_Anna"}}));
    ASSERT_EQ(b.Teilhaber.size(), 3u);
    for (const TeilhaberJahr& t : b.Teilhaber)
        if (t.Name == "Schulz_Anna") {
            EXPECT_EQ(t.Austritt, "200608");
            EXPECT_EQ(t.Einzahlungen, Euro(330));
            EXPECT_EQ(t.Austrittszahlung, austritt);
            EXPECT_EQ(t.Offen, 0);
        }

    const Pruefliste l = J().Liste("200601", "200612");
    ListeGehtAuf(l, b);
    const auto finde = [&](Pruefposten::Art art, const std::string& name) -> const Pruefposten* {
        for (const Pruefposten& p : l.Posten)
            if (p.Typ == art && p.Teilhaber == name) return &p;
        return nullptr;
    };
    // The corrected deposit stands with its new amount and names its original and the
    // journal line it was first recorded in; the correction follows it.
    const std::vector<std::string> juli = Journal("200607");
    const Pruefposten* korrektur = finde(Pruefposten::Art::Korrektur, "Schulz_Anna");
    ASSERT_TRUE(korrektur);
    EXPECT_EQ(korrektur->Betrag, Euro(150));
    EXPECT_NE(korrektur->Hinweis.find("180,00"), std::string::npos) << korrektur->Hinweis;
    const std::string zeile = korrektur->Beleg.substr(korrektur->Beleg.rfind(' ') + 1);
    EXPECT_EQ(juli.at(std::stoul(zeile) - 1).rfind("Korrektur,Einzahlg,Schulz_Anna", 0), 0u);
    const Pruefposten* storno = finde(Pruefposten::Art::Storno, "Schulz_Anna");
    ASSERT_TRUE(storno);
    EXPECT_EQ(storno->Betrag, Euro(50));
    EXPECT_EQ(storno->Kasse, 0);
    const Pruefposten* aus = finde(Pruefposten::Art::Austritt, "Schulz_Anna");
    ASSERT_TRUE(aus);
    EXPECT_EQ(aus->Kasse, -austritt);
    // Every deposit names the journal line it was recorded in.
    for (const Pruefposten& p : l.Posten) {
        if (p.Typ != Pruefposten::Art::Einzahlung) continue;
        ASSERT_FALSE(p.Beleg.empty()) << p.Monat << " " << p.Teilhaber;
        const std::string nr = p.Beleg.substr(p.Beleg.rfind(' ') + 1);
        const std::vector<std::string> j = Journal(p.Monat);
        const std::string& z = j.at(std::stoul(nr) - 1);
        EXPECT_TRUE(z.rfind("Einzahlg," + p.Teilhaber + ",", 0) == 0 ||
                    z.rfind("AusGuthaben," + p.Teilhaber + ",", 0) == 0)
            << p.Beleg;
    }
    const std::string csv = PrueflisteAlsCsv(l);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "Monat;Tag;Art;Teilhaber;Betrag;Eigenanteil;Kasse;Bestand;Beleg;Bank;Hinweis");
    EXPECT_NE(csv.find(";Einzahlung;Weber_Karl;260,00;"), std::string::npos) << csv;
}

// A month closed, its successor discarded and the month closed again: the fees of both
// closes left the cash box, the months still chain, and the list still reaches the balance.
TEST_F(JahresberichtTest, VerworfenerUndErneutAbgeschlossenerMonat) {
    StandardPakt();
    Einzahlen("Mueller_Hans", 180);
    Einzahlen("Schulz_Anna", 180);
    Abschliessen(2006, 6);
    Tag(2006, 7, 5);
    Einzahlen("Mueller_Hans", 180);
    Rechnen("Mueller_Hans", 60);
    Abschliessen(2006, 7);
    Tag(2006, 8, 2);
    ASSERT_TRUE(G().MonatVerwerfen("200608"));
    Tag(2006, 8, 3);
    Einzahlen("Schulz_Anna", 180);
    Abschliessen(2006, 7);

    const Jahresbericht b = J().Bericht("200601", "200612");
    ASSERT_EQ(b.Monate.size(), 2u);
    const Jahreszahlen& juli = b.Monate[1];
    EXPECT_EQ(juli.Anfangsbestand, b.Monate[0].Endbestand);
    EXPECT_EQ(juli.Endbestand, KasseGeld("200607", "Kasse", "Summe"));
    EXPECT_EQ(juli.Einzahlungen, Euro(360));
    EXPECT_EQ(juli.Anfangsbestand + juli.Veraenderung(), juli.Endbestand);
    EXPECT_EQ(b.Summe.Endbestand, juli.Endbestand);
    ListeGehtAuf(J().Liste("200601", "200612"), b);
}

// A statement booked through the bank import: each deposit names the payment it came from,
// the one kept partly as credit too; what was never booked (a stranger's transfer, the
// bank's fee) is listed when the statement is given.
TEST_F(JahresberichtTest, BankzahlungenDerBuchungenUndNieGebuchte) {
    StandardPakt();
    const auto gutschrift = [](const std::string& tag, long double euro, const std::string& name,
                               const std::string& iban, const std::string& ref) {
        TBankzahlung z;
        z.Buchungstag = tag;
        z.Betrag = GeldAusEuro(euro);
        z.Name = name;
        z.Iban = iban;
        z.Zweck = "Beitrag";
        z.Bankreferenz = ref;
        return z;
    };
    for (const auto& [name, iban] : std::vector<std::pair<std::string, std::string>>{
             {"Anna", "DE89370400440532013000"}, {"Carla", "DE02500105170137075030"}}) {
        Einzahlen(name, 0);
        ASSERT_TRUE(G().TeilhaberOeffnen(name));
        ASSERT_TRUE(G().SetAdressfeld("IBAN", iban, "20060619"));
        G().TeilhaberSchliessen();
    }
    TBankauszug juni;
    juni.Datei = "juni.xml";
    juni.Konto = "DE12500105170648489890";
    TBankzahlung gebuehr = gutschrift("2006-06-11", 4.5, "Sparkasse", "", "B5");
    gebuehr.Gutschrift = false;
    juni.Zahlungen = {
        gutschrift("2006-06-03", 180, "ANNA ALT", "DE89370400440532013000", "B1"),
        gutschrift("2006-06-07", 360, "Carla C", "DE02500105170137075030", "B2"),
        gutschrift("2006-06-09", 50, "Unbekannt GmbH", "DE02100500000054540402", "B3"), gebuehr};
    std::string meldung;
    const auto e = G().KontoauszugBuchen(
        juni, SichereBuchungen(KontoauszugAbgleichen(G(), Posix, juni)), meldung);
    ASSERT_EQ(meldung, "");
    ASSERT_EQ(e.Gebucht, 2);
    Abschliessen(2006, 6);

    const Pruefliste l = J().Liste("200601", "200612", {juni});
    std::map<std::string, std::string> bank;
    for (const Pruefposten& p : l.Posten)
        if (p.Typ == Pruefposten::Art::Einzahlung && p.Betrag != 0) bank[p.Teilhaber] = p.Bank;
    EXPECT_NE(bank["Anna"].find("03.06.2006, 180,00"), std::string::npos) << bank["Anna"];
    EXPECT_NE(bank["Carla"].find("07.06.2006, 360,00"), std::string::npos) << bank["Carla"];
    ASSERT_EQ(l.NichtGebucht.size(), 2u);
    EXPECT_EQ(l.NichtGebucht[0].Name, "Unbekannt GmbH");
    EXPECT_EQ(l.NichtGebucht[1].Betrag, Euro(4.5));
    EXPECT_FALSE(l.NichtGebucht[1].Gutschrift);
    const std::string csv = PrueflisteAlsCsv(l);
    EXPECT_NE(csv.find("200606;09.06.2006;nicht gebucht;Unbekannt GmbH;50,00;"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find(";nicht gebucht;Sparkasse;-4,50;"), std::string::npos);
    // Without statements the list still names the payments of the bookings, and nothing else.
    EXPECT_TRUE(J().Liste("200601", "200612").NichtGebucht.empty());
}

TEST_F(JahresberichtTest, Fehler) {
    EXPECT_THROW(J().Bericht("200601", "200612"), DateiFehler);
    StandardPakt();
    Einzahlen("Mueller_Hans", 180);
    // Nothing closed yet: no report, and the message says why.
    try {
        J().Bericht("200601", "200612");
        FAIL();
    } catch (const DateiFehler& e) {
        EXPECT_NE(std::string(e.what()).find("kein Monat abgeschlossen"), std::string::npos);
    }
    EXPECT_THROW(J().Liste("200612", "200601"), DateiFehler);
}

TEST(Zeitraum, LesenUndText) {
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(ZeitraumLesen("2007"), P("200701", "200712"));
    EXPECT_EQ(ZeitraumLesen("200607-200706"), P("200607", "200706"));
    for (const char* falsch : {"", "07", "20071", "0000", "200613-200701", "200706-200607", "abcd",
                               "2007-2008", "200607-"})
        EXPECT_FALSE(ZeitraumLesen(falsch)) << falsch;
    EXPECT_EQ(ZeitraumText("200701", "200712"), "2007");
    EXPECT_EQ(ZeitraumText("200607", "200706"), "07/2006 – 06/2007");
}

}  // namespace
}  // namespace gem::test
