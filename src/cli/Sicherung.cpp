// The backup commands: `sicherung` makes a backup (or lists them), `wiederherstellen` puts
// one back and checks the books it brought.
#include "engine/Sicherung.h"

#include <filesystem>

#include "cli/Kommandozeile_internal.h"
#include "platform/Sperre.h"
#include "platform/Transaktion.h"

namespace gem::cli {

// A const pointer at namespace scope would be visible in this file only; the extern declaration in
// the included header gives it external linkage, so code elsewhere can name it. The layout is part
// of the literal: every line carries its own \n, and the option column is aligned with blanks by
// hand.
const char* const SicherungHilfe =
    "Legt eine Sicherung der Bücher an: ein Archiv (.tar.gz) aller Dateien des\n"
    "Arbeitsverzeichnisses mit einem Inhaltsverzeichnis (Größe und SHA-256 jeder Datei),\n"
    "benannt nach Pakt, Datum und Uhrzeit. Ohne ZIEL geht sie in den Sicherungsordner\n"
    "(gewählt mit --ordner, sonst der Ordner ARBEITSVERZEICHNIS-Sicherungen daneben), in\n"
    "dem die neuesten 24 Sicherungen des Pakts bleiben; mit ZIEL in diesen Ordner.\n"
    "Automatisch gesichert wird nach jedem Monatsabschluss und vor jedem Verwerfen und\n"
    "jedem Austritt.\n"
    "  --ordner  ZIEL wird der Sicherungsordner für alle weiteren Sicherungen (am besten\n"
    "            ein Wechseldatenträger oder ein Cloud-Ordner); gespeichert in\n"
    "            A_Sicherung.ini\n"
    "  --liste   zeigt die Sicherungen im Sicherungsordner (oder in ZIEL) mit Datum,\n"
    "            Buchungsmonat, Größe und Anlass, statt eine anzulegen\n"
    "  --csv     die Liste als CSV\n"
    "  --json    die Liste als JSON\n";

// The sentence on relative ARCHIV paths holds because Wiederherstellen passes the argument through
// Absolut before handing it on; change both together.
const char* const WiederherstellenHilfe =
    "Spielt die Sicherung ARCHIV in das Arbeitsverzeichnis (--dir, wird angelegt, wenn es\n"
    "fehlt) zurück. Zuerst wird das Archiv geprüft: jede Datei mit Größe und Prüfsumme\n"
    "wie im Inhaltsverzeichnis; ein beschädigtes oder fremdes Archiv und Namen, die aus\n"
    "dem Ordner hinausführen, werden abgelehnt, und es ändert sich nichts. Ein leeres\n"
    "Arbeitsverzeichnis bekommt die Bücher sofort; liegen dort schon Bücher, werden sie\n"
    "nur mit --ersetzen ersetzt, und erst nachdem sie selbst gesichert sind. Danach werden\n"
    "die Bücher geprüft (wie pruefen). Ein relativer ARCHIV-Pfad gilt ab dem aktuellen\n"
    "Verzeichnis.\n"
    "  --ersetzen  die Bücher im Arbeitsverzeichnis durch die Sicherung ersetzen\n";

namespace {

// Resolves a path against the process's current directory, not against --dir. The work is purely
// textual, so the target need not exist and symbolic links are not followed: from /home/a,
// "../b/./c" becomes "/home/b/c". If the current directory can't be determined, the error code is
// set and the path comes back unchanged instead of an exception.
std::string Absolut(const std::string& pfad) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(pfad, ec);
    return ec ? pfad : p.lexically_normal().string();
}

// Builds one view with the folder and the count as header figures and a row per archive, then lets
// AnsichtSchreiben render it in the chosen form. It reads only, which is why SicherungBefehl calls
// it before taking the directory lock.
int Liste(Kontext& k, TSicherung& s) {
    const std::string ordner = k.Argumente.empty() ? s.Ordner() : Absolut(k.Argumente[0]);
    Ansicht a;
    a.Kopf.push_back({"Sicherungsordner", "ordner", ordner});
    Tabelle t{"Sicherungen",
              "sicherungen",
              {{"Datei", "datei"},
               {"Erstellt", "erstellt"},
               {"Monat", "buchungsmonat"},
               {"Bytes", "bytes"},
               {"Anlass", "anlass"}},
              {}};
    for (const Sicherungseintrag& e : s.Liste(ordner)) {
        // The folder already stands in the header, so a row needs the bare file name.
        const std::string name = std::filesystem::path(e.Datei).filename().string();
        // An archive whose contents couldn't be read still gets a row, so it isn't silently
        // missing from the count. Its date and month stay empty values, which come out as null in
        // JSON and as blanks in the other forms; the size is known either way.
        if (e.Inhalt)
            t.Zeilen.push_back({name, e.Inhalt->Erstellt, e.Inhalt->Buchungsmonat,
                                Wert::Zahl(static_cast<std::int64_t>(e.Groesse)),
                                e.Inhalt->Anlass});
        else
            t.Zeilen.push_back({name, Wert(), Wert(),
                                Wert::Zahl(static_cast<std::int64_t>(e.Groesse)),
                                "keine lesbare Sicherung"});
    }
    // The count has to be taken before the table is moved into the view below, since the
    // moved-from rows can't be relied on afterwards.
    a.Kopf.push_back(
        {"Sicherungen", "anzahl", Wert::Zahl(static_cast<std::int64_t>(t.Zeilen.size()))});
    a.Tabellen.push_back(std::move(t));
    AnsichtSchreiben(a, k.Form(), k.Aus);
    return CliErfolg;
}

}  // namespace

