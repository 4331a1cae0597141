/*
 * Checks how TAnwalt keeps fees by month. HonorarBuchen writes one section per month with the two
 * fee parts and their total, and puts the file on disk without a separate save. GetHonorare reads
 * that total back, or the missing marker for an unknown month.
 */
#include <gtest/gtest.h>

#include "files/Anwalt.h"
#include "files/DateiFixture.h"

namespace gem::test {
namespace {

const char* const kDatei = "A_Anwaltshonorare.gem";

using AnwaltTest = DateiTest;

TEST_F(AnwaltTest, HonorareEinesMonatsUndIhrLayout) {
    TAnwalt a(Fs, kDatei);
    // 12 deposits at 0.50 and 3 invoices at 2.00.
    ASSERT_TRUE(a.HonorarBuchen("200606", DatumZeit::Datum(2006, 6, 30), Euro(6), Euro(6)));
    // A moment with a clock time is written with it, a plain date without. Zero fees still produce
    // a full section, so this month reads as 0 and not as FehltGeld.
    ASSERT_TRUE(a.HonorarBuchen("200607", DatumZeit{2006, 7, 31, 9, 15, 0}, 0, 0));
    EXPECT_EQ(Roh(kDatei),
              "[Honorare200606]\r\nberechnet am=30.06.2006\r\naus Eingangsbuchungen=6\r\n"
              "aus Rechnungsbuchungen=6\r\nHonorare gesamt=12\r\n\r\n"
              "[Honorare200607]\r\nberechnet am=31.07.2006 09:15:00\r\n"
              "aus Eingangsbuchungen=0\r\naus Rechnungsbuchungen=0\r\nHonorare gesamt=0\r\n\r\n");
    EXPECT_EQ(a.GetHonorare("200606"), Euro(12));
    EXPECT_EQ(a.GetHonorare("200607"), 0);
    EXPECT_EQ(a.GetHonorare("200608"), FehltGeld);
}

TEST_F(AnwaltTest, ZweiterAbschlussUeberschreibtDenMonat) {
    TAnwalt a(Fs, kDatei);
    ASSERT_TRUE(a.HonorarBuchen("200606", DatumZeit::Datum(2006, 6, 30), Euro(6), Euro(6)));
    // The second booking replaces the first: 0.50 + 2.25 gives 2.75, not 14.75.
    ASSERT_TRUE(a.HonorarBuchen("200606", DatumZeit::Datum(2006, 7, 1), Euro(0.5), Euro(2.25)));
    EXPECT_EQ(a.Sections(), std::vector<std::string>{"Honorare200606"});
    EXPECT_EQ(a.GetHonorare("200606"), Euro(2.75));
    EXPECT_EQ(a.ReadString("Honorare200606", "berechnet am", ""), "01.07.2006");
}

TEST_F(AnwaltTest, SchreibfehlerErreichtDenAufruferMitSeinerUrsache) {
    TAnwalt a(Fs, kDatei);
    Fs.FehlerBei("Ersetzen", "*");
    EXPECT_THROW((void)a.HonorarBuchen("200606", DatumZeit::Datum(2006, 6, 30), Euro(6), Euro(6)),
                 DateiFehler);
    EXPECT_EQ(Roh(kDatei), "<fehlt>");
    a.Verwerfen();
}

}  // namespace
}  // namespace gem::test
