/*
 * Checks the journal that TBuchungslog keeps as a text file. The first opening writes a heading,
 * each opening adds a record with the clock's time and the day passed in, and Schreiben appends
 * its line at once. Failed encoding or appending reaches the caller as an exception.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/FehlerDateisystem.h"
#include "common/TempVerzeichnis.h"
#include "foundations/Buchungslog.h"
#include "platform/Codec.h"

namespace gem {
namespace {

class BuchungslogTest : public ::testing::Test {
  protected:
    // Declared first, as FFs is built from its path and members are initialised in this order.
    test::TempVerzeichnis FVerz;
    PosixDateisystem FFs{FVerz.Pfad()};
    FesteUhr FUhr{DatumZeit{2006, 6, 19, 14, 5, 9}};
    const DatumZeit FTag = DatumZeit::Datum(2006, 6, 19);
    const std::string FName = "A_Kassendaten200606.buc";

    std::string Inhalt() { return FFs.Lesen(FName).value_or("<fehlt>"); }
};

TEST_F(BuchungslogTest, NeuesJournal) {
    TBuchungslog log(FFs, FUhr, FName, FTag);
    log.Schreiben("Einzahlg,Mueller_Hans,180");
    log.Schreiben("Teilhabername zu kurz, Länge mindestens: 4");
    log.Schreiben("");
    // On disk before the journal is released.
    std::ifstream in(std::string(GEM_TESTDATA) + "/foundations/journal_neu.buc", std::ios::binary);
    std::ostringstream erwartet;
    erwartet << in.rdbuf();
    EXPECT_EQ(Inhalt(), erwartet.str());
}

TEST_F(BuchungslogTest, ZweitesOeffnenSchreibtNurDenEroeffnungssatz) {
    { TBuchungslog log(FFs, FUhr, FName, FTag); }
    // Moves the clock, so the second opening record is told from the first; the heading is not
    // repeated.
    FUhr.Setzen(DatumZeit{2006, 6, 20, 8, 0, 1});
    {
        TBuchungslog log(FFs, FUhr, FName, DatumZeit::Datum(2006, 6, 20));
        log.Schreiben("Monatsab,200606");
    }
    EXPECT_EQ(Inhalt(),
              "\r\nBuchungsLog vom 19.06.2006,14:05:09\r\n"
              "\r\nKasseAuf,19.06.2006,14:05:09\r\nDatum,19.06.2006\r\n"
              "\r\nKasseAuf,20.06.2006,08:00:01\r\nDatum,20.06.2006\r\nMonatsab,200606\r\n");
}

TEST_F(BuchungslogTest, FehlerWerdenGemeldet) {
    TBuchungslog log(FFs, FUhr, FName, FTag);
    const std::string vorher = Inhalt();
    try {
        log.Schreiben("Einzahlg,Ωmega,180");
        FAIL() << "keine Ausnahme";
    } catch (const KodierungsFehler& f) {
        EXPECT_NE(std::string(f.what()).find(FName), std::string::npos) << f.what();
    }
    // The refused line left nothing behind, not even its readable start.
    EXPECT_EQ(Inhalt(), vorher);

    FehlerDateisystem fehlerFs(FFs);
    fehlerFs.FehlerBei("Anhaengen", "*.buc");
    // The constructor itself throws, because it already appends the opening record.
    EXPECT_THROW(TBuchungslog(fehlerFs, FUhr, "A_Kassendaten200607.buc", FTag), DateiFehler);
}

}  // namespace
}  // namespace gem
