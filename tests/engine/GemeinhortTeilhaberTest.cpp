// The partner registry: opening partners by name, their address fields, counting partners
// against the contribution and the partner lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/GemeinhortTestzugang.h"
#include "engine/EngineFixture.h"
#include "platform/Transaktion.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TeilhaberTest : public EngineFixture {
  protected:
    void SetUp() override { StandardPakt(); }
    void Einzahlen(const std::string& name, Geld betrag) {
        std::string m;
        G().Einzahlung(name, G().GetBuchungsmonat(), betrag, Zeit.Heute(), m);
        ASSERT_EQ(m, "");
    }
};

TEST_F(TeilhaberTest, OeffnenBereinigtDenNamenExistiertPrueftIhnUnveraendert) {
    EXPECT_TRUE(G().TeilhaberOeffnen("Müller Hans"));
    EXPECT_TRUE(Existiert("T_Mueller_Hans.gem"));
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Kopfdaten", "Teilhaber"), "Mueller_Hans");
    EXPECT_TRUE(G().SetAdressfeld("Stadt", "Berlin", "20060619"));
    // File and journal line are written together when the partner is closed.
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Adresse", "Stadt"), "<fehlt>");
    EXPECT_NE(Journal("200606").back(), "T_Mueller_Hans.gem:Adresse,Stadt,Berlin,20060619");
    EXPECT_THAT(G().GetAdresse(), ElementsAre("Stadt"));
    EXPECT_TRUE(G().TeilhaberSchliessen());
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Adresse", "Stadt"), "Berlin");
    EXPECT_EQ(Journal("200606").back(), "T_Mueller_Hans.gem:Adresse,Stadt,Berlin,20060619");

    EXPECT_FALSE(G().TeilhaberExistiert("Müller Hans"));
    EXPECT_TRUE(G().TeilhaberExistiert("Mueller_Hans"));

    // Without an open partner file the address operations do nothing.
    EXPECT_FALSE(G().TeilhaberSchliessen());
    EXPECT_THAT(G().GetAdresse(), IsEmpty());
    EXPECT_EQ(G().GetAdressfeld("Stadt"), "");
    const size_t zeilen = Journal("200606").size();
    EXPECT_TRUE(G().SetAdressfeld("Stadt", "Bonn", "20060619"));
    EXPECT_EQ(Journal("200606").size(), zeilen);
}

// Partner files were named on a platform that ignores letter case: a deposit typed as
// "mueller_hans" used to open a second account next to T_Mueller_Hans.gem.
TEST_F(TeilhaberTest, NamenInAndererSchreibweiseFindenDieVorhandeneDatei) {
    Einzahlen("Mueller_Hans", 1000000);
    EXPECT_TRUE(G().TeilhaberExistiert("mueller_hans"));
    Einzahlen("MUELLER_HANS", 800000);
    EXPECT_FALSE(Existiert("T_mueller_hans.gem"));
    EXPECT_FALSE(Existiert("T_MUELLER_HANS.gem"));
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Einzahlungen", "200606_2"), "80");
    EXPECT_TRUE(G().TeilhaberOeffnen("mueller hans"));
    EXPECT_TRUE(G().TeilhaberSchliessen());
    EXPECT_FALSE(Existiert("T_mueller_hans.gem"));
}

// A partner entered as "Müller Jürgen" lives in "T_Mueller_Juergen.gem": typing the name as
// entered counted as an unknown partner, and the window offered to take him in again.
TEST_F(TeilhaberTest, FindenNimmtDenNamenWieGetipptBereinigtOderWieGeschrieben) {
    Einzahlen("Mueller_Juergen", 1800000);
    Einzahlen("Schulz_Anna", 1800000);
    ASSERT_TRUE(G().TeilhaberOeffnen("Schulz_Anna"));
    ASSERT_TRUE(G().SetAdressfeld("Name", "Anna Schulz-Weber", "20060619"));
    G().TeilhaberSchliessen();
    const struct {
        const char* getippt;
        std::optional<std::string> gemeint;
    } faelle[] = {
        {"Mueller_Juergen", "Mueller_Juergen"},
        {"mueller_juergen", "Mueller_Juergen"},
        {"Müller Jürgen", "Mueller_Juergen"},
        {"  Müller  Jürgen ", "Mueller_Juergen"},
        {"Schulz Anna", "Schulz_Anna"},
        {"anna schulz-weber", "Schulz_Anna"},
        {"Müller", std::nullopt},
        {"", std::nullopt},
        {"../Schulz_Anna", std::nullopt},
    };
    for (const auto& f : faelle) EXPECT_EQ(G().TeilhaberFinden(f.getippt), f.gemeint) << f.getippt;
    // The replay's rule stays the exact one.
    EXPECT_FALSE(G().TeilhaberExistiert("Schulz Anna"));
}

