#include "ui/Dokumente.h"

#include <array>

#include "platform/Programmdaten.h"
#include "ui/Dialoge.h"

namespace gem {

namespace {

// In the order of the main window's pages; the last page ("Setup / Info") has no page of
// its own in the help and opens the contents.
constexpr std::array<const char*, 7> SeitenAnker = {
    "Seite_Teilhaber",       "Seite_Einzahlungen", "Seite_Rechnungen", "Seite_Auszahlungen",
    "Seite_Monatsabschluss", "Seite_Austritt",     "Seite_Neu__Auto"};

}  // namespace

Dokumente::Dokumente(Dateisystem& fs, Starter& starter, Dialoge& dialoge,
                     std::string programmOrdner)
    : FFs(fs), FStarter(starter), FDialoge(dialoge), FProgrammOrdner(std::move(programmOrdner)) {}

void Dokumente::Starten(const std::string& befehl) {
    TextdateiSchreiben(FFs, LauncherDatei, {befehl});
    FStarter.BatchAusfuehren(LauncherDatei);
}

void Dokumente::DokumentStarten(const std::string& name) {
    // A hidden batch window would swallow the shell's complaint, and the user would see
    // nothing happen at all.
    if (!FFs.Existiert(name)) {
        FDialoge.Nachricht("Das Dokument „" + name + "“ gibt es im Arbeitsverzeichnis „" +
                           FFs.Arbeitsverzeichnis() + "“ nicht.");
        return;
    }
    Starten("start " + name);
}

std::string Dokumente::HilfeAnker(int seite) {
    if (seite >= 0 && seite < static_cast<int>(SeitenAnker.size())) return SeitenAnker[seite];
    return "Inhalt";
}

std::string Dokumente::HilfeBefehl(int seite) const {
    // The browser path names no program here; the starter opens the address that follows it
    // with the desktop's browser.
    return "start C:\\mozilla\\mozilla.exe file:///" + FProgrammOrdner + HilfeDokument + "#" +
           HilfeAnker(seite);
}

void Dokumente::HilfeStarten(int seite) {
    if (!FFs.Existiert(FProgrammOrdner + HilfeDokument)) {
        FDialoge.Nachricht(std::string("Die Hilfe „") + HilfeDokument +
                           "“ liegt nicht im Programmordner „" + FProgrammOrdner + "“.");
        return;
    }
    Starten(HilfeBefehl(seite));
}

void Dokumente::LauncherLoeschen() {
    FFs.Loeschen(LauncherDatei);
}

std::string ProgrammOrdnerErmitteln() {
    std::string ordner = LaufenderProgrammOrdner();
    if (ordner.empty() || ordner.back() != '/') ordner += '/';
    // Installed, the help lies under share/ and not beside the program; where it is found
    // nowhere, the message about the missing help names the program's folder.
    const std::string hilfe = ProgrammdatenSuchen(ordner, HilfeDokument);
    return hilfe.empty() ? ordner : hilfe;
}

}  // namespace gem
