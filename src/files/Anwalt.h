// The fee ledger "A_Anwaltshonorare.gem": one section "Honorare" + month key per closed
// month with the trustee's fees computed at the close.
#pragma once

#include <string>

#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/DatumZeit.h"

namespace gem {

class TAnwalt : public TRollMemIniFile {
  public:
    TAnwalt(Dateisystem& fs, const std::string& dateiname);

    // Records (or overwrites) the month's fees and writes the file. False on failure.
    [[nodiscard]] bool HonorarBuchen(const std::string& monat, const DatumZeit& datum,
                                     Geld ausEingangsbuchungen, Geld ausRechnungsbuchungen);
    // Total fees of the month; FehltGeld for a month never booked.
    Geld GetHonorare(const std::string& monat) const;
};

}  // namespace gem
