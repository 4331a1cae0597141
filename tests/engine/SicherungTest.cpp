// Backups of the books: the round trip byte for byte, the automatic backups at the close,
// the exit and the discard with their pruning, refusals that change nothing, and a power
// cut at every step of a restore that leaves the old books or the restored ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/Buecherstand.h"
#include "common/FluechtigesDateisystem.h"
#include "common/RohArchiv.h"
#include "engine/Buchpruefung.h"
#include "engine/EngineFixture.h"
#include "engine/Sicherung.h"
#include "platform/Archiv.h"
#include "platform/Transaktion.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace stdfs = std::filesystem;
using Stand = Buecher;

// Collects what the backup reports. Automatic backups run inside other operations, so these lists
// are how the tests learn about their archives and failures.
struct Melder : SicherungsMelder {
    void Gesichert(const std::string& archiv) override { Archive.push_back(archiv); }
    void Fehlgeschlagen(const std::string& meldung) override { Fehler.push_back(meldung); }
    std::vector<std::string> Archive, Fehler;
};

Stand Dateien(const std::string& ordner) {
    return Buecherstand(ordner);
}

// Empties the folder and writes the given files, past the file system classes under test. It
// creates no subfolders, so the names must be plain file names.
void Herstellen(const std::string& ordner, const Stand& stand) {
    for (const auto& e : stdfs::directory_iterator(ordner)) stdfs::remove_all(e.path());
    for (const auto& [name, bytes] : stand)
        std::ofstream(ordner + "/" + name, std::ios::binary) << bytes;
}

class SicherungTest : public EngineFixture {
  protected:
    // June closed with Anna, Berta and Carla paid in; in July Anna and Berta have paid and
    // sent invoices.
    void JuliOffen() {
        // Leaves m unchecked, as the deposits are mere setup. The clock ends at 10.07.2006
        // 09:30:00, the time that the names of the first manual archives carry.
        StandardPakt();
        std::string m;
        for (const char* n : {"Anna", "Berta", "Carla"})
            G().Einzahlung(n, "200606", Euro(180), Zeit.Heute(), m);
        Zeit.Setzen(DatumZeit{2006, 6, 30, 18, 0, 0});
        ASSERT_FALSE(G().Monatsabschluss("200606", false, Zeit.Heute()));
        Zeit.Setzen(DatumZeit{2006, 7, 10, 9, 30, 0});
        for (const char* n : {"Anna", "Berta"})
            G().Einzahlung(n, "200607", Euro(180), Zeit.Heute(), m);
        G().Rechnung("Anna", "200607", Euro(50), Zeit.Heute(), m);
    }
    // A missing folder gives an empty list, the same as an empty one. The names are sorted because
    // a directory iterator promises no order.
    std::vector<std::string> Archive() const {
        std::vector<std::string> namen;
        if (stdfs::is_directory(Ordner))
            for (const auto& e : stdfs::directory_iterator(Ordner))
                namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    }

    // The order of these members matters, as they are initialised from top to bottom: Ordner is
    // built from Ablage, and S takes the address of M.
    TempVerzeichnis Ablage;
    std::string Ordner = Ablage / "Sicherungen";
    Melder M;
    TSicherung S{Posix, Zeit, &M};
};

