// The backup commands end to end: the books lost with their folder come back with one
// command from the automatic backup of the last close; a restore refuses a locked folder
// and replaces books only when asked, after backing them up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Kommandozeile.h"
#include "common/Buecherstand.h"
#include "common/TempVerzeichnis.h"
#include "platform/Dateisystem.h"
#include "platform/Sperre.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;
namespace stdfs = std::filesystem;
using Stand = Buecher;

// Runs the backup commands on a pact folder inside a temporary directory, each through Cli, which
// returns the exit code and both output texts. JuniAbgeschlossen builds the common starting point,
// and its close leaves the first archive beside the pact folder. The tests take snapshots of the
// books with Dateien before and after a restore and compare them, so a refused restore must leave
// them equal and a successful one must bring back the earlier state.
struct Ergebnis {
    int Code;
    std::string Aus;
    std::string Fehler;
};

class SicherungCliTest : public ::testing::Test {
  protected:
    // The members are initialised before this body runs, so Pakt already holds its path. The first
    // command finds an empty folder.
    SicherungCliTest() { stdfs::create_directory(Pakt); }

    // As the program runs it: with automatic backups.
    Ergebnis Cli(std::vector<std::string> argumente) {
        argumente.insert(argumente.begin(), {"--dir", Pakt});
        std::ostringstream aus, fehler;
        const int code = Kommandozeile(argumente, aus, fehler, false, true);
        return {code, aus.str(), fehler.str()};
    }
    // Compares names and bytes. Lock and batch files are left out, so a command that only touches
    // those does not count as a change.
    Stand Dateien() const { return Buecherstand(Pakt); }
    // June closed, July open.
    void JuniAbgeschlossen() {
        ASSERT_EQ(Cli({"--heute", "01.06.2006", "vertrag", "Beitrag=180", "Sozialanteil=0,5"}).Code,
                  0);
        // Both are first payments and carry --neu; later payments by Mueller_Hans go without it.
        for (const char* n : {"Mueller_Hans", "Schulz_Anna"})
            ASSERT_EQ(Cli({"--heute", "05.06.2006", "einzahlen", n, "--neu"}).Code, 0);
        const Ergebnis abschluss = Cli({"--heute", "30.06.2006", "abschluss"});
        ASSERT_EQ(abschluss.Code, 0) << abschluss.Fehler;
        EXPECT_THAT(abschluss.Aus, HasSubstr("Sicherung: " + Archiv));
    }

    TempVerzeichnis Verz;
    const std::string Pakt = Verz / "Pakt";
    // The name joins the folder's name, the day given by --heute and midnight, as a fixed day has
    // no time: 30.06.2006 gives 20060630-000000.
    const std::string Archiv = Verz / "Pakt-Sicherungen/Pakt_20060630-000000.tar.gz";
};

TEST_F(SicherungCliTest, NachRmRfBringtEinBefehlDieBuecherDesLetztenAbschlusses) {
    JuniAbgeschlossen();
    const Stand vorher = Dateien();
    const Ergebnis liste = Cli({"sicherung", "--liste"});
    EXPECT_EQ(liste.Code, 0);
    EXPECT_THAT(liste.Aus, HasSubstr("Pakt_20060630-000000.tar.gz"));
    // The open month after June's close, not the closed one.
    EXPECT_THAT(liste.Aus, HasSubstr("200607"));
    EXPECT_THAT(liste.Aus, HasSubstr("nach dem Abschluss 200606"));

    // Removes the pact folder only. The archives survive because they lie in a sibling folder, and
    // the restore needs no --ersetzen, as no books are left to replace.
    stdfs::remove_all(Pakt);
    const Ergebnis r = Cli({"wiederherstellen", Archiv});
    ASSERT_EQ(r.Code, 0) << r.Fehler;
    EXPECT_THAT(r.Aus, HasSubstr("Die Bücher sind in Ordnung."));
    EXPECT_EQ(Dateien(), vorher);
    // And the pact goes on from there.
    EXPECT_EQ(Cli({"--heute", "05.07.2006", "einzahlen", "Mueller_Hans"}).Code, 0);
}

