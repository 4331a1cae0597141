// An INI document held whole in memory, with a snapshot that a later Rollback restores
// and a write-back to its file on release. It is the base of every data file of the pact.
//
// Invariants: sections and entries keep the order in which they were first created or
// read; names compare without regard to letter case (Windows-1252 upper-casing); of
// duplicate names (hand-edited files) every lookup finds the last. Text inside is UTF-8;
// on disk the document is Windows-1252 with CR LF, and text that Windows-1252 cannot hold
// is refused (KodierungsFehler) before the document changes.
//
// Release: call Freigeben() to write back and report a failed write to the caller; after
// it the object must not be used. A destructor cannot report errors, so it only writes
// back as a safety net when Freigeben() was never called, and swallows any failure.
// Verwerfen() drops the object's claim to write back (used where a document must not be
// written again).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dateisystem.h"
#include "platform/DatumZeit.h"

namespace gem {

class TRollMemIniFile {
  public:
    // Reads the file when it exists (throws DateiFehler when it cannot be read); otherwise
    // starts empty without creating the file.
    TRollMemIniFile(Dateisystem& fs, std::string dateiname);
    virtual ~TRollMemIniFile();

    TRollMemIniFile(const TRollMemIniFile&) = delete;
    TRollMemIniFile& operator=(const TRollMemIniFile&) = delete;

    const std::string& FileName() const;

    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& standard) const;
    void WriteString(const std::string& section, const std::string& name, const std::string& wert);
    std::int32_t ReadInteger(const std::string& section, const std::string& name,
                             std::int32_t standard) const;
    void WriteInteger(const std::string& section, const std::string& name, std::int32_t wert);
    double ReadFloat(const std::string& section, const std::string& name, double standard) const;
    void WriteFloat(const std::string& section, const std::string& name, double wert);
    void WriteDateTime(const std::string& section, const std::string& name, const DatumZeit& wert);

    // Clears `liste`, then adds every entry name of the section in order.
    void ReadSection(const std::string& section, std::vector<std::string>& liste) const;
    // Calls `besuch` with every entry name of the section in order, without copying them:
    // for the scans a booking makes over a partner's growing sections. The names are valid
    // only during the call.
    void SchluesselDurchlaufen(const std::string& section,
                               const std::function<void(std::string_view)>& besuch) const;
    // Names of all sections in order.
    std::vector<std::string> Sections() const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& name) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& name);

    // Writes the whole document to its file (atomically); throws DateiFehler.
    void UpdateFile();
    // True when the document is known to hold exactly what its file holds now: unchanged
    // since it read or wrote the file, whose fingerprint is still the one it saw then.
    bool HaeltDatei() const;
    // For a document that held its file when the file system below took the file over
    // unchanged (a commit): the file's new fingerprint becomes the one the document knows.
    void StandUebernehmen();
    // Appends the written form, one line per list entry.
    void GetStrings(std::vector<std::string>& liste) const;
    // Empties the document and rebuilds it from the lines as reading a file does.
    void SetStrings(const std::vector<std::string>& liste);

    void Snapshot();
    void Rollback();

    // Release with write-back; throws DateiFehler when the write fails.
    void Freigeben();
    // Release without write-back.
    void Verwerfen();

  protected:
    Dateisystem& Fs() const;

  private:
    struct Dokument;
    std::unique_ptr<Dokument> FDok;
    Dateisystem& FFs;
    std::string FDateiname;
    bool FFreigegeben = false;
};

}  // namespace gem
