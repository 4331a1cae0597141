// The pact master file "A_Gemeinhort.gem": the contract as it was started ("Startdaten"),
// the contract in force ("aktuelle Daten"), the trustee's address fields, one section per
// contract amendment and one history section per closed month ("Monat" + month key).
//
// Reads never fail: a key that is absent, empty or not a number counts as missing, and the
// contract getters fall back from the current data to the start data to a built-in
// default. Money is written as Euros in the number form; shares as fractions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/Geldeintrag.h"
#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/DatumZeit.h"

namespace gem {

class TGemeinhortDaten : public TRollMemIniFile {
  public:
    TGemeinhortDaten(Dateisystem& fs, const std::string& dateiname);

    // --- pact and contract -------------------------------------------------------------

    // A pact exists when "Startdaten" holds at least one key.
    bool IstAngelegt() const;
    // IstAngelegt and "aktuelle Daten" names a latest amendment.
    bool HatErgaenzungsvertrag() const;

    // Writes start data and current data (shares arrive money-typed: fraction × 10000) and
    // then the file. A failed write throws DateiFehler.
    void NeuAnlegen(const std::string& programm, const std::string& monat, const DatumZeit& datum,
                    Geld beitrag, Geld honorarEingang, Geld honorarRechnung, Geld intSozialanteil,
                    Geld daempfung, Geld grundsicherung, Geld limitVirtSumme);

    // Records an amendment dated `datum` (its own section, the current data, the index key
    // in "Startdaten") and writes the file. False on any failure; what was written before
    // it stays in memory. The damping factor arrives money-typed.
    [[nodiscard]] bool VertragErgaenzen(const DatumZeit& datum, Geld beitrag, Geld honorarEingang,
                                        Geld honorarRechnung, Geld daempfung, Geld grundsicherung,
                                        Geld limitVirtSumme);

    // Names of the trustee fields stored in "Startdaten", in file order.
    std::vector<std::string> AnwaltFelder() const;
    // Current value of a trustee field; empty when absent.
    std::string GetAnwalt(const std::string& feld) const;
    // Stores the field in the latest amendment section (or "Startdaten" while there is
    // none) and in the current data, then writes the file. A failed write throws.
    void SetAnwalt(const std::string& feld, const std::string& wert);

    // Current booking month of "aktuelle Daten"; empty when absent. The setter does not
    // write the file.
    std::string GetBuchungsmonat() const;
    void SetBuchungsmonat(const std::string& monat);
    // First booking month ("Startdaten"); empty when absent.
    std::string GetStartmonat() const;

    // Stores the internal share and its external share (unrounded); does not write the file.
    void SetIntSozialanteil(double anteil);

    // Contract values in force: current data, else start data, else built-in default.
    Geld GetBeitrag() const;                  // default 180,00
    Geld GetHonorarEingangsbuchung() const;   // default 0,50
    Geld GetHonorarRechnungsbuchung() const;  // default 2,00
    double GetIntSozialanteil() const;        // default 0,5
    double GetExtSozialanteil() const;        // default 0,5
    double GetDaempfung() const;              // default 0,65
    Geld GetGrundsicherung() const;           // default 3000,00
    Geld GetLimitVirtSumme() const;           // default -300,00

    // The current data that bookings and the close compute with: the booking month must be
    // a month key; the contract amounts and shares, where present, must be sane numbers (an
    // absent value falls back as the getters say). One German sentence naming file, section
    // and key per damaged value; empty when all are sound.
    std::vector<std::string> BuchungswertePruefen() const;

    // --- monthly history ---------------------------------------------------------------

    // Copies the eight current contract values into "Monat" + monat and writes the file.
    // False on any failure (no rollback).
    [[nodiscard]] bool MonatSichern(const std::string& monat);

    // The month's figures; they change memory only, the caller writes the file.
    void SetMonatEingangsbuchungen(const std::string& monat, std::int32_t anzahl);
    void SetMonatSumme(const std::string& monat, Geld summe);
    void SetMonatEinzahlungen(const std::string& monat, Geld summe);
    void SetMonatAuszahlungen(const std::string& monat, Geld summe);
    void SetMonatEigenanteile(const std::string& monat, Geld summe);

    // FehltInt when absent.
    std::int32_t GetMonatEingangsbuchungen(const std::string& monat) const;
    // FehltGeld when absent.
    Geld GetMonatSumme(const std::string& monat) const;
    // True when a close of `monat` left its history section.
    bool HatMonat(const std::string& monat) const;
    // The closing balance of the history of `monat` as it stands.
    Geldeintrag MonatSummeEintrag(const std::string& monat) const;
    // The keys of all history sections ("Monat" and six characters), in file order.
    std::vector<std::string> GesicherteMonate() const;
    // The contribution the close of `monat` computed with; FehltGeld when absent.
    Geld GetMonatBeitrag(const std::string& monat) const;

    // Restores seven contract values (not "ExtSozialanteil") of "aktuelle Daten" from the
    // history of `monat` (from "Startdaten" when it is the start month), erases that
    // history section and writes the file. False on any failure (no rollback).
    [[nodiscard]] bool MonatZuruecksetzen(const std::string& monat);
};

}  // namespace gem
