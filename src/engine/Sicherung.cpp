/*
 * Packs the books of the working directory into a tar.gz archive with a manifest, checks such
 * archives and restores them. Writing and reading mirror each other: InhaltSchreiben lists size,
 * checksum and name of each file, and PruefenUndLesen accepts an archive only if its entries and
 * that list match exactly. SichernNach reads each new backup back through the same check before
 * old ones are pruned, and Zurueckspielen runs it before touching the books. Folder and number of
 * backups to keep come from a settings file that is read afresh on each query. File access goes
 * through FFs, so a restore can be laid over it as one transaction.
 */
#include "engine/Sicherung.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Archiv.h"
#include "platform/Sha256.h"
#include "platform/TextFormen.h"
#include "platform/Transaktion.h"

namespace gem {

namespace {

namespace stdfs = std::filesystem;

// These strings are the archive's format, shared by writer and reader: change one and backups made
// before are refused on reading or no longer found by name.
const std::string Inhaltsdatei = "Sicherung.txt";
const std::string Datenordner = "Daten/";
const std::string Kennung = "Gemeinhort-Sicherung";
// InhaltLesen compares it for equality, so raising it shuts out every backup with the former
// number unless the reader is taught both.
const std::string Fassung = "1";
const std::string Abschnitt = "Sicherung";
const std::string Endung = ".tar.gz";
// Far beyond the books of any pact, and still within what a computer holds in memory.
constexpr std::uint64_t HoechsteGroesse = std::uint64_t{1} << 30;

// A file of the books as a backup takes it: a plain name in the working directory that is
// neither the program's own (lock, commit record, temporary files: all start with a point)
// nor one of its batch files, which are written afresh each time they are used.
// Control characters would break the lines of the manifest and of the commit record.
bool IstBuecherName(const std::string& name) {
    // The order of the tests matters: front() needs a non-empty string, and PruefenUndLesen passes
    // an empty one for entries outside "Daten/", so the first test has to turn that away.
    return IstEingeschlossenerName(name) && name.find('/') == std::string::npos &&
           name.front() != '.' && !PasstZuMuster(name, "*.bat") &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Makes paths comparable as text: absolute, "." and ".." resolved, no slash at the end.
// "/a/b/../c/" becomes "/a/c/" and, having no file name, its parent "/a/c". The root has no
// relative part and stays "/". Symbolic links are not followed.
std::string Normal(const std::string& pfad) {
    std::error_code ec;
    stdfs::path p = stdfs::absolute(pfad, ec).lexically_normal();
    if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
    return p.string();
}

// True for the folder itself too. The character after the common prefix must be a slash, otherwise
// "/a/Pakt-Sicherungen", the kind of folder StandardOrdner proposes, would count as lying in
// "/a/Pakt". When `ordner` is the root, its own slash already ends the prefix.
bool LiegtIn(const std::string& pfad, const std::string& ordner) {
    const std::string p = Normal(pfad), o = Normal(ordner);
    return p == o || (p.size() > o.size() && p.compare(0, o.size(), o) == 0 &&
                      (o.back() == '/' || p[o.size()] == '/'));
}

std::string Dateiname(const std::string& pfad) {
    return stdfs::path(pfad).filename().string();
}

// Pads with zeros on the left, 7 with two digits to "07"; a longer number is not cut. The fixed
// width is what lets stamps sort by time as plain text.
std::string Ziffern(int wert, int stellen) {
    std::string text = std::to_string(wert);
    if (static_cast<int>(text.size()) < stellen)
        text.insert(0, static_cast<std::size_t>(stellen) - text.size(), '0');
    return text;
}

// Seconds since 1970 of the clock's local time, taken as it stands: the entries' date.
std::int64_t Sekunden(const DatumZeit& zeit) {
    // The half second rounds to the nearest whole one, because a day fraction is rarely exact in
    // binary and the cast alone would cut 43199.9999 to 43199. A day number of 25569.5 gives
    // 43200.
    return static_cast<std::int64_t>((zeit.Tagnummer() - 25569.0) * 86400.0 + 0.5);
}

// One item per line, so no value may contain a line break. The name stands last in a "Datei" line
// because it may contain spaces, and the count ahead of the list lets InhaltLesen notice a list
// that was cut short.
std::string InhaltSchreiben(const Sicherungsinhalt& inhalt) {
    std::string text = Kennung + " " + Fassung + "\n";
    text += "Pakt: " + inhalt.Pakt + "\n";
    text += "Erstellt: " + inhalt.Erstellt + "\n";
    text += "Buchungsmonat: " + inhalt.Buchungsmonat + "\n";
    text += "Anlass: " + inhalt.Anlass + "\n";
    text += "Dateien: " + std::to_string(inhalt.Dateien.size()) + "\n";
    for (const SicherungsDatei& d : inhalt.Dateien)
        text += "Datei: " + std::to_string(d.Groesse) + " " + d.Sha256 + " " + d.Name + "\n";
    return text;
}

// At most 19 digits, so that std::stoull cannot overflow afterwards: the largest,
// 9999999999999999999, still fits into 64 bits. Signs and spaces are refused, which stoull itself
// would let pass.
bool IstZahl(const std::string& text) {
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lower case only, since the sum is later compared as text with the result of Sha256Hex.
bool IstPruefsumme(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The manifest's items; throws ArchivFehler for anything this program does not write.
Sicherungsinhalt InhaltLesen(const std::string& text, const std::string& archiv) {
    const std::string vorn = "Das Archiv „" + archiv + "“ ";
    const std::string fremd = vorn + "ist keine Sicherung von Gemeinhort";
    std::istringstream zeilen(text);
    std::string zeile;
    // Two different messages: a first line without the identifier means a foreign file, one with
    // the identifier but another number means a backup of another version.
    if (!std::getline(zeilen, zeile) || zeile.rfind(Kennung + " ", 0) != 0)
        throw ArchivFehler(fremd + " (das Inhaltsverzeichnis fehlt).");
    if (zeile != Kennung + " " + Fassung)
        throw ArchivFehler(vorn + "stammt von einer anderen Fassung des Programms („" + zeile +
                           "“) und wird nicht verwendet.");
    Sicherungsinhalt inhalt;
    std::optional<std::size_t> anzahl;
    std::set<std::string> namen;
    int nummer = 1;
    while (std::getline(zeilen, zeile)) {
        ++nummer;
        const std::string fehler = vorn + "hat ein beschädigtes Inhaltsverzeichnis (Zeile " +
                                   std::to_string(nummer) + ": „" + zeile + "“).";
        // An empty value is allowed, as "Buchungsmonat: " is written when there is no main file,
        // but the separator with its space must be there.
        const std::size_t trenner = zeile.find(": ");
        if (trenner == std::string::npos) throw ArchivFehler(fehler);
        const std::string schluessel = zeile.substr(0, trenner);
        const std::string wert = zeile.substr(trenner + 2);
        if (schluessel == "Pakt") {
            inhalt.Pakt = wert;
        } else if (schluessel == "Erstellt") {
            inhalt.Erstellt = wert;
        } else if (schluessel == "Buchungsmonat") {
            inhalt.Buchungsmonat = wert;
        } else if (schluessel == "Anlass") {
            inhalt.Anlass = wert;
        } else if (schluessel == "Dateien") {
            if (!IstZahl(wert)) throw ArchivFehler(fehler);
            anzahl = std::stoull(wert);
        } else if (schluessel == "Datei") {
            // Splits at the first two spaces only: "12 <sum> Kasse Mai.gem" gives size 12, the sum
            // and the name "Kasse Mai.gem". With no first space, b takes over npos, so one test
            // catches both cases.
            const std::size_t a = wert.find(' ');
            const std::size_t b = a == std::string::npos ? a : wert.find(' ', a + 1);
            if (b == std::string::npos) throw ArchivFehler(fehler);
            SicherungsDatei d{wert.substr(b + 1), 0, wert.substr(a + 1, b - a - 1)};
            const std::string groesse = wert.substr(0, a);
            // The name must pass the same test as when backing up, since a restore writes under
            // it: this keeps paths and the program's own files out. The insert fails for a name
            // listed twice, which would leave open which size and sum hold.
            if (!IstZahl(groesse) || !IstPruefsumme(d.Sha256) || !IstBuecherName(d.Name) ||
                !namen.insert(d.Name).second)
                throw ArchivFehler(fehler);
            d.Groesse = std::stoull(groesse);
            inhalt.Dateien.push_back(std::move(d));
        } else {
            throw ArchivFehler(fehler);
        }
    }
    // The count is the one item that must be present; a missing pact, date or occasion just stays
    // empty.
    if (!anzahl || *anzahl != inhalt.Dateien.size())
        throw ArchivFehler(vorn + "hat ein unvollständiges Inhaltsverzeichnis.");
    return inhalt;
}

// Filled by PruefenUndLesen alone, so whoever holds one has files whose size and checksum were
// compared with the manifest.
struct Geprueft {
    Sicherungsinhalt Inhalt;
    std::vector<ArchivEintrag> Dateien;  // named as in the working directory
};

// Sorts the entries into manifest and data, then crosses the two lists off against each other.
// Throws at the first mismatch and writes nothing, so it serves for the check after a backup, for
// Pruefen and before a restore alike.
Geprueft PruefenUndLesen(const Dateisystem& fs, const std::string& archiv) {
    std::vector<ArchivEintrag> eintraege = ArchivLesen(fs, archiv, HoechsteGroesse);
    const std::string vorn = "Das Archiv „" + archiv + "“ ";
    std::optional<std::string> manifest;
    std::map<std::string, std::string> daten;
    for (ArchivEintrag& e : eintraege) {
        // A second entry of this name is not taken as manifest; it falls through to the name test
        // and is refused there, as it lacks the "Daten/" prefix. A book called "Sicherung.txt"
        // does not collide, being stored as "Daten/Sicherung.txt".
        if (e.Name == Inhaltsdatei && !manifest) {
            manifest = std::move(e.Daten);
            continue;
        }
        const std::string name =
            e.Name.rfind(Datenordner, 0) == 0 ? e.Name.substr(Datenordner.size()) : "";
        if (!IstBuecherName(name))
            throw ArchivFehler(vorn + "ist keine Sicherung von Gemeinhort (es enthält „" + e.Name +
                               "“).");
        if (!daten.emplace(name, std::move(e.Daten)).second)
            throw ArchivFehler(vorn + "enthält „" + e.Name + "“ zweimal.");
    }
    if (!manifest)
        throw ArchivFehler(vorn + "ist keine Sicherung von Gemeinhort (das Inhaltsverzeichnis „" +
                           Inhaltsdatei + "“ fehlt).");
    Geprueft g{InhaltLesen(*manifest, archiv), {}};
    // Each matched file leaves the map, so what remains after the loop is what the manifest does
    // not name. Without that last check an added file would slip through unnoticed.
    for (const SicherungsDatei& d : g.Inhalt.Dateien) {
        auto it = daten.find(d.Name);
        if (it == daten.end())
            throw ArchivFehler(vorn + "ist unvollständig: „" + d.Name + "“ fehlt.");
        if (it->second.size() != d.Groesse || Sha256Hex(it->second) != d.Sha256)
            throw ArchivFehler(vorn + "ist beschädigt: „" + d.Name +
                               "“ hat nicht die Größe und Prüfsumme, die das Inhaltsverzeichnis "
                               "nennt.");
        g.Dateien.push_back({d.Name, std::move(it->second)});
        daten.erase(it);
    }
    if (!daten.empty())
        throw ArchivFehler(vorn + "enthält „" + daten.begin()->first +
                           "“, das im Inhaltsverzeichnis fehlt.");
    return g;
}

// The stamp and counter of a backup file of pact `pakt` ("<pakt>_JJJJMMTT-hhmmss[-n].tar.gz"),
// by which backups are ordered; none for any other name.
std::optional<std::pair<std::string, long>> Stempel(const std::string& name,
                                                    const std::string& pakt) {
    // The stamp has 15 characters, 8 digits, a hyphen and 6 digits; the length test ahead of it
    // keeps the fixed positions below within the string. For the pact "Nord" a file "Nord_Sued_…"
    // is no match, because "Sued_" stands where digits must be.
    const std::string vorn = pakt + "_";
    if (name.size() < vorn.size() + 15 + Endung.size() || name.compare(0, vorn.size(), vorn) != 0 ||
        name.compare(name.size() - Endung.size(), Endung.size(), Endung) != 0)
        return std::nullopt;
    const std::string mitte = name.substr(vorn.size(), name.size() - vorn.size() - Endung.size());
    const std::string stempel = mitte.substr(0, 15);
    if (!IstZahl(stempel.substr(0, 8)) || stempel[8] != '-' || !IstZahl(stempel.substr(9)))
        return std::nullopt;
    // A name without suffix counts as 1, matching NeuerName, which starts its suffixes at 2. As a
    // number rather than text, 10 sorts after 9.
    long zaehler = 1;
    if (mitte.size() > 15) {
        // The limit of 22 leaves at most six digits for the counter, which std::stol takes without
        // overflow. A hyphen with nothing behind it fails IstZahl.
        if (mitte[15] != '-' || !IstZahl(mitte.substr(16)) || mitte.size() > 22)
            return std::nullopt;
        zaehler = std::stol(mitte.substr(16));
    }
    return std::make_pair(stempel, zaehler);
}

}  // namespace

TSicherung::TSicherung(Dateisystem& fs, const Uhr& uhr, SicherungsMelder* melder)
    : FFs(fs), FUhr(uhr), FMelder(melder) {}

std::string TSicherung::Pakt() const {
    // The working directory's name, reduced to what any file system takes in a file name.
    std::string pakt;
    // Goes byte by byte: bytes from 0x80 up are kept, so umlauts in UTF-8 stay whole, while "Haus
    // 7" becomes "Haus_7". As "*" and "?" are replaced too, Ausduennen can put the result into a
    // search pattern. A working directory at the root has no name and gets the fallback.
    for (const unsigned char c :
         stdfs::path(Normal(FFs.Arbeitsverzeichnis())).filename().string()) {
        const bool gut = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c >= 0x80;
        pakt += gut ? static_cast<char>(c) : '_';
    }
    return pakt.empty() ? "Gemeinhort" : pakt;
}

// Beside the working directory, never in it: "/home/x/Pakt" gives "/home/x/Pakt-Sicherungen". The
// root has no such neighbour, hence the exception; it also reaches callers of Ordner() when no
// folder is chosen.
std::string TSicherung::StandardOrdner() const {
    const stdfs::path wd(Normal(FFs.Arbeitsverzeichnis()));
    if (!wd.has_parent_path() || wd.parent_path() == wd)
        throw DateiFehler("Neben dem Arbeitsverzeichnis „" + wd.string() +
                          "“ kann kein Sicherungsordner liegen; bitte einen Sicherungsordner "
                          "wählen.");
    return (wd.parent_path() / (wd.filename().string() + "-Sicherungen")).string();
}

namespace {
// An empty Ordner means that none was chosen and StandardOrdner applies.
struct Einstellung {
    std::string Ordner;
    int Anzahl = StandardAnzahlSicherungen;
};
Einstellung EinstellungLesen(Dateisystem& fs) {
    Einstellung e;
    if (!fs.Existiert(SicherungsEinstellungen)) return e;
    TRollMemIniFile ini(fs, SicherungsEinstellungen);
    e.Ordner = ini.ReadString(Abschnitt, "Ordner", "");
    e.Anzahl = ini.ReadInteger(Abschnitt, "Anzahl", StandardAnzahlSicherungen);
    // A negative number, possible in a hand-edited file, falls back to the default. Zero is kept,
    // as it tells Ausduennen to delete no backup.
    if (e.Anzahl < 0) e.Anzahl = StandardAnzahlSicherungen;
    ini.Verwerfen();
    return e;
}
}  // namespace

bool TSicherung::OrdnerGewaehlt() const {
    return !EinstellungLesen(FFs).Ordner.empty();
}

std::string TSicherung::Ordner() const {
    const std::string ordner = EinstellungLesen(FFs).Ordner;
    return ordner.empty() ? StandardOrdner() : Normal(ordner);
}

int TSicherung::Anzahl() const {
    return EinstellungLesen(FFs).Anzahl;
}

// Every test comes before the settings are opened, so a refused call changes nothing. The path is
// stored in its absolute form and keeps its meaning when the program is later started from another
// directory.
void TSicherung::OrdnerSetzen(const std::string& ordner, int anzahl) {
    if (ordner.empty()) throw DateiFehler("Es wurde kein Sicherungsordner angegeben.");
    const std::string pfad = Normal(ordner);
    if (LiegtIn(pfad, FFs.Arbeitsverzeichnis()))
        throw DateiFehler("Der Sicherungsordner „" + pfad +
                          "“ liegt im Arbeitsverzeichnis; eine Sicherung dort ginge mit den "
                          "Büchern verloren. Bitte einen Ordner außerhalb wählen, am besten auf "
                          "einem Wechseldatenträger oder in einem Cloud-Ordner.");
    if (anzahl < 0) throw DateiFehler("Die Zahl der aufbewahrten Sicherungen ist negativ.");
    TRollMemIniFile ini(FFs, SicherungsEinstellungen);
    ini.WriteString(Abschnitt, "Ordner", pfad);
    ini.WriteInteger(Abschnitt, "Anzahl", anzahl);
    ini.Freigeben();
}

// Drives mounted for the user come first, then known cloud folders in the home directory; only
// folders that exist are named, and whether they can be written to is not tested. A user name with
// a slash is ignored, since it would lead the search out of the two mount roots.
std::vector<std::string> TSicherung::OrdnerVorschlaege(const std::string& heim,
                                                       const std::string& benutzer) const {
    std::vector<std::string> vorschlaege;
    if (!benutzer.empty() && benutzer.find('/') == std::string::npos)
        for (const std::string& wurzel : {"/media/" + benutzer, "/run/media/" + benutzer})
            if (FFs.IstVerzeichnis(wurzel))
                for (const std::string& laufwerk : FFs.Unterordner(wurzel))
                    vorschlaege.push_back(wurzel + "/" + laufwerk);
    if (!heim.empty())
        for (const char* wolke : {"Nextcloud", "ownCloud", "Dropbox", "OneDrive", "Google Drive",
                                  "pCloudDrive", "Seafile", "MagentaCLOUD"})
            if (FFs.IstVerzeichnis(heim + "/" + wolke)) vorschlaege.push_back(heim + "/" + wolke);
    return vorschlaege;
}

// Uses the name test of InhaltLesen, so that what is backed up is also accepted on reading. A
// restore takes the files it may remove from here too, which leaves batch files and names with a
// leading point alone.
std::vector<std::string> TSicherung::Buecherdateien() const {
    std::vector<std::string> namen = FFs.Auflisten("", "*");
    std::erase_if(namen, [](const std::string& n) { return !IstBuecherName(n); });
    return namen;
}

// The clock is read once, so date and time belong to the same moment. A second backup within one
// second gets "-2", the next "-3", and no existing one is overwritten.
std::string TSicherung::NeuerName(const std::string& ordner) const {
    const DatumZeit jetzt = FUhr.Jetzt();
    const std::string stamm = Pakt() + "_" + Ziffern(jetzt.Jahr, 4) + Ziffern(jetzt.Monat, 2) +
                              Ziffern(jetzt.Tag, 2) + "-" + Ziffern(jetzt.Stunde, 2) +
                              Ziffern(jetzt.Minute, 2) + Ziffern(jetzt.Sekunde, 2);
    std::string pfad = ordner + "/" + stamm + Endung;
    for (int n = 2; FFs.Existiert(pfad); ++n)
        pfad = ordner + "/" + stamm + "-" + std::to_string(n) + Endung;
    return pfad;
}

// Pruning is tied to the configured folder: in a folder named for this one call, old backups stay.
std::string TSicherung::Sichern(const std::string& anlass, const std::string& ziel) {
    return SichernNach(anlass, ziel.empty() ? Ordner() : Normal(ziel), ziel.empty());
}

std::string TSicherung::SichernNach(const std::string& anlass, const std::string& ordner,
                                    bool ausduennen) {
    // Tested again here because a target passed to Sichern has not been through OrdnerSetzen.
    if (LiegtIn(ordner, FFs.Arbeitsverzeichnis()))
        throw DateiFehler("Der Sicherungsordner „" + ordner +
                          "“ liegt im Arbeitsverzeichnis; eine Sicherung dort ginge mit den "
                          "Büchern verloren. Es wurde keine Sicherung angelegt.");
    const std::vector<std::string> namen = Buecherdateien();
    if (namen.empty())
        throw DateiFehler("Im Arbeitsverzeichnis „" + FFs.Arbeitsverzeichnis() +
                          "“ liegen keine Bücher, die gesichert werden könnten.");

    Sicherungsinhalt inhalt;
    inhalt.Pakt = Pakt();
    inhalt.Erstellt = DatumText(FUhr.Jetzt()) + " " + ZeitText(FUhr.Jetzt());
    inhalt.Anlass = anlass;
    // Slot 0 is kept for the manifest. It can be written only when all sizes and sums are known,
    // yet must be the first entry, where Liste looks for it.
    std::vector<ArchivEintrag> eintraege(1);
    for (const std::string& name : namen) {
        std::optional<std::string> bytes = FFs.Lesen(name);
        if (!bytes)
            throw DateiFehler("Die Datei „" + name + "“ ist während der Sicherung verschwunden.");
        // Must stay ahead of the next line, which moves the bytes away; size and sum would then be
        // those of an emptied string.
        inhalt.Dateien.push_back({name, bytes->size(), Sha256Hex(*bytes)});
        eintraege.push_back({Datenordner + name, std::move(*bytes)});
    }
    if (FFs.Existiert(HauptDatei)) {
        TGemeinhortDaten daten(FFs, HauptDatei);
        inhalt.Buchungsmonat = daten.GetBuchungsmonat();
        daten.Verwerfen();
    }
    eintraege[0] = {Inhaltsdatei, InhaltSchreiben(inhalt)};
    const std::string bytes = ArchivPacken(eintraege, Sekunden(FUhr.Jetzt()));

    // The archive is complete in memory by now, so an unreadable book has already ended the call
    // without leaving a folder or half a file.
    if (!FFs.VerzeichnisAnlegen(ordner))
        throw DateiFehler("Der Sicherungsordner „" + ordner +
                          "“ konnte nicht angelegt werden. Es wurde keine Sicherung angelegt.");
    const std::string pfad = NeuerName(ordner);
    FFs.Ersetzen(pfad, bytes);
    // A backup counts only once it has been read back whole from the disk.
    try {
        (void)PruefenUndLesen(FFs, pfad);
    } catch (const std::exception& e) {
        (void)FFs.Loeschen(pfad);
        throw DateiFehler(
            "Die Sicherung „" + pfad +
            "“ ließ sich nicht fehlerfrei zurücklesen und wurde entfernt: " + e.what());
    }
    // Last on purpose: older backups go only once the new one has passed its check.
    if (ausduennen) Ausduennen(ordner);
    return pfad;
}

// Clears leftover temporary files first, even when all backups are kept, then deletes the oldest
// of this pact beyond the set number. Archives whose names Stempel does not recognise are not
// touched. A failed deletion is ignored: the file is tried again after the next backup.
void TSicherung::Ausduennen(const std::string& ordner) {
    const std::string pakt = Pakt();
    // Temporary files of a backup that a crash cut short: only this pact's, whose writer
    // holds the lock now.
    for (const std::string& n : FFs.Auflisten(ordner, "." + pakt + "_*.tmp"))
        if (IstTempName(n) && n.compare(1, pakt.size() + 1, pakt + "_") == 0)
            (void)FFs.Loeschen(ordner + "/" + n);
    const int anzahl = Anzahl();
    if (anzahl == 0) return;
    // The key is stamp, then counter, so sorting puts the oldest in front, whatever order the
    // folder lists them in.
    std::vector<std::pair<std::pair<std::string, long>, std::string>> eigene;
    for (const std::string& n : FFs.Auflisten(ordner, pakt + "_*" + Endung))
        if (const auto s = Stempel(n, pakt)) eigene.emplace_back(*s, n);
    std::sort(eigene.begin(), eigene.end());
    const std::size_t behalten = static_cast<std::size_t>(anzahl);
    // Written as a sum because the sizes are unsigned: with 3 backups and 5 to keep, 3 - 5 would
    // wrap round to a huge number and delete all. With 7 and 5 it removes the first two.
    for (std::size_t i = 0; i + behalten < eigene.size(); ++i)
        (void)FFs.Loeschen(ordner + "/" + eigene[i].second);
}

// Made to accompany another operation, which a failed backup must not stop: the error goes to
// FMelder, or nowhere without one. The inner try is needed because an exception from the message
// itself would end the program in a noexcept function.
void TSicherung::AutomatischSichern(const std::string& anlass) noexcept {
    try {
        const std::string pfad = Sichern(anlass);
        if (FMelder) FMelder->Gesichert(pfad);
    } catch (const std::exception& e) {
        if (!FMelder) return;
        try {
            FMelder->Fehlgeschlagen("Die automatische Sicherung " + anlass +
                                    " ist fehlgeschlagen: " + e.what() +
                                    " Die Bücher selbst sind davon nicht betroffen.");
        } catch (...) {
            // Whoever shows the message could not; the operation goes on regardless.
        }
    }
}

// Takes in every archive in the folder, other pacts' and foreign ones included; a missing folder
// gives an empty list. Only the manifest is read, no checksum compared, so an entry with contents
// may still fail Pruefen.
std::vector<Sicherungseintrag> TSicherung::Liste(const std::string& ordner) const {
    const std::string verzeichnis = ordner.empty() ? Ordner() : Normal(ordner);
    std::vector<Sicherungseintrag> liste;
    if (!FFs.IstVerzeichnis(verzeichnis)) return liste;
    for (const std::string& n : FFs.Auflisten(verzeichnis, "*" + Endung)) {
        Sicherungseintrag e;
        e.Datei = verzeichnis + "/" + n;
        e.Groesse = FFs.Groesse(e.Datei).value_or(0);
        try {
            const std::vector<ArchivEintrag> erster =
                ArchivLesen(FFs, e.Datei, HoechsteGroesse, true);
            if (erster.size() == 1 && erster[0].Name == Inhaltsdatei)
                e.Inhalt = InhaltLesen(erster[0].Daten, e.Datei);
        } catch (const std::exception&) {
            // Listed without contents: a restore of it will say what is wrong.
        }
        liste.push_back(std::move(e));
    }
    return liste;
}

Sicherungsinhalt TSicherung::Pruefen(const std::string& archiv) const {
    return PruefenUndLesen(FFs, Normal(archiv)).Inhalt;
}

// The order protects the books: the archive is checked in full first, then consent is required,
// then the present books are backed up, and only then are they replaced. An exception in any of
// these steps leaves them as they were. In an empty directory `ersetzen` plays no part and
// VorherGesichert stays empty.
TSicherung::Rueckspielung TSicherung::Zurueckspielen(const std::string& archiv, bool ersetzen) {
    Geprueft g = PruefenUndLesen(FFs, Normal(archiv));
    // Only the manifest is moved out; g.Dateien is still needed below.
    Rueckspielung r{std::move(g.Inhalt), {}};
    const std::vector<std::string> vorhanden = Buecherdateien();
    if (!vorhanden.empty()) {
        if (!ersetzen)
            throw DateiFehler("Im Arbeitsverzeichnis „" + FFs.Arbeitsverzeichnis() +
                              "“ liegen schon Bücher. Sie werden nur auf ausdrücklichen Wunsch "
                              "ersetzt, und erst nachdem sie selbst gesichert sind. Es wurde "
                              "nichts verändert.");
        // Not pruned: the archive being restored may be the oldest one kept there.
        r.VorherGesichert = SichernNach(
            "vor dem Zurückspielen der Sicherung " + Dateiname(Normal(archiv)), Ordner(), false);
    }
    // One commit: the folder holds the old books or the restored ones, never a mix.
    TransaktionsDateisystem tx(FFs);
    // Changes stay in the transaction until Festschreiben, so the exception for a file that cannot
    // be removed leaves the folder unchanged.
    Transaktion t(tx);
    // Books that the archive does not contain are deleted, otherwise a month begun after the
    // backup would remain beside the older state.
    std::set<std::string> neu;
    for (const ArchivEintrag& d : g.Dateien) neu.insert(d.Name);
    for (const std::string& name : vorhanden)
        if (!neu.count(name) && !tx.Loeschen(name))
            throw DateiFehler("Die Datei „" + name +
                              "“ konnte nicht entfernt werden. Es wurde nichts verändert.");
    for (const ArchivEintrag& d : g.Dateien) tx.Ersetzen(d.Name, d.Daten);
    t.Festschreiben();
    return r;
}

}  // namespace gem
