// The pact's own bank account and the trustee's account for the fees, in a small file of
// their own ("A_Bankverbindung.gem", section "Bankverbindung") so that the master file keeps
// its layout. The file exists only once a value has been entered.
//
// Also the one rule for bank values wherever they are entered, here or as a partner's
// address field: an IBAN, BIC, creditor identifier, mandate reference or mandate date is
// checked and stored in its normal form; a wrong one is refused with a German message
// before anything changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/SepaNachricht.h"
#include "foundations/RollMemIniFile.h"

namespace gem {

// The stored form of `wert` for the address or bank field `feld` (names compare without
// letter case; fields ending in "IBAN" or "BIC", "Gläubiger-ID", "Mandatsreferenz",
// "Mandatsdatum" are checked, others pass unchanged). Given `heute`, a mandate date after
// it is refused. Throws BankdatenFehler.
std::string BankfeldPruefen(const std::string& feld, const std::string& wert,
                            const std::optional<DatumZeit>& heute = std::nullopt);

class TBankverbindung : public TRollMemIniFile {
  public:
    static const std::string Dateiname;
    // "Kontoinhaber", "IBAN", "BIC", "Gläubiger-ID", "Anwalt-Kontoinhaber", "Anwalt-IBAN",
    // "Anwalt-BIC".
    static const std::vector<std::string>& Felder();

    explicit TBankverbindung(Dateisystem& fs);

    std::string GetFeld(const std::string& feld) const;
    // Checks and stores in memory; an empty value removes the field. Throws
    // BankdatenFehler for an unknown field or a wrong value.
    void SetFeld(const std::string& feld, const std::string& wert);

    SepaKonto GetPaktKonto() const;
    SepaKonto GetAnwaltKonto() const;
    std::string GetGlaeubigerId() const;
};

}  // namespace gem
