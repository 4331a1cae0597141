// Bank values as they are typed: IBANs of the registry's countries, the mod-97 check, the
// German numeric account part, BICs, creditor identifiers and mandate references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundations/Bankdaten.h"

namespace gem {
namespace {

TEST(BankdatenTest, GueltigeIbansWerdenNormalisiertAngenommen) {
    // The first text is the IBAN as typed, the second the form to be stored: upper case and
    // without blanks. The lengths run from 15 for Norway to 31 for Malta, so each is judged by its
    // country.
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
        // Both functions take the raw input, so a caller need not normalise it before asking
        // IstIbanGueltig.
        EXPECT_EQ(IbanPruefen(f.eingabe), f.gespeichert) << f.eingabe;
        EXPECT_TRUE(IstIbanGueltig(f.eingabe)) << f.eingabe;
    }
}

TEST(BankdatenTest, FalscheIbansWerdenMitGrundAbgelehnt) {
    // The reason expected shows which check speaks first: length and account form are reported
    // ahead of the check digits. A German IBAN one digit short is told its length, 21 instead of
    // 22, and one with the letter O among its digits that only digits may follow. Blanks are
    // dropped but hyphens are not, and blanks alone count as a missing IBAN.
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
        // Right length and check digits, but not the account form of a SEPA country.
        {"AT2819043002345732A1", "nach „AT“ folgen nur Ziffern"},
        {"NL77AB1A0417164300", "aus NL besteht aus 4 Buchstaben, 10 Ziffern"},
        {"NL54ABNA041716430A", "aus NL besteht aus 4 Buchstaben, 10 Ziffern"},
        {"IT2910542811101000000123456", "1 Buchstaben, 10 Ziffern, 12 Buchstaben oder Ziffern"},
        {"GB42NWB160161331926819", "4 Buchstaben, 14 Ziffern"},
        {"FR5720041010050500013M026A6", "10 Ziffern, 11 Buchstaben oder Ziffern, 2 Ziffern"},
        {"BE3453900754703A", "nach „BE“ folgen nur Ziffern"},
        {"DE0537040044053201300A", "nach „DE“ folgen nur Ziffern"},
    };
    for (const auto& f : faelle) {
        EXPECT_FALSE(IstIbanGueltig(f.eingabe)) << f.eingabe;
        // The message is needed, so EXPECT_THROW would not do. ADD_FAILURE marks an IBAN that got
        // through but lets the remaining rows run.
        try {
            (void)IbanPruefen(f.eingabe);
            ADD_FAILURE() << "angenommen: " << f.eingabe;
        } catch (const BankdatenFehler& e) {
            // Only part of the text is compared, which leaves the wording around it free to
            // change.
            EXPECT_NE(std::string(e.what()).find(f.grund), std::string::npos)
                << f.eingabe << ": " << e.what();
        }
    }
}

TEST(BankdatenTest, BicGlaeubigerIdUndMandatsreferenz) {
    EXPECT_EQ(BicPruefen("cobadeffxxx"), "COBADEFFXXX");
    // Eight characters are a full BIC too; nothing is appended to reach eleven.
    EXPECT_EQ(BicPruefen("COBA DE FF"), "COBADEFF");
    // ISO 9362:2022 allows digits in the first four characters, not in the country code.
    EXPECT_EQ(BicPruefen("C0BADEFF"), "C0BADEFF");
    EXPECT_EQ(BicPruefen("1234DE5X0A1"), "1234DE5X0A1");
    // Six and ten characters fail on length, the digit in COBAD3FF falls on the country code, and
    // hyphen and umlaut are refused, not dropped as blanks are.
    for (const char* falsch :
         {"COBADE", "COBAD3FF", "COBADEFFXX", "COBADEFF-XX", "COBADEFFÄXX", ""})
        EXPECT_THROW((void)BicPruefen(falsch), BankdatenFehler) << falsch;

    // The Bundesbank's example identifier; the business code "ZZZ" is outside the check.
    EXPECT_EQ(GlaeubigerIdPruefen("DE98ZZZ09999999999"), "DE98ZZZ09999999999");
    // ABC instead of ZZZ passes with the same check digits 98, as the business code takes no part
    // in them.
    EXPECT_EQ(GlaeubigerIdPruefen("de98 abc 09999999999"), "DE98ABC09999999999");
    for (const char* falsch : {"DE99ZZZ09999999999", "DE98ZZZ0999999999", "ZZZ09999999999", ""})
        EXPECT_THROW((void)GlaeubigerIdPruefen(falsch), BankdatenFehler) << falsch;

    EXPECT_EQ(MandatsreferenzPruefen("GH-2006/001"), "GH-2006/001");
    // Blanks are refused here, not removed as in an IBAN. A slash may stand between characters,
    // but not first, last or doubled, and 36 characters are one more than SEPA allows. The list
    // holds std::string because one element is built at run time.
    for (const std::string& falsch : std::vector<std::string>{
             "GH 001", "Müller1", "", std::string(36, 'A'), "/GH1", "GH1/", "GH//1", "/", "GH&1"})
        EXPECT_THROW((void)MandatsreferenzPruefen(falsch), BankdatenFehler) << falsch;
}

