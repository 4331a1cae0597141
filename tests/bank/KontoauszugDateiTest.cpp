// Reading a statement file from disk: the format found by content, whatever the file is
// called; files that are missing, empty, too large or not files at all refused with the
// file's name. Fixtures under GEM_TESTDATA/bank.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bank/Bankauszug.h"
#include "bank/NovemberAuszug.h"
#include "common/TempVerzeichnis.h"

namespace gem {
namespace {

using ::testing::HasSubstr;

// Binary mode keeps "\r\n" and the byte order mark as given. An existing file is overwritten, and
// the temporary stream is closed when the statement ends, so the content is there for the next
// read.
void Schreiben(const std::string& pfad, const std::string& inhalt) {
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

TEST(KontoauszugDatei, FormatNachInhaltNichtNachName) {
    test::TempVerzeichnis ordner;
    struct Fall {
        const char* vorlage;
        // Bytes put in front of the fixture: a UTF-8 byte order mark or blank lines, which must
        // not hide the format from the reader.
        std::string vorspann;
        const char* format;
    };
    const Fall faelle[] = {
        {"camt053_v02.xml", "", "camt.053.001.02"},
        {"camt053_v08.xml", "\xEF\xBB\xBF", "camt.053.001.08"},
        {"camt054_v04.xml", "", "camt.054.001.04"},
        {"mt940.sta", "", "MT940"},
        {"mt940.sta", "\r\n\r\n", "MT940"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorlage);
        // The same neutral name for each format, so the extension gives no hint.
        const std::string pfad = ordner / "auszug.dat";
        Schreiben(pfad, f.vorspann + test::DateiText(test::Testdatei(f.vorlage)));
        const TBankauszug auszug = KontoauszugDateiLesen(pfad);
        EXPECT_EQ(auszug.Format, f.format);
        // Datei holds the path exactly as it was passed in.
        EXPECT_EQ(auszug.Datei, pfad);
        EXPECT_FALSE(auszug.Zahlungen.empty());
    }
}

TEST(KontoauszugDatei, UnlesbareDateienNennenIhrenNamen) {
    test::TempVerzeichnis ordner;
    // Not zero bytes but only white space, which must count as empty as well.
    Schreiben(ordner / "leer.xml", " \r\n");
    Schreiben(ordner / "umsaetze.csv", "Buchungstag;Betrag\n02.11.2026;90,00\n");
    std::filesystem::create_directory(ordner / "ordner.xml");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // reader that opened it before checking the kind of file would hang the test.
    ASSERT_EQ(::mkfifo((ordner / "rohr.sta").c_str(), 0600), 0);
    // Sparse: one byte beyond the limit costs no disk space.
    Schreiben(ordner / "riesig.xml", "<");
    // The "<" at the start looks like XML, so it is the size that has to lead to the refusal.
    ASSERT_EQ(::truncate((ordner / "riesig.xml").c_str(), static_cast<off_t>(GroessterAuszug) + 1),
              0);
    const std::pair<std::string, std::string> faelle[] = {
        {"fehlt.xml", "Die Datei gibt es nicht."},
        {"leer.xml", "Die Datei ist leer."},
        {"umsaetze.csv", "Die Datei ist weder ein camt-Auszug (XML) noch ein MT940-Auszug"},
        {"ordner.xml", "Das ist ein Ordner, keine Datei."},
        {"rohr.sta", "Das ist keine gewöhnliche Datei."},
        {"riesig.xml", "Die Datei ist zu groß für einen Kontoauszug (höchstens 64 MB)"},
    };
    for (const auto& [name, meldung] : faelle) {
        SCOPED_TRACE(name);
        try {
            KontoauszugDateiLesen(ordner / name);
            ADD_FAILURE() << "read " << name;
        } catch (const AuszugFehler& f) {
            // The whole path must appear, and the reason follows it directly: these refusals name
            // no line.
            EXPECT_THAT(f.what(), HasSubstr("Der Kontoauszug „" + (ordner / name) +
                                            "“ kann nicht eingelesen werden: " + meldung));
        }
    }
}

TEST(KontoauszugDatei, OhneLeserechtAbgelehnt) {
    // The permission bits do not stop root, so the read would succeed there.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    test::TempVerzeichnis ordner;
    Schreiben(ordner / "auszug.xml", test::DateiText(test::Testdatei("camt053_v02.xml")));
    ::chmod((ordner / "auszug.xml").c_str(), 0);
    // EXPECT_THROW checks only the type of the exception. The inner handler looks at the text and
    // throws it on; without that the macro would see no exception and fail.
    EXPECT_THROW(
        try { KontoauszugDateiLesen(ordner / "auszug.xml"); } catch (const AuszugFehler& f) {
            EXPECT_THAT(f.what(), HasSubstr("darf nicht gelesen werden"));
            throw;
        },
        AuszugFehler);
}

}  // namespace
}  // namespace gem
