// One partner's file "T_" + name + ".gem": header totals and counters, the open
// contribution sum, the exit data, the deposits, invoices, own shares and payouts entered
// under "<month>_<n>", the capital share of each closed month, and the address with the
// values it replaced.
//
// Month sums and discards cover every running number of a month, however many entries it
// has. The bookings take no snapshot of their own: the engine holds one around the deposit
// and invoice bookings. Operations that write the file catch every failure and answer
// false; what they changed in memory before the failure stays there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/Geldeintrag.h"
#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"

namespace gem {

class TTeilhaber : public TRollMemIniFile {
  public:
    TTeilhaber(Dateisystem& fs, const std::string& dateiname);

    // --- file and header -----------------------------------------------------------------

    // Writes the six header keys of a new partner and the file. False on failure.
    [[nodiscard]] bool Anlegen(const std::string& name);

    // Month sums of the four entry sections (0 for a month without entries).
    Geld GetEinzahlungMonat(const std::string& monat) const;
    Geld GetRechnungMonat(const std::string& monat) const;
    Geld GetEigenanteilMonat(const std::string& monat) const;
    Geld GetAuszahlungMonat(const std::string& monat) const;

    // Number of the month's payout entries, as AuszahlungenVerwerfen would remove them.
    std::int32_t GetAuszahlungsbuchungenMonat(const std::string& monat) const;

    // The header totals and counters that bookings continue ("SummeEinz", "SummeEigen",
    // "SummeAusz", "AnzahlEinz", "AnzahlAusz") and the open sum when present. One German
    // sentence naming file, section and key per damaged value; empty when all are sound.
    std::vector<std::string> KopfwertePruefen() const;
    // What a close computes the capital share of `monat` from, where present: the share of
    // the month before and the month's entries. As KopfwertePruefen.
    std::vector<std::string> MonatswertePruefen(const std::string& monat) const;

    // The header totals and the deposit counter; 0 when absent or unreadable.
    Geld GetSummeEinzahlungen() const;
    Geld GetSummeEigenanteile() const;
    Geld GetSummeAuszahlungen() const;
    std::int32_t GetAnzahlEinzahlungen() const;
    // Every entry of the section, of all months, in file order (a name without a value
    // too), for checks that compare them with the totals.
    std::vector<Geldeintrag> Einzahlungseintraege() const;
    std::vector<Geldeintrag> Eigenanteilseintraege() const;
    std::vector<Geldeintrag> Auszahlungseintraege() const;
    std::vector<Geldeintrag> Kapitalanteilseintraege() const;

    // Amount due on exit; 0 when absent.
    Geld GetAuszahlung() const;
    // Month key of the exit; empty while the partner has not left.
    std::string GetAusgetretenImMonat() const;

    // --- address -------------------------------------------------------------------------

    // Field names of "Adresse" in file order.
    std::vector<std::string> GetAdresse() const;
    // The field's text; empty when absent.
    std::string GetAdressfeld(const std::string& feld) const;
    // Stores the field; a differing non-empty old value is kept under "Adresse_alt" +
    // `suffix`. Memory only (the engine writes the file when it closes it). False on
    // failure, e.g. text that the file cannot hold.
    [[nodiscard]] bool SetAdressfeld(const std::string& feld, const std::string& wert,
                                     const std::string& suffix);

    // --- open contributions --------------------------------------------------------------

    // Contributions owed from past months; 0 when absent or unreadable.
    Geld GetSummeOffen() const;
    void SetSummeOffen(Geld summe);
    // Adds the month's shortfall against `beitrag` to the open sum. Memory only.
    void SummeOffenFortschreiben(const std::string& monat, Geld beitrag);

    // --- bookings (each writes the file; false on failure, no rollback) ------------------

    // The booking date, share and limit that the engine holds do not affect the partner
    // file and are therefore not taken.
    [[nodiscard]] bool BucheEinzahlung(const std::string& monat, Geld betrag);
    [[nodiscard]] bool BucheRechnung(const std::string& monat, Geld betrag);
    // Pays out `betrag`; the own share follows from `sozialanteil` (money-typed share),
    // reduced in the ratio paid-in / (paid-in + open) while contributions are owed.
    [[nodiscard]] bool BucheAuszahlung(const std::string& monat, Geld betrag, Geld sozialanteil);

    // --- discards (each writes the file; false on failure) -------------------------------

