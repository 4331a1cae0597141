/*
 * Runs small DOS-style batch files through NativerStarter and checks what they leave behind. A
 * test writes the lines into a batch file in a temporary folder and has it run; md, copy, move and
 * cd then act on real files there. Starts of programs and documents end in ProtokollStarter, which
 * records them in two lists instead, so a test compares files and lists afterwards. Only the last
 * test starts real processes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/AufzeichnenderStarter.h"
#include "common/FehlerDateisystem.h"
#include "common/TempVerzeichnis.h"
#include "platform/Starter.h"

namespace gem {
namespace {

namespace fs = std::filesystem;

// Does the file work of a batch for real, but records instead of starting anything.
class ProtokollStarter : public NativerStarter {
  public:
    using NativerStarter::NativerStarter;
    // One recorded call. Was holds the program or the document, and for documents Argumente stays
    // empty. The defaulted comparison lets a test check whole lists at once, order included.
    struct Start {
        std::string Was;
        std::vector<std::string> Argumente;
        std::string Verzeichnis;
        bool operator==(const Start&) const = default;
    };
    bool ProgrammStarten(const std::string& programm, const std::vector<std::string>& argumente,
                         const std::string& verzeichnis) override {
        // Returning true makes the batch carry on as if the program had started.
        Programme.push_back({programm, argumente, verzeichnis});
        return true;
    }
    bool DokumentOeffnen(const std::string& ziel, const std::string& verzeichnis) override {
        Dokumente.push_back({ziel, {}, verzeichnis});
        return true;
    }
    std::string ProgrammOrdner() const override { return EigenerOrdner; }

    std::vector<Start> Programme, Dokumente;
    // Points nowhere by default, so no test finds a program beside the test binary by accident. A
    // test that needs one sets its own folder before running the batch.
    std::string EigenerOrdner = "/gibt/es/nicht";
};

class StarterTest : public ::testing::Test {
  protected:
    void Anlegen(const std::string& name, const std::string& inhalt = "x") {
        std::ofstream(Tmp / name, std::ios::binary) << inhalt;
    }
    // Only the execute permission matters to the tests: the file has to count as a program, but
    // its content is not run.
    void Ausfuehrbar(const std::string& pfad) {
        std::ofstream(pfad) << "#!/bin/sh\n";
        ::chmod(pfad.c_str(), 0755);
    }
    // Writes the lines as Windows-1252 with CR LF and runs them by relative name. Each call
    // overwrites the same batch file, which stays in the folder afterwards, so listings of the
    // whole folder would include it.
    void Batch(const std::vector<std::string>& zeilen) {
        TextdateiSchreiben(Posix, "G654J76N.BAT", zeilen);
        Starter.BatchAusfuehren("G654J76N.BAT");
    }
    bool Da(const std::string& name) { return fs::exists(Tmp / name); }

    // Declared in the order of use: Posix works in Tmp, and Starter works on Posix.
    test::TempVerzeichnis Tmp;
    PosixDateisystem Posix{Tmp.Pfad()};
    ProtokollStarter Starter{Posix};
};

TEST_F(StarterTest, SicherungKopiertJournaleUndTransferliste) {
    Anlegen("A_Kassendaten200606.buc", "juni");
    Anlegen("A_Kassendaten200605.BUC", "mai");
    Anlegen("Transfers.tra", "t");
    Anlegen("A_Gemeinhort.gem");
    Batch({"md Backup200606", "copy *.buc Backup200606", "copy *.tra Backup200606"});
    // "*.buc" takes the file ending in ".BUC" as well, and A_Gemeinhort.gem is left out because no
    // line names it.
    EXPECT_EQ(Posix.Auflisten("Backup200606", "*"),
              (std::vector<std::string>{"A_Kassendaten200605.BUC", "A_Kassendaten200606.buc",
                                        "Transfers.tra"}));
    EXPECT_EQ(*Posix.Lesen("Backup200606/A_Kassendaten200606.buc"), "juni");
    EXPECT_TRUE(Da("A_Kassendaten200606.buc"));  // copied, not moved
    // Run again: the folder exists and the copies are replaced, nothing fails.
    Anlegen("A_Kassendaten200606.buc", "juni2");
    Batch({"md Backup200606", "copy *.buc Backup200606"});
    EXPECT_EQ(*Posix.Lesen("Backup200606/A_Kassendaten200606.buc"), "juni2");
    EXPECT_TRUE(Starter.Programme.empty());
}

TEST_F(StarterTest, SimulationVerschiebtUndStartetDasKurvenbild) {
    Anlegen("A_Gemeinhort.gem", "pakt");
    Anlegen("T_Hans.gem", "hans");
    Anlegen("A_Kassendaten200606.buc");
    Anlegen("G654J76N.gem");
    fs::create_directory(Tmp / "skripte");
    Anlegen("skripte/lauf 1.aut", "NeuPakt");
    // Must be set before the batch runs, since the last line of the batch looks for Kurvenbild
    // there.
    Starter.EigenerOrdner = Tmp / "bin";
    fs::create_directory(Tmp / "bin");
    Ausfuehrbar(Tmp / "bin/Kurvenbild");

    const std::string d = Tmp / "skripte/lauf 1.";  // the folder name as the script path gives it
    // No Kurvenbild.exe exists in the folder, so its copy line finds nothing and must not stop the
    // batch. After the cd, the last line is resolved to the program Kurvenbild in EigenerOrdner,
    // without the ".exe".
    Batch({"md \"" + d + "\"", "move *.buc \"" + d + "\"", "move *.gem \"" + d + "\"",
           "copy \"" + Tmp / "skripte/lauf 1.aut" + "\" \"" + d + "\"",
           "copy Kurvenbild.exe \"" + d + "\"", "cd \"" + d + "\"", "Kurvenbild.exe"});

    // The batch says "lauf 1." throughout, but the folder is made without the trailing dot, as
    // Windows does. Each of md, move, copy and cd has to drop it alike, or the files would land in
    // different places.
    const std::string ordner = Tmp / "skripte/lauf 1";
    EXPECT_EQ(Posix.Auflisten(ordner, "*"),
              (std::vector<std::string>{"A_Gemeinhort.gem", "A_Kassendaten200606.buc",
                                        "G654J76N.gem", "lauf 1.aut", "T_Hans.gem"}));
    EXPECT_EQ(*Posix.Lesen(ordner + "/T_Hans.gem"), "hans");
    EXPECT_FALSE(Da("A_Gemeinhort.gem"));
    // The running batch lies in the folder being emptied, but neither "*.buc" nor "*.gem" matches
    // it.
    EXPECT_TRUE(Da("G654J76N.BAT"));
    ASSERT_EQ(Starter.Programme.size(), 1u);
    // The program gets the new folder twice, as its only argument and as its working directory.
    EXPECT_EQ(Starter.Programme[0],
              (ProtokollStarter::Start{Tmp / "bin/Kurvenbild", {ordner}, ordner}));
}

TEST_F(StarterTest, VerschiebenErsetztVorhandenesUndVerliertNichts) {
    fs::create_directory(Tmp / "ziel");
    Anlegen("a.gem", "neu");
    Anlegen("ziel/a.gem", "alt");
    Anlegen("b.gem", "b");
    // The first line empties the folder of .gem files and replaces ziel/a.gem. The other three
    // then find no source and must pass quietly, without touching ziel.
    Batch({"move *.gem ziel", "move *.gem .", "move b.gem fehlt", "move *.xyz ziel"});
    EXPECT_EQ(*Posix.Lesen("ziel/a.gem"), "neu");
    EXPECT_EQ(*Posix.Lesen("ziel/b.gem"), "b");
    EXPECT_FALSE(Da("a.gem"));

    // Onto itself, or into a folder that does not exist: the file stays where it is.
    Anlegen("c.gem", "c");
    // With "." as target, source and target are one file. Clearing the target before the move or
    // copy would destroy the only copy.
    Batch({"move c.gem .", "copy c.gem .", "move c.gem nirgends"});
    EXPECT_EQ(*Posix.Lesen("c.gem"), "c");
}

TEST_F(StarterTest, StartOeffnetDokumenteUndAdressen) {
    Anlegen("Transfers.tra");
    Batch({"start Transfers.tra"});
    TextdateiSchreiben(Posix, "B7654F.BAT", {"start mailto://info@example.org"});
    Starter.BatchAusfuehren("B7654F.BAT");
    TextdateiSchreiben(
        Posix, "B7654F.BAT",
        {"start C:\\mozilla\\mozilla.exe file:///opt/gem/GemeinhortDoku.html#Inhalt"});
    Starter.BatchAusfuehren("B7654F.BAT");
    TextdateiSchreiben(Posix, "B7654F.BAT", {"start file:///C:\\gem\\Doku.html"});
    Starter.BatchAusfuehren("B7654F.BAT");
    // A program folder with a blank: the unquoted address is still one address.
    TextdateiSchreiben(
        Posix, "B7654F.BAT",
        {"start C:\\mozilla\\mozilla.exe file:///opt/mein gem/GemeinhortDoku.html#Inhalt"});
    Starter.BatchAusfuehren("B7654F.BAT");

    const std::string w = Tmp.Pfad();
    // A plain file name becomes a full path. With a browser in front, the browser is dropped and
    // just the address is passed on. Backslashes in an address turn into slashes, a blank becomes
    // %20, and the part after # is kept.
    EXPECT_EQ(Starter.Dokumente, (std::vector<ProtokollStarter::Start>{
                                     {w + "/Transfers.tra", {}, w},
                                     {"mailto://info@example.org", {}, w},
                                     {"file:///opt/gem/GemeinhortDoku.html#Inhalt", {}, w},
                                     {"file:///C:/gem/Doku.html", {}, w},
                                     {"file:///opt/mein%20gem/GemeinhortDoku.html#Inhalt", {}, w},
                                 }));
    EXPECT_TRUE(Starter.Programme.empty());
}

TEST_F(StarterTest, ProgrammeNurAusDemOrdnerDesBatchs) {
    Ausfuehrbar(Tmp / "werkzeug");
    Anlegen("daten.txt");  // exists but is no program
    // Nine lines give three starts. Text files without execute permission, unknown names, rem and
    // empty lines are passed over, and the failed cd leaves the working directory alone, so the
    // last line still finds werkzeug.
    Batch({"werkzeug -a b", "start werkzeug x", "daten.txt", "unbekannt.exe", "gibtsnicht",
           "rem werkzeug", "", "cd nirgends", "werkzeug"});
    const std::string w = Tmp.Pfad();
    EXPECT_EQ(Starter.Programme, (std::vector<ProtokollStarter::Start>{
                                     {w + "/werkzeug", {"-a", "b"}, w},
                                     {w + "/werkzeug", {"x"}, w},
                                     {w + "/werkzeug", {}, w},
                                 }));
    EXPECT_TRUE(Starter.Dokumente.empty());
}

TEST_F(StarterTest, FehlenderBatchUndFehlerSindStill) {
    EXPECT_NO_THROW(Starter.BatchAusfuehren("fehlt.bat"));
    FehlerDateisystem fehler(Posix);
    fehler.FehlerBei("Kopieren", "a.buc");
    // A starter of its own, because the fixture's Starter works on Posix directly and would not
    // meet the injected failure.
    ProtokollStarter starter(fehler);
    Anlegen("a.buc", "a");
    Anlegen("b.buc", "b");
    TextdateiSchreiben(Posix, "x.bat", {"md Backup", "copy *.buc Backup"});
    EXPECT_NO_THROW(starter.BatchAusfuehren("x.bat"));
    EXPECT_FALSE(Da("Backup/a.buc"));
    EXPECT_TRUE(Da("Backup/b.buc"));  // one failed file does not stop the others
}

TEST_F(StarterTest, AufzeichnenderStarterMerktSichDieZeilen) {
    test::AufzeichnenderStarter rec(Posix);
    TextdateiSchreiben(Posix, "T633786A.BAT", {"start Transfers.tra"});
    rec.BatchAusfuehren("T633786A.BAT");
    rec.BatchAusfuehren("fehlt.bat");
    // A batch that is missing still counts as a run, recorded without lines, so a test can see
    // that it was asked for.
    ASSERT_EQ(rec.Laeufe.size(), 2u);
    EXPECT_EQ(rec.Laeufe[0].Datei, "T633786A.BAT");
    EXPECT_EQ(rec.Laeufe[0].Zeilen, std::vector<std::string>{"start Transfers.tra"});
    EXPECT_TRUE(rec.Laeufe[1].Zeilen.empty());
}

TEST_F(StarterTest, ProgrammStartenLaeuftLosgeloestOhneShell) {
    NativerStarter echt(Posix);
    // The argument would be a command in a shell; here it is a plain file name.
    const std::string name = "a;b $(x)";
    // A shell would split the line at the semicolon and create "a". One entry with exactly this
    // name, and nothing else in the folder, shows that the argument arrived whole.
    ASSERT_TRUE(echt.ProgrammStarten("touch", {name}, Tmp.Pfad()));
    // The program runs detached; wait for its work without asserting any timing.
    for (int i = 0; i < 500 && !Da(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Da(name));
    // Has to come before kein-programm is created below, which would be a second entry.
    EXPECT_EQ(Posix.Auflisten("", "*").size(), 1u);

    // Although the program runs detached, a failed start must be known when the call returns: for
    // an unknown program, for a missing working directory and for a file without execute
    // permission.
    EXPECT_FALSE(echt.ProgrammStarten("gemeinhort-gibt-es-nicht", {}, Tmp.Pfad()));
    EXPECT_FALSE(echt.ProgrammStarten("/bin/true", {}, Tmp / "kein-ordner"));
    Anlegen("kein-programm");
    EXPECT_FALSE(echt.ProgrammStarten(Tmp / "kein-programm", {}, Tmp.Pfad()));
}

}  // namespace
}  // namespace gem