// Every SEPA country's account part is checked against the IBAN registry's form (the wrong
// ones are in the table above); these are the registry's own examples.
TEST(BankdatenTest, KontoformDerSepaLaender) {
    // These are already in stored form, so the result must equal the input. Letters in the account
    // pass where the country's form has them, as in LI21088100002324013AA.
    for (const char* gueltig :
         {"AD1200012030200359100100", "AL47212110090000000235698741", "BG80BNBG96611020345678",
          "CY17002001280000001200527600", "CZ6508000000192000145399", "DK5000400440116243",
          "EE382200221020145685", "ES9121000418450200051332", "FI2112345600000785",
          "GR1601101250000000012300695", "HR1210010051863000160", "HU42117730161111101800000000",
          "IE29AIBK93115212345678", "IS140159260076545510730339", "IT60X0542811101000000123456",
          "LI21088100002324013AA", "LT121000011101001000", "LU280019400644750000",
          "LV80BANK0000435195001", "MC5811222000010123456789030", "MD24AG000225100013104168",
          "ME25505000012345678951", "MK07250120000058984", "PL61109010140000071219812874",
          "PT50000201231234567890154", "RO49AAAA1B31007593840000", "RS35260005601001611379",
          "SE4550000000058398257466", "SI56263300012039086", "SK3112000000198742637541",
          "SM86U0322509800000000270100", "VA59001123000012345678", "GI75NWBK000000007099453",
          // Outside SEPA only length and check digits count.
          "BR1800360305000010009795493C1", "EG380019000500000000263180002"})
        EXPECT_EQ(IbanPruefen(gueltig), gueltig);
}

TEST(BankdatenTest, SepaRaumUndLaendercodes) {
    // Three groups: in SEPA and the EEA, in SEPA only, in neither; no row has ewr without sepa.
    // Codes are compared as they stand: de in lower case is in neither, so typed input has to go
    // through LaenderCode first.
    const struct {
        const char* land;
        bool sepa, ewr;
    } raum[] = {
        {"DE", true, true},   {"AT", true, true},   {"NL", true, true},   {"FR", true, true},
        {"IS", true, true},   {"LI", true, true},   {"NO", true, true},   {"CH", true, false},
        {"GB", true, false},  {"GI", true, false},  {"MC", true, false},  {"SM", true, false},
        {"VA", true, false},  {"AD", true, false},  {"AL", true, false},  {"MD", true, false},
        {"ME", true, false},  {"MK", true, false},  {"RS", true, false},  {"BR", false, false},
        {"EG", false, false}, {"TR", false, false}, {"FO", false, false}, {"de", false, false}};
    for (const auto& r : raum) {
        EXPECT_EQ(IstSepaLand(r.land), r.sepa) << r.land;
        EXPECT_EQ(IstEwrLand(r.land), r.ewr) << r.land;
    }

    // A code or a country name gives the two-letter code, whatever its case and with blanks around
    // it. Umlauts fold too, ÖSTERREICH like Österreich. Two letters alone are not enough: XX names
    // no country and yields an empty string, as Atlantis does.
    const struct {
        const char* eingabe;
        const char* code;
    } codes[] = {{"CH", "CH"},
                 {"ch", "CH"},
                 {" gb ", "GB"},
                 {"Schweiz", "CH"},
                 {"SCHWEIZ", "CH"},
                 {"Österreich", "AT"},
                 {"ÖSTERREICH", "AT"},
                 {"Großbritannien", "GB"},
                 {"Vereinigtes Königreich", "GB"},
                 {"San Marino", "SM"},
                 {"USA", "US"},
                 {"U.S.A.", "US"},
                 {"XX", ""},
                 {"Atlantis", ""},
                 {"", ""}};
    for (const auto& c : codes) EXPECT_EQ(LaenderCode(c.eingabe), c.code) << c.eingabe;
}

}  // namespace
}  // namespace gem