// Checks the combination of options first, so that a wrong command line ends in AufrufFehler
// before the lock is taken or anything is written.
int SicherungBefehl(Kontext& k) {
    TSicherung s(k.Fs, k.Zeit);
    if (k.Hat("--liste")) {
        if (k.Hat("--ordner")) throw AufrufFehler("--liste und --ordner schließen einander aus.");
        return Liste(k, s);
    }
    if (k.Hat("--csv") || k.Hat("--json"))
        throw AufrufFehler("--csv und --json gehören zu --liste.");
    if (k.Hat("--ordner") && k.Argumente.empty())
        throw AufrufFehler("Zu --ordner fehlt der Ordner (ZIEL).");
    // Only the listing may run beside the window: a backup needs the books at rest.
    Verzeichnissperre sperre(k.Fs.Arbeitsverzeichnis());
    // Runs under the lock and before the backup, so the archive is made from the repaired state.
    // The note goes to the error stream and leaves the regular output to the result.
    const std::string repariert = Reparieren(k.Fs);
    if (!repariert.empty()) k.Fehler << "Hinweis: " << repariert << "\n";
    std::string ziel = k.Argumente.empty() ? "" : Absolut(k.Argumente[0]);
    if (k.Hat("--ordner")) {
        // Set before Sichern runs, so this backup is already made with the new folder in place.
        // The folder is printed as the object reports it.
        s.OrdnerSetzen(ziel);
        k.Aus << "Sicherungsordner: " << s.Ordner() << "\n";
        ziel.clear();
    }
    const std::string archiv = s.Sichern("von Hand");
    // The new archive is read back before success is reported, because the message claims it was
    // checked; the file count and the month printed come from that reading.
    const Sicherungsinhalt inhalt = s.Pruefen(archiv);
    k.Aus << "Sicherung angelegt und geprüft: " << archiv << " (" << inhalt.Dateien.size()
          << " Dateien";
    if (!inhalt.Buchungsmonat.empty()) k.Aus << ", Buchungsmonat " << inhalt.Buchungsmonat;
    k.Aus << ").\n";
    return CliErfolg;
}

// The restore comes first and the check of the books last, and the exit code is that of Pruefen. A
// failing code can therefore also mean that the files were put back but the books didn't pass.
int Wiederherstellen(Kontext& k) {
    TSicherung s(k.Fs, k.Zeit);
    const TSicherung::Rueckspielung r =
        s.Zurueckspielen(Absolut(k.Argumente.at(0)), k.Hat("--ersetzen"));
    // An empty name means that no earlier books were backed up, so there is nothing to report.
    if (!r.VorherGesichert.empty())
        k.Aus << "Die bisherigen Bücher sind gesichert in " << r.VorherGesichert << ".\n";
    k.Aus << "Zurückgespielt: die Sicherung vom " << r.Inhalt.Erstellt << " ("
          << r.Inhalt.Dateien.size() << " Dateien";
    if (!r.Inhalt.Buchungsmonat.empty()) k.Aus << ", Buchungsmonat " << r.Inhalt.Buchungsmonat;
    k.Aus << ") nach " << k.Fs.Arbeitsverzeichnis() << ".\n";
    // The books as the backup brought them, checked as `pruefen` checks them.
    return Pruefen(k);
}

}  // namespace gem::cli
