// Books that survive a crash. For every operation that changes files, the power is cut
// after the k-th file-system step, for every k from the first step to the last; the start
// that follows repairs, and every data file, journals included, must then be byte for byte
// as before the operation or as after it. The cut is tried as a crash of the process (every
// completed step stays) and as a real power loss that takes away what was not flushed. A
// disk that fills at any write of an operation leaves the state before and a German message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "common/FehlerDateisystem.h"
#include "common/FluechtigesDateisystem.h"
#include "common/MerkenderStarter.h"
#include "common/TempVerzeichnis.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Transaktion.h"
#include "platform/Uhr.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;
using Stand = std::map<std::string, std::string>;
using Verlust = FluechtigesDateisystem::Verlust;

Geld Euro(long double euro) {
    return GeldAusEuro(euro);
}

const std::string AuszahlungenAbgelehnt = "Auszahlungen() == false";

struct Fall {
    const char* Name;
    // Builds the state before the operation with an undisturbed engine.
    std::function<void(TGemeinhort&, FesteUhr&)> Vorbereiten;
    // The operation; a message it returns instead of throwing goes into `meldung`.
    std::function<void(TGemeinhort&, FesteUhr&, std::string& meldung)> Ausfuehren;
};

void PrintTo(const Fall& f, std::ostream* os) {
    *os << f.Name;
}

void Pakt(TGemeinhort& g, FesteUhr& uhr) {
    std::string m;
    uhr.Setzen(DatumZeit::Datum(2006, 6, 19));
    g.PaktAnlegen("core B.01", m, uhr.Heute(), Euro(180), Euro(0.5), Euro(2), 0.207, 0.65,
                  Euro(3000), Euro(-300));
}

// June closed with Anna, Berta and Carla paid in; in July Anna and Berta have paid and sent
// invoices.
void JuliMitRechnungen(TGemeinhort& g, FesteUhr& uhr) {
    Pakt(g, uhr);
    std::string m;
    for (const char* n : {"Anna", "Berta", "Carla"})
        g.Einzahlung(n, "200606", Euro(180), uhr.Heute(), m);
    uhr.Setzen(DatumZeit::Datum(2006, 6, 30));
    ASSERT_FALSE(g.Monatsabschluss("200606", false, uhr.Heute()));
    uhr.Setzen(DatumZeit::Datum(2006, 7, 10));
    for (const char* n : {"Anna", "Berta"}) g.Einzahlung(n, "200607", Euro(180), uhr.Heute(), m);
    g.Rechnung("Anna", "200607", Euro(50), uhr.Heute(), m);
    g.Rechnung("Berta", "200607", Euro(30), uhr.Heute(), m);
}

// As JuliMitRechnungen, and Carla pays a year ahead.
void JuliMitGuthaben(TGemeinhort& g, FesteUhr& uhr) {
    JuliMitRechnungen(g, uhr);
    std::string m;
    g.Zahlungseingang("Carla", Euro(12 * 180), uhr.Heute(), m);
}

