/*
 * Exercises an INI document that is loaded from a file, edited in memory and written back in one
 * piece. Text is UTF-8 in memory and Windows-1252 with CRLF on disk, and loading already
 * normalises it. UpdateFile writes and keeps the document usable, Freigeben writes at the end of
 * its use, and Verwerfen gives it up without writing. If neither of the last two was called, the
 * destructor writes back, which is why many tests end with Verwerfen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "common/FehlerDateisystem.h"
#include "common/TempVerzeichnis.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Codec.h"

namespace gem {
namespace {

using namespace std::string_literals;

// Binary mode keeps the CR bytes, which the comparison with the written file needs. A file that
// cannot be opened gives an empty string, not an error.
std::string Testdatei(const std::string& name) {
    std::ifstream in(std::string(GEM_TESTDATA) + "/foundations/" + name, std::ios::binary);
    std::ostringstream inhalt;
    inhalt << in.rdbuf();
    return inhalt.str();
}

// The members depend on their order: the directory must exist before FFs takes its path, and
// FFehlerFs wraps FFs. Tests that need a failing write open the document through FFehlerFs and
// look at the result through FFs.
class RollMemIniFileTest : public ::testing::Test {
  protected:
    test::TempVerzeichnis FVerz;
    PosixDateisystem FFs{FVerz.Pfad()};
    FehlerDateisystem FFehlerFs{FFs};

    void Ablegen(const std::string& name, const std::string& bytes) { FFs.Ersetzen(name, bytes); }
    // The marker keeps a missing value from Lesen apart from an empty file.
    std::string Inhalt(const std::string& name) { return FFs.Lesen(name).value_or("<fehlt>"); }
};

TEST_F(RollMemIniFileTest, LesenNormalisiertUndFindetDasLetzteDoppelte) {
    Ablegen("a.gem", Testdatei("unordentlich.ini"));
    TRollMemIniFile ini(FFs, "a.gem");

    // Sections that differ in case stay separate entries in file order, but a lookup ignores case
    // and takes the last match. An earlier duplicate is therefore hidden, though it is still
    // written back.
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Kasse", "Teilhaber", "kasse", ""}));
    EXPECT_EQ(ini.ReadString("KASSE", "Summe", "x"), "7");
    EXPECT_EQ(ini.ReadString("teilhaber", "NAME", "x"), "Grete");
    EXPECT_EQ(ini.ReadString("Kasse", "Ergänzung", "x"), "x");  // only in the hidden duplicate
    EXPECT_EQ(ini.ReadString("", "", "x"), "leer");
    std::vector<std::string> namen{"alt"};
    // ReadSection replaces the contents of the list, so "alt" is gone afterwards. GetStrings, in
    // contrast, appends to what is there.
    ini.ReadSection("Teilhaber", namen);
    EXPECT_EQ(namen, (std::vector<std::string>{"Name", "name"}));

    ini.UpdateFile();
    EXPECT_EQ(Inhalt("a.gem"), Testdatei("ordentlich.ini"));
    ini.Verwerfen();
}

// A line without "=" is kept as an entry with an empty name. Lookups skip it, even one for the
// empty name, so writing "Notiz" cannot overwrite the line.
TEST_F(RollMemIniFileTest, ZeilenOhneGleichBleibenStehenUndWerdenNieGefunden) {
    Ablegen("a.gem", "[S]\r\nNotiz\r\nk=v\r\n");
    TRollMemIniFile ini(FFs, "a.gem");
    std::vector<std::string> namen;
    ini.ReadSection("S", namen);
    EXPECT_EQ(namen, (std::vector<std::string>{"", "k"}));
    EXPECT_FALSE(ini.ValueExists("S", "Notiz"));
    EXPECT_FALSE(ini.ValueExists("S", ""));
    ini.WriteString("S", "Notiz", "1");  // appended as a new entry; the line stays
    std::vector<std::string> zeilen;
    ini.GetStrings(zeilen);
    EXPECT_EQ(zeilen, (std::vector<std::string>{"[S]", "Notiz", "k=v", "Notiz=1", ""}));
    ini.Verwerfen();
}

// An unclosed "[abc" is dropped before the first section but kept as a plain line inside one. NUL
// bytes and blank lines disappear, and the byte 0x81 survives as U+0081. The s suffix is needed
// for the case with NULs, since a plain literal would end at the first one.
TEST_F(RollMemIniFileTest, SchlechteDateienFuehrenNichtZumAbsturz) {
    const std::string lang(100000, 'x');
    const std::pair<std::string, std::vector<std::string>> faelle[] = {
        {"[S]\r\n" + lang + "=" + lang, {"[S]", lang + "=" + lang, ""}},
        {"[abc\r\n[S]\r\n[abc", {"[S]", "[abc", ""}},
        {"[S]\r\na=1", {"[S]", "a=1", ""}},
        {"\0\0[S]\0\r\n\xff\xfe=\x81\r\n\r\r\n\n"s, {"[S]", "\xc3\xbf\xc3\xbe=\xc2\x81", ""}},
        {"[", {}},
        {"]", {}},
        {"", {}},
    };
    for (const auto& [bytes, erwartet] : faelle) {
        SCOPED_TRACE(bytes.substr(0, 20));
        Ablegen("b.gem", bytes);
        TRollMemIniFile ini(FFs, "b.gem");
        std::vector<std::string> zeilen;
        ini.GetStrings(zeilen);
        EXPECT_EQ(zeilen, erwartet);
        ini.Verwerfen();
    }
}

struct Lesefall {
    const char* text;
    std::int32_t ganzzahl;
    double zahl;
};

// Numbers use a decimal comma, so "12.5" falls back to the default. Hexadecimal works for integers
// without a sign: "$ff" is 255 and "-$ff" gives the default -1. 2147483648 is one above the 32-bit
// range and can be read just as a float. For -2147483648 the float result equals the default, so
// that row cannot tell the two apart.
TEST_F(RollMemIniFileTest, ZahlenLesen) {
    constexpr double fehlt = -2147483648.0;
    const Lesefall faelle[] = {
        {"12,5", -1, 12.5},
        {"12.5", -1, fehlt},
        {"", -1, fehlt},
        {"abc", -1, fehlt},
        {"180", 180, 180},
        {"-300", -300, -300},
        {"+7", 7, 7},
        {"0x1F", 31, fehlt},
        {"0X1f", 31, fehlt},
        {"$ff", 255, fehlt},
        {"-$ff", -1, fehlt},
        {"-0x1F", -1, fehlt},
        {"1,5E3", -1, 1500},
        {"2147483648", -1, 2147483648.0},
        {"-2147483648", -2147483647 - 1, fehlt},
    };
    TRollMemIniFile ini(FFs, "z.gem");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        ini.WriteString("Z", "w", f.text);
        EXPECT_EQ(ini.ReadInteger("Z", "w", -1), f.ganzzahl);
        EXPECT_EQ(ini.ReadFloat("Z", "w", fehlt), f.zahl);
        EXPECT_EQ(ini.ReadString("Z", "w", "x"), f.text);  // empty value is not the default
    }
    EXPECT_EQ(ini.ReadInteger("Z", "fehlt", -1), -1);
    EXPECT_EQ(ini.ReadFloat("fehlt", "w", fehlt), fehlt);
    EXPECT_EQ(ini.ReadString("fehlt", "w", "x"), "x");
    ini.Verwerfen();
}

// Floats are written with up to 15 significant digits and no trailing zeros. A date at midnight
// loses its time part. Overwriting a value keeps the position and the first spelling of section
// and key.
TEST_F(RollMemIniFileTest, SchreibformenUndReihenfolge) {
    {
        TRollMemIniFile ini(FFs, "a.gem");
        ini.WriteFloat("Kasse", "Summe", 180.0);
        ini.WriteFloat("Kasse", "Anteil", 0.5);
        ini.WriteFloat("Kasse", "Drittel", 1.0 / 3.0);
        ini.WriteInteger("Kasse", "Zahl", -12);
        ini.WriteDateTime("Kasse", "Tag", DatumZeit::Datum(2006, 6, 19));
        ini.WriteDateTime("Kasse", "Zeit", DatumZeit{2006, 6, 19, 14, 5, 9});
        ini.WriteString("Ändern", "x", "1");
        ini.WriteString("kasse", "summe", "200");  // replaced in place, first spelling kept
        ini.WriteString("ändern", "y", "2");       // "ä" equals "Ä"
        ini.Freigeben();
    }
    EXPECT_EQ(Inhalt("a.gem"),
              "[Kasse]\r\nSumme=200\r\nAnteil=0,5\r\nDrittel=0,333333333333333\r\nZahl=-12\r\n"
              "Tag=19.06.2006\r\nZeit=19.06.2006 14:05:09\r\n\r\n"
              "[\xc4ndern]\r\nx=1\r\ny=2\r\n\r\n");
}

TEST_F(RollMemIniFileTest, LoeschenHaeltDieIndizesRichtig) {
    // Duplicate sections and keys make wrong positions visible: after a removal, a lookup must
    // land on the earlier duplicate, and the sections behind it must still be found.
    Ablegen("a.gem", "[A]\r\nk=1\r\nk=2\r\nm=3\r\n[B]\r\nn=4\r\n[A]\r\nk=5\r\n[C]\r\np=6\r\n");
    TRollMemIniFile ini(FFs, "a.gem");

    ini.EraseSection("a");  // the later "A"; the earlier one comes to light
    EXPECT_EQ(ini.ReadString("A", "k", "x"), "2");
    EXPECT_EQ(ini.ReadString("C", "p", "x"), "6");
    ini.DeleteKey("A", "K");  // the last "k"
    EXPECT_EQ(ini.ReadString("A", "k", "x"), "1");
    EXPECT_EQ(ini.ReadString("A", "m", "x"), "3");
    ini.WriteString("A", "m", "30");
    ini.DeleteKey("A", "fehlt");
    ini.DeleteKey("fehlt", "k");
    ini.EraseSection("fehlt");

    ini.DeleteKey("B", "n");  // the only entry: the section stays, empty
    // An empty section counts as not existing, although its header stays in the document and is
    // written as "[B]".
    EXPECT_FALSE(ini.SectionExists("B"));
    EXPECT_FALSE(ini.ValueExists("B", "n"));
    EXPECT_TRUE(ini.SectionExists("A"));
    EXPECT_TRUE(ini.ValueExists("a", "M"));
    ini.WriteString("C", "q", "7");
    ini.Freigeben();
    EXPECT_EQ(Inhalt("a.gem"), "[A]\r\nk=1\r\nm=30\r\n\r\n[B]\r\n\r\n[C]\r\np=6\r\nq=7\r\n\r\n");
}

TEST_F(RollMemIniFileTest, SnapshotUndRollback) {
    Ablegen("a.gem", "[K]\r\na=1\r\n");
    TRollMemIniFile ini(FFs, "a.gem");
    ini.Snapshot();
    ini.WriteString("K", "a", "2");
    ini.WriteString("Neu", "b", "3");
    ini.Rollback();
    // A second rollback without changes in between must do no harm: the first one may not use up
    // or alter the snapshot.
    ini.Rollback();
    EXPECT_EQ(ini.ReadString("K", "a", "x"), "1");
    EXPECT_EQ(ini.Sections(), std::vector<std::string>{"K"});
    ini.WriteString("K", "c", "4");
    ini.Rollback();  // the snapshot survives a rollback
    EXPECT_FALSE(ini.ValueExists("K", "c"));
    ini.UpdateFile();
    EXPECT_EQ(Inhalt("a.gem"), "[K]\r\na=1\r\n\r\n");

    TRollMemIniFile ohne(FFs, "a.gem");
    ohne.Rollback();  // no snapshot taken: the document is emptied
    EXPECT_TRUE(ohne.Sections().empty());
    // Without this call the destructor would write the emptied document over a.gem.
    ohne.Verwerfen();
    ini.Verwerfen();
}

TEST_F(RollMemIniFileTest, SetStringsLiestWieEineDatei) {
    TRollMemIniFile ini(FFs, "a.gem");
    ini.WriteString("Alt", "x", "1");
    // The new lines replace the whole document and pass the same clean-up as a file: text before
    // the first section and the comment line are dropped, and blanks around names and values are
    // trimmed.
    ini.SetStrings({"vorher=0", "[ K ]", "  a = 1 ", ";b=2", "", "c"});
    std::vector<std::string> zeilen{"bleibt"};
    ini.GetStrings(zeilen);
    EXPECT_EQ(zeilen, (std::vector<std::string>{"bleibt", "[K]", "a=1", "c", ""}));
    ini.Verwerfen();
}

TEST_F(RollMemIniFileTest, TextOhneWindows1252FormWirdAbgelehnt) {
    Ablegen("a.gem", "[K]\r\na=1\r\n");
    TRollMemIniFile ini(FFs, "a.gem");
    // The text is checked before anything changes, so a refused call leaves no new section and no
    // half-written entry. The reads below rely on that.
    EXPECT_THROW(ini.WriteString("K", "a", "Ω"), KodierungsFehler);
    EXPECT_THROW(ini.WriteString("Ω", "a", "1"), KodierungsFehler);
    EXPECT_THROW(ini.WriteString("K", "Ω", "1"), KodierungsFehler);
    ini.WriteString("K", "b", "€ ä ÿ");
    EXPECT_EQ(ini.ReadString("K", "a", "x"), "1");
    EXPECT_EQ(ini.Sections(), std::vector<std::string>{"K"});
    ini.Freigeben();
    EXPECT_EQ(Inhalt("a.gem"), "[K]\r\na=1\r\nb=\x80 \xe4 \xff\r\n\r\n");

    // SetStrings can bring such text in; the write is refused and the file stays.
    TRollMemIniFile zwei(FFs, "a.gem");
    zwei.SetStrings({"[K]", "a=Ω"});
    EXPECT_THROW(zwei.UpdateFile(), DateiFehler);
    zwei.Verwerfen();
    EXPECT_EQ(Inhalt("a.gem"), "[K]\r\na=1\r\nb=\x80 \xe4 \xff\r\n\r\n");
}

TEST_F(RollMemIniFileTest, FreigabeSchreibtZurueck) {
    { TRollMemIniFile leer(FFs, "neu.gem"); }  // safety net: missing file, no write
    // The expected text is empty and not "<fehlt>", so Lesen has to deliver a value here.
    EXPECT_EQ(Inhalt("neu.gem"), "");

    {
        TRollMemIniFile ini(FFs, "a.gem");
        ini.WriteString("K", "a", "1");
        ini.Verwerfen();
    }
    EXPECT_FALSE(FFs.Existiert("a.gem"));

    Ablegen("b.gem", "; Kommentar\r\n[K]\r\n a = 1\r\n");
    { TRollMemIniFile nurGelesen(FFs, "b.gem"); }
    // Opening and closing alone rewrites the file in normal form. The comment line is lost and the
    // blanks around "=" go away.
    EXPECT_EQ(Inhalt("b.gem"), "[K]\r\na=1\r\n\r\n");
}

TEST_F(RollMemIniFileTest, MisslungenesSchreibenLaesstDieDateiStehen) {
    Ablegen("a.gem", "[K]\r\na=1\r\n");
    // The fault stays set until KeineFehler, so UpdateFile, Freigeben and the destructor's write
    // below all meet it.
    FFehlerFs.FehlerBei("Ersetzen", "a.gem");
    {
        TRollMemIniFile ini(FFehlerFs, "a.gem");
        ini.WriteString("K", "a", "2");
        EXPECT_THROW(ini.UpdateFile(), DateiFehler);
        EXPECT_EQ(ini.ReadString("K", "a", "x"), "2");  // memory keeps the change
        EXPECT_THROW(ini.Freigeben(), DateiFehler);
    }
    {
        TRollMemIniFile ini(FFehlerFs, "a.gem");
        // A destructor is noexcept by default, and an exception leaving it would end the program.
        // Code that must learn of a failed write has to call Freigeben or UpdateFile itself.
        ini.WriteString("K", "a", "3");
    }  // the destructor swallows the failure
    EXPECT_EQ(Inhalt("a.gem"), "[K]\r\na=1\r\n");

    // A write-protected file stays protected, even for root.
    FFehlerFs.KeineFehler();
    ASSERT_EQ(::chmod((FVerz / "a.gem").c_str(), 0444), 0);
    TRollMemIniFile ini(FFs, "a.gem");
    ini.WriteString("K", "a", "4");
    try {
        ini.Freigeben();
        FAIL() << "Schreibschutz übergangen";
    } catch (const DateiFehler& f) {
        EXPECT_NE(std::string(f.what()).find("a.gem"), std::string::npos) << f.what();
    }
    EXPECT_EQ(Inhalt("a.gem"), "[K]\r\na=1\r\n");
}

// The write-back leaves out a replace only where the file already holds exactly the bytes
// it would write; a file changed on disk meanwhile is written all the same.
TEST_F(RollMemIniFileTest, SchreibtNurWasSichAendert) {
    Ablegen("a.gem", "[K]\r\na=1\r\n\r\n");
    FFehlerFs.FehlerBei("Ersetzen", "a.gem");  // every replace of the file would fail
    {
        TRollMemIniFile ini(FFehlerFs, "a.gem");
        ini.WriteString("K", "a", "2");
        // Back at the old value, the document yields the bytes already on disk. With the fault
        // set, the absence of an exception proves that no replace was tried.
        ini.WriteString("K", "a", "1");
        EXPECT_NO_THROW(ini.UpdateFile());
        EXPECT_NO_THROW(ini.Freigeben());
    }

    TRollMemIniFile ini(FFehlerFs, "a.gem");
    Ablegen("a.gem", "[K]\r\na=9\r\n\r\n");  // another hand changes the file
    // Memory still holds a=1 while the disk now holds a=9. The exception shows that the write was
    // attempted, so the comparison uses the current file and not the state at loading.
    EXPECT_THROW(ini.UpdateFile(), DateiFehler);
    FFehlerFs.KeineFehler();
    ini.Freigeben();
    EXPECT_EQ(Inhalt("a.gem"), "[K]\r\na=1\r\n\r\n");
}

}  // namespace
// A document knows its file holds its bytes only while neither changed: a write-back of an
// unchanged document is left out then, and made when another writer replaced the file.
TEST_F(RollMemIniFileTest, KenntSeineDateiNurSolangeBeideUnveraendertSind) {
    TRollMemIniFile a(FFs, "a.gem");
    a.WriteString("S", "k", "1");
    a.UpdateFile();
    EXPECT_TRUE(a.HaeltDatei());
    a.WriteString("S", "k", "2");
    EXPECT_FALSE(a.HaeltDatei());
    a.UpdateFile();
    EXPECT_TRUE(a.HaeltDatei());
    {
        // The second document loads k=2 and replaces the file while the first is still open.
        // Nothing is merged afterwards: the next UpdateFile of the first puts k=2 back over the 3.
        TRollMemIniFile b(FFs, "a.gem");
        b.WriteString("S", "k", "3");
        b.Freigeben();
    }
    EXPECT_FALSE(a.HaeltDatei());
    a.UpdateFile();
    EXPECT_EQ(Inhalt("a.gem"), "[S]\r\nk=2\r\n\r\n");
    EXPECT_TRUE(a.HaeltDatei());
    a.Verwerfen();
}

}  // namespace gem