// Backs up, reads the archive's description, restores into a second folder and compares the bytes
// of both.
TEST_F(SicherungTest, RundreiseBringtJedeDateiBytefuerByteZurueck) {
    JuliOffen();
    Neustart();
    S.OrdnerSetzen(Ordner);
    const std::string archiv = S.Sichern("von Hand");
    const std::string pakt = stdfs::path(Verz.Pfad()).filename().string();
    // The name is made of the books' folder and the clock, year first, so names of one folder sort
    // by time.
    EXPECT_EQ(archiv, Ordner + "/" + pakt + "_20060710-093000.tar.gz");

    const Sicherungsinhalt inhalt = S.Pruefen(archiv);
    EXPECT_EQ(inhalt.Buchungsmonat, "200607");
    EXPECT_EQ(inhalt.Erstellt, "10.07.2006 09:30:00");
    EXPECT_EQ(inhalt.Anlass, "von Hand");
    EXPECT_EQ(inhalt.Dateien.size(), Dateien(Verz.Pfad()).size());

    // The books are gone; an empty folder takes them back without a question.
    TempVerzeichnis neu;
    PosixDateisystem neuFs(neu.Pfad());
    TSicherung dort(neuFs, Zeit);
    // `false` forbids replacing books. In an empty folder there are none, so the restore goes
    // ahead and makes no backup beforehand.
    const TSicherung::Rueckspielung r = dort.Zurueckspielen(archiv, false);
    EXPECT_EQ(r.VorherGesichert, "");
    EXPECT_EQ(r.Inhalt.Buchungsmonat, "200607");
    EXPECT_EQ(Dateien(neu.Pfad()), Dateien(Verz.Pfad()));
    // Names a journal explicitly, so that it is certain to be in the archive and not merely absent
    // on both sides.
    EXPECT_TRUE(Dateien(neu.Pfad()).count("A_Kassendaten200606.buc"));
    EXPECT_THAT(BuecherPruefen(neuFs), IsEmpty());

    const std::vector<Sicherungseintrag> liste = S.Liste();
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].Datei, archiv);
    EXPECT_EQ(liste[0].Groesse, stdfs::file_size(archiv));
    ASSERT_TRUE(liste[0].Inhalt);
    EXPECT_EQ(liste[0].Inhalt->Buchungsmonat, "200607");
}

// Walks through the operations that trigger a backup, with a limit of three archives. The engine
// gets the backup object before the first close, or that close would go unrecorded.
TEST_F(SicherungTest, AutomatischNachAbschlussVorKorrekturVerwerfenUndAustrittNeuesteBleiben) {
    S.OrdnerSetzen(Ordner, 3);
    G().SetSicherung(&S);
    JuliOffen();
    ASSERT_EQ(M.Archive.size(), 1u);
    // Taken once the close was on disk: it holds July opened.
    EXPECT_EQ(S.Pruefen(M.Archive[0]).Buchungsmonat, "200607");
    EXPECT_EQ(S.Pruefen(M.Archive[0]).Anlass, "nach dem Abschluss 200606");

    std::string m;
    G().Korrektur("Anna", {TGemeinhort::Korrekturart::Rechnung, "", 0}, Euro(60), m);
    ASSERT_EQ(m, "");
    ASSERT_EQ(M.Archive.size(), 2u);
    EXPECT_THAT(S.Pruefen(M.Archive[1]).Anlass,
                HasSubstr("vor der Korrektur der Rechnung von Anna"));

    // A month with an exit cannot be discarded, so the discard comes first.
    Zeit.Setzen(DatumZeit{2006, 7, 11, 8, 0, 0});
    // On the 11th, a day before the exit, so the archives carry different times and the pruning
    // has a clear order.
    ASSERT_TRUE(G().MonatVerwerfen("200607"));
    Zeit.Setzen(DatumZeit{2006, 7, 12, 8, 0, 0});
    G().Austritt("Carla");
    // Close, correction, discard and exit have reported one archive each. The list keeps the names
    // even after an archive has been pruned from the folder.
    ASSERT_EQ(M.Archive.size(), 4u);
    EXPECT_THAT(M.Fehler, IsEmpty());
    // Before the discard: the backup still holds the month that is now gone.
    const Sicherungsinhalt vorVerwerfen = S.Pruefen(M.Archive[2]);
    EXPECT_EQ(vorVerwerfen.Anlass, "vor dem Verwerfen des Monats 200607");
    EXPECT_EQ(vorVerwerfen.Buchungsmonat, "200607");
    EXPECT_EQ(S.Pruefen(M.Archive[3]).Anlass, "vor dem Austritt von Carla");
    EXPECT_TRUE(stdfs::exists(M.Archive[3]));

    Zeit.Setzen(DatumZeit{2006, 7, 12, 8, 0, 0});  // same second: a counter keeps them apart
    (void)S.Sichern("von Hand");
    const std::string pakt = stdfs::path(Verz.Pfad()).filename().string();
    // Five archives were made and three remain, those of the discard, the exit and the manual
    // backup. The one with the counter sorts before its twin because '-' comes before '.' in
    // ASCII.
    EXPECT_THAT(Archive(),
                ElementsAre(pakt + "_20060711-080000.tar.gz", pakt + "_20060712-080000-2.tar.gz",
                            pakt + "_20060712-080000.tar.gz"));
}

