// The amount rule and the name rule of the matching, case by case.
#include <gtest/gtest.h>

#include "bank/Abgleich.h"

namespace gem {
namespace {

Geld E(long double euro) {
    return GeldAusEuro(euro);
}

TEST(AbgleichTest, BetragEntscheidetDieArt) {
    struct Fall {
        long double Betrag, Bezahlt, Offen;
        Zahlungsart Art;
        bool Eindeutig;
    };
    // Contribution 180 throughout.
    const std::vector<Fall> faelle = {
        {180, 0, 0, Zahlungsart::Beitrag, true},
        {100, 0, 0, Zahlungsart::Unklar, false},           // part of the contribution
        {80, 100, 0, Zahlungsart::Beitrag, true},          // the rest of it
        {260, 0, 80, Zahlungsart::Nachzahlung, true},      // month and the open sum
        {200, 0, 80, Zahlungsart::Nachzahlung, false},     // open sum only in part
        {80, 180, 80, Zahlungsart::Nachzahlung, true},     // month paid, open sum now
        {360, 0, 0, Zahlungsart::Vorauszahlung, true},     // two months
        {540, 0, 0, Zahlungsart::Vorauszahlung, true},     // three
        {200, 0, 0, Zahlungsart::Vorauszahlung, false},    // 20 over, no multiple
        {180, 180, 0, Zahlungsart::Vorauszahlung, false},  // typed in by hand already?
        {0, 0, 0, Zahlungsart::Unklar, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.Betrag << " " << f.Bezahlt << " " << f.Offen);
        bool eindeutig = true;
        std::string hinweis;
        EXPECT_EQ(ArtNachBetrag(E(f.Betrag), E(180), E(f.Bezahlt), E(f.Offen), eindeutig, hinweis),
                  f.Art);
        EXPECT_EQ(eindeutig, f.Eindeutig);
        EXPECT_EQ(hinweis.empty(), f.Eindeutig);
    }
}

TEST(AbgleichTest, NamenWieTeilhabernamenVerglichen) {
    EXPECT_EQ(Namensteile("Müller, Jürgen"), (std::vector<std::string>{"MUELLER", "JUERGEN"}));
    EXPECT_EQ(Namensteile("jürgen MUELLER"), (std::vector<std::string>{"JUERGEN", "MUELLER"}));
    EXPECT_EQ(Namensteile("Groß-Klein"), (std::vector<std::string>{"GROSS", "KLEIN"}));

    std::vector<AbgleichTeilhaber> t(3);
    t[0].Name = "Mueller_Juergen";
    t[1].Name = "Mueller_Hans";
    t[2].Name = "Hans";
    t[2].Anzeige = "Hans Schulze-Berg";
    TBankauszug a;
    for (const char* name : {"Jürgen Müller", "Hans Müller", "H. Schulze-Berg", "Maier"}) {
        TBankzahlung z;
        z.Betrag = E(10);
        z.Name = name;
        a.Zahlungen.push_back(z);
    }
    // Paid by someone else on Jürgen's behalf.
    a.Zahlungen.push_back(a.Zahlungen.back());
    a.Zahlungen.back().AbweichenderName = "Müller, Jürgen";
    const auto zeilen = Abgleichen(a, t, {E(180), {}});
    EXPECT_EQ(zeilen[4].Teilhaber, "Mueller_Juergen");
    EXPECT_EQ(zeilen[4].Fund, Fundart::Name);
    EXPECT_EQ(zeilen[0].Teilhaber, "Mueller_Juergen");
    EXPECT_EQ(zeilen[0].Fund, Fundart::Name);
    // "Hans" alone is a partner too: both fit, the user decides.
    EXPECT_EQ(zeilen[1].Stand, Abgleichstand::Unklar);
    EXPECT_EQ(zeilen[1].Kandidaten, (std::vector<std::string>{"Mueller_Hans", "Hans"}));
    EXPECT_EQ(zeilen[2].Stand, Abgleichstand::KeinTeilhaber);
    EXPECT_EQ(zeilen[3].Stand, Abgleichstand::KeinTeilhaber);
}

TEST(AbgleichTest, EigeneKennungen) {
    EXPECT_TRUE(IstEigeneUeberweisung("GH200607-12"));
    EXPECT_FALSE(IstEigeneUeberweisung("GH200607-B1"));
    EXPECT_FALSE(IstEigeneUeberweisung("GH2006-1"));
    EXPECT_FALSE(IstEigeneUeberweisung("XGH200607-1"));
    EXPECT_TRUE(IstEigeneLastschrift("GH200607-B1"));
    EXPECT_FALSE(IstEigeneLastschrift("GH200607-B"));
    EXPECT_EQ(RueckgabegrundText("MD06"), "MD06 (Rückgabe auf Verlangen des Zahlers)");
    EXPECT_EQ(RueckgabegrundText("Konto erloschen"), "Konto erloschen");
}

}  // namespace
}  // namespace gem