TEST_F(TeilhaberTest, NameWieGeschriebenWirdGemerktUndGezeigt) {
    Einzahlen("Müller Jürgen", 1800000);
    EXPECT_TRUE(G().NameAlsGeschriebenMerken("Mueller_Juergen", " Müller Jürgen"));
    EXPECT_EQ(Wert("T_Mueller_Juergen.gem", "Adresse", "Name"), "Müller Jürgen");
    // A name the user gave the address page is not overwritten, nor a plain one written.
    EXPECT_FALSE(G().NameAlsGeschriebenMerken("Mueller_Juergen", "Jürgen M."));
    Einzahlen("Weber_Karl", 1800000);
    EXPECT_FALSE(G().NameAlsGeschriebenMerken("Weber_Karl", "Weber_Karl"));
    EXPECT_EQ(Wert("T_Weber_Karl.gem", "Adresse", "Name"), "<fehlt>");

    const auto liste = G().TeilhaberVerzeichnis();
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].Name, "Mueller_Juergen");
    EXPECT_EQ(liste[0].Anzeige, "Müller Jürgen");
    EXPECT_EQ(liste[1].Anzeige, "Weber_Karl");
    EXPECT_EQ(G().Anzeigename("Mueller_Juergen"), "Müller Jürgen");
    EXPECT_EQ(G().Anzeigename("Niemand"), "Niemand");
}

// "Yilmaz Ayşe" was silently never created: the files cannot hold "ş".
TEST_F(TeilhaberTest, NeuerNameSagtWarumErNichtGeht) {
    EXPECT_EQ(TGemeinhort::NeuerNameFehler("Müller Jürgen"), "");
    EXPECT_THAT(TGemeinhort::NeuerNameFehler("Yilmaz Ayşe"),
                ::testing::AllOf(::testing::HasSubstr("„Yilmaz Ayşe“"), ::testing::HasSubstr("ş"),
                                 ::testing::HasSubstr("Windows-1252")));
    EXPECT_THAT(TGemeinhort::NeuerNameFehler("Hans\\Anna"), ::testing::HasSubstr("nicht zulässig"));
    EXPECT_THAT(TGemeinhort::NeuerNameFehler("  "), ::testing::HasSubstr("eingeben"));
}

// A booking of the partner whose address page was still open wrote his file but left his
// address journal lines queued for whichever partner was closed next.
TEST_F(TeilhaberTest, BuchungDesOffenenTeilhabersNimmtSeineAdresszeilenInIhrenCommit) {
    Einzahlen("Anna", 900000);
    const std::string zeile = "T_Anna.gem:Adresse,Stadt,Bonn,20060619";
    auto zeilen = [&] {
        const auto j = Journal("200606");
        return std::count(j.begin(), j.end(), zeile);
    };

    // The booking fails at its commit: file and line both stay out.
    ASSERT_TRUE(G().TeilhaberOeffnen("Anna"));
    ASSERT_TRUE(G().SetAdressfeld("Stadt", "Bonn", "20060619"));
    Fs.FehlerBei("Ersetzen", "A_Kassendaten*.gem");
    std::string m;
    G().Einzahlung("Anna", G().GetBuchungsmonat(), 900000, Zeit.Heute(), m);
    Fs.KeineFehler();
    EXPECT_NE(m, "");
    EXPECT_EQ(Wert("T_Anna.gem", "Adresse", "Stadt"), "<fehlt>");
    EXPECT_EQ(zeilen(), 0);
    EXPECT_FALSE(G().TeilhaberSchliessen());

    // It succeeds: the address, its line and the booking reach the disk in one commit.
    ASSERT_TRUE(G().TeilhaberOeffnen("Anna"));
    ASSERT_TRUE(G().SetAdressfeld("Stadt", "Bonn", "20060619"));
    int commits = 0;
    Fs.FehlerWenn([&](const std::string& op, const std::string& name) {
        if (op == "Ersetzen" && name == CommitDatei) ++commits;
        return false;
    });
    Einzahlen("Anna", 900000);
    Fs.KeineFehler();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Wert("T_Anna.gem", "Adresse", "Stadt"), "Bonn");
    EXPECT_EQ(Wert("T_Anna.gem", "Einzahlungen", "200606_2"), "90");
    EXPECT_EQ(zeilen(), 1);
    EXPECT_FALSE(G().TeilhaberSchliessen());
    // The next partner closed takes no line of Anna's along.
    ASSERT_TRUE(G().TeilhaberOeffnen("Berta"));
    EXPECT_TRUE(G().TeilhaberSchliessen());
    EXPECT_EQ(zeilen(), 1);
}

TEST_F(TeilhaberTest, AdressfeldMitNichtSpeicherbaremTextWirdVorherAbgewiesen) {
    ASSERT_TRUE(G().TeilhaberOeffnen("Mueller_Hans"));
    const size_t zeilen = Journal("200606").size();
    EXPECT_ANY_THROW((void)G().SetAdressfeld("Stadt", "東京", "20060619"));
    EXPECT_EQ(G().GetAdressfeld("Stadt"), "");
    EXPECT_EQ(Journal("200606").size(), zeilen);
    EXPECT_TRUE(G().TeilhaberSchliessen());
}

