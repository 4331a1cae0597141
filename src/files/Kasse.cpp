/*
 * Books a month's cash movements into one INI file and keeps three records in step: totals in
 * "Kasse", counters per month and day, and numbered entries in sections named by kind and day. The
 * bookings change these in memory and then write the file once. They preserve one equation: Summe
 * less SummeVormonat equals Einzahlungen plus Eigenanteile less Auszahlungen; invoices and credits
 * stay outside it. Eroeffnen must come first, as bookings add to the totals and month counters it
 * sets. Corrections and withdrawals find entries by name, day and number and adjust the same
 * records.
 */
#include "files/Kasse.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "files/Dateiwerte_internal.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

using dateiwerte::ErsterFreierSchluessel;
using dateiwerte::GeldAbziehen;
using dateiwerte::GeldFortschreiben;
using dateiwerte::LiesGeld;
using dateiwerte::SchreibeGeld;
using dateiwerte::ZaehlerAendern;

const std::string kKopf = "Kopfdaten";
const std::string kKasse = "Kasse";
const std::string kAbgeschlossen = "ABGESCHLOSSEN";

// A month counter that the file was not opened for starts from the missing marker.
void MonatszaehlerErhoehen(TRollMemIniFile& d, const std::string& k) {
    ZaehlerAendern(d, kKasse, k, FehltInt, 1);
}

void TageszaehlerErhoehen(TRollMemIniFile& d, const std::string& k) {
    // Eroeffnen sets up the month's counters only; the first booking of a day starts from 0 here
    // and leaves 1.
    if (!d.ValueExists(kKasse, k)) d.WriteInteger(kKasse, k, 0);
    ZaehlerAendern(d, kKasse, k, 0, 1);
}

// One entry name + "_" + n of a per-day section, n the first free number.
void TageseintragSchreiben(TRollMemIniFile& d, const std::string& abschnitt,
                           const std::string& name, Geld betrag) {
    // With "Name_1" and "Name_2" taken the entry becomes "Name_3". A gap in the numbers would be
    // filled by a later booking, out of order; PostenSetzen therefore closes the gap it makes.
    SchreibeGeld(d, abschnitt, ErsterFreierSchluessel(d, abschnitt, name + "_"), betrag);
}

// Runs the steps of a booking and writes the file. A failure, the write included, reports
// false: the operation around the booking is one transaction, which takes back this file
// together with every other file of the operation and loads the documents again, so the
// document needs no undo of its own.
template <typename Schritte>
bool Buchen(TRollMemIniFile& d, Schritte schritte) {
    schritte();
    d.UpdateFile();
    return true;
}

}  // namespace

TKasse::TKasse(Dateisystem& fs, const std::string& dateiname) : TRollMemIniFile(fs, dateiname) {}

bool TKasse::Eroeffnen(const std::string& monat, const DatumZeit& datum, Geld beitrag,
                       Geld honorarEingang, Geld honorarRechnung, Geld eroeffnungsbetrag) {
    WriteDateTime(kKopf, "Kassendatei vom Monat " + monat + " eröffnet am", datum.NurDatum());
    SchreibeGeld(*this, kKopf, "Beitrag", beitrag);
    SchreibeGeld(*this, kKopf, "HonorarEingangsbuchung", honorarEingang);
    SchreibeGeld(*this, kKopf, "HonorarAusgangsbuchung", honorarRechnung);
    SchreibeGeld(*this, kKasse, "Summe", eroeffnungsbetrag);
    // Summe moves with the bookings from here on, while this value keeps the opening amount,
    // against which Abschliessen works out the gain.
    SchreibeGeld(*this, kKasse, "SummeVormonat", eroeffnungsbetrag);
    // Explicit zeros are needed because GeldFortschreiben adds to what it finds, and for an absent
    // total that is the missing marker.
    for (const char* k : {"Einzahlungen", "Rechnungen", "Eigenanteile", "Auszahlungen"})
        SchreibeGeld(*this, kKasse, k, 0);
    WriteInteger(kKasse, "Eingangsbuchungen" + monat, 0);
    WriteInteger(kKasse, "Rechnungsbuchungen" + monat, 0);
    WriteInteger(kKasse, "Ausgangsbuchungen" + monat, 0);
    UpdateFile();
    return true;
}