TEST_F(SicherungCliTest, GesperrterOderBefuellterOrdnerBleibtOhneErlaubnisUnveraendert) {
    JuniAbgeschlossen();
    // Moves the books past the archive's state; otherwise an unwanted restore of June would leave
    // them equal and go unnoticed.
    ASSERT_EQ(Cli({"--heute", "05.07.2006", "einzahlen", "Mueller_Hans"}).Code, 0);
    const Stand juli = Dateien();
    {
        // Held for this block only, so the refusal after it comes from the existing books and not
        // from the lock.
        Verzeichnissperre fenster(Pakt);
        // Passes --ersetzen on purpose: permission to replace does not override the lock.
        const Ergebnis r = Cli({"wiederherstellen", Archiv, "--ersetzen"});
        EXPECT_EQ(r.Code, 1);
        EXPECT_THAT(r.Fehler, HasSubstr("Fehler: "));
        EXPECT_EQ(Dateien(), juli);
        // Neither is a backup made while another program holds the books.
        EXPECT_EQ(Cli({"sicherung"}).Code, 1);
    }
    const Ergebnis ohne = Cli({"wiederherstellen", Archiv});
    EXPECT_EQ(ohne.Code, 1);
    EXPECT_THAT(ohne.Fehler, HasSubstr("liegen schon Bücher"));
    EXPECT_EQ(Dateien(), juli);

    // The day differs from that of the June archive, so the backup of the replaced books gets a
    // name of its own.
    const Ergebnis mit = Cli({"--heute", "06.07.2006", "wiederherstellen", Archiv, "--ersetzen"});
    ASSERT_EQ(mit.Code, 0) << mit.Fehler;
    EXPECT_THAT(mit.Aus, HasSubstr("Die bisherigen Bücher sind gesichert in " + Verz.Pfad() +
                                   "/Pakt-Sicherungen/Pakt_20060706-000000.tar.gz"));
    // The July payment is gone, which shows that the restore really replaced the books.
    EXPECT_NE(Dateien(), juli);
    // Restores the backup just made, proving that it holds the complete July books and that the
    // replacement can be undone.
    ASSERT_EQ(Cli({"wiederherstellen", Verz / "Pakt-Sicherungen/Pakt_20060706-000000.tar.gz",
                   "--ersetzen"})
                  .Code,
              0);
    EXPECT_EQ(Dateien(), juli);
}

TEST_F(SicherungCliTest, SicherungInGewaehltenOrdner) {
    JuniAbgeschlossen();
    const std::string stick = Verz / "Stick";
    const Ergebnis r = Cli({"--heute", "01.07.2006", "sicherung", stick, "--ordner"});
    ASSERT_EQ(r.Code, 0) << r.Fehler;
    EXPECT_THAT(r.Aus, HasSubstr("Sicherungsordner: " + stick));
    EXPECT_TRUE(stdfs::exists(stick + "/Pakt_20060701-000000.tar.gz"));
    // Names no folder, so the listing has to find the one chosen by the previous call.
    EXPECT_THAT(Cli({"sicherung", "--liste", "--csv"}).Aus,
                HasSubstr("Pakt_20060701-000000.tar.gz;01.07.2006 00:00:00;200607;"));
    // From now on the automatic ones go there too.
    ASSERT_EQ(Cli({"--heute", "02.07.2006", "austritt", "Schulz_Anna"}).Code, 0);
    EXPECT_TRUE(stdfs::exists(stick + "/Pakt_20060702-000000.tar.gz"));
    // Without a folder to choose, --ordner gives 2, unlike the 1 of a refused restore.
    EXPECT_EQ(Cli({"sicherung", "--ordner"}).Code, 2);
}

}  // namespace
}  // namespace gem::test
