// Opening documents and running the program's batch files. On Windows the batch files
// would go to the shell; here their few commands are carried out natively and no text
// ever reaches a shell: "md" creates a folder, "copy"/"move" copy and move files by
// wildcard, "cd" changes the folder for the following lines, "start X" opens a document
// or address with the desktop's opener (xdg-open), detached, and any other line names a
// program that is started detached. The work is done before BatchAusfuehren returns;
// only the started programs run on.
#pragma once

#include <string>
#include <vector>

#include "platform/Dateisystem.h"

namespace gem {

class Starter {
  public:
    virtual ~Starter() = default;
    // Runs the batch file `name` (relative to the working directory) hidden, not waiting
    // for the programs it starts. Failures of single steps are ignored, as a hidden batch
    // window would ignore them.
    virtual void BatchAusfuehren(const std::string& name) = 0;
    // As BatchAusfuehren, but the batch file is read and its file steps are done through
    // `fs`: the engine hands in its open transaction, so a backup copies what the running
    // operation has written and becomes part of its commit.
    virtual void BatchAusfuehren(Dateisystem& fs, const std::string& name) {
        (void)fs;
        BatchAusfuehren(name);
    }
};

// Carries out the steps through the Dateisystem; documents and programs are started with
// ProgrammStarten. Paths in the lines may use "\" as separator and may be quoted ("...");
// trailing points of path parts are dropped as Windows drops them ("md D:\sim\lauf1."
// makes "lauf1"). "copy"/"move" need an existing target folder and skip missing sources.
// "start X" with an "X.exe" that is not there opens the address that follows it, so the
// fixed browser path of the help command falls back to the desktop's browser.
class NativerStarter : public Starter {
  public:
    explicit NativerStarter(Dateisystem& fs) : FFs(fs) {}
    void BatchAusfuehren(const std::string& name) override;
    void BatchAusfuehren(Dateisystem& fs, const std::string& name) override;

    // Starts `programm` with `argumente` in folder `verzeichnis`, detached, without a shell
    // (fork and exec). Returns false when it could not be started.
    virtual bool ProgrammStarten(const std::string& programm,
                                 const std::vector<std::string>& argumente,
                                 const std::string& verzeichnis);
    // Opens a document or address with the desktop's opener.
    virtual bool DokumentOeffnen(const std::string& ziel, const std::string& verzeichnis);

  protected:
    // Folder of the running program, where its companion programs (the chart program) lie;
    // a batch line naming "Name.exe" that is not in the batch's folder starts "Name" from here.
    virtual std::string ProgrammOrdner() const;

    Dateisystem& FFs;

  private:
    void Schritt(Dateisystem& fs, const std::string& zeile, std::string& ordner);
    void KopierenOderVerschieben(Dateisystem& fs, const std::vector<std::string>& teile,
                                 bool verschieben, const std::string& ordner);
};

}  // namespace gem