const Fall Faelle[] = {
    {"PaktAnlegen", [](TGemeinhort&, FesteUhr&) {},
     [](TGemeinhort& g, FesteUhr& uhr, std::string&) { Pakt(g, uhr); }},
    {"VertragErgaenzen", Pakt,
     [](TGemeinhort& g, FesteUhr& uhr, std::string&) {
         g.VertragErgaenzen("core B.01", uhr.Heute(), Euro(200), Euro(1), Euro(3), 6500, Euro(4000),
                            Euro(-400));
     }},
    {"Einzahlung", Pakt,
     [](TGemeinhort& g, FesteUhr& uhr, std::string& m) {
         g.Einzahlung("Anna", "200606", Euro(180), uhr.Heute(), m);
     }},
    {"Rechnung", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr& uhr, std::string& m) {
         g.Rechnung("Carla", "200607", Euro(40), uhr.Heute(), m);
     }},
    {"Auszahlungen", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr&, std::string& m) {
         // A run that could not be booked answers false; the window says so.
         if (!g.Auszahlungen("200607")) m = AuszahlungenAbgelehnt;
     }},
    {"AuszahlungenVerwerfen",
     [](TGemeinhort& g, FesteUhr& uhr) {
         JuliMitRechnungen(g, uhr);
         ASSERT_TRUE(g.Auszahlungen("200607"));
     },
     [](TGemeinhort& g, FesteUhr&, std::string&) {
         g.BuchungenVerwerfen("200607", BaAuszahlungen);
     }},
    {"Monatsabschluss", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr& uhr, std::string&) {
         (void)g.Monatsabschluss("200607", true, uhr.Heute());  // forced: never refused
     }},
    {"MonatVerwerfen", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr&, std::string&) {
         // Only a month that is not open answers false; July is open.
         (void)g.MonatVerwerfen("200607");
     }},
    {"Austritt", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr&, std::string&) { g.Austritt("Anna"); }},
    {"Zahlungseingang", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr& uhr, std::string& m) {
         g.Zahlungseingang("Carla", Euro(500), uhr.Heute(), m);
     }},
    {"Korrektur", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr&, std::string& m) {
         g.Korrektur("Anna", {TGemeinhort::Korrekturart::Einzahlung, "", 0}, Euro(400), m);
     }},
    {"Storno", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr&, std::string& m) {
         g.Storno("Berta", {TGemeinhort::Korrekturart::Rechnung, "", 0}, m);
     }},
    // A statement: a payment ahead, the return of a deposit and an executed transfer, with
    // the references that keep them from being booked twice, all in one commit.
    {"KontoauszugBuchen", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr&, std::string& m) {
         TBankauszug a;
         a.Datei = "juli.xml";
         a.Konto = "DE12500105170648489890";
         TBankzahlung carla;
         carla.Buchungstag = "2006-07-11";
         carla.Betrag = Euro(540);
         carla.Name = "Carla";
         carla.Bankreferenz = "R1";
         TBankzahlung rueck = carla;
         rueck.Betrag = Euro(180);
         rueck.Gutschrift = false;
         rueck.Rueckgabe = true;
         rueck.Bankreferenz = "R2";
         TBankzahlung ueberweisung = rueck;
         ueberweisung.Rueckgabe = false;
         ueberweisung.EndToEndId = "GH200606-1";
         ueberweisung.Bankreferenz = "R3";
         a.Zahlungen = {carla, rueck, ueberweisung};
         g.KontoauszugBuchen(a,
                             {{0, "Carla", Zahlungsart::Vorauszahlung},
                              {1, "Anna", Zahlungsart::Storno},
                              {2, "", Zahlungsart::Auszahlung}},
                             m);
     }},
    {"AbschlussMitGuthaben", JuliMitGuthaben,
     [](TGemeinhort& g, FesteUhr& uhr, std::string&) {
         (void)g.Monatsabschluss("200607", true, uhr.Heute());
     }},
    {"VerwerfenMitGuthaben",
     [](TGemeinhort& g, FesteUhr& uhr) {
         JuliMitGuthaben(g, uhr);
         std::string m;
         g.Korrektur("Anna", {TGemeinhort::Korrekturart::Einzahlung, "", 0}, Euro(400), m);
     },
     [](TGemeinhort& g, FesteUhr&, std::string&) { (void)g.MonatVerwerfen("200607"); }},
    {"AustrittMitGuthaben", JuliMitGuthaben,
     [](TGemeinhort& g, FesteUhr&, std::string&) { g.Austritt("Carla"); }},
    {"AdresseSpeichern", JuliMitRechnungen,
     [](TGemeinhort& g, FesteUhr&, std::string&) {
         ASSERT_TRUE(g.TeilhaberOeffnen("Anna"));
         ASSERT_TRUE(g.SetAdressfeld("Stadt", "Bonn", "10.07.2006"));
         ASSERT_TRUE(g.SetAdressfeld("PLZ", "53111", "10.07.2006"));
         g.TeilhaberSchliessen();
     }},
};

class AbsturzBasis : public ::testing::Test {
  protected:
    // Every file below the working directory with its bytes; the lock file and the batch
    // files, which say nothing about the books, aside.
    Stand Dateien() const {
        Stand stand;
        const std::filesystem::path basis(Verz.Pfad());
        for (const auto& e : std::filesystem::recursive_directory_iterator(basis)) {
            if (!e.is_regular_file()) continue;
            const std::string name = std::filesystem::relative(e.path(), basis).string();
            if (name == ".gemeinhort.lock" || PasstZuMuster(name, "*.BAT")) continue;
            stand[name] = Posix.Lesen(name).value_or("");
        }
        return stand;
    }

