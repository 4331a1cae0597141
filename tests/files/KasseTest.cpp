/*
 * Takes TKasse through the life of a month's cash file: Eroeffnen sets the balance, the booking
 * calls move sums and counters, and Abschliessen records the gain and the closing date. A deposit
 * raises the balance, a payout lowers it by the amount less the member's own share, fees lower it
 * in full, and an invoice leaves it alone. Member bookings also count per month and per day and
 * add a numbered entry for the member. Every call writes the file at once, so a failure surfaces
 * as an exception from the call itself and the file on disk stays as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "files/DateiFixture.h"
#include "files/Kasse.h"
#include "platform/DatumZeit.h"

namespace gem::test {
namespace {

const char* const kDatei = "A_Kassendaten200606.gem";
const DatumZeit k19 = DatumZeit::Datum(2006, 6, 19);
const DatumZeit k20 = DatumZeit::Datum(2006, 6, 20);
const DatumZeit k30 = DatumZeit::Datum(2006, 6, 30);

class KasseTest : public DateiTest {
  protected:
    // The amount becomes both the balance and the previous month's balance. ASSERT_TRUE needs a
    // void function and on failure leaves just this helper, so the calling test would run on with
    // an unopened file.
    void Eroeffnen(TKasse& k, Geld betrag) {
        ASSERT_TRUE(k.Eroeffnen("200606", DatumZeit{2006, 6, 19, 14, 5, 9}, Euro(180), Euro(0.5),
                                Euro(2), betrag));
    }
};

// A month from opening to closing: deposits on two days, an invoice, a payout, the fees.
TEST_F(KasseTest, MonatMitBuchungenHatGenauDasErwarteteLayout) {
    TKasse k(Fs, kDatei);
    Eroeffnen(k, Euro(250));
    EXPECT_TRUE(k.BucheEinzahlung("200606", "Meier", Euro(180), k19));
    EXPECT_TRUE(k.BucheEinzahlung("200606", "Meier", Euro(50.25), k19));
    EXPECT_TRUE(k.BucheEinzahlung("200606", "Schulz", Euro(180), k19));
    EXPECT_TRUE(k.BucheEinzahlung("200606", "Meier", Euro(20), k20));
    EXPECT_TRUE(k.BucheRechnung("200606", "Schulz", Euro(120), k20));
    // The first amount is the payout and the second the own share: the balance falls by 120 - 60 =
    // 60.
    EXPECT_TRUE(k.BucheAuszahlung("200606", "Schulz", Euro(120), Euro(60), k30));
    EXPECT_TRUE(k.BucheHonorar(k30, Euro(2), Euro(2)));
    // Booking the fees does not close the month; that takes the call to Abschliessen.
    EXPECT_FALSE(k.IstAbgeschlossen());
    EXPECT_TRUE(k.Abschliessen("200606", DatumZeit{2006, 6, 30, 18, 0, 0}));
    EXPECT_TRUE(k.IstAbgeschlossen());
    EXPECT_EQ(Roh(kDatei), Erwartet("A_Kassendaten200606.gem"));

    // 250 + 430.25 deposits - 120 payout + 60 own share - 4 fees = 616.25. The invoice of 120 does
    // not enter.
    EXPECT_EQ(k.GetSumme(), Euro(616.25));
    EXPECT_EQ(k.GetSummeVormonat(), Euro(250));
    EXPECT_EQ(k.GetEinzahlungen(), Euro(430.25));
    EXPECT_EQ(k.GetRechnungen(), Euro(120));
    EXPECT_EQ(k.GetEigenanteile(), Euro(60));
    // Fees count as payouts: 120 + 2 + 2 = 124. They do not raise the number of payouts, which
    // stays at 1 below.
    EXPECT_EQ(k.GetAuszahlungen(), Euro(124));
    EXPECT_EQ(k.GetEingangsbuchungen("200606"), 4);
    EXPECT_EQ(k.GetRechnungsbuchungen("200606"), 1);
    EXPECT_EQ(k.GetAusgangsbuchungen("200606"), 1);
    // A month without a counter reads as 0 and not as the missing marker.
    EXPECT_EQ(k.GetEingangsbuchungen("200607"), 0);
}

// A booking whose write fails, or that fails midway, reports it and leaves the file as it
// was; the document read again from the file goes on from there. (Taking back the document
// in memory is the operation's transaction's job.)
TEST_F(KasseTest, FehlgeschlageneBuchungLaesstDieDateiUnberuehrt) {
    using Buchung = std::function<bool(TKasse&, const std::string&)>;
    struct Fall {
        const char* was;
        // Key of the day's counter in the section "Kasse", used at the end to prove how many
        // bookings reached the disk.
        const char* tageszaehler;
        Buchung buchung;
    };
    const Fall faelle[] = {
        {"Einzahlung", "Eingangsbuchungen19.06.2006",
         [](TKasse& k, const std::string& n) {
             return k.BucheEinzahlung("200606", n, 1800000, k19);
         }},
        {"Rechnung", "Rechnungsbuchungen19.06.2006",
         [](TKasse& k, const std::string& n) {
             return k.BucheRechnung("200606", n, 1200000, k19);
         }},
        {"Auszahlung", "Ausgangsbuchungen19.06.2006",
         [](TKasse& k, const std::string& n) {
             return k.BucheAuszahlung("200606", n, 1000000, 400000, k19);
         }},
    };
    // Three objects work on the same file in turn. The first books once and then fails to write,
    // the second fails on the name, and the third must carry on from what the disk holds.
    for (const auto& f : faelle) {
        std::string platte;
        {
            TKasse k(Fs, kDatei);
            Eroeffnen(k, Euro(500));
            ASSERT_TRUE(f.buchung(k, "Meier")) << f.was;  // the day's counter and section exist
            platte = Roh(kDatei);

            // The fault is set after one good booking, so the failing one meets an existing
            // counter and section and there are bytes to compare with.
            Fs.FehlerBei("Ersetzen", "A_Kassendaten*");
            EXPECT_THROW(f.buchung(k, "Meier"), DateiFehler) << f.was;
            EXPECT_EQ(Roh(kDatei), platte) << f.was;
            Fs.KeineFehler();
            k.Verwerfen();
        }
        {
            // A name the file cannot hold fails midway, after the sums have changed.
            TKasse k(Fs, kDatei);
            EXPECT_THROW(f.buchung(k, "李"), std::exception) << f.was;
            EXPECT_EQ(Roh(kDatei), platte) << f.was;
            k.Verwerfen();
        }
        TKasse k(Fs, kDatei);
        EXPECT_TRUE(f.buchung(k, "Meier")) << f.was;
        // Two is the first booking plus this one. A higher number would mean that a failed attempt
        // had reached the file.
        EXPECT_EQ(k.ReadInteger("Kasse", f.tageszaehler, 0), 2) << f.was;
        k.Verwerfen();
        // Eroeffnen keeps whatever it does not set in an existing file, so the file is removed
        // before the next kind of booking is tried.
        Posix.Loeschen(kDatei);
    }
}

// Real write protection by the file's mode bits, not the fault seam: the booking is refused
// as a whole and the protection stays.
TEST_F(KasseTest, SchreibgeschuetzteKassendateiBuchtNichts) {
    TKasse k(Fs, kDatei);
    Eroeffnen(k, Euro(500));
    const std::string platte = Roh(kDatei);
    const std::string pfad = Verz.Pfad() + "/" + kDatei;
    // Mode 0444 takes the write permission from owner, group and others, after the file has been
    // opened and written normally.
    ASSERT_EQ(::chmod(pfad.c_str(), 0444), 0);
    EXPECT_THROW((void)k.BucheEinzahlung("200606", "Meier", Euro(180), k19), DateiFehler);
    EXPECT_THROW((void)k.BucheRechnung("200606", "Meier", Euro(120), k19), DateiFehler);
    EXPECT_THROW((void)k.BucheAuszahlung("200606", "Meier", Euro(100), Euro(40), k19), DateiFehler);
    EXPECT_EQ(Roh(kDatei), platte);
    // Equal bytes alone would not show that the protection held, since a file swapped for a new
    // one can carry other permissions. The mask 0777 drops the file type and leaves the permission
    // bits.
    struct stat st {};
    ASSERT_EQ(::stat(pfad.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    k.Verwerfen();
}

TEST_F(KasseTest, LaufendeNummernJeTeilhaberUndTag) {
    TKasse k(Fs, kDatei);
    Eroeffnen(k, 0);
    const std::string s19 = "TeilhaberEinzahlungen 19.06.2006";
    ASSERT_TRUE(k.BucheEinzahlung("200606", "Meier", Euro(10), k19));
    ASSERT_TRUE(k.BucheEinzahlung("200606", "Meier", Euro(20), k19));
    ASSERT_TRUE(k.BucheEinzahlung("200606", "Schulz", Euro(30), k19));
    ASSERT_TRUE(k.BucheEinzahlung("200606", "Meier", Euro(40), k20));
    // The number restarts for each member and each day, which gives Meier_1, Meier_2 and Schulz_1
    // on the 19th and Meier_1 again on the 20th. The day's counter takes the members together, so
    // it stands at 3.
    EXPECT_EQ(k.ReadString(s19, "Meier_2", ""), "20");
    EXPECT_EQ(k.ReadString(s19, "Schulz_1", ""), "30");
    EXPECT_EQ(k.ReadString("TeilhaberEinzahlungen 20.06.2006", "Meier_1", ""), "40");
    EXPECT_EQ(k.ReadInteger("Kasse", "Eingangsbuchungen19.06.2006", 0), 3);

    // An entry removed by hand frees its number again.
    k.DeleteKey(s19, "Meier_1");
    // The number is the first free one from 1 upwards, not the count of entries plus one. With
    // Meier_2 still present, counting would give 2 again and overwrite the 20.
    ASSERT_TRUE(k.BucheEinzahlung("200606", "Meier", Euro(50), k19));
    EXPECT_EQ(k.ReadString(s19, "Meier_1", ""), "50");

    // A payout numbers own shares and payouts each in its own section.
    ASSERT_TRUE(k.BucheAuszahlung("200606", "Meier", Euro(100), Euro(40), k19));
    EXPECT_EQ(k.ReadString("TeilhaberEigenanteil 19.06.2006", "Meier_1", ""), "40");
    EXPECT_EQ(k.ReadString("TeilhaberAuszahlungen 19.06.2006", "Meier_1", ""), "100");
}

TEST_F(KasseTest, RechnungUndAuszahlungBewegenDieRichtigenSummen) {
    TKasse k(Fs, kDatei);
    Eroeffnen(k, Euro(500));
    ASSERT_TRUE(k.BucheRechnung("200606", "Meier", Euro(120), k19));
    // An invoice is recorded and counted, but no money moves until the payout.
    EXPECT_EQ(k.GetSumme(), Euro(500));
    EXPECT_EQ(k.GetRechnungen(), Euro(120));
    EXPECT_EQ(k.GetRechnungsbuchungen("200606"), 1);

    ASSERT_TRUE(k.BucheAuszahlung("200606", "Meier", Euro(100), Euro(40), k19));
    // 500 - 100 + 40 = 440. The payout total below still shows the full 100, with the own share
    // kept in a sum of its own.
    EXPECT_EQ(k.GetSumme(), Euro(440));
    EXPECT_EQ(k.GetAuszahlungen(), Euro(100));
    EXPECT_EQ(k.GetEigenanteile(), Euro(40));
    EXPECT_EQ(k.GetAusgangsbuchungen("200606"), 1);

    // Booking into a month the file was not opened for counts from the missing marker.
    ASSERT_TRUE(k.BucheEinzahlung("200607", "Meier", Euro(1), k19));
    EXPECT_EQ(k.ReadString("Kasse", "Eingangsbuchungen200607", ""), "-2147483647");
}

TEST_F(KasseTest, AbschliessenBerechnetGewinnNurWoEsGeht) {
    struct Fall {
        const char* was;
        std::vector<std::string> zeilen;
        const char* gewinn;
        const char* mittel;
    };
    // The gain is the balance less the previous month's: 320 - 250 = 70, and the mean is 70 / 4 =
    // 17,5. With no deposits the mean is left out instead of dividing by zero. If the previous
    // balance is missing or unreadable, neither key is written, so that no marker enters the sum.
    const Fall faelle[] = {
        {"vier Einzahlungen",
         {"[Kasse]", "Summe=320", "SummeVormonat=250", "Eingangsbuchungen200606=4"},
         "70",
         "17,5"},
        {"keine Einzahlung",
         {"[Kasse]", "Summe=320", "SummeVormonat=250", "Eingangsbuchungen200606=0"},
         "70",
         "<fehlt>"},
        {"ohne Vormonat",
         {"[Kasse]", "Summe=320", "Eingangsbuchungen200606=4"},
         "<fehlt>",
         "<fehlt>"},
        {"Vormonat unlesbar", {"[Kasse]", "Summe=320", "SummeVormonat=abc"}, "<fehlt>", "<fehlt>"},
    };
    for (const auto& f : faelle) {
        Ablegen(kDatei, f.zeilen);
        TKasse k(Fs, kDatei);
        ASSERT_TRUE(k.Abschliessen("200606", DatumZeit{2006, 6, 30, 18, 1, 2})) << f.was;
        EXPECT_EQ(k.ReadString("Kasse", "Kassengewinn", "<fehlt>"), f.gewinn) << f.was;
        EXPECT_EQ(k.ReadString("Kasse", "mittlerer Kassengewinn", "<fehlt>"), f.mittel) << f.was;
        // The month is closed even where no gain can be worked out. The closing mark holds the
        // date alone, although a clock time was passed.
        EXPECT_EQ(k.ReadString("Kopfdaten", "ABGESCHLOSSEN", ""), "30.06.2006") << f.was;
        k.Verwerfen();
    }
}

TEST_F(KasseTest, EroeffnenEinerBestehendenDateiBehaeltDenRest) {
    Ablegen(kDatei, {"[Kopfdaten]", "ABGESCHLOSSEN=30.06.2006", "[Kasse]", "Summe=999",
                     "Kassengewinn=5", "[Honorarbuchung]", "Datum=30.06.2006"});
    TKasse k(Fs, kDatei);
    Eroeffnen(k, Euro(320));
    // Opening replaces the sums but does not reopen a closed month: the closing mark, the old gain
    // of 5 and the fee section stay. The old balance of 999 is overwritten, not carried on.
    EXPECT_TRUE(k.IstAbgeschlossen());
    EXPECT_EQ(k.GetSumme(), Euro(320));
    EXPECT_EQ(k.GetSummeVormonat(), Euro(320));
    EXPECT_EQ(k.GetEinzahlungen(), 0);
    EXPECT_EQ(k.ReadString("Kasse", "Kassengewinn", ""), "5");
    EXPECT_TRUE(k.SectionExists("Honorarbuchung"));
}

TEST_F(KasseTest, HonorarGehtVonDerSummeAbUndZaehltAlsAuszahlung) {
    TKasse k(Fs, kDatei);
    Eroeffnen(k, Euro(100));
    ASSERT_TRUE(k.BucheHonorar(k30, Euro(2), Euro(6)));
    // 100 - 2 - 6 = 92; both fee parts leave the balance, and their sum of 8 appears under
    // payouts.
    EXPECT_EQ(k.GetSumme(), Euro(92));
    EXPECT_EQ(k.GetAuszahlungen(), Euro(8));
    EXPECT_EQ(k.ReadString("Honorarbuchung", "Honorare gesamt", ""), "8");
    // A second fee booking overwrites the record and deducts again.
    ASSERT_TRUE(k.BucheHonorar(k30, Euro(1), 0));
    EXPECT_EQ(k.GetSumme(), Euro(91));
    EXPECT_EQ(k.ReadString("Honorarbuchung", "Honorare gesamt", ""), "1");
}

// A write that fails reaches the caller with its cause ("Datenträger voll"); it used to
// become a bare false, and the message a bare "could not be booked".
TEST_F(KasseTest, SchreibfehlerErreichenDenAufruferMitIhrerUrsache) {
    TKasse k(Fs, kDatei);
    Fs.FehlerBei("Ersetzen", "*");
    EXPECT_THROW((void)k.Eroeffnen("200606", k19, 0, 0, 0, 0), DateiFehler);
    // The month was never opened successfully, yet this call and the next still get as far as
    // writing and pass the error on.
    EXPECT_THROW((void)k.BucheHonorar(k30, 1, 1), DateiFehler);
    EXPECT_THROW((void)k.Abschliessen("200606", k30), DateiFehler);
    EXPECT_EQ(Roh(kDatei), "<fehlt>");
    k.Verwerfen();
}

TEST_F(KasseTest, FehlendeWerteGebenDenMarker) {
    Ablegen(kDatei, {"[Kasse]", "Summe=abc", "Eingangsbuchungen200606=x"});
    TKasse k(Fs, kDatei);
    // "abc" cannot be read and the other two amounts are absent; both situations give the same
    // marker, so a caller cannot tell them apart.
    EXPECT_EQ(k.GetSumme(), FehltGeld);
    EXPECT_EQ(k.GetSummeVormonat(), FehltGeld);
    EXPECT_EQ(k.GetEinzahlungen(), FehltGeld);
    // Counters behave differently from amounts: the unreadable "x" gives 0.
    EXPECT_EQ(k.GetEingangsbuchungen("200606"), 0);
    EXPECT_FALSE(k.IstAbgeschlossen());
    k.Verwerfen();
}

}  // namespace
}  // namespace gem::test
