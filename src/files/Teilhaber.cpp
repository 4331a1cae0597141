/*
 * Keeps a partner's deposits, invoices, payouts, credit and capital shares as entries of an INI
 * file held in memory, with running totals in a header section. Month entries are keyed by month
 * and number, and month sums are added up from those keys, while totals over all months are stored
 * in the header and carried along by differences. The booking and discard methods change header
 * and entries and then write the file; the setters for payments, open sum and capital share change
 * memory and leave the writing to the caller. The parts of one payment share a number across three
 * sections, so numbers are handed out and closed up for all three together. On exit, Austreten
 * sets the amount due and GuthabenAuszahlen adds to it, so they have to run in that order.
 */
#include "files/Teilhaber.h"

#include <cmath>
#include <limits>
#include <map>
#include <string_view>

#include "files/Dateiwerte_internal.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"

namespace gem {

namespace {

using dateiwerte::ErsterFreierSchluessel;
using dateiwerte::GeldAbziehen;
using dateiwerte::GeldFortschreiben;
using dateiwerte::LiesGeld;
using dateiwerte::MonatsSchluessel;
using dateiwerte::SchreibeGeld;
using dateiwerte::ZaehlerAendern;

const std::string kKopf = "Kopfdaten";
const std::string kAusgetreten = "Ausgetreten im Monat";
const std::string kEinzahlungen = "Einzahlungen";
const std::string kRechnungen = "Rechnungen";
const std::string kEigenanteile = "Eigenanteile";
const std::string kAuszahlungen = "Auszahlungen";
const std::string kKapital = "Kapitalanteil";
const std::string kAdresse = "Adresse";
const std::string kNachzahlungen = "Nachzahlungen";
const std::string kGuthaben = "Guthaben";

// Entries written by the program start at 1; the discards also take a stray "_0".
constexpr unsigned kErsteBuchung = 1;
constexpr unsigned kErsteVerworfene = 0;

// The sum of a month's entries in ascending order of their numbers, rounded to 1/10000
// after each addition. It covers every number: a partner may well pay in ten instalments.
Geld Monatssumme(const TRollMemIniFile& d, const std::string& abschnitt, const std::string& monat) {
    // The sum is carried in units of 1/10000, so entries of 12.50 and 0.3333 give 125000 and then
    // 128333. No division follows, because Geld takes this number as it is.
    long double summe = 0;
    for (const auto& k : MonatsSchluessel(d, abschnitt, monat, kErsteBuchung)) {
        summe += static_cast<long double>(d.ReadFloat(abschnitt, k, 0.0)) * 10000.0L;
        // Rounding inside the loop keeps the binary error of one decimal entry from adding up with
        // that of the next.
        summe = std::nearbyintl(summe);
    }
    // Hand-edited absurd amounts must not make the conversion undefined.
    if (std::isnan(summe)) return 0;
    // Where long double is no wider than double, this constant rounds up to 2^63, which no longer
    // fits the result; comparing with >= clamps that value too instead of casting it. NaN had to
    // be handled before, because it fails both comparisons and would reach the cast.
    constexpr long double grenze = 9223372036854775807.0L;
    if (summe >= grenze) return std::numeric_limits<Geld>::max();
    if (summe < -grenze) return std::numeric_limits<Geld>::min();
    return static_cast<Geld>(summe);
}

// The underscore belongs to the prefix handed to ErsterFreierSchluessel, which picks the number.
// There is no zero check here, unlike in TeilSetzen, so a booked amount of 0 still gets an entry.
void EintragSchreiben(TRollMemIniFile& d, const std::string& abschnitt, const std::string& monat,
                      Geld betrag) {
    SchreibeGeld(d, abschnitt, ErsterFreierSchluessel(d, abschnitt, monat + "_"), betrag);
}

// Six digits, as the closes write month keys; anything else in the section is no month.
bool IstMonatsschluessel(const std::string& text) {
    // The fixed length is what lets LetzterKapitalanteil compare months as plain text. With
    // lengths mixed, "99999" would sort after "202401".
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A section left without entries goes, so a month taken back leaves no trace.
void LeerenAbschnittEntfernen(TRollMemIniFile& d, const std::string& abschnitt) {
    // SectionExists stands here for "still has entries". When it answers false, what may remain is
    // the bare section name, and that is what gets erased.
    if (!d.SectionExists(abschnitt)) d.EraseSection(abschnitt);
}

// Sets, changes or (betrag 0) removes the entry `k`.
void TeilSetzen(TRollMemIniFile& d, const std::string& abschnitt, const std::string& k,
                Geld betrag) {
    // An amount of 0 is stored as absence, so afterwards the existence of the section tells the
    // callers whether it has any entry left. ZahlungSetzen and EinzahlungenVerwerfen rely on this
    // for the credit.
    if (betrag != 0) return SchreibeGeld(d, abschnitt, k, betrag);
    d.DeleteKey(abschnitt, k);
    LeerenAbschnittEntfernen(d, abschnitt);
}

// Reads the digits after the last underscore, so "202403_12" gives 12. A key without digits there
// makes stoull throw, so pass keys that come from MonatsSchluessel.
std::uint64_t Nummer(const std::string& schluessel) {
    return std::stoull(schluessel.substr(schluessel.rfind('_') + 1));
}

// Moves the month's entries numbered above `nr` one number down. The month's entries are
// the last of their section (it is the open month), so writing them anew in ascending order
// leaves them where they would have stood.
void Nachruecken(TRollMemIniFile& d, const std::string& abschnitt, const std::string& monat,
                 std::uint64_t nr) {
    // Ascending order is needed: with `nr` 2, entry 3 moves to 2 before entry 4 moves to 3, so the
    // target is free each time. Entry `nr` itself must already be gone, or the first move
    // overwrites it.
    for (const auto& k : MonatsSchluessel(d, abschnitt, monat, kErsteBuchung)) {
        const std::uint64_t n = Nummer(k);
        if (n <= nr) continue;
        // The text is moved as it stands and not read as an amount, so its spelling in the file
        // survives the renumbering.
        const std::string text = d.ReadString(abschnitt, k, "");
        d.DeleteKey(abschnitt, k);
        d.WriteString(abschnitt, monat + "_" + std::to_string(n - 1), text);
    }
}

// The keys go first and the section is looked at afterwards, since it can turn out empty only once
// the last key is deleted. Header totals are not touched; callers that have one must adjust it
// themselves.
void MonatLoeschen(TRollMemIniFile& d, const std::string& abschnitt, const std::string& monat) {
    for (const auto& k : MonatsSchluessel(d, abschnitt, monat, kErsteVerworfene))
        d.DeleteKey(abschnitt, k);
    LeerenAbschnittEntfernen(d, abschnitt);
}

}  // namespace

TTeilhaber::TTeilhaber(Dateisystem& fs, const std::string& dateiname)
    : TRollMemIniFile(fs, dateiname) {}

// The zeros are written out so that the bookings find totals and counters to continue. The open
// sum and the credit are left out on purpose: they are optional and appear with their first
// change.
bool TTeilhaber::Anlegen(const std::string& name) {
    WriteString(kKopf, "Teilhaber", name);
    SchreibeGeld(*this, kKopf, "SummeEinz", 0);
    SchreibeGeld(*this, kKopf, "SummeEigen", 0);
    SchreibeGeld(*this, kKopf, "SummeAusz", 0);
    WriteInteger(kKopf, "AnzahlEinz", 0);
    WriteInteger(kKopf, "AnzahlAusz", 0);
    UpdateFile();
    return true;
}

// The four month sums are added up anew on each call, so a change made in memory shows at once,
// before the file is written.
Geld TTeilhaber::GetEinzahlungMonat(const std::string& monat) const {
    return Monatssumme(*this, kEinzahlungen, monat);
}
Geld TTeilhaber::GetRechnungMonat(const std::string& monat) const {
    return Monatssumme(*this, kRechnungen, monat);
}
Geld TTeilhaber::GetEigenanteilMonat(const std::string& monat) const {
    return Monatssumme(*this, kEigenanteile, monat);
}
Geld TTeilhaber::GetAuszahlungMonat(const std::string& monat) const {
    return Monatssumme(*this, kAuszahlungen, monat);
}

std::vector<std::string> TTeilhaber::KopfwertePruefen() const {
    using dateiwerte::GeldwertFehler;
    using dateiwerte::Merken;
    std::vector<std::string> befunde;
    // The last argument is true for the five keys that Anlegen writes and false for the open sum
    // and the credit, which a sound file may lack.
    for (const char* k : {"SummeEinz", "SummeEigen", "SummeAusz"})
        Merken(befunde, GeldwertFehler(*this, kKopf, k, true));
    for (const char* k : {"AnzahlEinz", "AnzahlAusz"})
        Merken(befunde, dateiwerte::ZaehlerFehler(*this, kKopf, k, true));
    Merken(befunde, GeldwertFehler(*this, kKopf, "SummeOffen", false));
    Merken(befunde, GeldwertFehler(*this, kKopf, kGuthaben, false));
    return befunde;
}

std::vector<std::string> TTeilhaber::MonatswertePruefen(const std::string& monat) const {
    using dateiwerte::GeldwertFehler;
    using dateiwerte::Merken;
    std::vector<std::string> befunde;
    // The share is looked up under the month before, the same key that BerechneKapitalanteil
    // starts from, so a damaged value is reported before a close computes with it.
    Merken(befunde, GeldwertFehler(*this, kKapital, Vormonat(monat), false));
    for (const std::string& abschnitt : {kEinzahlungen, kRechnungen, kEigenanteile, kAuszahlungen})
        for (const auto& k : MonatsSchluessel(*this, abschnitt, monat, kErsteVerworfene))
            Merken(befunde, GeldwertFehler(*this, abschnitt, k, false));
    return befunde;
}

std::int32_t TTeilhaber::GetAuszahlungsbuchungenMonat(const std::string& monat) const {
    // Counting starts at number 0, as in MonatLoeschen, so that the count matches what a discard
    // removes.
    return static_cast<std::int32_t>(
        MonatsSchluessel(*this, kAuszahlungen, monat, kErsteVerworfene).size());
}

// This total and the next ones come from the header and are not added up from the entries, which
// is why a check can compare the two.
Geld TTeilhaber::GetSummeEinzahlungen() const {
    return LiesGeld(*this, kKopf, "SummeEinz", 0.0);
}
Geld TTeilhaber::GetSummeEigenanteile() const {
    return LiesGeld(*this, kKopf, "SummeEigen", 0.0);
}
Geld TTeilhaber::GetSummeAuszahlungen() const {
    return LiesGeld(*this, kKopf, "SummeAusz", 0.0);
}
std::int32_t TTeilhaber::GetAnzahlEinzahlungen() const {
    return ReadInteger(kKopf, "AnzahlEinz", 0);
}

std::vector<Geldeintrag> TTeilhaber::Einzahlungseintraege() const {
    return dateiwerte::Geldeintraege(*this, kEinzahlungen);
}
std::vector<Geldeintrag> TTeilhaber::Eigenanteilseintraege() const {
    return dateiwerte::Geldeintraege(*this, kEigenanteile);
}
std::vector<Geldeintrag> TTeilhaber::Auszahlungseintraege() const {
    return dateiwerte::Geldeintraege(*this, kAuszahlungen);
}
std::vector<Geldeintrag> TTeilhaber::Kapitalanteilseintraege() const {
    return dateiwerte::Geldeintraege(*this, kKapital);
}

// This is the amount due on exit, which Austreten sets and GuthabenAuszahlen raises. It is
// unrelated to the section "Auszahlungen" and its total "SummeAusz".
Geld TTeilhaber::GetAuszahlung() const {
    return LiesGeld(*this, kKopf, "Auszahlung", 0.0);
}

std::string TTeilhaber::GetAusgetretenImMonat() const {
    return ReadString(kKopf, kAusgetreten, "");
}

// --- address -------------------------------------------------------------------------------

std::vector<std::string> TTeilhaber::GetAdresse() const {
    std::vector<std::string> felder;
    ReadSection(kAdresse, felder);
    return felder;
}

std::string TTeilhaber::GetAdressfeld(const std::string& feld) const {
    return ReadString(kAdresse, feld, "");
}

bool TTeilhaber::SetAdressfeld(const std::string& feld, const std::string& wert,
                               const std::string& suffix) {
    // Text the file cannot hold is refused before the old value is archived: a refused
    // change must not leave an archive entry behind for a change that never happened.
    if (!IstAnsiDarstellbar(feld) || !IstAnsiDarstellbar(wert) || !IstAnsiDarstellbar(suffix))
        return false;
    const std::string alt = GetAdressfeld(feld);
    // Saving an unchanged value archives nothing, so the older value in the archive stays. Under
    // the same suffix a second real change replaces the first archived value, because the key is
    // the field name.
    if (wert != alt && !alt.empty()) WriteString(kAdresse + "_alt" + suffix, feld, alt);
    WriteString(kAdresse, feld, wert);
    return true;
}

// --- open contributions --------------------------------------------------------------------

Geld TTeilhaber::GetSummeOffen() const {
    return LiesGeld(*this, kKopf, "SummeOffen", 0.0);
}

void TTeilhaber::SetSummeOffen(Geld summe) {
    SchreibeGeld(*this, kKopf, "SummeOffen", summe);
}

void TTeilhaber::SummeOffenFortschreiben(const std::string& monat, Geld beitrag) {
    // With a contribution of 50 and deposits of 30 the open sum grows by 20; with deposits of 70
    // it stays as it is, and the surplus is not set off. Nothing records that a month was handled,
    // so a second call for it adds the shortfall again.
    const Geld fehlbetrag = GeldMinus(beitrag, GetEinzahlungMonat(monat));
    if (fehlbetrag > 0) SetSummeOffen(GeldPlus(GetSummeOffen(), fehlbetrag));
}

// --- bookings ------------------------------------------------------------------------------

bool TTeilhaber::BucheEinzahlung(const std::string& monat, Geld betrag) {
    // The header changes come before the entry: should one of them throw, no entry has been added
    // and the file has not been written.
    GeldFortschreiben(*this, kKopf, "SummeEinz", betrag);
    ZaehlerAendern(*this, kKopf, "AnzahlEinz", FehltInt, 1);
    EintragSchreiben(*this, kEinzahlungen, monat, betrag);
    UpdateFile();
    return true;
}

bool TTeilhaber::BucheRechnung(const std::string& monat, Geld betrag) {
    // Invoices have neither total nor counter in the header, so the entry is all there is to book
    // and RechnungenVerwerfen has nothing to subtract.
    EintragSchreiben(*this, kRechnungen, monat, betrag);
    UpdateFile();
    return true;
}

bool TTeilhaber::BucheAuszahlung(const std::string& monat, Geld betrag, Geld sozialanteil) {
    // The own share is worked out from the paid-in total and the open sum as they stand at this
    // booking and is then stored. Contributions paid later do not change own shares already
    // booked.
    const Geld eingezahlt = LiesGeld(*this, kKopf, "SummeEinz");
    // A partner who owes contributions gets a smaller social share.
    const Geld anteil = Anteilsbetrag(eingezahlt, GetSummeOffen(), sozialanteil);
    const Geld eigen = Eigenbetrag(betrag, anteil);
    GeldFortschreiben(*this, kKopf, "SummeAusz", betrag);
    GeldFortschreiben(*this, kKopf, "SummeEigen", eigen);
    ZaehlerAendern(*this, kKopf, "AnzahlAusz", FehltInt, 1);
    // The own share is entered even when it is 0, so both sections gain one entry per payout.
    EintragSchreiben(*this, kEigenanteile, monat, eigen);
    EintragSchreiben(*this, kAuszahlungen, monat, betrag);
    UpdateFile();
    return true;
}

// --- discards ------------------------------------------------------------------------------

bool TTeilhaber::AuszahlungenVerwerfen(const std::string& monat) {
    // Both month sums must be taken before the entries are deleted. Afterwards they would be 0 and
    // the totals would keep the discarded amounts.
    GeldAbziehen(*this, kKopf, "SummeAusz", GetAuszahlungMonat(monat));
    GeldAbziehen(*this, kKopf, "SummeEigen", GetEigenanteilMonat(monat));
    MonatLoeschen(*this, kEigenanteile, monat);
    MonatLoeschen(*this, kAuszahlungen, monat);
    UpdateFile();
    return true;
}

bool TTeilhaber::RechnungenVerwerfen(const std::string& monat) {
    MonatLoeschen(*this, kRechnungen, monat);
    UpdateFile();
    return true;
}

bool TTeilhaber::EinzahlungenVerwerfen(const std::string& monat) {
    // Deposits are taken out one by one because the counter falls with each entry: entries of 20
    // and 30 bring "SummeEinz" from 500 to 450 and "AnzahlEinz" down by 2.
    for (const auto& k : MonatsSchluessel(*this, kEinzahlungen, monat, kErsteVerworfene)) {
        GeldAbziehen(*this, kKopf, "SummeEinz", LiesGeld(*this, kEinzahlungen, k, 0.0));
        ZaehlerAendern(*this, kKopf, "AnzahlEinz", FehltInt, -1);
        DeleteKey(kEinzahlungen, k);
    }
    LeerenAbschnittEntfernen(*this, kEinzahlungen);
    for (const auto& k : MonatsSchluessel(*this, kNachzahlungen, monat, kErsteVerworfene)) {
        // A back payment had lowered the open sum, so removing it raises the sum again: 40 open
        // and a back payment of 15 give 55.
        SetSummeOffen(GeldPlus(GetSummeOffen(), LiesGeld(*this, kNachzahlungen, k, 0.0)));
        TeilSetzen(*this, kNachzahlungen, k, 0);
    }
    const auto guthaben = MonatsSchluessel(*this, kGuthaben, monat, kErsteVerworfene);
    if (!guthaben.empty()) {
        // The balance is carried in a variable and stored once after the loop. A credit of 60 with
        // month entries of 25 and -10 goes to 35 and then to 45.
        Geld stand = GetGuthaben();
        for (const auto& k : guthaben) {
            stand = GeldMinus(stand, LiesGeld(*this, kGuthaben, k, 0.0));
            TeilSetzen(*this, kGuthaben, k, 0);
        }
        // The test has to follow the deletions. If other months still have entries, the header
        // keeps the balance, even one of 0; if none are left, the key goes too.
        if (SectionExists(kGuthaben))
            SchreibeGeld(*this, kKopf, kGuthaben, stand);
        else
            DeleteKey(kKopf, kGuthaben);
    }
    UpdateFile();
    return true;
}

// --- payments: back payments and credit ----------------------------------------------------

std::vector<TTeilhaber::Zahlung> TTeilhaber::Zahlungen(const std::string& monat) const {
    // The map joins the parts by number and sorts them. A deposit 202403_2 of 50 and a credit
    // 202403_2 of 10 become one payment with number 2, whose back payment stays at its initial 0.
    std::map<std::uint64_t, Zahlung> zahlungen;
    const std::pair<const std::string*, Geld Zahlung::*> teile[] = {
        {&kEinzahlungen, &Zahlung::Einzahlung},
        {&kNachzahlungen, &Zahlung::Nachzahlung},
        {&kGuthaben, &Zahlung::Guthaben}};
    for (const auto& [abschnitt, teil] : teile) {
        for (const auto& k : MonatsSchluessel(*this, *abschnitt, monat, kErsteBuchung)) {
            Zahlung& z = zahlungen[Nummer(k)];
            z.Nr = Nummer(k);
            z.*teil = LiesGeld(*this, *abschnitt, k, 0.0);
        }
    }
    std::vector<Zahlung> liste;
    for (const auto& [nr, z] : zahlungen) liste.push_back(z);
    return liste;
}

std::uint64_t TTeilhaber::NaechsteZahlung(const std::string& monat) const {
    // All three sections are asked because a payment can consist of a single part;
    // GuthabenAuszahlen, for one, writes a credit entry and no deposit. The first gap is taken, so
    // numbers have to be closed up after a removal if new payments are to come last.
    for (std::uint64_t n = 1;; ++n) {
        const std::string k = monat + "_" + std::to_string(n);
        if (!ValueExists(kEinzahlungen, k) && !ValueExists(kNachzahlungen, k) &&
            !ValueExists(kGuthaben, k))
            return n;
    }
}

void TTeilhaber::ZahlungSetzen(const std::string& monat, const Zahlung& alt, const Zahlung& neu) {
    // The number comes from `alt`; that of `neu` is ignored. `alt` must hold the parts as the file
    // has them now, since the header values are moved by the differences between the two.
    const std::string k = monat + "_" + std::to_string(alt.Nr);
    if (neu.Einzahlung != alt.Einzahlung) {
        // The same steps as a deposit booking, so a payment of the contribution alone
        // writes what a deposit always wrote.
        if (alt.Einzahlung == 0) {
            GeldFortschreiben(*this, kKopf, "SummeEinz", neu.Einzahlung);
            ZaehlerAendern(*this, kKopf, "AnzahlEinz", FehltInt, 1);
        } else if (neu.Einzahlung == 0) {
            GeldAbziehen(*this, kKopf, "SummeEinz", alt.Einzahlung);
            ZaehlerAendern(*this, kKopf, "AnzahlEinz", FehltInt, -1);
        } else {
            // The payment stays one deposit, so the counter is left alone. Going from 50 to 30
            // adds -20 to the total.
            GeldFortschreiben(*this, kKopf, "SummeEinz", GeldMinus(neu.Einzahlung, alt.Einzahlung));
        }
        TeilSetzen(*this, kEinzahlungen, k, neu.Einzahlung);
    }
    if (neu.Nachzahlung != alt.Nachzahlung) {
        // The sign is reversed because a back payment reduces what is owed: raising it from 0 to
        // 15 takes an open sum of 40 to 25, and lowering it raises the sum again.
        SetSummeOffen(GeldMinus(GetSummeOffen(), GeldMinus(neu.Nachzahlung, alt.Nachzahlung)));
        TeilSetzen(*this, kNachzahlungen, k, neu.Nachzahlung);
    }
    if (neu.Guthaben != alt.Guthaben) {
        const Geld stand = GeldPlus(GetGuthaben(), GeldMinus(neu.Guthaben, alt.Guthaben));
        // The section is changed first, because whether it still exists decides if the header key
        // is written or removed.
        TeilSetzen(*this, kGuthaben, k, neu.Guthaben);
        if (SectionExists(kGuthaben))
            SchreibeGeld(*this, kKopf, kGuthaben, stand);
        else
            DeleteKey(kKopf, kGuthaben);
    }
}

// Moving all three sections keeps the parts of a payment under one number: after payment 2 is
// removed, deposit 3 and credit 3 both become 2. First set the parts of `nr` to 0 with
// ZahlungSetzen, or the entries moving down overwrite them.
void TTeilhaber::ZahlungenNachruecken(const std::string& monat, std::uint64_t nr) {
    for (const std::string* abschnitt : {&kEinzahlungen, &kNachzahlungen, &kGuthaben})
        Nachruecken(*this, *abschnitt, monat, nr);
}

Geld TTeilhaber::GetGuthaben() const {
    // The same word names the header key read here and the section with the movements.
    return LiesGeld(*this, kKopf, kGuthaben, 0.0);
}

Geld TTeilhaber::GetNachzahlungMonat(const std::string& monat) const {
    return Monatssumme(*this, kNachzahlungen, monat);
}

std::vector<Geldeintrag> TTeilhaber::Guthabeneintraege() const {
    return dateiwerte::Geldeintraege(*this, kGuthaben);
}
std::vector<Geldeintrag> TTeilhaber::Nachzahlungseintraege() const {
    return dateiwerte::Geldeintraege(*this, kNachzahlungen);
}

std::vector<std::pair<std::uint64_t, Geld>> TTeilhaber::Rechnungen(const std::string& monat) const {
    std::vector<std::pair<std::uint64_t, Geld>> liste;
    for (const auto& k : MonatsSchluessel(*this, kRechnungen, monat, kErsteBuchung))
        liste.emplace_back(Nummer(k), LiesGeld(*this, kRechnungen, k, 0.0));
    return liste;
}

void TTeilhaber::RechnungSetzen(const std::string& monat, std::uint64_t nr, Geld betrag) {
    const std::string k = monat + "_" + std::to_string(nr);
    if (betrag != 0) return SchreibeGeld(*this, kRechnungen, k, betrag);
    // Deleting first frees the number for the move: without invoice 2 of 4, invoice 3 becomes 2
    // and 4 becomes 3. The section is checked last, when its remaining entries are settled.
    DeleteKey(kRechnungen, k);
    Nachruecken(*this, kRechnungen, monat, nr);
    LeerenAbschnittEntfernen(*this, kRechnungen);
}

Geld TTeilhaber::GuthabenAuszahlen(const std::string& monat) {
    const Geld guthaben = GetGuthaben();
    // Without a positive credit nothing is booked and "Auszahlung" stays unchanged.
    if (guthaben <= 0) return 0;
    Zahlung alt;
    alt.Nr = NaechsteZahlung(monat);
    Zahlung neu = alt;
    // `alt` has zero parts, so ZahlungSetzen books the full negative amount as a new entry and the
    // header credit comes to 0. With a credit of 80, an amount due of 200 then becomes 280.
    neu.Guthaben = -guthaben;
    ZahlungSetzen(monat, alt, neu);
    GeldFortschreiben(*this, kKopf, "Auszahlung", guthaben);
    return guthaben;
}

// --- capital share and exit ----------------------------------------------------------------

Geld TTeilhaber::BerechneKapitalanteil(const std::string& monat, Geld untergrenze) const {
    // The month directly before counts, and a missing share there is taken as 0. Unlike
    // LetzterKapitalanteil, this does not look further back.
    const Geld vorher = LiesGeld(*this, kKapital, Vormonat(monat), 0.0);
    return KapitalanteilBegrenzen(vorher, GetEinzahlungMonat(monat), GetEigenanteilMonat(monat),
                                  GetAuszahlungMonat(monat), untergrenze);
}

void TTeilhaber::SetKapitalanteil(const std::string& monat, Geld kapitalanteil) {
    SchreibeGeld(*this, kKapital, monat, kapitalanteil);
}

bool TTeilhaber::HatKapitalanteil(const std::string& monat) const {
    // The key is tested and not the amount, so a stored share of 0 counts as present.
    return ValueExists(kKapital, monat);
}

std::optional<TTeilhaber::Kapitalanteilseintrag> TTeilhaber::LetzterKapitalanteil(
    const std::string& monat) const {
    std::vector<std::string> monate;
    ReadSection(kKapital, monate);
    // The empty string sorts before any month, so the first valid key is accepted. From 202401,
    // 202405 and 202403 with `monat` 202404 the result is 202403, whatever their order in the
    // file.
    std::string bester;
    for (const std::string& m : monate)
        if (IstMonatsschluessel(m) && m <= monat && m > bester) bester = m;
    if (bester.empty()) return std::nullopt;
    return Kapitalanteilseintrag{bester, ReadFloat(kKapital, bester, 0.0)};
}

bool TTeilhaber::Austreten(const std::string& monat) {
    WriteString(kKopf, kAusgetreten, monat);
    const std::optional<Kapitalanteilseintrag> anteil = LetzterKapitalanteil(monat);
    // This replaces the amount instead of adding to it, so a credit paid out earlier would be lost
    // from it. Without a share, 0 is written and the key still exists for GuthabenAuszahlen to
    // continue.
    WriteFloat(kKopf, "Auszahlung", anteil ? anteil->Wert : 0.0);
    UpdateFile();
    return true;
}

}  // namespace gem