    void Herstellen(const Stand& stand) {
        const std::filesystem::path basis(Verz.Pfad());
        for (const auto& e : std::filesystem::directory_iterator(basis))
            std::filesystem::remove_all(e.path());
        for (const auto& [name, bytes] : stand) {
            std::filesystem::create_directories((basis / name).parent_path());
            Posix.Ersetzen(name, bytes);
        }
    }

    // The engine as a program start makes it, on the file system that cuts the power.
    std::unique_ptr<TGemeinhort> Starten() {
        auto g = std::make_unique<TGemeinhort>(Strom, Zeit, Starter);
        if (g->PaktExistiert()) g->Starten();
        return g;
    }

    // The state before: prepared once, undisturbed.
    void Vorbereiten(const Fall& fall) {
        TGemeinhort g(Posix, Zeit, Starter);
        if (g.PaktExistiert()) g.Starten();
        fall.Vorbereiten(g, Zeit);
        g.Freigeben();
        Basis = Dateien();
        Uhrzeit = Zeit.Jetzt();
    }

    void NachJedemSchrittPruefen(const Fall& fall, Verlust verlust);

    TempVerzeichnis Verz;
    PosixDateisystem Posix{Verz.Pfad()};
    FluechtigesDateisystem Fluechtig{Posix};
    StromausfallDateisystem Strom{Fluechtig};
    FesteUhr Zeit{DatumZeit{2006, 6, 19, 14, 5, 9}};
    MerkenderStarter Starter{Posix};
    Stand Basis;
    DatumZeit Uhrzeit;
};

class AbsturzTest : public AbsturzBasis, public ::testing::WithParamInterface<Fall> {};
class StromverlustTest : public AbsturzBasis,
                         public ::testing::WithParamInterface<std::tuple<Fall, Verlust>> {};

void AbsturzBasis::NachJedemSchrittPruefen(const Fall& fall, Verlust verlust) {
    Vorbereiten(fall);

    // The undisturbed run: the state after and the number of steps.
    Herstellen(Basis);
    Zeit.Setzen(Uhrzeit);
    Stand vorher, nachher;
    long schritte = 0;
    {
        auto g = Starten();
        vorher = Dateien();
        const long anfang = Strom.Schritte();
        std::string meldung;
        fall.Ausfuehren(*g, Zeit, meldung);
        ASSERT_EQ(meldung, "");
        schritte = Strom.Schritte() - anfang;
        nachher = Dateien();
        g.reset();
    }
    ASSERT_NE(vorher, nachher);
    ASSERT_GT(schritte, 0);

    int wieVorher = 0, wieNachher = 0;
    for (long k = 0; k < schritte; ++k) {
        Herstellen(Basis);
        Zeit.Setzen(Uhrzeit);
        Strom.Normal();
        {
            auto g = Starten();
            ASSERT_EQ(Dateien(), vorher) << "nach " << k << " Schritten";
            Fluechtig.Festhalten();
            Strom.StromAus(k);
            std::string meldung;
            try {
                fall.Ausfuehren(*g, Zeit, meldung);
            } catch (const Stromausfall&) {
            }
            ASSERT_TRUE(Strom.Aus()) << "nach " << k << " Schritten";
            g.reset();
        }
        Fluechtig.Stromausfall(verlust);
        // The next start: the lock's holder repairs before anything else.
        Strom.Normal();
        (void)Reparieren(Posix);
        EXPECT_EQ(ReparaturAusstehend(Posix), "");
        const Stand danach = Dateien();
        if (danach == vorher) {
            ++wieVorher;
        } else if (danach == nachher) {
            ++wieNachher;
        } else {
            ADD_FAILURE() << "Strom aus nach " << k << " von " << schritte
                          << " Schritten: weder wie vorher noch wie nachher";
            for (const auto& [name, bytes] : danach) {
                const auto v = vorher.find(name), n = nachher.find(name);
                if ((v == vorher.end() || v->second != bytes) &&
                    (n == nachher.end() || n->second != bytes))
                    ADD_FAILURE() << "  " << name;
            }
        }
    }
    // Cuts before the commit point and after it both happened.
    EXPECT_GT(wieVorher, 0);
    EXPECT_GT(wieNachher, 0);
}