bool TKasse::Abschliessen(const std::string& monat, const DatumZeit& heute) {
    const Geld summe = GetSumme();
    const double vormonat = ReadFloat(kKasse, "SummeVormonat", FehltWert);
    if (vormonat != FehltWert) {
        // Example: 1500,00 now against 1200,00 at the opening gives 300,00, and with 4 incoming
        // bookings a mean of 75,00.
        SchreibeGeld(*this, kKasse, "Kassengewinn", summe - GetSummeVormonat());
        const std::int32_t anzahl = GetEingangsbuchungen(monat);
        // A count of 0 leaves the mean out and so avoids a division by zero.
        if (ReadInteger(kKasse, "Eingangsbuchungen" + monat, FehltInt) > 0 && anzahl > 0)
            WriteFloat(kKasse, "mittlerer Kassengewinn",
                       ReadFloat(kKasse, "Kassengewinn", FehltWert) / anzahl);
    }
    SetAbgeschlossen(heute);
    UpdateFile();
    return true;
}

bool TKasse::IstAbgeschlossen() const {
    return ValueExists(kKopf, kAbgeschlossen);
}

void TKasse::SetAbgeschlossen(const DatumZeit& datum) {
    WriteDateTime(kKopf, kAbgeschlossen, datum.NurDatum());
}

void TKasse::AbschlussAufheben() {
    // Takes away the mark in memory and nothing else: the gain and the mean stay until a later
    // close replaces them.
    DeleteKey(kKopf, kAbgeschlossen);
}

Geld TKasse::GetSumme() const {
    return LiesGeld(*this, kKasse, "Summe");
}
void TKasse::SetSumme(Geld summe) {
    SchreibeGeld(*this, kKasse, "Summe", summe);
}
Geld TKasse::GetSummeVormonat() const {
    return LiesGeld(*this, kKasse, "SummeVormonat");
}
void TKasse::SetSummeVormonat(Geld summe) {
    SchreibeGeld(*this, kKasse, "SummeVormonat", summe);
}

Geld TKasse::GetEinzahlungen() const {
    return LiesGeld(*this, kKasse, "Einzahlungen");
}
Geld TKasse::GetRechnungen() const {
    return LiesGeld(*this, kKasse, "Rechnungen");
}
Geld TKasse::GetEigenanteile() const {
    return LiesGeld(*this, kKasse, "Eigenanteile");
}
Geld TKasse::GetAuszahlungen() const {
    return LiesGeld(*this, kKasse, "Auszahlungen");
}

std::vector<Geldeintrag> TKasse::Einzahlungseintraege() const {
    // Entries are found through the section names. The prefixes here and in the lists below must
    // match those the bookings use, or entries drop out of the lists unnoticed.
    return dateiwerte::GeldeintraegeMitPraefix(*this, "TeilhaberEinzahlungen ");
}
std::vector<Geldeintrag> TKasse::Rechnungseintraege() const {
    return dateiwerte::GeldeintraegeMitPraefix(*this, "TeilhaberRechnungen ");
}
std::vector<Geldeintrag> TKasse::Eigenanteilseintraege() const {
    return dateiwerte::GeldeintraegeMitPraefix(*this, "TeilhaberEigenanteil ");
}
std::vector<Geldeintrag> TKasse::Auszahlungseintraege() const {
    return dateiwerte::GeldeintraegeMitPraefix(*this, "TeilhaberAuszahlungen ");
}
std::optional<Geldeintrag> TKasse::Honorareintrag() const {
    // No section means no fee was booked; a section without the key still gives an entry, with
    // Vorhanden false.
    if (!SectionExists("Honorarbuchung")) return std::nullopt;
    return dateiwerte::LiesGeldeintrag(*this, "Honorarbuchung", "Honorare gesamt");
}