// A backup that fails during a close is reported and does not undo the close; one asked for by
// hand throws.
TEST_F(SicherungTest, FehlgeschlageneSicherungWirdGemeldetUndDerAbschlussGilt) {
    // A file where the folder should be: the folder cannot be created.
    std::ofstream(Ordner) << "kein Ordner";
    // Setting the folder succeeds although a file is in its place; the failure appears when the
    // backup tries to use it.
    S.OrdnerSetzen(Ordner);
    G().SetSicherung(&S);
    JuliOffen();
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    ASSERT_EQ(M.Fehler.size(), 1u);
    EXPECT_THAT(M.Fehler[0], HasSubstr("Die automatische Sicherung nach dem Abschluss 200606 ist "
                                       "fehlgeschlagen"));
    EXPECT_THAT(M.Fehler[0], HasSubstr(Ordner));

    // A full disk while the archive is written leaves no archive and no temporary file.
    stdfs::remove(Ordner);
    // This object works on the file system with injected faults, unlike S, so the replacement of
    // the archive file can be made to fail once.
    TSicherung voll(Fs, Zeit, &M);
    EinmalFehler("Ersetzen", "*.tar.gz");
    EXPECT_THROW((void)voll.Sichern("von Hand"), DateiFehler);
    EXPECT_THAT(Archive(), IsEmpty());
}

// Without a setting the folder is named after the working directory with "-Sicherungen" added and
// lies beside it. Asking for the name does not create it, and neither does a backup that fails for
// lack of books.
TEST_F(SicherungTest, StandardordnerNebenDemArbeitsverzeichnisEntstehtErstMitDerSicherung) {
    TempVerzeichnis eltern;
    const std::string wd = eltern / "Pakt";
    stdfs::create_directory(wd);
    PosixDateisystem fs(wd);
    TSicherung s(fs, Zeit);
    EXPECT_EQ(s.Ordner(), eltern / "Pakt-Sicherungen");
    EXPECT_FALSE(s.OrdnerGewaehlt());
    EXPECT_EQ(s.Anzahl(), 24);
    EXPECT_FALSE(stdfs::exists(s.Ordner()));
    EXPECT_THROW((void)s.Sichern("leer"), DateiFehler);  // no books: nothing to back up
    EXPECT_FALSE(stdfs::exists(s.Ordner()));

    // One file with a booking month is enough for the folder to count as books.
    std::ofstream(wd + "/A_Gemeinhort.gem") << "[aktuelle Daten]\r\nBuchungsmonat=200606\r\n";
    const std::string archiv = s.Sichern("von Hand");
    EXPECT_EQ(stdfs::path(archiv).parent_path(), eltern / "Pakt-Sicherungen");
    // Nothing of the setting is written until one is chosen.
    EXPECT_FALSE(stdfs::exists(wd + "/" + SicherungsEinstellungen));

    try {
        s.OrdnerSetzen(wd + "/Sicherungen");
        // Reaching this line means that no exception came; without it the test would pass when the
        // folder is accepted.
        ADD_FAILURE() << "Ordner im Arbeitsverzeichnis angenommen";
    } catch (const DateiFehler& e) {
        EXPECT_THAT(e.what(), HasSubstr("liegt im Arbeitsverzeichnis"));
    }
    s.OrdnerSetzen(eltern / "woanders", 5);
    EXPECT_TRUE(s.OrdnerGewaehlt());
    EXPECT_EQ(s.Ordner(), eltern / "woanders");
    EXPECT_EQ(s.Anzahl(), 5);
}

