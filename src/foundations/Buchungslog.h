// The journal of one booking month ("A_Kassendaten" + month key + ".buc"): written only,
// one line per booking, failed booking, contract change, address change and close. Each
// line reaches the file through the file system it was opened on: inside an operation's
// transaction with that operation's commit.
#pragma once

#include <memory>
#include <string>

#include "platform/Dateisystem.h"
#include "platform/DatumZeit.h"
#include "platform/Uhr.h"

namespace gem {

class TBuchungslog {
  public:
    // Opens the journal for appending; a new file first gets the header
    // ("" / "BuchungsLog vom " + date + "," + time). Then the opening record
    // ("" / "KasseAuf," + date + "," + time / "Datum," + booking date). Throws DateiFehler.
    TBuchungslog(Dateisystem& fs, const Uhr& uhr, const std::string& dateiname,
                 const DatumZeit& buchungsdatum);
    // Opens the journal for appending as it is, writing nothing: the journal of the open
    // month again after an operation was taken back.
    TBuchungslog(Dateisystem& fs, const std::string& dateiname);
    ~TBuchungslog();

    const std::string& FileName() const { return FDateiname; }

    // Appends one line (empty text: an empty line). Throws DateiFehler / KodierungsFehler.
    void Schreiben(const std::string& text);

  private:
    std::unique_ptr<AnhangDatei> FDatei;
    std::string FDateiname;
};

}  // namespace gem
