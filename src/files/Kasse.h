// The cash file of one booking month, "A_Kassendaten" + month key + ".gem": the balance of
// the cash box, the month's totals and counters, the trustee fee booking, the closing mark
// and a per-day record of every partner booking.
//
// A partner booking that fails, its final write included, reports false and leaves the file
// on disk untouched; the document may then hold part of the booking, so the caller takes
// the operation back (its transaction) and reads the file again. Money getters pass the
// missing marker (FehltGeld) on unchanged; counters read 0 when absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/Geldeintrag.h"
#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/DatumZeit.h"

namespace gem {

class TKasse : public TRollMemIniFile {
  public:
    TKasse(Dateisystem& fs, const std::string& dateiname);

    // Header, balance and previous balance (both `eroeffnungsbetrag`), zero totals and
    // month counters; writes the file. Keeps whatever else the document holds, a closing
    // mark included. False on any failure (no rollback).
    [[nodiscard]] bool Eroeffnen(const std::string& monat, const DatumZeit& datum, Geld beitrag,
                                 Geld honorarEingang, Geld honorarRechnung, Geld eroeffnungsbetrag);

    // Cash gain and its average per deposit, closing mark dated `heute` (date only);
    // writes the file. False on any failure.
    [[nodiscard]] bool Abschliessen(const std::string& monat, const DatumZeit& heute);
    bool IstAbgeschlossen() const;
    // Memory only.
    void SetAbgeschlossen(const DatumZeit& datum);
    // Removes the closing mark, memory only: a reopened month must load unchanged later.
    void AbschlussAufheben();

    // Balance and previous month's balance; setters change memory only.
    Geld GetSumme() const;
    void SetSumme(Geld summe);
    Geld GetSummeVormonat() const;
    void SetSummeVormonat(Geld summe);

    // Month totals.
    Geld GetEinzahlungen() const;
    Geld GetRechnungen() const;
    Geld GetEigenanteile() const;
    Geld GetAuszahlungen() const;

    // Month counters; 0 when the file holds no counter for `monat`.
    std::int32_t GetEingangsbuchungen(const std::string& monat) const;
    std::int32_t GetRechnungsbuchungen(const std::string& monat) const;
    std::int32_t GetAusgangsbuchungen(const std::string& monat) const;

    // The per-day entries of the partner bookings, over all days, in file order.
    std::vector<Geldeintrag> Einzahlungseintraege() const;
    std::vector<Geldeintrag> Rechnungseintraege() const;
    std::vector<Geldeintrag> Eigenanteilseintraege() const;
    std::vector<Geldeintrag> Auszahlungseintraege() const;
    // The total of the month's fee booking; nothing while the fees are not booked.
    std::optional<Geldeintrag> Honorareintrag() const;

    // The values a booking of `monat` reads and continues: balance, previous balance, the
    // four month totals and the month's three counters. One German sentence naming file,
    // section and key per value that is missing, no number or beyond any possible amount;
    // empty when all are sound. A booking on such a file would spread the missing marker.
    std::vector<std::string> BuchungswertePruefen(const std::string& monat) const;

    // Books the month's trustee fees out of the balance into the payouts; writes the file.
    // False on any failure (no rollback). Booking twice deducts the fees twice.
    [[nodiscard]] bool BucheHonorar(const DatumZeit& datum, Geld ausEingangsbuchungen,
                                    Geld ausRechnungsbuchungen);

    // Partner bookings; false on any failure (see above). `datum` is the booking date that
    // names the per-day counter and section.
    [[nodiscard]] bool BucheEinzahlung(const std::string& monat, const std::string& name,
                                       Geld betrag, const DatumZeit& datum);
    // Raises the invoice total; the balance stays (the payout run pays it).
    [[nodiscard]] bool BucheRechnung(const std::string& monat, const std::string& name, Geld betrag,
                                     const DatumZeit& datum);
    // The balance loses the payout and regains the own share.
    [[nodiscard]] bool BucheAuszahlung(const std::string& monat, const std::string& name,
                                       Geld auszahlung, Geld eigenanteil, const DatumZeit& datum);
    // The kinds of per-day partner entries. Credit movements (section "TeilhaberGuthaben "
    // + day: taken in positive, booked as a deposit or paid back negative) stand outside the
    // cash box's figures: they change no total and no counter.
    enum class Postenart { Einzahlung, Rechnung, Guthaben };
    struct Tagesposten {
        std::string Tag;  // the day in the date form, as the section is named
        std::uint64_t Nr = 0;
        Geld Betrag = 0;
    };
    // The entries of `name` of one kind over all days, in file order.
    std::vector<Tagesposten> Teilhaberposten(Postenart art, const std::string& name) const;
    // Books an entry on day `tag` as the booking of its kind does (totals, counters, first
    // free number). Writes the file; false on failure.
    [[nodiscard]] bool PostenBuchen(const std::string& monat, Postenart art,
                                    const std::string& name, const std::string& tag, Geld betrag);
    // The same in memory only, for an operation that books many entries and writes the file
    // once; throws on failure (the operation's transaction takes the document back).
    void PostenEintragen(const std::string& monat, Postenart art, const std::string& name,
                         const std::string& tag, Geld betrag);
    // Sets the entry to `neu` and carries the difference into the totals; 0 removes it with
    // its counts and moves the name's later numbers of that day down, so the file reads as
    // if it had never been booked. Writes the file; false on failure.
    [[nodiscard]] bool PostenSetzen(const std::string& monat, Postenart art,
                                    const std::string& name, const Tagesposten& posten, Geld neu);
    std::vector<Geldeintrag> Guthabeneintraege() const;

    // Takes payouts back out of the file (it holds one month): for each (name, n) the latest
    // n payout entries of that name with their own-share entries, and with them the
    // balance, "Auszahlungen", "Eigenanteile" (each written as its exact money value) and
    // the month and day payout counters (not below 0). Older entries of the name, such as
    // the exit payment to a partner of the same name who left, stay. False on any failure,
    // as the bookings; true when there was nothing to take back.
    [[nodiscard]] bool AuszahlungenZuruecknehmen(
        const std::string& monat,
        const std::vector<std::pair<std::string, std::int32_t>>& anzahlen);
};

}  // namespace gem
