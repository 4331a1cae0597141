// The transaction layer: what an open transaction shows, what an inner one takes back, and
// the repair of what a crash leaves behind (a torn record, a complete one, stray files).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/FehlerDateisystem.h"
#include "common/FluechtigesDateisystem.h"
#include "common/TempVerzeichnis.h"
#include "platform/Dateisystem.h"
#include "platform/Sperre.h"
#include "platform/Transaktion.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TransaktionTest : public ::testing::Test {
  protected:
    TempVerzeichnis Verz;
    PosixDateisystem Posix{Verz.Pfad()};
    TransaktionsDateisystem Tx{Posix};
};

TEST_F(TransaktionTest, ZeigtSeineAenderungenUndSchreibtErstBeimFestschreiben) {
    Posix.Ersetzen("a.gem", "alt");
    Posix.Ersetzen("weg.gem", "x");
    Posix.Ersetzen("j.buc", "Zeile 1\r\n");
    {
        Transaktion t(Tx);
        Tx.Ersetzen("a.gem", "neu");
        Tx.Ersetzen("b.gem", "B");
        ASSERT_TRUE(Tx.Loeschen("weg.gem"));
        ASSERT_TRUE(Tx.Umbenennen("b.gem", "c.gem"));
        Tx.Anhaengen("j.buc")->Schreiben("Zeile 2\r\n");
        Tx.Kopieren(Verz / "j.buc", Verz / "k.buc");

        EXPECT_EQ(Tx.Lesen("a.gem"), "neu");
        EXPECT_EQ(Tx.Lesen("j.buc"), "Zeile 1\r\nZeile 2\r\n");
        EXPECT_EQ(Tx.Lesen("k.buc"), "Zeile 1\r\nZeile 2\r\n");
        EXPECT_FALSE(Tx.Existiert("weg.gem"));
        EXPECT_FALSE(Tx.Existiert("b.gem"));
        EXPECT_THAT(Tx.Auflisten(Verz.Pfad(), "*.gem"), ElementsAre("a.gem", "c.gem"));
        EXPECT_THAT(Tx.Auflisten("", "*.buc"), ElementsAre("j.buc", "k.buc"));
        // Nothing on disk yet.
        EXPECT_EQ(Posix.Lesen("a.gem"), "alt");
        EXPECT_THAT(Posix.Auflisten("", "*"), ElementsAre("a.gem", "j.buc", "weg.gem"));
        t.Festschreiben();
    }
    EXPECT_THAT(Posix.Auflisten("", "*"), ElementsAre("a.gem", "c.gem", "j.buc", "k.buc"));
    EXPECT_EQ(Posix.Lesen("a.gem"), "neu");
    EXPECT_EQ(Posix.Lesen("c.gem"), "B");
    EXPECT_EQ(Posix.Lesen("j.buc"), "Zeile 1\r\nZeile 2\r\n");
    EXPECT_EQ(ReparaturAusstehend(Posix), "");
}

TEST_F(TransaktionTest, InnereNimmtNurIhreAenderungenZurueck) {
    Posix.Ersetzen("a.gem", "0");
    Transaktion aussen(Tx);
    Tx.Ersetzen("a.gem", "1");
    Tx.Anhaengen("j.buc")->Schreiben("x");
    const auto standVorher = Tx.Stand("a.gem");
    {
        Transaktion innen(Tx);
        Tx.Anhaengen("j.buc")->Schreiben("y");
        Tx.Ersetzen("a.gem", "2");
        Tx.Anhaengen("j.buc")->Schreiben("z");
        Tx.Ersetzen("n.gem", "neu");
        EXPECT_NE(Tx.Stand("a.gem"), standVorher);
    }
    EXPECT_EQ(Tx.Lesen("a.gem"), "1");
    EXPECT_EQ(Tx.Stand("a.gem"), standVorher);
    EXPECT_EQ(Tx.Lesen("j.buc"), "x");
    EXPECT_FALSE(Tx.Existiert("n.gem"));
    {
        Transaktion innen(Tx);
        Tx.Anhaengen("j.buc")->Schreiben("w");
        innen.Festschreiben();
    }
    EXPECT_EQ(Tx.Lesen("j.buc"), "xw");
    EXPECT_FALSE(Posix.Existiert("j.buc"));
    aussen.Festschreiben();
    EXPECT_EQ(Posix.Lesen("j.buc"), "xw");
    EXPECT_EQ(Posix.Lesen("a.gem"), "1");
}

