// What the bank statements imported so far have left behind, in a file of its own
// ("A_Bankimport.gem") so that no other file changes its layout: the key of every payment
// booked from a statement (section "Eingelesen"), so that no payment is booked twice, and
// the program's own transfers the bank has executed (section "Ausgefuehrt", by their
// end-to-end id). The file exists once the first statement was booked; it is written in the
// commit of the bookings it records.
#pragma once

#include <string>
#include <unordered_map>

#include "foundations/RollMemIniFile.h"

namespace gem {

class TBankimport : public TRollMemIniFile {
  public:
    static const std::string Dateiname;

    explicit TBankimport(Dateisystem& fs);

    bool IstBekannt(const std::string& schluessel) const;
    // Every key with its record.
    std::unordered_map<std::string, std::string> Bekannte() const;
    // `wert` says what became of the payment: its day, amount, kind and partner
    // ("2006-08-05,190,Beitrag,Mueller_Hans"; the yearly report reads it so); it must be text
    // the file can hold. A payment booked into the books names the booking month `monat`
    // (section "Buchungsmonat"), which can differ from the bank's day. Memory only.
    void Merken(const std::string& schluessel, const std::string& wert,
                const std::string& monat = {});
    // Forgets the payments booked into `monat` (not the executed transfers), whose bookings a
    // discard has taken out, so that the statement can book them again. Memory only; the
    // number forgotten.
    int MonatVergessen(const std::string& monat);

    // The day the bank executed a transfer of the program, empty while not known.
    std::string Ausgefuehrt(const std::string& endToEndId) const;
    void AusfuehrungMerken(const std::string& endToEndId, const std::string& wert);
};

}  // namespace gem
