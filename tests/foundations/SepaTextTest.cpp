// Text put into the SEPA character set: what the banks' rules spell out, what they replace,
// and the cut to the field length.
#include <gtest/gtest.h>

#include <string>

#include "foundations/SepaText.h"

namespace gem {
namespace {

TEST(SepaTextTest, ZeichenAusserhalbDesSatzesWerdenErsetzt) {
    const struct {
        const char* ein;
        const char* aus;
    } faelle[] = {
        {"Müller", "Mueller"},
        {"ÄÖÜäöüß", "AeOeUeaeoeuess"},
        {"Gemeinhort Auszahlung 200607 Mueller_Hans", "Gemeinhort Auszahlung 200607 Mueller Hans"},
        {"Müller & Söhne", "Mueller + Soehne"},
        {"José Façade Øre Łódź", "Jose Facade Ore Lodz"},
        {"a@b;c\"d<e>", "a.b.c.d.e."},
        {"Zeile\r\nzwei\t drei", "Zeile zwei drei"},
        {"  vorn  und   hinten  ", "vorn und hinten"},
        {"ok /-?:().,'+ 09", "ok /-?:().,'+ 09"},
        {"Preis 5 €", "Preis 5 ."},
        {"\xff\xfe kaputt", ".. kaputt"},
        {"\xc3", "."},
    };
    for (const auto& f : faelle) EXPECT_EQ(SepaText(f.ein, 140), f.aus) << f.ein;
}

TEST(SepaTextTest, KuerztAufDieFeldlaengeNachDerUmschrift) {
    EXPECT_EQ(SepaText("Jürgen", 3), "Jue");
    EXPECT_EQ(SepaText("ab cd", 3), "ab");  // no trailing blank after the cut
    EXPECT_EQ(SepaText(std::string(200, 'x'), 70).size(), 70u);
}

}  // namespace
}  // namespace gem