std::int32_t TKasse::GetEingangsbuchungen(const std::string& monat) const {
    return ReadInteger(kKasse, "Eingangsbuchungen" + monat, 0);
}
std::int32_t TKasse::GetRechnungsbuchungen(const std::string& monat) const {
    return ReadInteger(kKasse, "Rechnungsbuchungen" + monat, 0);
}
std::int32_t TKasse::GetAusgangsbuchungen(const std::string& monat) const {
    return ReadInteger(kKasse, "Ausgangsbuchungen" + monat, 0);
}

std::vector<std::string> TKasse::BuchungswertePruefen(const std::string& monat) const {
    std::vector<std::string> befunde;
    // These values are compulsory, unlike the contract values of the master file: a total has no
    // fallback, and bookings continue from whatever stands there. The day counters are not
    // checked, as they are created on demand.
    for (const char* k :
         {"Summe", "SummeVormonat", "Einzahlungen", "Rechnungen", "Eigenanteile", "Auszahlungen"})
        dateiwerte::Merken(befunde, dateiwerte::GeldwertFehler(*this, kKasse, k, true));
    for (const char* k : {"Eingangsbuchungen", "Rechnungsbuchungen", "Ausgangsbuchungen"})
        dateiwerte::Merken(befunde, dateiwerte::ZaehlerFehler(*this, kKasse, k + monat, true));
    return befunde;
}

bool TKasse::BucheHonorar(const DatumZeit& datum, Geld ausEingangsbuchungen,
                          Geld ausRechnungsbuchungen) {
    const Geld gesamt = ausEingangsbuchungen + ausRechnungsbuchungen;
    // One fixed section without numbers: a second call would replace these amounts but take the
    // fee from Summe once more, so the fee may be booked just once per file.
    const std::string s = "Honorarbuchung";
    WriteDateTime(s, "Datum", datum.NurDatum());
    SchreibeGeld(*this, s, "Honorare aus Einbuchungen", ausEingangsbuchungen);
    SchreibeGeld(*this, s, "Honorare aus Rechnungen", ausRechnungsbuchungen);
    SchreibeGeld(*this, s, "Honorare gesamt", gesamt);
    GeldFortschreiben(*this, kKasse, "Summe", -gesamt);
    // Fees leave the box like a payout, so this total exceeds the sum of the payout entries by the
    // fee.
    GeldFortschreiben(*this, kKasse, "Auszahlungen", gesamt);
    UpdateFile();
    return true;
}

bool TKasse::BucheEinzahlung(const std::string& monat, const std::string& name, Geld betrag,
                             const DatumZeit& datum) {
    return PostenBuchen(monat, Postenart::Einzahlung, name, DatumText(datum), betrag);
}

bool TKasse::BucheRechnung(const std::string& monat, const std::string& name, Geld betrag,
                           const DatumZeit& datum) {
    return PostenBuchen(monat, Postenart::Rechnung, name, DatumText(datum), betrag);
}

