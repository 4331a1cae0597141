// The archives of backups: SHA-256 against the published test vectors, a round trip of
// awkward contents, and the hostile and damaged archives that must be refused whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/RohArchiv.h"
#include "platform/Archiv.h"
#include "platform/Sha256.h"

namespace gem {
namespace {

using test::RohEintrag;
using test::RohPacken;
using ::testing::HasSubstr;

TEST(Sha256Test, PrueftsummenDerNormVektoren) {
    const struct {
        std::string Eingabe;
        const char* Erwartet;
    } faelle[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The size labels a failure, because the last input would put a million letters into the
    // message.
    for (const auto& f : faelle) EXPECT_EQ(Sha256Hex(f.Eingabe), f.Erwartet) << f.Eingabe.size();
}

// The contents cover what a text-minded packer would damage: all 256 byte values including NUL, a
// Windows-1252 byte that is not valid UTF-8, an empty file, and one larger than a 512-byte tar
// block. Names with umlauts and the order of the entries have to survive as well.
TEST(ArchivTest, RundreiseBehaeltNamenUndBytes) {
    std::string binaer;
    for (int i = 0; i < 256; ++i) binaer += static_cast<char>(i);
    const std::vector<ArchivEintrag> eintraege = {
        {"Sicherung.txt", "Kopf\n"},
        {"Daten/T_Müller_Jürgen.gem", "[Kopf]\r\nName=M\xfcller\r\n"},
        {"Daten/leer.buc", ""},
        {"Daten/binaer", binaer + std::string(100000, 'x')},
    };
    const std::string bytes = ArchivPacken(eintraege, 1150000000);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b");  // gzip, as any computer expects of .tar.gz

    const std::vector<ArchivEintrag> zurueck = ArchivEntpacken(bytes, "a.tar.gz", 1 << 20);
    // ASSERT is needed because the loop indexes both lists up to the expected size.
    ASSERT_EQ(zurueck.size(), eintraege.size());
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        EXPECT_EQ(zurueck[i].Name, eintraege[i].Name);
        EXPECT_EQ(zurueck[i].Daten, eintraege[i].Daten) << eintraege[i].Name;
    }
    // With the last argument true, unpacking returns just the first entry, so the order given to
    // ArchivPacken decides which one that is.
    const auto erster = ArchivEntpacken(bytes, "a.tar.gz", 1 << 20, true);
    ASSERT_EQ(erster.size(), 1u);
    EXPECT_EQ(erster[0].Name, "Sicherung.txt");
}

// One bad entry rejects the archive as a whole, even when a good one comes before it, as in the
// first case. "Daten/../../x.gem" starts inside but resolves to "../x.gem". The hard link carries
// the type of a regular file, so looking at the entry type alone would miss it.
TEST(ArchivTest, FeindlicheEintraegeWerdenAbgelehnt) {
    const struct {
        const char* Fall;
        std::vector<RohEintrag> Eintraege;
        const char* Meldung;
    } faelle[] = {
        {"Punktpunkt", {{"Daten/ok.gem"}, {"../ausserhalb.gem"}}, "aus dem Zielordner hinaus"},
        {"PunktpunktInDerMitte", {{"Daten/../../x.gem"}}, "aus dem Zielordner hinaus"},
        {"Absolut", {{"/etc/passwd"}}, "aus dem Zielordner hinaus"},
        {"SymbolischerVerweis",
         {{"Daten/A_Gemeinhort.gem", AE_IFLNK, "/etc/passwd"}},
         "enthält einen Verweis"},
        {"HarterVerweis",
         {{"Daten/a.gem"}, {"Daten/b.gem", AE_IFREG, "", "/etc/shadow"}},
         "enthält einen Verweis"},
        {"Geraet", {{"Daten/fifo", AE_IFIFO}}, "keine gewöhnliche Datei"},
    };
    for (const auto& f : faelle) {
        const std::string bytes = RohPacken(f.Eintraege);
        try {
            (void)ArchivEntpacken(bytes, "boese.tar.gz", 1 << 20);
            // ADD_FAILURE lets the loop go on, so one accepted archive does not hide the results
            // of the other cases.
            ADD_FAILURE() << f.Fall << ": angenommen";
        } catch (const ArchivFehler& e) {
            EXPECT_THAT(e.what(), HasSubstr(f.Meldung)) << f.Fall;
            // The message must also name the archive as it was passed in, since the caller's file
            // name is the one a user can recognise.
            EXPECT_THAT(e.what(), HasSubstr("„boese.tar.gz“")) << f.Fall;
        }
    }
}

TEST(ArchivTest, BeschaedigteUndZuGrosseArchiveWerdenAbgelehnt) {
    const std::string gut =
        ArchivPacken({{"Daten/a.gem", std::string(50000, 'a')}, {"Daten/b.gem", "zwei"}}, 0);
    // A byte changed inside a file's data may pass gzip unnoticed: that is what the checksums
    // of a backup's manifest are for (see the backup tests).
    const struct {
        const char* Fall;
        std::string Bytes;
        // The bound applies to unpacked data. Here that is 50004 bytes against 1000, although so
        // many equal letters pack into a small fraction of this.
        std::uint64_t Grenze;
        const char* Meldung;
    } faelle[] = {
        {"abgeschnitten", gut.substr(0, gut.size() / 2), 1 << 20, "beschädigt"},
        {"keinArchiv", "Das ist nur Text.\r\n", 1 << 20, "beschädigt oder kein .tar.gz"},
        {"leer", "", 1 << 20, "beschädigt oder kein .tar.gz"},
        {"zuGross", gut, 1000, "zu groß"},
    };
    for (const auto& f : faelle) {
        try {
            (void)ArchivEntpacken(f.Bytes, "x.tar.gz", f.Grenze);
            ADD_FAILURE() << f.Fall << ": angenommen";
        } catch (const ArchivFehler& e) {
            EXPECT_THAT(e.what(), HasSubstr(f.Meldung)) << f.Fall;
        }
    }
}

// Names are judged by their parts between slashes and are not resolved first. "a/../b" would stay
// inside the folder but is refused for its ".." part, while "a..b" is an ordinary name. An empty
// part, as in "a//b", is refused too, yet a slash at the end is allowed.
TEST(ArchivTest, EingeschlosseneNamen) {
    for (const char* gut : {"a", "Daten/a.gem", "Daten/", "a..b", ".versteckt"})
        EXPECT_TRUE(IstEingeschlossenerName(gut)) << gut;
    // The backslash is refused because Windows treats it as a separator, so "a\b" would name a
    // file in a folder there.
    for (const char* schlecht : {"", "/a", "..", "../a", "a/../b", "a/..", "./a", "a//b", "a\\b"})
        EXPECT_FALSE(IstEingeschlossenerName(schlecht)) << schlecht;
}

}  // namespace
}  // namespace gem
