// Opening documents with the programs the desktop associates with them. Every launch goes
// through one mechanism: the one-line batch file "B7654F.BAT" in the working directory,
// written anew with a single "start" line and handed to the platform Starter, which opens
// the document without a shell. The file stays until the main window closes.
#pragma once

#include <string>

#include "platform/Dateisystem.h"
#include "platform/Starter.h"

namespace gem {

class Dialoge;

inline constexpr const char* LauncherDatei = "B7654F.BAT";
inline constexpr const char* HilfeDokument = "GemeinhortDoku.html";

// The maker's lines on the page "Setup / Info". The web and e-mail labels show exactly the
// text that their launch opens.
inline constexpr const char* MacherCopyright =
    "© 2026 Gemeinhort-Projekt (Seed 2ed5e029 maintainers)";
inline constexpr const char* MacherWeb = "https://c-seed-2ed5e029.example/gemeinhort/";
inline constexpr const char* MacherMail =
    "mailto://maintainers@users.noreply.c-seed-2ed5e029.example";

class Dokumente {
  public:
    // `programmOrdner` ends with "/" (the folder of the executable).
    Dokumente(Dateisystem& fs, Starter& starter, Dialoge& dialoge, std::string programmOrdner);

    // Writes "B7654F.BAT" with exactly the line `befehl` and runs it. A failed write throws
    // DateiFehler and nothing is launched.
    void Starten(const std::string& befehl);

    // "start " + name for a document in the working directory ("Startvertrag.html",
    // "TeilhaberListe.txt"). A missing document gets a message and is not launched.
    void DokumentStarten(const std::string& name);

    // The help document at the anchor of page `seite` (0-based index of the main window's
    // pages in their order; any other index opens the contents).
    void HilfeStarten(int seite);
    void WebSeiteStarten() { Starten(std::string("start ") + MacherWeb); }
    void MailStarten() { Starten(std::string("start ") + MacherMail); }

    // Deletes the launcher file; a missing file is no error.
    void LauncherLoeschen();

    static std::string HilfeAnker(int seite);
    std::string HilfeBefehl(int seite) const;
    const std::string& ProgrammOrdner() const { return FProgrammOrdner; }

  private:
    Dateisystem& FFs;
    Starter& FStarter;
    Dialoge& FDialoge;
    std::string FProgrammOrdner;
};

// Folder of the program's help document with a trailing "/": the running executable's
// folder in a build tree, share/gemeinhort/ beside its bin/ once installed.
std::string ProgrammOrdnerErmitteln();

}  // namespace gem
