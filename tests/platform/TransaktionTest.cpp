// The transaction layer: what an open transaction shows, what an inner one takes back, and
// the repair of what a crash leaves behind (a torn record, a complete one, stray files).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>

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
using ::testing::Not;
using Verlust = FluechtigesDateisystem::Verlust;

// A record as someone who can write the folder could plant it: any steps, with the right
// checksum (FNV-1a, 64 bit, over everything before it).
std::string Record(const std::string& schritte, const std::string& kopf = "Gemeinhort-Commit 2\n") {
    const std::string text = kopf + schritte;
    std::uint64_t h = 14695981039346656037ULL;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char summe[40];
    std::snprintf(summe, sizeof summe, "%016llx\n", static_cast<unsigned long long>(h));
    return text + "Pruefsumme " + summe;
}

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

// What the disk answered is remembered while a transaction is open; pending changes, a
// folder made meanwhile and a file changed between two transactions must still show.
TEST_F(TransaktionTest, GemerkteAntwortenVeraltenNicht) {
    Posix.Ersetzen("a.gem", "A");
    {
        Transaktion t(Tx);
        EXPECT_FALSE(Tx.Existiert("b.gem"));
        EXPECT_FALSE(Tx.Existiert("c.gem"));
        EXPECT_EQ(Tx.Groesse("c.gem"), std::nullopt);
        EXPECT_FALSE(Tx.IstVerzeichnis("Ordner"));
        EXPECT_THAT(Tx.Auflisten("", "*.gem"), ElementsAre("a.gem"));
        Tx.Ersetzen("b.gem", "B");
        ASSERT_TRUE(Tx.Loeschen("a.gem"));
        EXPECT_TRUE(Tx.Existiert("b.gem"));
        EXPECT_FALSE(Tx.Existiert("a.gem"));
        EXPECT_THAT(Tx.Auflisten("", "*.gem"), ElementsAre("b.gem"));
        EXPECT_EQ(Tx.Groesse("b.gem"), 1u);
        ASSERT_TRUE(Tx.VerzeichnisAnlegen("Ordner"));
        EXPECT_TRUE(Tx.IstVerzeichnis("Ordner"));
    }
    Posix.Ersetzen("c.gem", "CC");
    Transaktion t(Tx);
    EXPECT_TRUE(Tx.Existiert("a.gem"));
    EXPECT_TRUE(Tx.Existiert("c.gem"));
    EXPECT_THAT(Tx.Auflisten("", "*.gem"), ElementsAre("a.gem", "c.gem"));
    EXPECT_EQ(Tx.Groesse("c.gem"), 2u);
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
    // Steps: temp file, reservation, the temp file's folder flushed, record, folder flush
    // (commit point), the rename, then the journal lines; the power goes off after the
    // rename.
    strom.StromAus(6);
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

// A commit into the working directory and a subfolder (as a close's backup copies are), cut
// by a power cut after every step and under each loss model: after the repair both files
// are old or both new. The subfolder holding a temporary file used to be flushed after the
// record, so a cut between the two lost its temporary file and the repair took it as
// renamed: "a.gem" new, "Unter/b.gem" old.
class UnterordnerCommit : public TransaktionTest, public ::testing::WithParamInterface<Verlust> {};

TEST_P(UnterordnerCommit, NachJedemSchrittAllesAltOderAllesNeu) {
    int alt = 0, neu = 0;
    for (long k = 0;; ++k) {
        Posix.Ersetzen("a.gem", "alt");
        Posix.VerzeichnisAnlegen("Unter");
        Posix.Ersetzen("Unter/b.gem", "alt");
        (void)Posix.Loeschen(CommitDatei);
        FluechtigesDateisystem fluechtig(Posix);
        StromausfallDateisystem strom(fluechtig);
        bool fertig = false;
        {
            TransaktionsDateisystem tx(strom);
            strom.StromAus(k);
            Transaktion t(tx);
            tx.Ersetzen("a.gem", "neu");
            tx.Ersetzen("Unter/b.gem", "neu");
            try {
                t.Festschreiben();
                fertig = true;
            } catch (const Stromausfall&) {
            }
        }
        if (fertig) break;
        fluechtig.Stromausfall(GetParam());
        (void)Reparieren(Posix);
        const auto a = Posix.Lesen("a.gem"), b = Posix.Lesen("Unter/b.gem");
        EXPECT_EQ(a, b) << "Strom aus nach " << k << " Schritten";
        (a == "neu" ? neu : alt) += 1;
        EXPECT_EQ(ReparaturAusstehend(Posix), "");
    }
    EXPECT_GT(alt, 0);
    EXPECT_GT(neu, 0);
}

INSTANTIATE_TEST_SUITE_P(Verluste, UnterordnerCommit,
                         ::testing::Values(Verlust::Keiner, Verlust::Ungesichertes,
                                           Verlust::NurInhalte));

// A record whose temporary file is gone while its target lacks the new content is no
// finished commit: the repair refuses it and changes nothing rather than complete the rest.
TEST_F(TransaktionTest, FehlendeTempDateiGiltNurMitNeuemInhaltAlsUmbenannt) {
    Posix.Ersetzen("a.gem", "alt");
    Posix.Ersetzen("b.gem", "alt");
    Posix.Ersetzen(".b.gem.7.2.tmp", "neu");
    // "a.gem" should hold "neu" (3 bytes) by the record, and its temporary file is missing.
    const std::string fnvNeu = [] {
        std::uint64_t h = 14695981039346656037ULL;
        for (const unsigned char c : std::string("neu")) {
            h ^= c;
            h *= 1099511628211ULL;
        }
        char t[20];
        std::snprintf(t, sizeof t, "%016llx", static_cast<unsigned long long>(h));
        return std::string(t);
    }();
    const std::string schritte = "R 5:a.gem 14:.a.gem.7.1.tmp 1:3 16:" + fnvNeu +
                                 " \nR 5:b.gem 14:.b.gem.7.2.tmp 1:3 16:" + fnvNeu + " \n";
    Posix.Ersetzen(CommitDatei, Record(schritte));
    try {
        (void)Reparieren(Posix);
        ADD_FAILURE() << "Reparieren hätte ablehnen müssen";
    } catch (const DateiFehler& e) {
        EXPECT_THAT(e.what(), HasSubstr("kann nicht zu Ende geführt werden"));
    }
    EXPECT_EQ(Posix.Lesen("a.gem"), "alt");
    EXPECT_EQ(Posix.Lesen("b.gem"), "alt");
    EXPECT_TRUE(Posix.Existiert(CommitDatei));

    // With the new content in place the missing temporary file was renamed: completed.
    Posix.Ersetzen("a.gem", "neu");
    EXPECT_THAT(Reparieren(Posix), HasSubstr("zu Ende geführt"));
    EXPECT_EQ(Posix.Lesen("b.gem"), "neu");
}

// After a failure past the commit point the program used to go on: the next commit wrote
// its record over the unfinished one, and its repair then deleted the first commit's new
// content as stray temporary files. Now nothing is written until the repair has run.
TEST_F(TransaktionTest, NachSpaetemFehlerWirdErstNachDerReparaturWeitergeschrieben) {
    Posix.Ersetzen("a.gem", "alt");
    Posix.Ersetzen("b.gem", "alt");
    FehlerDateisystem fehler(Posix);
    TransaktionsDateisystem tx(fehler);
    fehler.FehlerBei("Einsetzen", "b.gem");
    {
        Transaktion t(tx);
        tx.Ersetzen("a.gem", "neu");
        tx.Ersetzen("b.gem", "neu");
        EXPECT_THROW(t.Festschreiben(), NachCommitFehler);
    }
    EXPECT_TRUE(tx.ReparaturNoetig());
    EXPECT_THROW(Transaktion weiter(tx), ReparaturNoetigFehler);
    EXPECT_THROW(tx.Ersetzen("c.gem", "x"), ReparaturNoetigFehler);
    EXPECT_FALSE(tx.Loeschen("a.gem"));
    EXPECT_TRUE(Posix.Existiert(CommitDatei));

    // A repair that fails keeps the lock on further writes.
    EXPECT_THROW((void)tx.Reparieren(), DateiFehler);
    EXPECT_TRUE(tx.ReparaturNoetig());

    fehler.KeineFehler();
    EXPECT_THAT(tx.Reparieren(), HasSubstr("zu Ende geführt"));
    EXPECT_FALSE(tx.ReparaturNoetig());
    EXPECT_EQ(Posix.Lesen("b.gem"), "neu");
    {
        Transaktion t(tx);
        tx.Ersetzen("c.gem", "C");
        t.Festschreiben();
    }
    EXPECT_EQ(Posix.Lesen("a.gem"), "neu");
    EXPECT_EQ(Posix.Lesen("b.gem"), "neu");
    EXPECT_EQ(Posix.Lesen("c.gem"), "C");
}

// The record's removal reaches the disk: a record that came back after a power cut would
// cut the journal back to its old length and drop the lines appended since.
TEST_F(TransaktionTest, EntfernterCommitSatzKommtNachStromausfallNichtWieder) {
    Posix.Ersetzen("j.buc", "1\r\n");
    FluechtigesDateisystem fluechtig(Posix);
    TransaktionsDateisystem tx(fluechtig);
    {
        Transaktion t(tx);
        tx.Anhaengen("j.buc")->Schreiben("2\r\n");
        t.Festschreiben();
    }
    {
        Transaktion t(tx);
        tx.Anhaengen("j.buc")->Schreiben("3\r\n");
        tx.Ersetzen("a.gem", "A");
        t.Festschreiben();
    }
    fluechtig.Stromausfall(Verlust::Ungesichertes);
    EXPECT_FALSE(Posix.Existiert(CommitDatei));
    (void)Reparieren(Posix);
    EXPECT_EQ(Posix.Lesen("j.buc"), "1\r\n2\r\n3\r\n");
}

// A record planted by whoever can write the folder: its targets must stay inside the
// working directory, its temporary files must be the program's own, its numbers numbers.
// Each is refused with a German message, and no file is touched.
TEST_F(TransaktionTest, FremderCommitSatzWirdAbgelehnt) {
    TempVerzeichnis draussen;
    PosixDateisystem aussen(draussen.Pfad());
    aussen.Ersetzen("opfer.txt", "unberührt");
    const std::string opfer = draussen / "opfer.txt";
    const std::string rel =
        "../" + std::filesystem::path(draussen.Pfad()).filename().string() + "/opfer.txt";
    auto feld = [](const std::string& w) { return std::to_string(w.size()) + ":" + w + " "; };
    Posix.Ersetzen(".x.1.1.tmp", "neu");
    const std::tuple<const char*, std::string, const char*> faelle[] = {
        {"absolut löschen", "D " + feld(opfer) + "\n", "außerhalb"},
        {"nach oben löschen", "D " + feld(rel) + "\n", "außerhalb"},
        {"absolut ersetzen", "R " + feld(opfer) + feld(".x.1.1.tmp") + "1:3 16:0000000000000000 \n",
         "außerhalb"},
        {"fremde Temp-Datei", "R " + feld("a.gem") + feld(rel) + "1:3 16:0000000000000000 \n",
         "keine temporäre Datei"},
        {"Journal absolut", "J " + feld(opfer) + "1:0 3:xyz \n", "außerhalb"},
        {"Länge keine Zahl", "J " + feld("j.buc") + "3:abc 3:xyz \n", "keine Zahl"},
    };
    for (const auto& [fall, schritte, grund] : faelle) {
        Posix.Ersetzen(CommitDatei, Record(schritte));
        try {
            (void)Reparieren(Posix);
            ADD_FAILURE() << fall << ": angenommen";
        } catch (const DateiFehler& e) {
            EXPECT_THAT(e.what(), HasSubstr(grund)) << fall;
            EXPECT_THAT(e.what(), HasSubstr(CommitDatei)) << fall;
        }
        EXPECT_EQ(aussen.Lesen("opfer.txt"), "unberührt") << fall;
        EXPECT_TRUE(Posix.Existiert(CommitDatei)) << fall;
        EXPECT_FALSE(Posix.Existiert("j.buc")) << fall;
    }
}

// The journal step of a commit and the lock do not follow a planted symbolic link.
TEST_F(TransaktionTest, JournalUndSperreFolgenKeinerVerknuepfung) {
    TempVerzeichnis draussen;
    PosixDateisystem aussen(draussen.Pfad());
    aussen.Ersetzen("fremd.buc", "fremd\r\n");
    std::filesystem::create_symlink(draussen / "fremd.buc", Verz / "j.buc");
    {
        Transaktion t(Tx);
        Tx.Anhaengen("j.buc")->Schreiben("x\r\n");
        EXPECT_THROW(t.Festschreiben(), DateiFehler);
    }
    EXPECT_EQ(aussen.Lesen("fremd.buc"), "fremd\r\n");
    EXPECT_THROW(Posix.Fortschreiben("j.buc", 0, "y"), DateiFehler);
    EXPECT_EQ(aussen.Lesen("fremd.buc"), "fremd\r\n");

    std::filesystem::create_symlink(draussen / "sperre", Verz / SperrDatei);
    try {
        Verzeichnissperre sperre(Verz.Pfad());
        ADD_FAILURE() << "Sperre durch eine Verknüpfung genommen";
    } catch (const SperrFehler& e) {
        EXPECT_THAT(e.what(), HasSubstr("Verknüpfung"));
    }
    EXPECT_FALSE(std::filesystem::exists(draussen / "sperre"));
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
