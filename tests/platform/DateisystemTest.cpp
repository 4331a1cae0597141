/*
 * Checks the file layer against a real temporary folder: replacing, appending, renaming, copying,
 * deleting, listing and permissions, and the Windows-1252 text files built on top. Google Test
 * makes a new fixture, and so a new folder, for each fixture test. Input is mostly planted with
 * plain streams, the call under test goes through Posix, and the outcome is read back by name or
 * by listing the whole folder. Fehler wraps Posix on the same folder and makes chosen operations
 * fail on demand. The wildcard matcher is tested alone, without a folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/TempVerzeichnis.h"
#include "platform/Codec.h"
#include "common/FehlerDateisystem.h"
#include "platform/Dateisystem.h"

namespace gem {
namespace {

namespace fs = std::filesystem;

class DateisystemTest : public ::testing::Test {
  protected:
    // Writes past the class under test, so a fault in Ersetzen cannot spoil the setup. The stream
    // is a temporary and closes at the end of the statement, so the bytes are in the file before
    // the next line runs.
    void Anlegen(const std::string& name, const std::string& inhalt) {
        std::ofstream(Tmp / name, std::ios::binary) << inhalt;
    }
    std::string Inhalt(const std::string& name) { return Posix.Lesen(name).value_or("<fehlt>"); }
    // Everything in the folder, hidden files included, to catch left-over temporary files.
    std::vector<std::string> AlleEintraege() {
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(Tmp.Pfad()))
            namen.push_back(e.path().filename().string());
        // directory_iterator promises no order. Sorting by bytes puts capitals first, so the
        // expected lists must be written that way.
        std::sort(namen.begin(), namen.end());
        return namen;
    }
    // Masks off the file type: a regular file with st_mode 0100640 gives 0640. It follows links,
    // and a failed stat leaves the zeroed struct, so a missing file gives 0.
    static mode_t Modus(const std::string& pfad) {
        struct stat st {};
        ::stat(pfad.c_str(), &st);
        return st.st_mode & 07777;
    }

    // The order of these three counts: each is built from the one before it and destroyed ahead of
    // it, so the folder outlives both file systems.
    test::TempVerzeichnis Tmp;
    PosixDateisystem Posix{Tmp.Pfad()};
    FehlerDateisystem Fehler{Posix};
};

TEST_F(DateisystemTest, ErsetzenLegtAnUndErsetztOhneReste) {
    Posix.Ersetzen("a.gem", "eins");
    EXPECT_EQ(Inhalt("a.gem"), "eins");
    // The length is passed because a plain literal would end at the zero byte and leave only "zw".
    Posix.Ersetzen("a.gem", std::string("zw\0ei", 5));
    EXPECT_EQ(Inhalt("a.gem"), std::string("zw\0ei", 5));
    Posix.Ersetzen("a.gem", "");
    EXPECT_EQ(Inhalt("a.gem"), "");
    EXPECT_EQ(AlleEintraege(), std::vector<std::string>{"a.gem"});
    // Absolute names are used as they are.
    Posix.Ersetzen(Tmp / "b.gem", "x");
    EXPECT_EQ(Inhalt("b.gem"), "x");
}

// A planted link (the month's journal pointing outside the folder) was followed: reads,
// writes and appends went to the file behind it.
TEST_F(DateisystemTest, SymbolischeVerknuepfungWirdNichtGeoeffnet) {
    test::TempVerzeichnis draussen;
    const std::string ziel = draussen / "fremd.txt";
    std::ofstream(ziel, std::ios::binary) << "fremd";
    for (const char* name : {"A_Kassendaten200606.buc", "T_Hans.gem"})
        fs::create_symlink(ziel, Tmp / name);
    // With no target behind it, a careless read would report a missing file and a careless write
    // would create the target. The link itself has to be noticed.
    fs::create_symlink(draussen / "fehlt.txt", Tmp / "A_Gemeinhort.gem");  // dangling

    for (const char* name : {"A_Kassendaten200606.buc", "T_Hans.gem", "A_Gemeinhort.gem"}) {
        try {
            (void)Posix.Lesen(name);
            // Unlike FAIL, this does not leave the function, so the remaining names are still
            // checked.
            ADD_FAILURE() << "gelesen: " << name;
        } catch (const DateiFehler& e) {
            EXPECT_NE(std::string(e.what()).find("symbolische Verknüpfung"), std::string::npos);
        }
        EXPECT_THROW(Posix.Ersetzen(name, "neu"), DateiFehler) << name;
        EXPECT_THROW(Posix.Anhaengen(name), DateiFehler) << name;
    }
    EXPECT_EQ(Posix.Lesen(ziel), "fremd");  // a full path the user names is taken as it is
    // A write through the dangling link would have created this file. The next check makes sure
    // the refused Ersetzen did not swap the link for a plain file either.
    EXPECT_FALSE(fs::exists(draussen / "fehlt.txt"));
    EXPECT_TRUE(fs::is_symlink(Tmp / "T_Hans.gem"));
}

// A document skips writing back bytes the file still holds by this mark, so every way the
// file can change must change it.
TEST_F(DateisystemTest, StandAendertSichMitJederAenderung) {
    EXPECT_EQ(Posix.Stand("a.gem"), std::nullopt);
    Posix.Ersetzen("a.gem", "eins");
    const auto erst = Posix.Stand("a.gem");
    ASSERT_TRUE(erst.has_value());
    // Without a change in between the mark must stay equal, or every comparison would look like a
    // change. The wrapper has to hand on the same mark.
    EXPECT_EQ(Posix.Stand("a.gem"), erst);
    EXPECT_EQ(Fehler.Stand("a.gem"), erst);
    Posix.Ersetzen("a.gem", "eins");  // same bytes, but another file
    const auto zweit = Posix.Stand("a.gem");
    EXPECT_NE(zweit, erst);
    // The handle is a temporary and closes at the end of the statement, so the mark is taken after
    // the append is finished.
    Posix.Anhaengen("a.gem")->Schreiben("+");
    EXPECT_NE(Posix.Stand("a.gem"), zweit);
    fs::create_directory(Tmp / "ordner");
    EXPECT_EQ(Posix.Stand("ordner"), std::nullopt);
}

TEST_F(DateisystemTest, ErsetzenBehaeltDieRechteDerDatei) {
    Anlegen("a.gem", "alt");
    ::chmod((Tmp / "a.gem").c_str(), 0640);
    // With the usual umask of 022 a newly made file would get 0644, so 0640 shows that the old
    // file's mode was carried over to the new content.
    Posix.Ersetzen("a.gem", "neu");
    EXPECT_EQ(Modus(Tmp / "a.gem"), 0640u);
}

// New files were made 0666 less the umask whatever the books were: a user who had made
// them private (0600) found every new month's files readable by all.
TEST_F(DateisystemTest, NeueDateiNimmtDieRechteDerHauptdatei) {
    Posix.Ersetzen("ohne.gem", "x");
    // Measured before Vorbilddatei exists, because the usual mode depends on the umask of the test
    // run and cannot be written down as a number.
    const mode_t ueblich = Modus(Tmp / "ohne.gem");
    Anlegen(Vorbilddatei, "[Startdaten]\r\n");
    ::chmod((Tmp / Vorbilddatei).c_str(), 0600);
    Posix.Ersetzen("A_Kassendaten200607.gem", "neu");
    EXPECT_EQ(Modus(Tmp / "A_Kassendaten200607.gem"), 0600u);
    // A file that exists keeps its own.
    Posix.Ersetzen("ohne.gem", "y");
    EXPECT_EQ(Modus(Tmp / "ohne.gem"), ueblich);
}

TEST_F(DateisystemTest, SchreibgeschuetzteDateiBleibtUnveraendert) {
    Anlegen("a.gem", "alt");
    ::chmod((Tmp / "a.gem").c_str(), 0444);
    try {
        // Replacing a file by renaming another over it needs rights on the folder only, so the
        // file's own mode has to be checked for this refusal to happen.
        Posix.Ersetzen("a.gem", "neu");
        FAIL() << "keine Ausnahme";
    } catch (const DateiFehler& e) {
        EXPECT_STREQ(e.what(),
                     "Die Datei \"a.gem\" ist schreibgeschützt und wurde nicht geändert.");
    }
    EXPECT_THROW(Posix.Anhaengen("a.gem"), DateiFehler);
    // Even copying the file onto itself counts as writing to it and is refused.
    EXPECT_THROW(Posix.Kopieren("a.gem", "a.gem"), DateiFehler);
    EXPECT_EQ(Inhalt("a.gem"), "alt");
    EXPECT_EQ(Modus(Tmp / "a.gem"), 0444u);
    EXPECT_EQ(AlleEintraege(), std::vector<std::string>{"a.gem"});
}

TEST_F(DateisystemTest, EchterSchreibfehlerNenntDieDatei) {
    try {
        Posix.Ersetzen("fehlt/a.gem", "x");
        FAIL() << "keine Ausnahme";
    } catch (const DateiFehler& e) {
        EXPECT_NE(std::string(e.what()).find("\"fehlt/a.gem\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Ordner existiert nicht"), std::string::npos);
    }
    fs::create_directory(Tmp / "ordner");
    // A folder in the place of the target is an error as well, and it must still be a folder
    // afterwards.
    EXPECT_THROW(Posix.Ersetzen("ordner", "x"), DateiFehler);
    EXPECT_TRUE(Posix.IstVerzeichnis("ordner"));
}

TEST_F(DateisystemTest, NahtLaesstGewaehlteSchreibvorgaengeScheitern) {
    Anlegen("T_Hans.gem", "alt");
    fs::create_directory(Tmp / "Backup");
    // The pattern ignores case and is held against the last part of the path: "t_*.GEM" hits both
    // "T_Hans.gem" and "Backup/T_Hans.gem". It applies to the named operation only, so the
    // Umbenennen of T_Hans.gem below succeeds.
    Fehler.FehlerBei("Ersetzen", "t_*.GEM");
    EXPECT_THROW(Fehler.Ersetzen("T_Hans.gem", "neu"), DateiFehler);
    EXPECT_THROW(Fehler.Ersetzen("Backup/T_Hans.gem", "neu"), DateiFehler);
    EXPECT_EQ(Inhalt("T_Hans.gem"), "alt");
    EXPECT_FALSE(Posix.Existiert("Backup/T_Hans.gem"));
    Fehler.Ersetzen("A_Gemeinhort.gem", "ok");  // other names and operations pass
    EXPECT_TRUE(Fehler.Umbenennen("T_Hans.gem", "T_Otto.gem"));

    // The predicate gets the operation's name and decides per call. The failures keep the style of
    // the real methods: Umbenennen, Loeschen and VerzeichnisAnlegen return false, while Kopieren
    // and Anhaengen throw.
    Fehler.FehlerWenn([](const std::string& op, const std::string&) { return op != "Ersetzen"; });
    EXPECT_FALSE(Fehler.Umbenennen("T_Otto.gem", "T_Hans.gem"));
    EXPECT_FALSE(Fehler.Loeschen("T_Otto.gem"));
    EXPECT_FALSE(Fehler.VerzeichnisAnlegen("neu"));
    EXPECT_THROW(Fehler.Kopieren("T_Otto.gem", "kopie.gem"), DateiFehler);
    EXPECT_THROW(Fehler.Anhaengen("j.buc"), DateiFehler);
    // An injected failure must strike before any work is done: no "neu", no "kopie.gem" and no
    // "j.buc" has appeared.
    EXPECT_EQ(AlleEintraege(),
              (std::vector<std::string>{"A_Gemeinhort.gem", "Backup", "T_Otto.gem"}));
    Fehler.KeineFehler();
    EXPECT_TRUE(Fehler.Loeschen("T_Otto.gem"));
}

TEST_F(DateisystemTest, AnhaengenSchreibtJedeZeileSofort) {
    auto datei = Posix.Anhaengen("j.buc");
    datei->Schreiben("eins\r\n");
    EXPECT_EQ(Inhalt("j.buc"), "eins\r\n");  // visible before the file is closed
    datei->Schreiben("zwei\r\n");
    datei.reset();
    // Opening again must continue behind the existing text. Truncating here would leave "drei"
    // alone in the file.
    Posix.Anhaengen("j.buc")->Schreiben("drei\r\n");
    EXPECT_EQ(Inhalt("j.buc"), "eins\r\nzwei\r\ndrei\r\n");
}

TEST_F(DateisystemTest, NahtErreichtAuchEineSchonGeoeffneteAnhangDatei) {
    auto datei = Fehler.Anhaengen("j.buc");
    datei->Schreiben("eins\r\n");
    // The rule is set after the file was opened, so the handle has to ask for it at each
    // Schreiben, under the operation name "Anhaengen". The refused line leaves no bytes, and the
    // same handle works again once the rule is gone.
    Fehler.FehlerBei("Anhaengen", "*.buc");
    EXPECT_THROW(datei->Schreiben("zwei\r\n"), DateiFehler);
    Fehler.KeineFehler();
    datei->Schreiben("drei\r\n");
    EXPECT_EQ(Inhalt("j.buc"), "eins\r\ndrei\r\n");
}

TEST_F(DateisystemTest, UmbenennenErsetztNie) {
    Anlegen("alt.gem", "A");
    Anlegen("neu.gem", "N");
    // POSIX rename would silently replace the target. Here an existing target means false, with
    // both files left as they were.
    EXPECT_FALSE(Posix.Umbenennen("alt.gem", "neu.gem"));
    EXPECT_EQ(Inhalt("alt.gem"), "A");
    EXPECT_EQ(Inhalt("neu.gem"), "N");
    EXPECT_FALSE(Posix.Umbenennen("fehlt.gem", "x.gem"));
    EXPECT_TRUE(Posix.Umbenennen("alt.gem", "frei.gem"));
    EXPECT_FALSE(Posix.Existiert("alt.gem"));
    EXPECT_EQ(Inhalt("frei.gem"), "A");
}

TEST_F(DateisystemTest, LoeschenKopierenVerzeichnisse) {
    Anlegen("a.gem", "A");
    EXPECT_TRUE(Posix.VerzeichnisAnlegen("x/y"));
    EXPECT_TRUE(Posix.VerzeichnisAnlegen("x/y"));  // already there is fine
    Posix.Kopieren("a.gem", "x/y/a.gem");
    EXPECT_EQ(Inhalt("x/y/a.gem"), "A");
    // A missing source throws in Kopieren, while Loeschen on a missing file just returns false.
    EXPECT_THROW(Posix.Kopieren("fehlt.gem", "b.gem"), DateiFehler);
    EXPECT_TRUE(Posix.Loeschen("a.gem"));
    EXPECT_FALSE(Posix.Loeschen("a.gem"));
    EXPECT_FALSE(Posix.Existiert("a.gem"));
    EXPECT_TRUE(Posix.Existiert("x"));
    EXPECT_FALSE(Posix.IstVerzeichnis("x/y/a.gem"));
    EXPECT_EQ(Posix.Lesen("fehlt.gem"), std::nullopt);
}

TEST_F(DateisystemTest, AuflistenNachNameOhneFallUndNurDateien) {
    for (const char* n : {"T_b.gem", "T_A.gem", "t_a.GEM", "T_Ä.gem", "T_c.gem~", "A_x.gem"})
        Anlegen(n, "");
    fs::create_directory(Tmp / "T_Ordner.gem");
    // A link counts by what it points to.
    fs::create_symlink(Tmp / "T_b.gem", Tmp / "T_Verweis.gem");
    fs::create_directory_symlink(Tmp / "T_Ordner.gem", Tmp / "T_Ordnerverweis.gem");
    // "T_A.gem" and "t_a.GEM" are equal without case, yet their order is fixed. "T_Ä.gem" comes
    // after the plain letters, "T_c.gem~" fails because the pattern must reach the end of the
    // name, and the link to a folder drops out like the folder.
    EXPECT_EQ(
        Posix.Auflisten("", "T_*.gem"),
        (std::vector<std::string>{"T_A.gem", "t_a.GEM", "T_b.gem", "T_Verweis.gem", "T_Ä.gem"}));
    EXPECT_EQ(Posix.Auflisten("", "?_x.*"), std::vector<std::string>{"A_x.gem"});
    EXPECT_TRUE(Posix.Auflisten("fehlt", "*").empty());
    fs::create_directory(Tmp / "sub");
    Anlegen("sub/z.buc", "");
    // The names come back without the folder part.
    EXPECT_EQ(Posix.Auflisten("sub", "*.BUC"), std::vector<std::string>{"z.buc"});
}

TEST(PasstZuMuster, Platzhalter) {
    struct Fall {
        const char* name;
        const char* muster;
        bool passt;
    };
    // "?" stands for one character, not one byte: "?bc" fits "äbc" although ä takes two bytes in
    // UTF-8. "*" may stand for nothing, as in "T_.gem". The long row of a's has no match and would
    // take very long in a matcher that tries every split between the stars.
    const Fall faelle[] = {
        {"T_Hans.gem", "T_*.gem", true},
        {"t_hans.GEM", "T_*.gem", true},
        {"T_Ähre.gem", "t_ä*", true},
        {"T_.gem", "T_*.gem", true},
        {"T_Hans.gemx", "T_*.gem", false},
        {"A_Gemeinhort.gem", "T_*.gem", false},
        {"abc", "a?c", true},
        {"äbc", "?bc", true},
        {"ac", "a?c", false},
        {"a.b.c", "*.c", true},
        {"", "*", true},
        {"", "?", false},
        {"abc", "", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
        {"x.buc", "*.buc", true},
        {"x.buc", "x.buc", true},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(PasstZuMuster(f.name, f.muster), f.passt) << f.name << " / " << f.muster;
}

TEST_F(DateisystemTest, TextdateienSindWindows1252MitCrLf) {
    TextdateiSchreiben(Posix, "t.txt", {"Ergänzung", "", "€ 5"});
    // Each line gets its CR LF, the last one too, so three lines give three line ends. ä and €
    // take one byte each.
    EXPECT_EQ(Inhalt("t.txt"), "Erg\xE4nzung\r\n\r\n\x80 5\r\n");
    EXPECT_EQ(TextdateiLesen(Posix, "t.txt"), (std::vector<std::string>{"Ergänzung", "", "€ 5"}));

    // Unwritable text is refused before the file is touched, and the message names the file.
    try {
        TextdateiSchreiben(Posix, "t.txt", {"neu", "Łukasz"});
        FAIL() << "keine Ausnahme";
    } catch (const KodierungsFehler& e) {
        EXPECT_NE(std::string(e.what()).find("\"t.txt\""), std::string::npos) << e.what();
    }
    // "neu" could have been written and only the second line is refused, so all lines must be
    // converted before the first byte goes out.
    EXPECT_EQ(Inhalt("t.txt"), "Erg\xE4nzung\r\n\r\n\x80 5\r\n");

    TextdateiSchreiben(Posix, "leer.txt", {});
    EXPECT_EQ(Inhalt("leer.txt"), "");
    // An empty file is a list without lines, a missing one is nullopt. Callers can tell the two
    // apart.
    EXPECT_EQ(TextdateiLesen(Posix, "leer.txt"), std::vector<std::string>{});
    EXPECT_EQ(TextdateiLesen(Posix, "fehlt.txt"), std::nullopt);
}

TEST_F(DateisystemTest, TextdateiLesenVertraegtFremdeZeilenenden) {
    Anlegen("t.txt", "a\nb\r\n\x81\r\nohne Ende");
    // LF alone and CR LF both end a line, also mixed in one file, and a last line without an end
    // still counts. Byte 0x81 goes through the same mapping as AnsiZuUtf8.
    EXPECT_EQ(TextdateiLesen(Posix, "t.txt"),
              (std::vector<std::string>{"a", "b", AnsiZuUtf8("\x81"), "ohne Ende"}));
}

}  // namespace
}  // namespace gem
