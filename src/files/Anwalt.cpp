/*
 * Keeps the trustee's fees in one section per month, named by joining "Honorare" and the month
 * key. Booking stores the date, both parts and their sum, and reading returns only that stored
 * sum.
 */
#include "files/Anwalt.h"

#include "files/Dateiwerte_internal.h"

namespace gem {

TAnwalt::TAnwalt(Dateisystem& fs, const std::string& dateiname) : TRollMemIniFile(fs, dateiname) {}

bool TAnwalt::HonorarBuchen(const std::string& monat, const DatumZeit& datum,
                            Geld ausEingangsbuchungen, Geld ausRechnungsbuchungen) {
    const std::string s = "Honorare" + monat;
    WriteDateTime(s, "berechnet am", datum);
    dateiwerte::SchreibeGeld(*this, s, "aus Eingangsbuchungen", ausEingangsbuchungen);
    dateiwerte::SchreibeGeld(*this, s, "aus Rechnungsbuchungen", ausRechnungsbuchungen);
    // The sum is stored as a value of its own because GetHonorare doesn't add up the parts, so a
    // change to either part must rewrite it too.
    dateiwerte::SchreibeGeld(*this, s, "Honorare gesamt",
                             ausEingangsbuchungen + ausRechnungsbuchungen);
    UpdateFile();
    return true;
}

Geld TAnwalt::GetHonorare(const std::string& monat) const {
    return dateiwerte::LiesGeld(*this, "Honorare" + monat, "Honorare gesamt");
}

}  // namespace gem
