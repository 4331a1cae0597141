// The year of a pact as the treasurer reports it to the members' assembly and the auditors
// check it: the figures of a span of closed months (usually a calendar year), a table of the
// same figures month by month, the audit list of every booking of the span with its running
// balance, and each partner's year.
//
// Invariants the report keeps, which the tests hold it to:
//  1. Only closed months count; an open month of the span is named, not added.
//  2. Each month's figures come from its cash file: opening balance ("SummeVormonat"),
//     closing balance ("Summe") and the month totals. Closing = opening + paid in - social
//     shares - trustee fees - exit payments, to the 1/10000 Euro.
//  3. The year's flows are the sums of its months' flows; its opening balance is that of its
//     first month, its closing balance, credits and open sums those of its last.
//  4. The audit list's running balance starts from each month's opening balance and ends at
//     its closing balance; where it does not, the list says so (a hand-edited file).
//
// Like the overview, every query only reads: nothing is written, no journal line appended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bank/Bankauszug.h"
#include "engine/Uebersicht.h"
#include "foundations/Geld.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"

namespace gem {

// The figures of one month, or of the whole span.
struct Jahreszahlen {
    std::string Monat;  // month key; empty for the whole span
    Geld Anfangsbestand = 0, Endbestand = 0;
    Geld Einzahlungen = 0;   // all money paid into the cash box
    Geld Nachzahlungen = 0;  // the part of it that paid open contributions of earlier months
    Geld Rechnungen = 0;     // invoices handed in
    Geld Auszahlungen = 0;   // invoices paid out to partners
    Geld Eigenanteile = 0;   // carried by the partners
    Geld Honorare = 0;       // the trustee's fees
    Geld Austritte = 0;      // paid to partners who left
    // Credits (paid beyond the contribution): held beside the cash box, not part of it.
    Geld GuthabenZugang = 0;  // taken in
    Geld GuthabenAbgang = 0;  // booked as contributions or paid back
    Geld Guthaben = 0;        // held at the end
    Geld Offen = 0;           // contributions owed at the end
    std::int32_t Eingangsbuchungen = 0;
    // The social share in force during the month (not for the span).
    std::optional<double> IntSozialanteil, ExtSozialanteil;

    Geld Beitraege() const { return Einzahlungen - Nachzahlungen; }
    Geld Sozialanteile() const { return Auszahlungen - Eigenanteile; }
    // What the cash box lost or gained by the figures; equals Endbestand - Anfangsbestand.
    Geld Veraenderung() const { return Einzahlungen - Sozialanteile() - Honorare - Austritte; }
};

// A partner's year: what a yearly statement shows.
struct TeilhaberJahr {
    std::string Name;
    std::string Anzeige;  // as written (address field "Name"), else Name
    std::string Datei;
    std::vector<std::pair<std::string, std::string>> Adresse;
    std::string Eintritt;  // month of the first entry; empty when there is none
    std::string Austritt;  // month of the exit; empty while active
    Geld Einzahlungen = 0, Nachzahlungen = 0, Rechnungen = 0, Auszahlungen = 0, Eigenanteile = 0;
    Geld Austrittszahlung = 0;          // paid out on an exit within the span
    Geld Offen = 0;                     // contributions owed at the span's end
    Geld Guthaben = 0;                  // credit at the span's end
    std::optional<Geld> Kapitalanteil;  // latest stored share up to the span's last month
    std::vector<KontoMonat> Monate;     // the span's months with entries
};

struct Jahresbericht {
    std::string Pakt;
    std::string Von, Bis;                   // the span asked for, month keys
    std::vector<std::string> OffeneMonate;  // months of the span that are not closed
    Jahreszahlen Summe;                     // Monat empty; Von/Bis of the closed months
    std::vector<Jahreszahlen> Monate;       // the closed months in order
    std::int32_t TeilhaberAnfang = 0, TeilhaberEnde = 0;
    std::vector<std::pair<std::string, std::string>> Eintritte, Austritte;  // (month, name)
    // Everyone who was a partner during the span, active or left, in file order.
    std::vector<TeilhaberJahr> Teilhaber;
};

// One line of the audit list.
struct Pruefposten {
    enum class Art {
        Uebertrag,
        Einzahlung,
        Guthaben,
        Rechnung,
        Auszahlung,
        Austritt,
        Honorare,
        Korrektur,
        Storno,
        Monatssumme
    };
    std::string Monat;
    std::string Tag;  // date form; empty for the carry-over line
    Art Typ = Art::Einzahlung;
    std::string Teilhaber;
    std::optional<Geld> Betrag;
    std::optional<Geld> Eigenanteil;
    Geld Kasse = 0;     // what the line did to the cash box
    Geld Bestand = 0;   // running balance after the line
    std::string Beleg;  // the journal line it was recorded in
    // The bank payment it was booked from, where a statement was imported: the bank's day,
    // the amount and the start of the payment's key in "A_Bankimport.gem".
    std::string Bank;
    std::string Hinweis;
};
const char* PruefpostenText(Pruefposten::Art art);

// A payment of a bank statement that no booking came from.
struct Bankposten {
    std::string Datei;  // the statement
    std::string Tag;    // the bank's day in the date form
    bool Gutschrift = true;
    Geld Betrag = 0;
    std::string Name, Zweck, Referenz;
};

struct Pruefliste {
    std::string Pakt;
    std::string Von, Bis;
    std::vector<std::string> OffeneMonate;
    std::vector<Pruefposten> Posten;
    std::vector<std::string> Abweichungen;  // months whose lines do not reach their balance
    // With statements given: their payments of the span that were never booked.
    std::size_t Auszuege = 0;
    std::vector<Bankposten> NichtGebucht;
};

class TJahresbericht {
  public:
    TJahresbericht(const Dateisystem& fs, const Uhr& uhr) : FFs(fs), FUhr(uhr) {}

    // The report of the months `von` to `bis` (month keys, both included). Throws
    // DateiFehler with a German message when there is no pact or no closed month in it.
    Jahresbericht Bericht(const std::string& von, const std::string& bis) const;
    // With `auszuege`, the statements' payments of the span whose keys "A_Bankimport.gem"
    // does not hold are listed as never booked.
    Pruefliste Liste(const std::string& von, const std::string& bis,
                     const std::vector<TBankauszug>& auszuege = {}) const;
    // The years with at least one closed month, in order.
    std::vector<int> Jahre() const;

  private:
    const Dateisystem& FFs;
    const Uhr& FUhr;
};

// A span as a user names it: a year «2007» (January to December) or two month keys
// «200607-200706». std::nullopt when the text is neither.
std::optional<std::pair<std::string, std::string>> ZeitraumLesen(const std::string& text);
// «2007» for a calendar year, else «07/2006 – 06/2007».
std::string ZeitraumText(const std::string& von, const std::string& bis);

// The audit list for a spreadsheet: semicolon-separated, decimal comma, exact amounts,
// a header line; lines end with "\n".
std::string PrueflisteAlsCsv(const Pruefliste& liste);

}  // namespace gem