TEST_P(AbsturzTest, NachJedemSchrittRepariertZuVorherOderNachher) {
    NachJedemSchrittPruefen(GetParam(), Verlust::Keiner);
}

TEST_P(StromverlustTest, NachJedemSchrittRepariertZuVorherOderNachher) {
    NachJedemSchrittPruefen(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

TEST_P(AbsturzTest, VolleFestplatteBeiJedemSchreibenLaesstAllesWieVorher) {
    const Fall& fall = GetParam();
    Vorbereiten(fall);

    Herstellen(Basis);
    Zeit.Setzen(Uhrzeit);
    long raum = 0;
    {
        auto g = Starten();
        const long anfang = Strom.Raumschritte();
        std::string meldung;
        fall.Ausfuehren(*g, Zeit, meldung);
        raum = Strom.Raumschritte() - anfang;
    }
    ASSERT_GT(raum, 0);

    for (long k = 1; k <= raum; ++k) {
        Herstellen(Basis);
        Zeit.Setzen(Uhrzeit);
        Strom.Normal();
        auto g = Starten();
        const Stand vorher = Dateien();
        Strom.VollAb(k);
        std::string meldung;
        try {
            fall.Ausfuehren(*g, Zeit, meldung);
        } catch (const std::exception& e) {
            meldung = e.what();
        }
        Strom.Normal();
        if (meldung != AuszahlungenAbgelehnt) {
            EXPECT_THAT(meldung, HasSubstr("Der Datenträger ist voll.")) << "Schreiben " << k;
        }
        EXPECT_EQ(Dateien(), vorher) << "Schreiben " << k << " von " << raum;
        EXPECT_EQ(ReparaturAusstehend(Posix), "");
        // The engine goes on from the state before.
        EXPECT_EQ(g->GetBuchungsmonat(), TGemeinhort(Posix, Zeit, Starter).GetBuchungsmonat());
    }
}

// A booking whose commit failed after its commit point stands; the engine used to go on,
// and the next booking's record replaced the unfinished one, whose new content its repair
// then deleted. Now the engine books nothing more until the repair has run.
TEST(SpaeterFehler, NachDemFestschreibenWirdErstNachDerReparaturWeitergebucht) {
    TempVerzeichnis verz;
    PosixDateisystem posix(verz.Pfad());
    FehlerDateisystem fehler(posix);
    FesteUhr zeit{DatumZeit{2006, 6, 19, 14, 5, 9}};
    MerkenderStarter starter{posix};
    TGemeinhort g(fehler, zeit, starter);
    Pakt(g, zeit);
    std::string m;
    g.Einzahlung("Anna", "200606", Euro(180), zeit.Heute(), m);
    ASSERT_EQ(m, "");
    fehler.FehlerBei("Einsetzen", "T_Berta.gem");
    EXPECT_THROW(g.Einzahlung("Berta", "200606", Euro(180), zeit.Heute(), m), NachCommitFehler);
    EXPECT_TRUE(g.ReparaturNoetig());

    fehler.KeineFehler();
    g.Einzahlung("Carla", "200606", Euro(180), zeit.Heute(), m);
    EXPECT_THAT(m, HasSubstr("Reparatur"));
    EXPECT_FALSE(posix.Existiert("T_Carla.gem"));
    EXPECT_TRUE(posix.Existiert(CommitDatei));

    EXPECT_THAT(g.Reparieren(), HasSubstr("zu Ende geführt"));
    EXPECT_FALSE(g.ReparaturNoetig());
    EXPECT_TRUE(posix.Existiert("T_Berta.gem"));
    EXPECT_EQ(g.GetEingangsbuchungen(), 2);
    g.Einzahlung("Carla", "200606", Euro(180), zeit.Heute(), m);
    EXPECT_EQ(m, "");
    EXPECT_EQ(g.GetEingangsbuchungen(), 3);
    g.Freigeben();
}

INSTANTIATE_TEST_SUITE_P(JedeOperation, AbsturzTest, ::testing::ValuesIn(Faelle),
                         [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(JedeOperation, StromverlustTest,
                         ::testing::Combine(::testing::ValuesIn(Faelle),
                                            ::testing::Values(Verlust::Ungesichertes,
                                                              Verlust::NurInhalte)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == Verlust::Ungesichertes
                                         ? "_Ungesichertes"
                                         : "_NurInhalte");
                         });

}  // namespace
}  // namespace gem::test