// Tries damaged, foreign and altered archives one by one. The restore must refuse with a fitting
// message before it touches the books.
TEST_F(SicherungTest, ZurueckspielenLehntAbUndAendertNichts) {
    JuliOffen();
    Neustart();
    S.OrdnerSetzen(Ordner);
    const std::string gut = S.Sichern("von Hand");
    const std::string bytes = *Posix.Lesen(gut);
    std::vector<ArchivEintrag> teile = ArchivEntpacken(bytes, gut, 1 << 24);
    // Unpacks once and changes a fresh copy for each case. Packing it again gives a readable
    // archive, so the refusal must come from the check of its contents and not from a damaged
    // file.
    auto umgepackt = [&](const std::function<void(std::vector<ArchivEintrag>&)>& aendern) {
        std::vector<ArchivEintrag> t = teile;
        aendern(t);
        return ArchivPacken(t, 0);
    };
    std::string gekippt = bytes;
    // Flips one bit in the middle, which keeps the length and leaves just the content wrong.
    gekippt[gekippt.size() / 2] ^= 0x20;

    // The table of contents is the first entry, which is why erasing the first removes
    // "Sicherung.txt". Changing one bit of the last file keeps its size, so the checksum has to
    // notice it. The link needs RohPacken, which also takes an entry's type and target.
    const struct {
        const char* Fall;
        std::string Bytes;
        const char* Meldung;
    } faelle[] = {
        {"abgeschnitten", bytes.substr(0, bytes.size() - 40), "beschädigt"},
        {"gekippt", gekippt, "beschädigt"},
        {"fremd", ArchivPacken({{"liesmich.txt", "Hallo"}}, 0), "keine Sicherung von Gemeinhort"},
        {"ohneInhaltsverzeichnis", umgepackt([](auto& t) { t.erase(t.begin()); }),
         "Inhaltsverzeichnis „Sicherung.txt“ fehlt"},
        {"falschePruefsumme", umgepackt([](auto& t) { t.back().Daten.back() ^= 1; }),
         "Größe und Prüfsumme"},
        {"fehlendeDatei", umgepackt([](auto& t) { t.pop_back(); }), "ist unvollständig"},
        {"zusaetzlicheDatei", umgepackt([](auto& t) {
             t.push_back({"Daten/T_Eindringling.gem", "x"});
         }),
         "im Inhaltsverzeichnis fehlt"},
        {"Punktpunkt", umgepackt([](auto& t) {
             t.push_back({"Daten/../../A_Gemeinhort.gem", "x"});
         }),
         "aus dem Zielordner hinaus"},
        {"Verweis",
         RohPacken({{"Sicherung.txt", AE_IFREG, "", "", teile[0].Daten},
                    {"Daten/A_Gemeinhort.gem", AE_IFLNK, "/etc/passwd"}}),
         "enthält einen Verweis"},
    };
    const Stand vorher = Dateien(Verz.Pfad());
    const std::vector<std::string> sicherungen = Archive();
    for (const auto& f : faelle) {
        const std::string archiv = Ablage / (std::string(f.Fall) + ".tar.gz");
        Posix.Ersetzen(archiv, f.Bytes);
        // Replacing is allowed with `true`, so a refusal cannot be due to the books already
        // present.
        try {
            (void)S.Zurueckspielen(archiv, true);
            ADD_FAILURE() << f.Fall << ": zurückgespielt";
        } catch (const DateiFehler& e) {
            EXPECT_THAT(e.what(), HasSubstr(f.Meldung)) << f.Fall;
        }
        EXPECT_EQ(Dateien(Verz.Pfad()), vorher) << f.Fall;
        // Checked before anything else: not even the backup of the books was made.
        EXPECT_EQ(Archive(), sicherungen) << f.Fall;
    }
    EXPECT_THROW((void)S.Zurueckspielen(Ablage / "fehlt.tar.gz", true), DateiFehler);
}

// Restores over existing books, first without and then with permission, and finally goes back
// through the backup made on the way.
TEST_F(SicherungTest, ErsetztBuecherNurAufWunschUndNachIhrerSicherung) {
    JuliOffen();
    Neustart();
    S.OrdnerSetzen(Ordner);
    const Stand alt = Dateien(Verz.Pfad());
    const std::string archiv = S.Sichern("von Hand");

    std::string m;
    G().Einzahlung("Carla", "200607", Euro(180), Zeit.Heute(), m);
    Neustart();
    // A file the archive does not know. It shows that a restore replaces the whole content of the
    // folder instead of adding to it.
    Posix.Ersetzen("Notiz.txt", "nur heute");
    const Stand spaeter = Dateien(Verz.Pfad());

    try {
        (void)S.Zurueckspielen(archiv, false);
        ADD_FAILURE() << "Bücher ohne Rückfrage ersetzt";
    } catch (const DateiFehler& e) {
        EXPECT_THAT(e.what(), HasSubstr("liegen schon Bücher"));
    }
    EXPECT_EQ(Dateien(Verz.Pfad()), spaeter);

    // Moves the clock on, so the backup made before the restore gets a time of its own in its
    // name.
    Zeit.Setzen(DatumZeit{2006, 7, 13, 8, 0, 0});
    const TSicherung::Rueckspielung r = S.Zurueckspielen(archiv, true);
    EXPECT_EQ(Dateien(Verz.Pfad()), alt);  // the note, not in the backup, is gone too
    ASSERT_NE(r.VorherGesichert, "");
    EXPECT_EQ(S.Pruefen(r.VorherGesichert).Anlass,
              "vor dem Zurückspielen der Sicherung " + stdfs::path(archiv).filename().string());
    // And the books replaced come back from their own backup.
    (void)S.Zurueckspielen(r.VorherGesichert, true);
    // The deposit and the note are back, so the books replaced by a restore are not lost.
    EXPECT_EQ(Dateien(Verz.Pfad()), spaeter);
}