TEST_F(TransaktionTest, FehlerVorDemCommitpunktLaesstNichtsZurueck) {
    Posix.Ersetzen("a.gem", "alt");
    Posix.Ersetzen("j.buc", "1\r\n");
    FehlerDateisystem fehler(Posix);
    TransaktionsDateisystem tx(fehler);
    fehler.FehlerBei("Ersetzen", CommitDatei);
    Transaktion t(tx);
    tx.Ersetzen("a.gem", "neu");
    tx.Anhaengen("j.buc")->Schreiben("2\r\n");
    EXPECT_THROW(t.Festschreiben(), DateiFehler);
    EXPECT_THAT(Posix.Auflisten("", "*"), ElementsAre("a.gem", "j.buc"));
    EXPECT_THAT(Posix.Auflisten("", ".*"), ElementsAre());
    EXPECT_EQ(Posix.Lesen("a.gem"), "alt");
    EXPECT_EQ(Posix.Lesen("j.buc"), "1\r\n");
}

// A commit whose second folder could not be flushed was reported as failed, but its record
// had already reached the disk with the first folder: after a later power cut the record
// came back and the next start carried the failed commit forward, in part.
TEST_F(TransaktionTest, GescheiterterCommitKommtNachStromausfallNichtWieder) {
    Posix.Ersetzen("a.gem", "alt");
    Posix.VerzeichnisAnlegen("Unter");
    Posix.Ersetzen("Unter/b.gem", "alt");
    FluechtigesDateisystem fluechtig(Posix);
    FehlerDateisystem fehler(fluechtig);
    TransaktionsDateisystem tx(fehler);
    fehler.FehlerBei("Sichern", "Unter");
    {
        Transaktion t(tx);
        tx.Ersetzen("a.gem", "neu");
        tx.Ersetzen("Unter/b.gem", "neu");
        EXPECT_THROW(t.Festschreiben(), DateiFehler);
    }
    fluechtig.Stromausfall(FluechtigesDateisystem::Verlust::Ungesichertes);
    (void)Reparieren(Posix);
    EXPECT_EQ(Posix.Lesen("a.gem"), "alt");
    EXPECT_EQ(Posix.Lesen("Unter/b.gem"), "alt");
    EXPECT_FALSE(Posix.Existiert(CommitDatei));
}

TEST_F(TransaktionTest, ReparaturFuehrtEinenVollstaendigenCommitZuEnde) {
    Posix.Ersetzen("a.gem", "alt");
    Posix.Ersetzen("j.buc", "1\r\n");
    StromausfallDateisystem strom(Posix);
    TransaktionsDateisystem tx(strom);
    // Steps: temp file, reservation, record, folder flush (commit point), the rename, then
    // the journal lines; the power goes off after the rename.
    strom.StromAus(5);
    {
        Transaktion t(tx);
        tx.Ersetzen("a.gem", "neu");
        tx.Anhaengen("j.buc")->Schreiben("2\r\n");
        EXPECT_THROW(t.Festschreiben(), Stromausfall);
    }
    EXPECT_EQ(Posix.Lesen("a.gem"), "neu");
    EXPECT_EQ(Posix.Lesen("j.buc"), "1\r\n");
    EXPECT_THAT(ReparaturAusstehend(Posix), HasSubstr(CommitDatei));
    EXPECT_THAT(Reparieren(Posix), HasSubstr("zu Ende geführt"));
    EXPECT_EQ(Posix.Lesen("j.buc"), "1\r\n2\r\n");
    // Done twice, it changes nothing more.
    EXPECT_EQ(Reparieren(Posix), "");
    EXPECT_EQ(Posix.Lesen("j.buc"), "1\r\n2\r\n");
}

TEST_F(TransaktionTest, ZerrissenerCommitSatzUndStreunendeTempDateienWerdenEntfernt) {
    Posix.Ersetzen("a.gem", "alt");
    Posix.Ersetzen(".a.gem.77.1.tmp", "neu");
    Posix.VerzeichnisAnlegen("Backup200606");
    Posix.Ersetzen("Backup200606/.x.buc.77.2.tmp", "neu");
    Posix.Ersetzen(CommitDatei, "Gemeinhort-Commit 1\nR 5:a.gem 15:.a.gem.77.1.tmp \nPruef");
    Posix.Ersetzen(".notiz.tmp", "gehört dem Benutzer");
    const std::string meldung = Reparieren(Posix);
    EXPECT_THAT(meldung, HasSubstr("unvollständiger Schreibvorgang wurde verworfen"));
    EXPECT_THAT(meldung, HasSubstr("2 übrig gebliebene temporäre Dateien wurden entfernt."));
    EXPECT_EQ(Posix.Lesen("a.gem"), "alt");
    EXPECT_THAT(Posix.Auflisten("", ".*"), ElementsAre(".notiz.tmp"));
    EXPECT_THAT(Posix.Auflisten("Backup200606", "*"), ElementsAre());
}

TEST_F(TransaktionTest, SperreNurEinmalJeVerzeichnis) {
    {
        Verzeichnissperre erste(Verz.Pfad());
        EXPECT_THROW(Verzeichnissperre zweite(Verz.Pfad()), SperrFehler);
    }
    EXPECT_NO_THROW(Verzeichnissperre wieder(Verz.Pfad()));
}

}  // namespace
}  // namespace gem::test