    // Removes the month's payouts and own shares and takes them out of the totals;
    // "AnzahlAusz" stays.
    [[nodiscard]] bool AuszahlungenVerwerfen(const std::string& monat);
    [[nodiscard]] bool RechnungenVerwerfen(const std::string& monat);
    // Removes the month's deposits, taking each out of "SummeEinz" and "AnzahlEinz", and
    // the month's back payments and credit movements, giving the open sum and the credit
    // back what they were before the month.
    [[nodiscard]] bool EinzahlungenVerwerfen(const std::string& monat);

    // --- payments: back payments and credit ----------------------------------------------
    // A payment of a month is one running number shared by its parts: what went into the
    // cash box ("Einzahlungen", the contribution and any back payment), the part of that
    // which lowered the open sum ("Nachzahlungen") and the credit movement ("Guthaben":
    // taken in positive; booked as a deposit or paid back negative). A pact that never pays
    // beyond the contribution has only the first part, so its file keeps its old form. The
    // header "Guthaben" holds the credit and exists exactly while its section has entries.
    struct Zahlung {
        std::uint64_t Nr = 0;
        Geld Einzahlung = 0;
        Geld Nachzahlung = 0;
        Geld Guthaben = 0;
        // Real money received: the credit part of a draw or a refund is no money received.
        Geld Betrag() const { return Einzahlung + (Guthaben > 0 ? Guthaben : 0); }
        bool AusGuthaben() const { return Guthaben < 0; }
    };
    // The month's payments in the order of their numbers.
    std::vector<Zahlung> Zahlungen(const std::string& monat) const;
    // The number of the month's next payment: the first one free in all three sections.
    std::uint64_t NaechsteZahlung(const std::string& monat) const;
    // Sets payment `alt.Nr` from the parts `alt` to those of `neu` and carries the
    // differences into "SummeEinz", "AnzahlEinz", "SummeOffen" and "Guthaben"; a part of 0
    // has no entry. A new payment passes an `alt` of zero parts. Memory only.
    void ZahlungSetzen(const std::string& monat, const Zahlung& alt, const Zahlung& neu);
    // Moves the payments numbered above `nr`, whose parts are all gone, one number down, so
    // that the month reads as if payment `nr` had never been made. Memory only.
    void ZahlungenNachruecken(const std::string& monat, std::uint64_t nr);
    // The credit; 0 when there is none.
    Geld GetGuthaben() const;
    // The month's back payments (part of GetEinzahlungMonat).
    Geld GetNachzahlungMonat(const std::string& monat) const;
    std::vector<Geldeintrag> Guthabeneintraege() const;
    std::vector<Geldeintrag> Nachzahlungseintraege() const;
    // The month's invoices, number and amount, in the order of their numbers.
    std::vector<std::pair<std::uint64_t, Geld>> Rechnungen(const std::string& monat) const;
    // Changes invoice `nr` of the month (0: removes it and moves the later ones down).
    // Memory only.
    void RechnungSetzen(const std::string& monat, std::uint64_t nr, Geld betrag);

    // --- capital share and exit ----------------------------------------------------------

    // Previous month's capital share plus the month's deposits and own shares minus its
    // payouts, not below `untergrenze`. Reads only.
    Geld BerechneKapitalanteil(const std::string& monat, Geld untergrenze) const;
    // Memory only.
    void SetKapitalanteil(const std::string& monat, Geld kapitalanteil);
    // True when a close of `monat` stored the partner's capital share.
    bool HatKapitalanteil(const std::string& monat) const;

    // A capital share as the file holds it: the number is passed on without a round trip
    // through money, since the exit copies it as it stands.
    struct Kapitalanteilseintrag {
        std::string Monat;
        double Wert = 0;  // Euros; 0 when the text is no number
    };
    // The latest capital share of `monat` or a month before it; nothing when there is none.
    // Shares of later months can be left over from months that were closed and then
    // discarded; they do not count.
    std::optional<Kapitalanteilseintrag> LetzterKapitalanteil(const std::string& monat) const;

    // Pays the credit back on exit: a payment of the month that takes it to 0, its amount
    // added to "Auszahlung". Returns the credit. Memory only.
    Geld GuthabenAuszahlen(const std::string& monat);

    // Records the exit month and the amount due, the latest capital share up to `monat` (0
    // when there is none): capital shares are stored only at a close, so the open month
    // normally has none of its own. Writes the file. False on failure.
    [[nodiscard]] bool Austreten(const std::string& monat);
};

}  // namespace gem