// Counts the steps of one undisturbed restore, then repeats it with the power cut at each of them.
// After the repair the folder must equal one of two known states, with nothing in between.
TEST_F(SicherungTest, StromausfallBeimZurueckspielenLaesstAlteOderZurueckgespielteBuecher) {
    JuliOffen();
    Neustart();
    S.OrdnerSetzen(Ordner);
    const Stand zurueck = Dateien(Verz.Pfad());
    const std::string archiv = S.Sichern("von Hand");
    std::string m;
    G().Einzahlung("Carla", "200607", Euro(180), Zeit.Heute(), m);
    G().Rechnung("Berta", "200607", Euro(30), Zeit.Heute(), m);
    Neustart();
    // With this file gone the restore has to add one as well as replace others.
    Posix.Loeschen("A_Kassendaten200606.buc");  // a file only the backup has
    const Stand alt = Dateien(Verz.Pfad());

    // The layers from top to bottom: the backup writes through the one that cuts the power, that
    // one through the one that can lose writes, and this through the real folder.
    FluechtigesDateisystem fluechtig(Posix);
    StromausfallDateisystem strom(fluechtig);
    TSicherung s(strom, Zeit);
    long schritte = 0;
    {
        // The difference is taken because earlier steps may already be counted. The run also
        // proves that a complete restore ends in `zurueck`.
        const long anfang = strom.Schritte();
        (void)s.Zurueckspielen(archiv, true);
        schritte = strom.Schritte() - anfang;
        ASSERT_EQ(Dateien(Verz.Pfad()), zurueck);
    }
    ASSERT_GT(schritte, 0);

    using Verlust = FluechtigesDateisystem::Verlust;
    // Repeats the whole series for three outcomes of a cut, which differ in how much of the writes
    // not yet secured is lost.
    for (const Verlust verlust : {Verlust::Keiner, Verlust::Ungesichertes, Verlust::NurInhalte}) {
        int wieAlt = 0, wieZurueck = 0;
        for (long k = 0; k < schritte; ++k) {
            strom.Normal();
            // Writes past both layers, so Festhalten has to follow and make this state the secured
            // one; otherwise the simulated loss would start from the files of the previous round.
            Herstellen(Verz.Pfad(), alt);
            fluechtig.Festhalten();
            strom.StromAus(k);
            try {
                (void)s.Zurueckspielen(archiv, true);
            } catch (const Stromausfall&) {
            }
            // k is smaller than the number of steps, so the cut must have happened. If it had not,
            // the restore would have finished and the round would prove nothing.
            ASSERT_TRUE(strom.Aus()) << k;
            // The order is that of a real outage: writes are lost, the power returns, then the
            // repair works on the real folder and completes or undoes the restore.
            fluechtig.Stromausfall(verlust);
            strom.Normal();
            (void)Reparieren(Posix);
            const Stand danach = Dateien(Verz.Pfad());
            if (danach == alt)
                ++wieAlt;
            else if (danach == zurueck)
                ++wieZurueck;
            else
                ADD_FAILURE() << "Strom aus nach " << k << " von " << schritte
                              << " Schritten: weder die alten noch die zurückgespielten Bücher";
        }
        // Both outcomes must occur. If one were missing, the cuts would have fallen on one side of
        // the point where the restore takes effect, and the test would not have covered that
        // point.
        EXPECT_GT(wieAlt, 0);
        EXPECT_GT(wieZurueck, 0);
    }
}

}  // namespace
}  // namespace gem::test