namespace {

const char* Abschnittspraefix(TKasse::Postenart art) {
    switch (art) {
        case TKasse::Postenart::Einzahlung:
            return "TeilhaberEinzahlungen ";
        case TKasse::Postenart::Rechnung:
            return "TeilhaberRechnungen ";
        case TKasse::Postenart::Guthaben:
            return "TeilhaberGuthaben ";
    }
    return "";
}

// Credits have no counter and would get the invoices' name here, so callers must exclude them
// first.
const char* Zaehlername(TKasse::Postenart art) {
    return art == TKasse::Postenart::Einzahlung ? "Eingangsbuchungen" : "Rechnungsbuchungen";
}

// The number of an entry "<name>_<n>" of `name`; nothing for another name or form.
std::optional<std::uint64_t> PostenNummer(std::string_view k, std::string_view name) {
    // The size test keeps k[name.size()] in range and demands a character after the underscore.
    // The name is matched from the front: "Name_1_2" is entry 2 of "Name_1" and no entry of
    // "Name", whose rest "1_2" is not a number.
    if (k.size() <= name.size() + 1 || k[name.size()] != '_') return std::nullopt;
    if (!GleichOhneFall(k.substr(0, name.size()), name)) return std::nullopt;
    const std::string_view n = k.substr(name.size() + 1);
    // Eighteen digits fit into 64 bits, so stoull cannot overflow. Without the test for leading
    // zeros "Name_01" would count as number 1 beside "Name_1".
    if (n.size() > 18 || (n.size() > 1 && n[0] == '0') ||
        !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoull(std::string(n));
}

}  // namespace

bool TKasse::PostenBuchen(const std::string& monat, Postenart art, const std::string& name,
                          const std::string& tag, Geld betrag) {
    return Buchen(*this, [&] { PostenEintragen(monat, art, name, tag, betrag); });
}

// Changes memory only; PostenBuchen adds the write. A deposit raises Summe and Einzahlungen, an
// invoice raises Rechnungen and leaves the cash balance alone, and a credit leaves nothing but its
// entry.
void TKasse::PostenEintragen(const std::string& monat, Postenart art, const std::string& name,
                             const std::string& tag, Geld betrag) {
    {
        if (art == Postenart::Einzahlung) {
            GeldFortschreiben(*this, kKasse, "Summe", betrag);
            GeldFortschreiben(*this, kKasse, "Einzahlungen", betrag);
        } else if (art == Postenart::Rechnung) {
            // Unlike the other totals, the invoice total is rounded to 1/10000 before the
            // amount is added.
            SchreibeGeld(*this, kKasse, "Rechnungen", GetRechnungen() + betrag);
        }
        if (art != Postenart::Guthaben) {
            MonatszaehlerErhoehen(*this, Zaehlername(art) + monat);
            TageszaehlerErhoehen(*this, Zaehlername(art) + tag);
        }
        TageseintragSchreiben(*this, Abschnittspraefix(art) + tag, name, betrag);
    }
}

std::vector<TKasse::Tagesposten> TKasse::Teilhaberposten(Postenart art,
                                                         const std::string& name) const {
    const std::string praefix = Abschnittspraefix(art);
    std::vector<Tagesposten> posten;
    // Items come in the file's order of sections and keys, not sorted by date. An unreadable
    // amount counts as 0.
    for (const std::string& abschnitt : Sections()) {
        if (abschnitt.compare(0, praefix.size(), praefix) != 0) continue;
        const std::string tag = abschnitt.substr(praefix.size());
        std::vector<std::string> schluessel;
        ReadSection(abschnitt, schluessel);
        for (const std::string& k : schluessel)
            if (const auto nr = PostenNummer(k, name))
                posten.push_back({tag, *nr, LiesGeld(*this, abschnitt, k, 0.0)});
    }
    return posten;
}

// Sets one item to a new amount, or removes it when that amount is 0. The item must be as
// Teilhaberposten reads it now: its old amount is the basis of the difference, and after a removal
// the later numbers of that day have moved, so items read earlier no longer fit.
bool TKasse::PostenSetzen(const std::string& monat, Postenart art, const std::string& name,
                          const Tagesposten& posten, Geld neu) {
    return Buchen(*this, [&] {
        const std::string abschnitt = Abschnittspraefix(art) + posten.Tag;
        // From 180,00 to 150,00 the difference is -30,00; a removal gives -180,00, so one
        // calculation serves both.
        const Geld differenz = GeldMinus(neu, posten.Betrag);
        if (art == Postenart::Einzahlung) {
            GeldFortschreiben(*this, kKasse, "Summe", differenz);
            GeldFortschreiben(*this, kKasse, "Einzahlungen", differenz);
        } else if (art == Postenart::Rechnung) {
            SchreibeGeld(*this, kKasse, "Rechnungen", GetRechnungen() + differenz);
        }
        std::vector<std::string> schluessel;
        ReadSection(abschnitt, schluessel);
        // The key is looked up, not built, because names match without letter case and the file
        // may spell this one differently.
        std::string eigener;
        for (const std::string& k : schluessel)
            if (PostenNummer(k, name) == posten.Nr) eigener = k;
        // The totals have already moved in memory here. The exception skips the write in Buchen,
        // so the file is unchanged but the document must be loaded again before further use.
        if (eigener.empty()) throw DateiFehler("Buchung nicht gefunden");
        // A changed amount keeps its number and the counters. The return leaves the steps only;
        // Buchen still writes the file.
        if (neu != 0) return SchreibeGeld(*this, abschnitt, eigener, neu);

        if (art != Postenart::Guthaben) {
            ZaehlerAendern(*this, kKasse, Zaehlername(art) + monat, FehltInt, -1);
            const std::string tageszaehler = Zaehlername(art) + posten.Tag;
            ZaehlerAendern(*this, kKasse, tageszaehler, 0, -1);
            if (ReadInteger(kKasse, tageszaehler, 0) <= 0) DeleteKey(kKasse, tageszaehler);
        }
        DeleteKey(abschnitt, eigener);
        // The name's later entries of the day move one number down, in place.
        for (const std::string& k : schluessel) {
            // The loop runs over the list read before the deletion, so renaming keys does not
            // disturb it. Removing number 2 of three turns "Name_3" into "Name_2"; the text moves
            // as it stands, without rounding.
            const auto nr = PostenNummer(k, name);
            if (!nr || *nr <= posten.Nr) continue;
            const std::string text = ReadString(abschnitt, k, "");
            DeleteKey(abschnitt, k);
            WriteString(abschnitt, name + "_" + std::to_string(*nr - 1), text);
        }
        std::vector<std::string> rest;
        ReadSection(abschnitt, rest);
        if (rest.empty()) EraseSection(abschnitt);
    });
}

std::vector<Geldeintrag> TKasse::Guthabeneintraege() const {
    return dateiwerte::GeldeintraegeMitPraefix(*this, "TeilhaberGuthaben ");
}

bool TKasse::BucheAuszahlung(const std::string& monat, const std::string& name, Geld auszahlung,
                             Geld eigenanteil, const DatumZeit& datum) {
    return Buchen(*this, [&] {
        const std::string tag = DatumText(datum);
        // The partner carries the own share: the box loses only the social part.
        GeldFortschreiben(*this, kKasse, "Summe", eigenanteil - auszahlung);
        // Example: a payout of 100,00 with an own share of 40,00 lowers Summe by 60,00, while
        // Auszahlungen grows by the full 100,00 and Eigenanteile by 40,00.
        GeldFortschreiben(*this, kKasse, "Auszahlungen", auszahlung);
        GeldFortschreiben(*this, kKasse, "Eigenanteile", eigenanteil);
        MonatszaehlerErhoehen(*this, "Ausgangsbuchungen" + monat);
        TageszaehlerErhoehen(*this, "Ausgangsbuchungen" + tag);
        // Both entries take the first free number of their own section and get the same key as
        // long as the two sections run in step. AuszahlungenZuruecknehmen depends on that: it
        // reads and deletes both parts under one key.
        TageseintragSchreiben(*this, "TeilhaberEigenanteil " + tag, name, eigenanteil);
        TageseintragSchreiben(*this, "TeilhaberAuszahlungen " + tag, name, auszahlung);
    });
}

// Works in two passes: the entries to take back are first picked for all names, then deleted, and
// the totals are corrected once at the end.
bool TKasse::AuszahlungenZuruecknehmen(
    const std::string& monat, const std::vector<std::pair<std::string, std::int32_t>>& anzahlen) {
    const std::string ausPraefix = "TeilhaberAuszahlungen ";
    const std::string eigenPraefix = "TeilhaberEigenanteil ";
    // Hand-edited counters may be lower than the entries; a count below zero means nothing.
    auto zaehlerSenken = [this](const std::string& k, std::int32_t anzahl) {
        if (!ValueExists(kKasse, k)) return;
        const std::int32_t alt = ReadInteger(kKasse, k, 0);
        WriteInteger(kKasse, k, alt > anzahl ? alt - anzahl : 0);
    };

    // A payout entry: the day's date for ordering (year, month, day), its number, section
    // and key.
    struct Eintrag {
        std::string Tag;
        std::uint64_t Nummer;
        std::string Abschnitt;
        std::string Schluessel;
    };
    // The name of an entry "<name>_<n>", or nothing for keys of another form.
    auto zerlegen =
        [](const std::string& k) -> std::optional<std::pair<std::string, std::uint64_t>> {
        // The last underscore separates the number, so a name may contain underscores itself. At
        // most nine digits are accepted, which stoull can hold.
        const std::size_t strich = k.rfind('_');
        if (strich == std::string::npos || strich + 1 >= k.size() || k.size() - strich > 10)
            return std::nullopt;
        const std::string n = k.substr(strich + 1);
        if (!std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::make_pair(k.substr(0, strich), std::stoull(n));
    };
    // Day sections are named by the date form «19.06.2006»; ordered by year, month, day.
    auto ordnung = [](const std::string& tag) {
        // "19.06.2006" becomes "20060619"; as plain text "02.07.2006" would sort before it. Text
        // of another length is compared as it stands.
        if (tag.size() != 10) return tag;
        return tag.substr(6, 4) + tag.substr(3, 2) + tag.substr(0, 2);
    };

    // A name can stand for two partners: one who left this month (his exit payment stays
    // paid) and a new partner of the same name. Each partner's own payouts are the latest
    // entries of the name, as many as his file holds: he can only have joined after the
    // other one left.
    std::vector<std::pair<std::string, std::string>> zurueck;  // (payout section, key)
    for (const auto& [name, anzahl] : anzahlen) {
        if (anzahl <= 0) continue;
        std::vector<Eintrag> eintraege;
        for (const std::string& abschnitt : Sections()) {
            if (abschnitt.compare(0, ausPraefix.size(), ausPraefix) != 0) continue;
            std::vector<std::string> alle;
            ReadSection(abschnitt, alle);
            for (const std::string& k : alle) {
                const auto teile = zerlegen(k);
                if (teile && GleichOhneFall(teile->first, name))
                    eintraege.push_back({ordnung(abschnitt.substr(ausPraefix.size())),
                                         teile->second, abschnitt, k});
            }
        }
        std::sort(eintraege.begin(), eintraege.end(), [](const Eintrag& a, const Eintrag& b) {
            return a.Tag != b.Tag ? a.Tag < b.Tag : a.Nummer < b.Nummer;
        });
        // With five entries and a count of 2 the start is index 3, so the last two go. When fewer
        // exist than asked for, all go; the test also keeps the unsigned subtraction from
        // wrapping.
        const std::size_t ab =
            eintraege.size() > static_cast<std::size_t>(anzahl) ? eintraege.size() - anzahl : 0;
        for (std::size_t i = ab; i < eintraege.size(); ++i)
            zurueck.emplace_back(eintraege[i].Abschnitt, eintraege[i].Schluessel);
    }
    if (zurueck.empty()) return true;

    return Buchen(*this, [&] {
        Geld auszahlungen = 0;
        Geld eigenanteile = 0;
        std::int32_t anzahl = 0;
        for (const auto& [abschnitt, k] : zurueck) {
            const std::string tag = abschnitt.substr(ausPraefix.size());
            const std::string eigenAbschnitt = eigenPraefix + tag;
            auszahlungen = GeldPlus(auszahlungen, LiesGeld(*this, abschnitt, k, 0.0));
            // A missing own share counts as 0,00 and does not stop the withdrawal.
            eigenanteile = GeldPlus(eigenanteile, LiesGeld(*this, eigenAbschnitt, k, 0.0));
            DeleteKey(abschnitt, k);
            DeleteKey(eigenAbschnitt, k);
            ++anzahl;
            // Lowered entry by entry because the entries may lie on different days; the month's
            // counter follows once with the full number.
            zaehlerSenken("Ausgangsbuchungen" + tag, 1);
            for (const std::string& a : {abschnitt, eigenAbschnitt}) {
                std::vector<std::string> rest;
                ReadSection(a, rest);
                if (rest.empty()) EraseSection(a);
            }
        }
        // The payout had added own share less payout, so this same amount comes off: 40,00 less
        // 100,00 is -60,00, and taking it off raises Summe by 60,00.
        GeldAbziehen(*this, kKasse, "Summe", GeldMinus(eigenanteile, auszahlungen));
        GeldAbziehen(*this, kKasse, "Auszahlungen", auszahlungen);
        GeldAbziehen(*this, kKasse, "Eigenanteile", eigenanteile);
        zaehlerSenken("Ausgangsbuchungen" + monat, anzahl);
    });
}

}  // namespace gem