// A partner name is outside input: one that could make the file name leave the working
// directory names no partner, even when a file of that name exists.
TEST_F(TeilhaberTest, UnsichereNamenBenennenKeineDatei) {
    std::filesystem::create_directory(Verz / "T_..");
    TextdateiSchreiben(Posix, "T_../x.gem", {"[Kopfdaten]"});
    TextdateiSchreiben(Posix, "T_a\\b.gem", {"[Kopfdaten]"});
    for (const std::string& name : {std::string("../x"), std::string("a\\b"), std::string(".."),
                                    std::string(""), std::string("a\0b", 3)})
        EXPECT_FALSE(G().TeilhaberExistiert(name)) << name;
    EXPECT_FALSE(G().TeilhaberOeffnen("a\\b"));
    EXPECT_FALSE(G().TeilhaberOeffnen("Hans 名前"));
    EXPECT_FALSE(G().TeilhaberSchliessen());
}

TEST_F(TeilhaberTest, ZaehlenUndListenNachDemBeitragDesMonats) {
    Einzahlen("Anna", 1800000);
    Einzahlen("Bernd", 900000);
    Einzahlen("Carla", 2000000);
    EXPECT_EQ(GemeinhortTestzugang::TeilhaberZaehlen(G(), 0), 3);
    EXPECT_EQ(GemeinhortTestzugang::TeilhaberZaehlen(G(), 1), 1);
    EXPECT_EQ(GemeinhortTestzugang::TeilhaberZaehlen(G(), 2), 1);
    EXPECT_EQ(GemeinhortTestzugang::TeilhaberZaehlen(G(), 3), 0);

    std::vector<std::string> liste = {"schon da"};
    G().TeilhaberListe(liste);
    EXPECT_THAT(liste, ElementsAre("schon da", "Anna", "Bernd", "Carla"));

    EXPECT_EQ(G().TeilhaberListeDateiSchreiben(true), "TeilhaberListe.txt");
    EXPECT_THAT(Zeilen("TeilhaberListe.txt"),
                ElementsAre("Liste der Teilhaber mit zu kleinem Beitrag. Datum: 19.06.2006", "",
                            "Bernd" + std::string(35, '.') + "90", ""));
    G().TeilhaberListeDateiSchreiben(false);
    EXPECT_THAT(
        Zeilen("TeilhaberListe.txt"),
        ElementsAre("Liste aller Teilhaber / Beitrag. Datum: 19.06.2006", "",
                    "Anna" + std::string(36, '.') + "180", "Bernd" + std::string(35, '.') + "90",
                    "Carla" + std::string(35, '.') + "200", ""));
}

TEST_F(TeilhaberTest, LangeUndUmlautnamenInDerListe) {
    const std::string lang(45, 'L');
    TextdateiSchreiben(Posix, "T_" + lang + ".gem", {"[Einzahlungen]", "200606_1=12,5"});
    TextdateiSchreiben(Posix, "T_Jörg.gem", {"[Kopfdaten]"});
    std::vector<std::string> zeilen;
    GemeinhortTestzugang::TeilhaberListeSchreiben(G(), zeilen);
    EXPECT_THAT(zeilen, ElementsAre("Jörg" + std::string(36, '.') + "0", lang + "12,5"));
}

TEST_F(TeilhaberTest, OhneTeilhaberNurDieKopfzeilen) {
    EXPECT_EQ(GemeinhortTestzugang::TeilhaberZaehlen(G(), 0), 0);
    EXPECT_EQ(GemeinhortTestzugang::TeilhaberZaehlen(G(), 2), 0);
    G().TeilhaberListeDateiSchreiben(false);
    EXPECT_THAT(Zeilen("TeilhaberListe.txt"),
                ElementsAre("Liste aller Teilhaber / Beitrag. Datum: 19.06.2006", "", ""));
}

TEST_F(TeilhaberTest, NichtSchreibbareTeilhaberdateiBeendetDenDurchlaufOhneOffenenTeilhaber) {
    Einzahlen("Anna", 1800000);
    // A comment line the write-back leaves out: only a file that changes is written.
    auto inhalt = *Posix.Lesen("T_Anna.gem");
    Posix.Ersetzen("T_Anna.gem", "; von Hand\r\n" + inhalt);
    Fs.FehlerBei("Ersetzen", "T_Anna.gem");
    EXPECT_THROW(GemeinhortTestzugang::TeilhaberZaehlen(G(), 1), DateiFehler);
    Fs.KeineFehler();
    EXPECT_FALSE(G().TeilhaberSchliessen());
}

}  // namespace
}  // namespace gem::test
