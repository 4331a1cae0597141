// The treasurer's overview of the pact: who has paid this month and what each partner owes,
// the open month's bookings, one partner's history month by month, and what closing the
// open month now would do.
//
// Every query only reads: the file classes work behind a transaction that is never
// committed, over a view of the working directory that refuses every write, so no file is
// written and no journal line is appended, whatever a query calls. The close preview runs
// the engine's own month-end close as a trial run (TGemeinhort::Probelauf) on that view,
// with a launcher that starts nothing, and reads the outcome from the uncommitted
// transaction: it is what the close writes because it is the close.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundations/Geld.h"
#include "platform/Dateisystem.h"
#include "platform/DatumZeit.h"
#include "platform/Uhr.h"

namespace gem {

// One active partner in the open booking month.
struct TeilhaberStand {
    std::string Name;
    std::string Anzeige;    // as written (address field "Name"), else Name
    Geld Eingezahlt = 0;    // deposits of the month
    Geld Beitrag = 0;       // contribution in force
    Geld Fehlt = 0;         // contribution minus deposits, not below 0
    Geld Offen = 0;         // contributions owed from earlier months ("SummeOffen")
    Geld Guthaben = 0;      // paid ahead, booked as the contribution of months to come
    Geld Rechnungen = 0;    // invoices handed in this month
    Geld Auszahlungen = 0;  // paid out this month
    Geld Eigenanteile = 0;  // own shares of this month's payouts
    // Latest stored capital share and the month it belongs to; empty month when none.
    Geld Kapitalanteil = 0;
    std::string KapitalanteilMonat;
    // The close's rule for "not paid in full": deposits of the month below the contribution.
    bool NichtEingezahlt() const { return Eingezahlt < Beitrag; }
};

enum class Buchungsart { Einzahlung, Rechnung, Auszahlung };
const char* BuchungsartText(Buchungsart art);

// One partner booking of the open month as the cash file records it.
struct MonatsBuchung {
    DatumZeit Tag;
    Buchungsart Art = Buchungsart::Einzahlung;
    std::string Teilhaber;
    Geld Betrag = 0;
    Geld Eigenanteil = 0;  // payouts only
    std::string Anzeige;   // the partner as written (address field "Name"), else Teilhaber
};

struct MonatsStand {
    std::string Monat;  // empty when no pact exists
    bool KasseVorhanden = false;
    Geld Vormonat = 0;  // balance carried over
    Geld Bestand = 0;
    Geld Einzahlungen = 0, Rechnungen = 0, Auszahlungen = 0, Eigenanteile = 0;
    std::vector<MonatsBuchung> Buchungen;  // by day, then deposits, invoices, payouts
    // The partners' credits: held for them beside the balance, not part of it.
    Geld Guthaben = 0;
};

// One month of a partner's history. Months appear when the partner has any entry, a
// capital share or an address change in them.
struct KontoMonat {
    std::string Monat;
    Geld Einzahlungen = 0, Rechnungen = 0, Eigenanteile = 0, Auszahlungen = 0;
    // Credit movements of the month: taken in positive, booked or paid back negative.
    Geld Guthaben = 0;
    std::optional<Geld> Kapitalanteil;
    // "Feld (vorher: alter Wert, geändert am TT.MM.JJJJ)" for each address change.
    std::vector<std::string> Adressaenderungen;
};

struct Kontoauszug {
    std::string Name;
    std::string Anzeige;  // as written (address field "Name"), else Name
    std::string Datei;
    std::string AusgetretenImMonat;  // empty while the partner is active
    Geld AustrittsAuszahlung = 0;
    Geld SummeEinzahlungen = 0, SummeEigenanteile = 0, SummeAuszahlungen = 0, Offen = 0;
    Geld Guthaben = 0;
    std::vector<std::pair<std::string, std::string>> Adresse;
    std::vector<KontoMonat> Monate;
};

struct VorschauOffen {
    std::string Name;
    Geld Eingezahlt = 0;
    Geld Fehlt = 0;         // carried into the open sum
    Geld OffenNachher = 0;  // open sum after the close
    std::string Anzeige;    // as written (address field "Name"), else Name
};

struct VorschauAuszahlung {
    std::string Name;
    Geld Betrag = 0;
    Geld Sozialanteil = 0;  // carried by the cash box
    Geld Eigenanteil = 0;   // carried by the partner
    std::string Anzeige;    // as written (address field "Name"), else Name
};

struct VorschauKapital {
    std::string Name;
    Geld Kapitalanteil = 0;
    std::string Anzeige;  // as written (address field "Name"), else Name
};

struct AbschlussVorschau {
    std::string Monat;
    std::string Folgemonat;
    std::int32_t Eingangsbuchungen = 0, Rechnungsbuchungen = 0;
    Geld HonorareEingang = 0, HonorareRechnung = 0;
    Geld BestandVorher = 0, BestandNachher = 0;
    std::vector<VorschauOffen> Offene;
    std::vector<VorschauAuszahlung> Auszahlungen;
    std::vector<VorschauKapital> Kapitalanteile;
    double IntSozialanteilVorher = 0, ExtSozialanteilVorher = 0;
    double IntSozialanteilNachher = 0, ExtSozialanteilNachher = 0;
    Geld Honorare() const { return HonorareEingang + HonorareRechnung; }
};

// One transfer of a closed month as the treasurer makes it: whom to pay, to which account,
// how much and with which purpose (the purpose the SEPA file gives the same transfer).
struct Zahlung {
    std::string Empfaenger;  // the partner's name as written, or the trustee's name
    std::string Teilhaber;   // the partner's file name; empty for the trustee's fees
    std::string Art;         // "Honorare", "Auszahlung", "Austritt"
    std::string Inhaber;     // account holder; empty when none is stored
    std::string Iban;        // empty when none is stored
    Geld Betrag = 0;         // in whole cents, as "Transfers.tra" lists it
    std::string Zweck;
    // The day ("TT.MM.JJJJ") an imported bank statement shows the transfer executed; empty
    // while no statement has shown it.
    std::string Ausgefuehrt;
};

// The payments of one closed month, in the order of "Transfers.tra".
struct Zahlungsliste {
    std::string Pakt;  // the pact's account holder, else the working directory's name
    std::string Monat;
    std::vector<Zahlung> Zahlungen;
    Geld Summe = 0;
};

class TUebersicht {
  public:
    TUebersicht(const Dateisystem& fs, const Uhr& uhr) : FFs(fs), FUhr(uhr) {}

    bool PaktExistiert() const;
    // The pact's name for lists and reports: its account holder, else the working
    // directory's name.
    std::string PaktName() const;
    std::string Buchungsmonat() const;

    // Active partners in file order.
    std::vector<TeilhaberStand> Teilhaber() const;
    MonatsStand Monat() const;
    // std::nullopt when no partner file, active or left, belongs to the name.
    std::optional<Kontoauszug> Konto(const std::string& name) const;
    // What Monatsabschluss(open month, forced, datum) would do. Throws DateiFehler with a
    // German message when no month is open.
    AbschlussVorschau Vorschau(const DatumZeit& datum) const;
    // The transfers that the close of `monat` listed: the trustee's fees, the partners'
    // payouts of the month (also of those who left in it) and the exit payouts.
    Zahlungsliste Zahlungen(const std::string& monat) const;

  private:
    const Dateisystem& FFs;
    const Uhr& FUhr;
};

}  // namespace gem
