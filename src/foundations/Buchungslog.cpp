#include "foundations/Buchungslog.h"

#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

TBuchungslog::TBuchungslog(Dateisystem& fs, const Uhr& uhr, const std::string& dateiname,
                           const DatumZeit& buchungsdatum)
    : FDateiname(dateiname) {
    // Asked before opening, because opening for appending creates the file.
    const bool neu = !fs.Existiert(dateiname);
    FDatei = fs.Anhaengen(dateiname);
    const DatumZeit jetzt = uhr.Jetzt();
    const std::string zeitpunkt = DatumText(jetzt) + "," + ZeitText(jetzt);
    if (neu) {
        Schreiben("");
        Schreiben("BuchungsLog vom " + zeitpunkt);
    }
    Schreiben("");
    Schreiben("KasseAuf," + zeitpunkt);
    Schreiben("Datum," + DatumText(buchungsdatum));
}

TBuchungslog::TBuchungslog(Dateisystem& fs, const std::string& dateiname)
    : FDatei(fs.Anhaengen(dateiname)), FDateiname(dateiname) {}

// Closing errors are the AnhangDatei's to swallow: every line is already on disk.
TBuchungslog::~TBuchungslog() = default;

void TBuchungslog::Schreiben(const std::string& text) {
    // Encoded first, so a line the code page cannot hold leaves the journal untouched.
    std::string bytes;
    try {
        bytes = Utf8ZuAnsi(text);
    } catch (const KodierungsFehler& f) {
        throw KodierungsFehler("Die Zeile kann nicht in das Journal \"" + FDateiname +
                               "\" geschrieben werden: " + f.what());
    }
    FDatei->Schreiben(bytes + "\r\n");
}

}  // namespace gem
