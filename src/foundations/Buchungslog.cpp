#include "foundations/Buchungslog.h"

#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

TBuchungslog::TBuchungslog(Dateisystem& fs, const Uhr& uhr, const std::string& dateiname,
                           const DatumZeit& buchungsdatum) {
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

// Closing errors are the AnhangDatei's to swallow: every line is already on disk.
TBuchungslog::~TBuchungslog() = default;

void TBuchungslog::Schreiben(const std::string& text) {
    // Encoded first, so a line the code page cannot hold leaves the journal untouched.
    FDatei->Schreiben(Utf8ZuAnsi(text) + "\r\n");
}

}  // namespace gem
