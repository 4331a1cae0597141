// Bank values as they are typed: IBANs of the registry's countries, the mod-97 check, the
// German numeric account part, BICs, creditor identifiers and mandate references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundations/Bankdaten.h"

namespace gem {
namespace {

TEST(BankdatenTest, GueltigeIbansWerdenNormalisiertAngenommen) {
    const struct {
        const char* eingabe;
        const char* gespeichert;
    } faelle[] = {
        {"DE89370400440532013000", "DE89370400440532013000"},
        {"de89 3704 0044 0532 0130 00", "DE89370400440532013000"},
        {"GB29NWBK60161331926819", "GB29NWBK60161331926819"},
        {"FR14 2004 1010 0505 0001 3M02 606", "FR1420041010050500013M02606"},
        {"NL91ABNA0417164300", "NL91ABNA0417164300"},
        {"AT611904300234573201", "AT611904300234573201"},
        {"CH9300762011623852957", "CH9300762011623852957"},
        {"BE68539007547034", "BE68539007547034"},
        {"NO9386011117947", "NO9386011117947"},
        {"MT84MALT011000012345MTLCAST001S", "MT84MALT011000012345MTLCAST001S"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(IbanPruefen(f.eingabe), f.gespeichert) << f.eingabe;
        EXPECT_TRUE(IstIbanGueltig(f.eingabe)) << f.eingabe;
    }
}

TEST(BankdatenTest, FalscheIbansWerdenMitGrundAbgelehnt) {
    const struct {
        const char* eingabe;
        const char* grund;  // part of the German message
    } faelle[] = {
        {"DE89370400440532013001", "Prüfziffern stimmen nicht"},
        {"DE98370400440532013000", "Prüfziffern stimmen nicht"},
        {"DE8937040044053201300", "hat 22 Stellen, diese hat 21"},
        {"DE893704004405320130000", "hat 22 Stellen, diese hat 23"},
        {"XX89370400440532013000", "„XX“ vergibt keine IBAN"},
        {"US89370400440532013000", "„US“ vergibt keine IBAN"},
        {"DE89370400440532O13000", "nach „DE“ folgen nur Ziffern"},
        {"DE89-3704-0044-0532-0130-00", "nur Buchstaben und Ziffern"},
        {"DEXX370400440532013000", "Länderkennzeichen und zwei Prüfziffern"},
        {"DEÜ9370400440532013000", "nur Buchstaben und Ziffern"},
        {"", "Die IBAN fehlt"},
        {"   ", "Die IBAN fehlt"},
        {"GB29NWBK60161331926818", "Prüfziffern stimmen nicht"},
    };
    for (const auto& f : faelle) {
        EXPECT_FALSE(IstIbanGueltig(f.eingabe)) << f.eingabe;
        try {
            (void)IbanPruefen(f.eingabe);
            ADD_FAILURE() << "angenommen: " << f.eingabe;
        } catch (const BankdatenFehler& e) {
            EXPECT_NE(std::string(e.what()).find(f.grund), std::string::npos)
                << f.eingabe << ": " << e.what();
        }
    }
}

TEST(BankdatenTest, BicGlaeubigerIdUndMandatsreferenz) {
    EXPECT_EQ(BicPruefen("cobadeffxxx"), "COBADEFFXXX");
    EXPECT_EQ(BicPruefen("COBA DE FF"), "COBADEFF");
    for (const char* falsch : {"COBADE", "C0BADEFF", "COBADEFFXX", "COBADEFF-XX", ""})
        EXPECT_THROW((void)BicPruefen(falsch), BankdatenFehler) << falsch;

    // The Bundesbank's example identifier; the business code "ZZZ" is outside the check.
    EXPECT_EQ(GlaeubigerIdPruefen("DE98ZZZ09999999999"), "DE98ZZZ09999999999");
    EXPECT_EQ(GlaeubigerIdPruefen("de98 abc 09999999999"), "DE98ABC09999999999");
    for (const char* falsch : {"DE99ZZZ09999999999", "DE98ZZZ0999999999", "ZZZ09999999999", ""})
        EXPECT_THROW((void)GlaeubigerIdPruefen(falsch), BankdatenFehler) << falsch;

    EXPECT_EQ(MandatsreferenzPruefen("GH-2006/001"), "GH-2006/001");
    for (const std::string& falsch :
         std::vector<std::string>{"GH 001", "Müller1", "", std::string(36, 'A')})
        EXPECT_THROW((void)MandatsreferenzPruefen(falsch), BankdatenFehler) << falsch;
}

}  // namespace
}  // namespace gem
