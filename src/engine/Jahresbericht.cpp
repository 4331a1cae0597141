/*
 * Turns the closed months of a span into a report of yearly figures and into a line-by-line audit
 * list, which can also be written as CSV. Both first sort the months of the span into closed and
 * open ones and fail if none is closed, then read each closed month's cash file and derive its
 * figures, handing one month's closing balance on as the next month's opening balance. The report
 * adds what the partner files say about credit, open sums, entries and exits. The list instead
 * looks for the journal line and the bank payment behind a cash entry; a match is marked as given,
 * so the order of the searches decides who gets what. The running balance is formed after the
 * lines are sorted and is then checked against the cash file.
 */
#include "engine/Jahresbericht.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "bank/Abgleich.h"
#include "engine/Gemeinhort_internal.h"
#include "engine/Lesezugriff_internal.h"
#include "files/Bankimport.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/Cent.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

const char* const PaktDatei = "A_Gemeinhort.gem";

// A month is six digits, JJJJMM, with 01 to 12 at the end and a year other than 0000: "200606"
// passes, "200613" does not. The fixed width matters elsewhere, since months are compared as plain
// text and that order is then also the order in time.
bool IstMonat(const std::string& m) {
    if (m.size() != 6 ||
        !std::all_of(m.begin(), m.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // The digit check above has to come first, as stoi throws on text that is no number.
    const int monat = std::stoi(m.substr(4, 2));
    return monat >= 1 && monat <= 12 && m.substr(0, 4) != "0000";
}

// "200606" becomes "06/2006"; text of another length comes back as it is.
std::string MonatsText(const std::string& m) {
    return m.size() == 6 ? m.substr(4, 2) + "/" + m.substr(0, 4) : m;
}

// "Mueller_Hans_3" -> "Mueller_Hans"; the entry keys of the cash file and the partner files.
std::string VorNummer(const std::string& key) {
    // The last underscore is the one that counts, because the name itself may hold some. A key
    // without one is returned whole.
    const auto p = key.rfind('_');
    return p == std::string::npos ? key : key.substr(0, p);
}
// The number behind the last underscore, 3 for "Mueller_Hans_3". 0 stands for a missing,
// unreadable or non-positive number.
std::uint64_t Nummer(const std::string& key) {
    const auto p = key.rfind('_');
    if (p == std::string::npos) return 0;
    const auto n = LiesInteger(key.substr(p + 1), false);
    return n && *n > 0 ? static_cast<std::uint64_t>(*n) : 0;
}

// The day of a per-day section: "TeilhaberEinzahlungen 19.06.2006" -> "19.06.2006".
std::string TagAus(const std::string& abschnitt) {
    const auto p = abschnitt.rfind(' ');
    return p == std::string::npos ? std::string() : abschnitt.substr(p + 1);
}

// Sort key of a day text; days that are no date go last.
std::tuple<int, int, int> TagSchluessel(const std::string& tag) {
    if (const auto d = LiesDatum(tag)) return {d->Jahr, d->Monat, d->Tag};
    // This lies behind the key {9999, 98, 0} that cancelled bookings get in the audit list, so
    // undated lines come after those as well.
    return {9999, 99, 99};
}

// The months from `von` to `bis`, both included.
std::vector<std::string> MonateZwischen(const std::string& von, const std::string& bis) {
    std::vector<std::string> aus;
    // From "200611" to "200702" this gives four months. The text comparison needs both ends in the
    // JJJJMM form, and the limit of 1200 months, a hundred years, bounds the loop.
    for (std::string m = von; m <= bis && aus.size() < 1200; m = Folgemonat(m)) aus.push_back(m);
    return aus;
}

// The months whose close stands: the cash file carries its closing mark and the month lies
// before the open booking month (a month opened again after a discard keeps no mark).
std::set<std::string> AbgeschlosseneMonate(Dateisystem& fs, const std::string& buchungsmonat) {
    std::set<std::string> aus;
    for (const std::string& datei : fs.Auflisten("", "A_Kassendaten*.gem")) {
        // "A_Kassendaten" has 13 characters and ".gem" has 4, so "A_Kassendaten200606.gem" leaves
        // "200606". A change of the file pattern has to change these numbers too.
        const std::string m = datei.substr(13, datei.size() - 13 - 4);
        // Names that hold no month are passed over before the file is opened. With no booking
        // month known, the closing mark alone decides.
        if (!IstMonat(m) || (!buchungsmonat.empty() && m >= buchungsmonat)) continue;
        Lesedokument<TKasse> k(fs, datei);
        if (k->IstAbgeschlossen()) aus.insert(m);
    }
    return aus;
}

// --- what the journal of a month recorded ------------------------------------------------

// One recorded deposit or invoice and what later lines did to it.
struct Journalbuchung {
    std::string Satz;  // "Einzahlg" / "Rechnung"
    std::string Name;
    Geld Betrag = 0;  // as it stands after the corrections
    Geld Original = 0;
    std::size_t Zeile = 0;
    // Cancelled bookings stay in the list, because the audit list still shows them; the search for
    // a cash entry's origin passes them over.
    bool Storniert = false;
    // Set once a cash entry has taken this line, so two equal deposits of one partner get two
    // different lines.
    bool Vergeben = false;
    std::vector<std::size_t> Korrekturen;  // lines of the corrections
};

// One "Storno" or "Korrektur" line. It is kept even when no recorded booking fits it; then no
// booking refers to its line number and the audit list does not show it.
struct Journalkorrektur {
    std::string Satz, Name;
    Geld Alt = 0;
    std::optional<Geld> Neu;  // none: cancelled
    std::size_t Zeile = 0;
    std::string Tag;
};

// Unreadable text and a number outside the valid values both give no amount, so callers need to
// test just one thing.
std::optional<Geld> BetragLesen(const std::string& text) {
    const auto z = LiesZahl(text);
    if (!z || !IstGueltigerWert(*z)) return std::nullopt;
    return GeldAusEuro(*z);
}

// The bookings and corrections of one month's journal. Without a journal file it stays empty apart
// from the file name, and the cash entries then simply get no reference.
struct Journal {
    std::string Datei;
    std::vector<Journalbuchung> Buchungen;
    std::vector<Journalkorrektur> Korrekturen;
    // The last "Monatsab" line, counted from 1; 0 means there is none, which Beleg turns into an
    // empty text.
    std::size_t Abschlusszeile = 0;

    std::string Beleg(std::size_t zeile) const {
        return zeile ? Datei + ", Zeile " + std::to_string(zeile) : std::string();
    }

    // The recorded booking an entry of the cash file came from: the first one not yet
    // given away with the same record, name and (corrected) amount.
    Journalbuchung* Finden(const std::string& satz, const std::string& name, Geld betrag) {
        // By name first: a month of a large pact has thousands of lines.
        if (FNachName.empty())
            for (std::size_t i = 0; i < Buchungen.size(); ++i)
                FNachName[{Buchungen[i].Satz, AnsiGross(Buchungen[i].Name)}].push_back(i);
        // The index is built at the first search, so the bookings must be complete by then. The
        // record is compared as given, the name without regard to case.
        const auto it = FNachName.find({satz, AnsiGross(name)});
        if (it == FNachName.end()) return nullptr;
        for (const std::size_t i : it->second) {
            Journalbuchung& b = Buchungen[i];
            // The cash file holds the corrected amount, so that one is compared and not the
            // original. A deposit of 50 corrected to 60 is found by 60.
            if (!b.Vergeben && !b.Storniert && b.Betrag == betrag) {
                b.Vergeben = true;
                // The pointer leads into Buchungen and would dangle if bookings were added
                // afterwards.
                return &b;
            }
        }
        return nullptr;
    }

  private:
    // Record and upper-case name lead to positions in Buchungen, in the order of the journal
    // lines, so the earliest fitting line is met first.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> FNachName;
};

// A journal line splits at every comma, decimal commas included ("Einzahlg,Hans,12,5"); the
// name never holds one. A correction carries two amounts, so "12,5,13" may be 12,50 and 13
// or 12 and 5,13: the reading whose old amount a recorded booking has wins.
Journal JournalLesen(const Dateisystem& fs, const std::string& monat) {
    Journal j;
    j.Datei = JournalDatei(monat);
    const auto zeilen = TextdateiLesen(fs, j.Datei);
    if (!zeilen) return j;
    for (std::size_t i = 0; i < zeilen->size(); ++i) {
        const std::string& z = (*zeilen)[i];
        std::vector<std::string> f;
        std::stringstream s(z);
        for (std::string teil; std::getline(s, teil, ',');) f.push_back(teil);
        if (f.empty()) continue;
        // Lines count from 1, and skipped or unreadable ones count too, so the number matches what
        // an editor shows.
        const std::size_t nr = i + 1;
        if ((f[0] == "Einzahlg" || f[0] == "Rechnung" || f[0] == "AusGuthaben") && f.size() >= 3) {
            // Puts the amount together again from the third field on: "Einzahlg,Hans,12,5" splits
            // into four fields and the rest becomes "12,5".
            std::string rest = f[2];
            for (std::size_t k = 3; k < f.size(); ++k) rest += "," + f[k];
            // A contribution drawn from the credit when the month opened is a deposit too.
            const std::string satz = f[0] == "Rechnung" ? "Rechnung" : "Einzahlg";
            // Current and original amount start equal; later corrections change the first and
            // leave the second. A line without a valid amount is dropped.
            if (const auto b = BetragLesen(rest))
                j.Buchungen.push_back({satz, f[1], *b, *b, nr, false, false, {}});
        } else if (f[0] == "Storno" && f.size() >= 4) {
            // A cancellation names record and partner before the amount, so the amount starts one
            // field later than in a deposit line.
            std::string rest = f[3];
            for (std::size_t k = 4; k < f.size(); ++k) rest += "," + f[k];
            if (const auto b = BetragLesen(rest))
                j.Korrekturen.push_back({f[1], f[2], *b, {}, nr, {}});
        } else if (f[0] == "Korrektur" && f.size() >= 5) {
            const std::vector<std::string> zahlen(f.begin() + 3, f.end());
            std::vector<std::pair<Geld, Geld>> lesarten;
            // The cut is the number of pieces that belong to the old amount, one or two. For
            // "12,5,13", cut 1 reads 12 and 5,13, cut 2 reads 12,5 and 13.
            for (std::size_t schnitt = 1; schnitt < zahlen.size() && schnitt <= 2; ++schnitt) {
                std::string alt, neu;
                for (std::size_t k = 0; k < zahlen.size(); ++k)
                    (k < schnitt ? alt : neu) += (k == 0 || k == schnitt ? "" : ",") + zahlen[k];
                const auto a = BetragLesen(alt), n = BetragLesen(neu);
                // The new amount may have two pieces at most as well. Four pieces therefore leave
                // just the cut in the middle, and five leave no reading at all.
                if (a && n && zahlen.size() - schnitt <= 2) lesarten.emplace_back(*a, *n);
            }
            if (lesarten.empty()) continue;
            // The shorter old amount is the fallback when no recorded booking fits either reading.
            std::pair<Geld, Geld> wahl = lesarten.front();
            for (const auto& l : lesarten)
                for (const Journalbuchung& b : j.Buchungen)
                    if (!b.Storniert && b.Satz == f[1] && GleichOhneFall(b.Name, f[2]) &&
                        b.Betrag == l.first) {
                        // The break leaves the inner loop alone, so the second reading is tried
                        // too and wins if both fit. With bookings of 12 and of 12,50 for the same
                        // partner, "12,5,13" changes the one of 12,50.
                        wahl = l;
                        break;
                    }
            j.Korrekturen.push_back({f[1], f[2], wahl.first, wahl.second, nr, {}});
        } else if (f[0] == "Monatsab") {
            j.Abschlusszeile = nr;
            continue;
        } else {
            continue;
        }
        // A correction changes the latest recorded booking of that amount before it.
        if (f[0] == "Storno" || f[0] == "Korrektur") {
            Journalkorrektur& k = j.Korrekturen.back();
            // The search runs backwards and compares the amount as changed so far, so changes
            // chain: 50 corrected to 60 and then cancelled at 60 hits the same booking, whose
            // original amount stays 50.
            for (auto it = j.Buchungen.rbegin(); it != j.Buchungen.rend(); ++it)
                if (!it->Storniert && it->Satz == k.Satz && GleichOhneFall(it->Name, k.Name) &&
                    it->Betrag == k.Alt) {
                    // The line number links the booking to its correction; the audit list looks
                    // the corrections up by it.
                    it->Korrekturen.push_back(k.Zeile);
                    if (k.Neu)
                        it->Betrag = *k.Neu;
                    else
                        it->Storniert = true;
                    break;
                }
        }
    }
    return j;
}

// --- what the bank statement import remembered -------------------------------------------

// One payment booked from a statement, as "A_Bankimport.gem" remembers it: its key and
// "JJJJ-MM-TT,amount,kind,name" (the amount may hold a decimal comma).
struct Bankeintrag {
    std::string Schluessel;
    // Year first and fixed width, so sorting this as text puts the payments in order of time.
    std::string Tag;  // "JJJJ-MM-TT"
    Geld Betrag = 0;
    std::string Art, Name;
    bool Vergeben = false;

    // "2006-06-19" gives "200606". A day of another length gives an empty text, which is less than
    // any month, so such an entry passes the month test in the search.
    std::string Monat() const {
        return Tag.size() == 10 ? Tag.substr(0, 4) + Tag.substr(5, 2) : "";
    }
    // For people to read: the day is turned into the German order and the key cut to its first
    // eight characters.
    std::string Text() const {
        const std::string tag =
            Tag.size() == 10 ? Tag.substr(8, 2) + "." + Tag.substr(5, 2) + "." + Tag.substr(0, 4)
                             : Tag;
        return "Kontoauszug " + tag + ", " +
               WaehrungText(static_cast<long double>(Betrag) / GeldProEuro) + " (" +
               Schluessel.substr(0, 8) + ")";
    }
};

struct Bankimport {
    bool Vorhanden = false;
    std::vector<Bankeintrag> Eintraege;  // by the bank's day
    std::set<std::string> Schluessel;    // lower case

    // The payment a booking of `name` over `betrag` in `monat` came from: the earliest one
    // not yet given of the kinds `arten`, booked in that month or before it, of the same
    // amount (`genau`), else (a payment partly kept as credit) of a larger one.
    const Bankeintrag* Finden(const std::vector<std::string>& arten, const std::string& name,
                              Geld betrag, const std::string& monat, bool genau = true) {
        // A zero or negative amount can come from no payment. Without this test the inexact search
        // would hand it the first payment of that partner.
        if (betrag <= 0) return nullptr;
        // The entries are sorted by day, so the first fit is also the earliest.
        for (Bankeintrag& e : Eintraege) {
            if (e.Vergeben || e.Monat() > monat || !GleichOhneFall(e.Name, name)) continue;
            if (std::find(arten.begin(), arten.end(), e.Art) == arten.end()) continue;
            // With 100 paid, 80 booked as deposit and 20 kept as credit, the exact search for 80
            // fails and the inexact one accepts the payment of 100.
            if (genau ? e.Betrag != betrag : e.Betrag < betrag) continue;
            // The payment is used up as a whole, even when the booking covers just part of it.
            // Since the mark outlasts the month, a later month cannot take the payment again.
            e.Vergeben = true;
            return &e;
        }
        return nullptr;
    }
};

Bankimport BankimportLesen(Dateisystem& fs) {
    Bankimport b;
    if (!fs.Existiert(TBankimport::Dateiname)) return b;
    b.Vorhanden = true;
    Lesedokument<TBankimport> d(fs);
    std::vector<std::string> keys;
    d->ReadSection("Eingelesen", keys);
    for (const std::string& k : keys) {
        std::string klein = k;
        for (char& c : klein)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Entered before the value is looked at: a payment whose value cannot be read still counts
        // as known and is not listed as unbooked.
        b.Schluessel.insert(klein);
        std::vector<std::string> f;
        std::stringstream s(d->ReadString("Eingelesen", k, ""));
        for (std::string teil; std::getline(s, teil, ',');) f.push_back(teil);
        // Day, amount and kind are the least an entry can hold.
        if (f.size() < 3) continue;
        Bankeintrag e;
        e.Schluessel = k;
        e.Tag = f[0];
        // A transfer the bank executed names no partner: "..., Auszahlung <id>".
        std::size_t ende = f.size();
        // Tests whether the last field begins with the word, since an id follows it. The entry
        // keeps an empty name and gives up one field at the end instead of two.
        if (f.back().rfind("Auszahlung", 0) == 0) {
            e.Art = "Auszahlung";
            ende -= 1;
        } else if (f.size() >= 4) {
            // Kind and name are taken from the end, because a decimal comma makes the number of
            // fields before them vary.
            e.Name = f.back();
            e.Art = f[f.size() - 2];
            ende -= 2;
        } else {
            continue;
        }
        std::string betrag = f[1];
        // The pieces from the second field up to `ende` form the amount. A day followed by "12,5",
        // kind and name makes five fields, `ende` is 3 and the amount reads "12,5".
        for (std::size_t i = 2; i < ende; ++i) betrag += "," + f[i];
        const auto g = BetragLesen(betrag);
        if (!g) continue;
        e.Betrag = *g;
        b.Eintraege.push_back(std::move(e));
    }
    // The stable sort keeps payments of the same day in the order of the import file, so repeated
    // runs give them out alike.
    std::stable_sort(b.Eintraege.begin(), b.Eintraege.end(),
                     [](const Bankeintrag& a, const Bankeintrag& c) { return a.Tag < c.Tag; });
    return b;
}

// --- a closed month from its cash file ---------------------------------------------------

struct Kassenposten {
    // One cash file entry with its section and key taken apart. The own share is filled in for
    // payouts and stays 0 for the other kinds.
    std::string Tag;
    std::string Name;
    std::uint64_t Nr = 0;
    Geld Betrag = 0;
    Geld Eigenanteil = 0;
};

std::vector<Kassenposten> Posten(const std::vector<Geldeintrag>& eintraege) {
    std::vector<Kassenposten> aus;
    for (const Geldeintrag& e : eintraege) {
        // An entry without an amount is left out, so it neither shows in the list nor counts in
        // the sums.
        if (!e.Betrag) continue;
        aus.push_back(
            {TagAus(e.Abschnitt), VorNummer(e.Schluessel), Nummer(e.Schluessel), *e.Betrag, 0});
    }
    return aus;
}

struct Kassenmonat {
    std::string Monat;
    // Vormonat is the opening balance as this file itself carries it, Summe the balance at its
    // close. Vormonat can differ from the previous file's Summe, which is how a month closed twice
    // is recognised.
    Geld Vormonat = 0, Summe = 0;
    std::vector<Kassenposten> Einzahlungen, Rechnungen, Auszahlungen, Guthaben;
    // None means the file holds no fee booking with an amount, which is not the same as a fee of
    // 0.
    std::optional<Geld> Honorare;
    std::string HonorarTag;
    std::int32_t Eingangsbuchungen = 0;
};

Kassenmonat KasseLesen(Dateisystem& fs, const std::string& monat) {
    Lesedokument<TKasse> k(fs, KassenDatei(monat));
    Kassenmonat m;
    m.Monat = monat;
    m.Vormonat = k->GetSummeVormonat();
    m.Summe = k->GetSumme();
    m.Eingangsbuchungen = k->GetEingangsbuchungen(monat);
    m.Einzahlungen = Posten(k->Einzahlungseintraege());
    m.Rechnungen = Posten(k->Rechnungseintraege());
    m.Auszahlungen = Posten(k->Auszahlungseintraege());
    m.Guthaben = Posten(k->Guthabeneintraege());
    // Own shares stand under the same day and key as their payout.
    std::map<std::pair<std::string, std::string>, Geld> eigen;
    for (const Geldeintrag& e : k->Eigenanteilseintraege())
        if (e.Betrag) eigen[{TagAus(e.Abschnitt), e.Schluessel}] = *e.Betrag;
    for (Kassenposten& p : m.Auszahlungen) {
        // Builds the key again from its parts, such as "Mueller_Hans_3". Day and key must both
        // fit; a payout without a partner entry keeps the own share 0, and the search for exit
        // payments relies on that.
        const auto it = eigen.find({p.Tag, p.Name + "_" + std::to_string(p.Nr)});
        if (it != eigen.end()) p.Eigenanteil = it->second;
    }
    if (const auto h = k->Honorareintrag(); h && h->Betrag) {
        m.Honorare = *h->Betrag;
        // The date as written ("30.06.2006"), which is how the per-day sections name days.
        m.HonorarTag = k->ReadString("Honorarbuchung", "Datum", "");
    }
    return m;
}

// --- the partners ------------------------------------------------------------------------

struct Teilhaberdaten {
    // Jahr is what goes into the report. The other fields feed the month totals and the decisions
    // on entry, exit and membership.
    TeilhaberJahr Jahr;
    std::set<std::string> Kapitalmonate;  // months closed while he was a partner
    bool AktivAmEnde = false, AktivAmAnfang = false;
    // Per closed month of the span: back payments, and credit and open sum at its end.
    std::map<std::string, Geld> Nachzahlungen, GuthabenAm, OffenAm;
};

std::set<std::string> MonateDerSchluessel(const TTeilhaber& t, const char* abschnitt) {
    std::vector<std::string> keys;
    t.ReadSection(abschnitt, keys);
    std::set<std::string> aus;
    for (const std::string& k : keys) {
        // Keys under "Kapitalanteil" are the month itself, elsewhere a number follows it, as in
        // "200606_2". The std::string is needed to compare the text; two char pointers would
        // compare addresses.
        const std::string m = abschnitt == std::string("Kapitalanteil") ? k : VorNummer(k);
        if (IstMonat(m)) aus.insert(m);
    }
    return aus;
}

// The contribution each close used, from the master file's history.
class Beitraege {
  public:
    // Keeps a reference, so the master file has to stay open as long as this object is used.
    explicit Beitraege(const TGemeinhortDaten& d) : FDaten(d) {}
    Geld operator()(const std::string& monat) {
        auto it = FWerte.find(monat);
        if (it != FWerte.end()) return it->second;
        Geld b = FDaten.GetMonatBeitrag(monat);
        // A month without its own contribution falls back to the general one. The result is kept,
        // because the question comes again for partner after partner.
        if (b == FehltGeld) b = FDaten.GetBeitrag();
        return FWerte[monat] = b;
    }

  private:
    const TGemeinhortDaten& FDaten;
    std::map<std::string, Geld> FWerte;
};

// Gathers one partner's data for the closed months in `span`, which must be ascending and not
// empty, since its first and last month are taken as the limits.
Teilhaberdaten TeilhaberLesen(Dateisystem& fs, Beitraege& beitrag, const std::string& datei,
                              const std::vector<std::string>& span,
                              const std::set<std::string>& abgeschlossen) {
    const std::string& von = span.front();
    const std::string& bis = span.back();
    Lesedokument<TTeilhaber> t(fs, datei);
    Teilhaberdaten d;
    TeilhaberJahr& j = d.Jahr;
    j.Datei = datei;
    // The first letter of the file name is replaced by T before the name is taken from it, so
    // files of departed and of present partners yield names of the same form.
    j.Name = TeilhaberAusDatei("T" + datei.substr(1));
    j.Anzeige = t->GetAdressfeld("Name");
    if (j.Anzeige.empty()) j.Anzeige = j.Name;
    for (const std::string& feld : t->GetAdresse())
        j.Adresse.emplace_back(feld, t->GetAdressfeld(feld));
    j.Austritt = t->GetAusgetretenImMonat();

    // Months with entries over the partner's whole time, not just the span; the entry month and
    // the walk back to earlier open sums need them all.
    std::set<std::string> monate;
    for (const char* abschnitt : {"Einzahlungen", "Rechnungen", "Eigenanteile", "Auszahlungen",
                                  "Guthaben", "Nachzahlungen"}) {
        const auto m = MonateDerSchluessel(t.Dok, abschnitt);
        monate.insert(m.begin(), m.end());
    }
    // A share left in a month that is no longer closed does not count, so it cannot make him a
    // partner of that month.
    for (const std::string& m : MonateDerSchluessel(t.Dok, "Kapitalanteil"))
        if (abgeschlossen.count(m)) d.Kapitalmonate.insert(m);
    std::set<std::string> alle = monate;
    alle.insert(d.Kapitalmonate.begin(), d.Kapitalmonate.end());
    // The entry month is the earliest month with any entry or share. It stays empty for a partner
    // who has neither.
    if (!alle.empty()) j.Eintritt = *alle.begin();

    const std::set<std::string> imSpan(span.begin(), span.end());
    for (const std::string& m : span) {
        const bool eintraege = monate.count(m) > 0;
        const bool kapital = d.Kapitalmonate.count(m) > 0;
        // Months in which nothing happened and he held no share get no line in his account.
        if (!eintraege && !kapital) continue;
        KontoMonat km;
        km.Monat = m;
        if (eintraege) {
            km.Einzahlungen = t->GetEinzahlungMonat(m);
            km.Rechnungen = t->GetRechnungMonat(m);
            km.Eigenanteile = t->GetEigenanteilMonat(m);
            km.Auszahlungen = t->GetAuszahlungMonat(m);
            for (const TTeilhaber::Zahlung& z : t->Zahlungen(m)) km.Guthaben += z.Guthaben;
            const Geld nach = t->GetNachzahlungMonat(m);
            d.Nachzahlungen[m] = nach;
            j.Einzahlungen += km.Einzahlungen;
            j.Nachzahlungen += nach;
            j.Rechnungen += km.Rechnungen;
            j.Eigenanteile += km.Eigenanteile;
            j.Auszahlungen += km.Auszahlungen;
        }
        if (kapital) km.Kapitalanteil = LiesGeld(t.Dok, "Kapitalanteil", m);
        j.Monate.push_back(std::move(km));
    }
    if (!j.Austritt.empty() && j.Austritt >= von && j.Austritt <= bis)
        // In whole cents, as the cash box paid it and the bank transferred it.
        j.Austrittszahlung = CentAusGeld(t->GetAuszahlung()) * 100;

    // The credit at each month's end: its movements up to then.
    std::vector<std::pair<std::string, Geld>> guthaben;
    for (const Geldeintrag& e : t->Guthabeneintraege())
        if (e.Betrag) guthaben.emplace_back(VorNummer(e.Schluessel), *e.Betrag);
    for (const std::string& m : span) {
        Geld g = 0;
        // Movements before the span count as well. With 30 added in 200601 and 10 taken in 200603,
        // the credit is 30 at the end of 200602 and 20 at the end of 200603.
        for (const auto& [gm, betrag] : guthaben)
            if (gm <= m) g += betrag;
        d.GuthabenAm[m] = g;
    }
    j.Guthaben = d.GuthabenAm[bis];
    // The open sum at each month's end, walked back from today's: each close added a
    // partner's shortfall of the month while he was a partner, each back payment took off.
    std::set<std::string> rueckwaerts = alle;
    // Months after the span stay in the set on purpose: what happened between its end and today
    // has to be undone before the figure for the span's last month is right.
    rueckwaerts.insert(span.begin(), span.end());
    Geld offen = t->GetSummeOffen();
    for (auto it = rueckwaerts.rbegin(); it != rueckwaerts.rend() && *it >= von; ++it) {
        const std::string& m = *it;
        // Read before the month's own changes are undone, so it is the sum at the month's end.
        // Someone without a share in that month shows 0, and a negative value is shown as 0 while
        // the walk goes on with the true one.
        if (imSpan.count(m)) d.OffenAm[m] = d.Kapitalmonate.count(m) ? std::max<Geld>(0, offen) : 0;
        // Takes back what the close added. If 30 is open at the end of a month with a contribution
        // of 50 and deposits of 40, the 10 missing are removed and 20 was open before it, had
        // there been no back payment.
        if (d.Kapitalmonate.count(m))
            offen -= std::max<Geld>(0, beitrag(m) - t->GetEinzahlungMonat(m));
        // Back payments have already lowered today's sum, even in a month not yet closed, so this
        // does not depend on a share. With a back payment of 5 in the example above, 25 was open
        // before.
        if (monate.count(m)) offen += t->GetNachzahlungMonat(m);
    }
    j.Offen = d.OffenAm[bis];

    if (const auto k = t->LetzterKapitalanteil(bis); k && IstGueltigerWert(k->Wert))
        j.Kapitalanteil = GeldAusEuro(k->Wert);
    d.AktivAmEnde = d.Kapitalmonate.count(bis) > 0;
    // The month before the span has to be closed itself, since only closed months are among the
    // share months.
    d.AktivAmAnfang = d.Kapitalmonate.count(Vormonat(von)) > 0;
    return d;
}

// The closed months of the span, the pact's booking month and the partner data.
struct Grundlage {
    std::string Buchungsmonat;
    std::set<std::string> Abgeschlossen;
    std::vector<std::string> Monate;  // closed months of the span
    // Months from the start of the pact up to the booking month that have no valid close. Reports
    // name them but take no figures from them.
    std::vector<std::string> Offene;  // months of the span not closed
    std::string Erster, Letzter;      // the span's closed months
};

// Throws DateiFehler if there is no pact, if the span is no valid pair of months or if none of its
// months is closed. Callers can therefore use the first and last closed month without asking.
Grundlage GrundlageLesen(const TUebersicht& u, Dateisystem& fs, const std::string& von,
                         const std::string& bis) {
    if (!u.PaktExistiert()) throw DateiFehler("Im Arbeitsverzeichnis ist kein Pakt angelegt.");
    if (!IstMonat(von) || !IstMonat(bis) || von > bis)
        throw DateiFehler("Der Zeitraum „" + von + "–" + bis + "“ ist ungültig.");
    Grundlage g;
    std::string start;
    {
        Lesedokument<TGemeinhortDaten> d(fs, PaktDatei);
        g.Buchungsmonat = d->GetBuchungsmonat();
        start = d->GetStartmonat();
    }
    g.Abgeschlossen = AbgeschlosseneMonate(fs, g.Buchungsmonat);
    for (const std::string& m : MonateZwischen(von, bis)) {
        // With the start in 200603, closes up to 200608 and booking month 200609, the year 2006
        // gives six closed months and one open one. January, February and the last three months
        // land in neither list.
        if (g.Abgeschlossen.count(m))
            g.Monate.push_back(m);
        else if ((start.empty() || m >= start) && (g.Buchungsmonat.empty() || m <= g.Buchungsmonat))
            g.Offene.push_back(m);
    }
    if (g.Monate.empty())
        throw DateiFehler("Im Zeitraum " + ZeitraumText(von, bis) +
                          " ist kein Monat abgeschlossen; ein Bericht braucht mindestens einen "
                          "abgeschlossenen Monat.");
    g.Erster = g.Monate.front();
    g.Letzter = g.Monate.back();
    return g;
}

// Which payouts of a month were an exit payment: the last payout without own share to a
// partner who left in that month.
std::set<std::size_t> Austrittsposten(const Kassenmonat& k, const std::set<std::string>& gegangen) {
    // The result holds positions in the month's payouts, so that list must keep its order while
    // the set is in use.
    std::set<std::size_t> aus;
    for (const std::string& name : gegangen) {
        std::optional<std::size_t> letzte;
        // Runs to the end so that the last fit stays. If he got 100 with an own share of 20 and
        // later 500 without one, the 500 is the exit payment.
        for (std::size_t i = 0; i < k.Auszahlungen.size(); ++i)
            if (GleichOhneFall(k.Auszahlungen[i].Name, name) && k.Auszahlungen[i].Eigenanteil == 0)
                letzte = i;
        if (letzte) aus.insert(*letzte);
    }
    return aus;
}

// Month of exit to the names of those who left in it. Files without an exit month are passed over.
std::map<std::string, std::set<std::string>> AustritteNachMonat(Dateisystem& fs) {
    std::map<std::string, std::set<std::string>> aus;
    for (const std::string& datei : fs.Auflisten("", AusgetretenMuster)) {
        Lesedokument<TTeilhaber> t(fs, datei);
        const std::string m = t->GetAusgetretenImMonat();
        if (!m.empty()) aus[m].insert(TeilhaberAusDatei("T" + datei.substr(1)));
    }
    return aus;
}

// The month's figures. Flows come from the entries, which every booking of the month left;
// the totals of a month that was closed, opened again by a discard and closed once more
// hold only its second round. The opening balance is the previous close's balance.
Jahreszahlen MonatsZahlen(const Kassenmonat& k, const std::set<std::size_t>& austritte,
                          std::optional<Geld> vorherigerBestand, std::string& hinweis) {
    Jahreszahlen z;
    z.Monat = k.Monat;
    // If the previous month has no valid close, the opening balance is the one this file carries
    // itself.
    z.Anfangsbestand = vorherigerBestand.value_or(k.Vormonat);
    z.Endbestand = k.Summe;
    z.Eingangsbuchungen = k.Eingangsbuchungen;
    for (const auto& p : k.Einzahlungen) z.Einzahlungen += p.Betrag;
    for (const auto& p : k.Rechnungen) z.Rechnungen += p.Betrag;
    for (std::size_t i = 0; i < k.Auszahlungen.size(); ++i) {
        const auto& p = k.Auszahlungen[i];
        // Exit payments are kept apart from the payouts on invoices, because the balance below
        // subtracts them on their own.
        if (austritte.count(i)) {
            z.Austritte += p.Betrag;
        } else {
            z.Auszahlungen += p.Betrag;
            z.Eigenanteile += p.Eigenanteil;
        }
    }
    for (const auto& p : k.Guthaben)
        (p.Betrag > 0 ? z.GuthabenZugang : z.GuthabenAbgang) += p.Betrag;
    // Withdrawals were summed with their minus sign and are reported as a positive figure:
    // movements of 30, -10 and -5 give 30 added and 15 taken.
    z.GuthabenAbgang = -z.GuthabenAbgang;
    // What must have been paid as fees for the balances to fit. Opening at 1000, with 500 paid in,
    // 300 of shares, no exits and 1150 at the end, leaves 50. Credit is absent, as it is not part
    // of the cash balance.
    const Geld ohneHonorare =
        z.Anfangsbestand + z.Einzahlungen - z.Sozialanteile() - z.Austritte - z.Endbestand;
    z.Honorare = k.Honorare.value_or(0);
    if (k.Vormonat != z.Anfangsbestand) {
        // Closed again after a discard: the first close's fees were overwritten in the
        // file's fee booking, but they left the cash box all the same.
        z.Honorare = ohneHonorare;
        hinweis = "Der Monat " + MonatsText(k.Monat) +
                  " wurde nach dem Verwerfen des Folgemonats erneut abgeschlossen; seine "
                  "Honorare sind die beider Abschlüsse.";
    } else if (ohneHonorare != z.Honorare) {
        // The figures stay as booked; the difference is just reported.
        hinweis = "Im Monat " + MonatsText(k.Monat) +
                  " ergeben die Buchungen der Kassendatei nicht ihren Kassenbestand (Abweichung " +
                  WaehrungText(static_cast<long double>(ohneHonorare - z.Honorare) / GeldProEuro) +
                  ").";
    }
    return z;
}

// Adds the flows and nothing else. Balances, credit and open sums are levels at a point in time,
// which the caller takes from the first or last month.
void Hinzufuegen(Jahreszahlen& s, const Jahreszahlen& m) {
    s.Einzahlungen += m.Einzahlungen;
    s.Nachzahlungen += m.Nachzahlungen;
    s.Rechnungen += m.Rechnungen;
    s.Auszahlungen += m.Auszahlungen;
    s.Eigenanteile += m.Eigenanteile;
    s.Honorare += m.Honorare;
    s.Austritte += m.Austritte;
    s.GuthabenZugang += m.GuthabenZugang;
    s.GuthabenAbgang += m.GuthabenAbgang;
    s.Eingangsbuchungen += m.Eingangsbuchungen;
}

}  // namespace

// The words for the "Art" column of the CSV. The switch has no default, and a value without a case
// ends in the empty text below.
const char* PruefpostenText(Pruefposten::Art art) {
    switch (art) {
        case Pruefposten::Art::Uebertrag:
            return "Übertrag";
        case Pruefposten::Art::Einzahlung:
            return "Einzahlung";
        case Pruefposten::Art::Guthaben:
            return "Guthaben";
        case Pruefposten::Art::Rechnung:
            return "Rechnung";
        case Pruefposten::Art::Auszahlung:
            return "Auszahlung";
        case Pruefposten::Art::Austritt:
            return "Austritt";
        case Pruefposten::Art::Honorare:
            return "Honorare";
        case Pruefposten::Art::Korrektur:
            return "Korrektur";
        case Pruefposten::Art::Storno:
            return "Storno";
        case Pruefposten::Art::Monatssumme:
            return "Monatssumme";
    }
    return "";
}

// Reads "2006" as 200601 to 200612 and "200603-200609" as that span; anything else, including a
// reversed span, gives nothing. A second hyphen ends up in the last month and is refused there.
std::optional<std::pair<std::string, std::string>> ZeitraumLesen(const std::string& text) {
    const auto jahr = [](const std::string& t) {
        return t.size() == 4 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               t != "0000";
    };
    if (jahr(text)) return std::make_pair(text + "01", text + "12");
    const auto p = text.find('-');
    if (p == std::string::npos) return std::nullopt;
    const std::string von = text.substr(0, p), bis = text.substr(p + 1);
    if (!IstMonat(von) || !IstMonat(bis) || von > bis) return std::nullopt;
    return std::make_pair(von, bis);
}

// The years with at least one closed month, ascending and each once because they pass through a
// set.
std::vector<int> TJahresbericht::Jahre() const {
    std::set<int> jahre;
    TUebersicht u(FFs, FUhr);
    // Without a pact the answer is an empty list, whereas the report and the audit list throw.
    if (!u.PaktExistiert()) return {};
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    for (const std::string& m : AbgeschlosseneMonate(fs, u.Buchungsmonat()))
        jahre.insert(std::stoi(m.substr(0, 4)));
    return {jahre.begin(), jahre.end()};
}

// A full calendar year shortens to "2006"; another span reads "03/2006 – 09/2006".
std::string ZeitraumText(const std::string& von, const std::string& bis) {
    if (von.size() == 6 && bis.size() == 6 && von.substr(0, 4) == bis.substr(0, 4) &&
        von.substr(4) == "01" && bis.substr(4) == "12")
        return von.substr(0, 4);
    return MonatsText(von) + " – " + MonatsText(bis);
}

Jahresbericht TJahresbericht::Bericht(const std::string& von, const std::string& bis) const {
    TUebersicht u(FFs, FUhr);
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    // Comes before the figures, since it throws for a span that allows no report and the steps
    // below rely on at least one closed month.
    const Grundlage g = GrundlageLesen(u, fs, von, bis);

    Jahresbericht b;
    b.Pakt = u.PaktName();
    b.Von = von;
    b.Bis = bis;
    b.OffeneMonate = g.Offene;

    Lesedokument<TGemeinhortDaten> daten(fs, PaktDatei);
    const auto gegangen = AustritteNachMonat(fs);
    std::optional<Geld> vorher;
    // The first month needs the close before it, which lies outside the report. If that month has
    // no valid close, the value stays empty and the cash file's own figure is used.
    if (g.Abgeschlossen.count(Vormonat(g.Erster)))
        vorher = KasseLesen(fs, Vormonat(g.Erster)).Summe;
    for (const std::string& m : g.Monate) {
        const Kassenmonat k = KasseLesen(fs, m);
        const auto it = gegangen.find(m);
        std::string hinweis;
        Jahreszahlen z = MonatsZahlen(
            k, it == gegangen.end() ? std::set<std::size_t>{} : Austrittsposten(k, it->second),
            vorher, hinweis);
        const std::string sektion = "Monat" + m;
        // The same number is handed in as the default and tested afterwards, so it marks a missing
        // entry; the report field then keeps its initial state.
        const double intern = daten->ReadFloat(sektion, "IntSozialanteil", -2147483648.0);
        const double extern_ = daten->ReadFloat(sektion, "ExtSozialanteil", -2147483648.0);
        if (intern != -2147483648.0) z.IntSozialanteil = intern;
        if (extern_ != -2147483648.0) z.ExtSozialanteil = extern_;
        vorher = k.Summe;
        b.Monate.push_back(std::move(z));
    }

    // Partners: who was one, and each one's back payments, credit and open sum per month.
    std::vector<std::string> dateien = TeilhaberDateien(fs);
    // Departed partners belong to the totals of the months in which they still took part.
    for (const std::string& x : fs.Auflisten("", AusgetretenMuster)) dateien.push_back(x);
    Beitraege beitrag(daten.Dok);
    for (const std::string& datei : dateien) {
        Teilhaberdaten d = TeilhaberLesen(fs, beitrag, datei, g.Monate, g.Abgeschlossen);
        const TeilhaberJahr& j = d.Jahr;
        for (Jahreszahlen& z : b.Monate) {
            // The lookup gives 0 for a month in which the partner had no entries.
            z.Nachzahlungen += d.Nachzahlungen[z.Monat];
            z.Guthaben += d.GuthabenAm[z.Monat];
            z.Offen += d.OffenAm[z.Monat];
        }
        if (d.AktivAmAnfang) ++b.TeilhaberAnfang;
        if (d.AktivAmEnde) ++b.TeilhaberEnde;
        // Someone who held a share just before the first month did not join in the span, whatever
        // the earliest month in his file says.
        if (!d.AktivAmAnfang && !j.Eintritt.empty() && j.Eintritt >= g.Erster &&
            j.Eintritt <= g.Letzter)
            b.Eintritte.emplace_back(j.Eintritt, j.Anzeige);
        if (!j.Austritt.empty() && j.Austritt >= g.Erster && j.Austritt <= g.Letzter)
            b.Austritte.emplace_back(j.Austritt, j.Anzeige);
        // Listed is who was a partner just before the span, or who had joined by its end and had
        // not left before it began.
        const bool warDabei = d.AktivAmAnfang || (!j.Eintritt.empty() && j.Eintritt <= g.Letzter &&
                                                  (j.Austritt.empty() || j.Austritt >= g.Erster));
        // This has to stay the last use of the partner in the loop, as `j` refers to the very data
        // that is moved away here.
        if (warDabei) b.Teilhaber.push_back(std::move(d.Jahr));
    }
    // Sorted by month, then by displayed name.
    std::sort(b.Eintritte.begin(), b.Eintritte.end());
    std::sort(b.Austritte.begin(), b.Austritte.end());

    Jahreszahlen& s = b.Summe;
    s.Anfangsbestand = b.Monate.front().Anfangsbestand;
    s.Endbestand = b.Monate.back().Endbestand;
    for (const Jahreszahlen& m : b.Monate) Hinzufuegen(s, m);
    // Adding these up over the months would count the same credit or debt again and again, so the
    // last month's level stands for the span. They are filled by the partner loop, which must have
    // run before.
    s.Guthaben = b.Monate.back().Guthaben;
    s.Offen = b.Monate.back().Offen;
    return b;
}

Pruefliste TJahresbericht::Liste(const std::string& von, const std::string& bis,
                                 const std::vector<TBankauszug>& auszuege) const {
    TUebersicht u(FFs, FUhr);
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    const Grundlage g = GrundlageLesen(u, fs, von, bis);
    Pruefliste l;
    l.Pakt = u.PaktName();
    l.Von = von;
    l.Bis = bis;
    l.OffeneMonate = g.Offene;
    const auto gegangen = AustritteNachMonat(fs);
    // Read once for the whole span, so a payment given to a booking in one month is gone for the
    // later months.
    Bankimport bank = BankimportLesen(fs);
    const std::vector<std::string> einzahlungsarten{
        ZahlungsartText(Zahlungsart::Beitrag), ZahlungsartText(Zahlungsart::Nachzahlung),
        ZahlungsartText(Zahlungsart::Vorauszahlung), ZahlungsartText(Zahlungsart::Unklar)};
    const std::vector<std::string> stornoart{ZahlungsartText(Zahlungsart::Storno)};

    std::optional<Geld> vorher;
    if (g.Abgeschlossen.count(Vormonat(g.Erster)))
        vorher = KasseLesen(fs, Vormonat(g.Erster)).Summe;
    for (const std::string& m : g.Monate) {
        const Kassenmonat k = KasseLesen(fs, m);
        Journal j = JournalLesen(fs, m);
        const auto gi = gegangen.find(m);
        const std::set<std::size_t> austritte =
            gi == gegangen.end() ? std::set<std::size_t>{} : Austrittsposten(k, gi->second);
        std::string hinweis;
        const Jahreszahlen z = MonatsZahlen(k, austritte, vorher, hinweis);
        vorher = k.Summe;

        Pruefposten ueb;
        ueb.Monat = m;
        ueb.Typ = Pruefposten::Art::Uebertrag;
        ueb.Bestand = z.Anfangsbestand;
        ueb.Hinweis = "Kassenbestand zu Beginn des Monats " + MonatsText(m);
        l.Posten.push_back(ueb);

        // Rank within a day: what came in, then what was handed in, then what the close paid.
        struct Zeile {
            // The sort key of a line: day, rank within the day, then the order in which the lines
            // were made.
            std::tuple<int, int, int> Tag;
            int Rang;
            std::size_t Reihe;
            Pruefposten P;
        };
        std::vector<Zeile> zeilen;
        auto neu = [&](const std::string& tag, Pruefposten::Art art, int rang, std::size_t reihe) {
            Zeile z;
            z.Tag = TagSchluessel(tag);
            z.Rang = rang;
            z.Reihe = reihe;
            z.P.Monat = m;
            z.P.Tag = tag;
            z.P.Typ = art;
            return z;
        };
        auto korrekturenAnhaengen = [&](const Journalbuchung* jb, const std::string& tag,
                                        const std::string& name, const char* art,
                                        std::size_t reihe) {
            // No journal line was found, or it was never changed.
            if (!jb || jb->Korrekturen.empty()) return;
            for (const Journalkorrektur& kor : j.Korrekturen) {
                if (std::find(jb->Korrekturen.begin(), jb->Korrekturen.end(), kor.Zeile) ==
                    jb->Korrekturen.end())
                    continue;
                // The corrections of one booking share day, rank and Reihe; the stable sort keeps
                // them in journal order.
                Zeile z = neu(tag, Pruefposten::Art::Korrektur, 0, reihe);
                z.P.Teilhaber = name;
                // The new amount is present here: the booking comes from the search, which passes
                // over cancelled ones, so each of its corrections carries one. Kasse is left alone
                // because the booking's own line already counts the corrected amount.
                z.P.Betrag = *kor.Neu;
                z.P.Beleg = j.Beleg(kor.Zeile);
                z.P.Hinweis = std::string(art) + " korrigiert; ursprünglich " +
                              WaehrungText(static_cast<long double>(kor.Alt) / GeldProEuro) + " (" +
                              j.Beleg(jb->Zeile) + ")";
                zeilen.push_back(std::move(z));
            }
        };
        // The journal line a booking came from, and its first amount when a correction
        // changed it.
        auto belegen = [&](Zeile& z, const Journalbuchung* jb) {
            if (!jb) return;
            z.P.Beleg = j.Beleg(jb->Zeile);
            if (jb->Original != jb->Betrag)
                z.P.Hinweis = "korrigiert; ursprünglich " +
                              WaehrungText(static_cast<long double>(jb->Original) / GeldProEuro);
        };
        // Exact amounts first, so a payment kept partly as credit does not take the place of
        // one booked whole.
        std::vector<std::string> bankTexte(k.Einzahlungen.size());
        // Given payments of 100 and 90 and deposits of 80 and 100 by one partner, the first round
        // joins the two hundreds and the second gives the 90 to the 80. In a single round the 80
        // could have taken the 100.
        for (const bool genau : {true, false})
            for (std::size_t i = 0; i < k.Einzahlungen.size(); ++i)
                if (bankTexte[i].empty())
                    if (const Bankeintrag* e = bank.Finden(einzahlungsarten, k.Einzahlungen[i].Name,
                                                           k.Einzahlungen[i].Betrag, m, genau))
                        bankTexte[i] = e->Text();
        std::size_t reihe = 0;
        for (std::size_t i = 0; i < k.Einzahlungen.size(); ++i) {
            const Kassenposten& p = k.Einzahlungen[i];
            // The counter moves on for the deposit and once more for its corrections, which puts
            // them right behind it.
            Zeile z = neu(p.Tag, Pruefposten::Art::Einzahlung, 0, reihe++);
            z.P.Teilhaber = p.Name;
            z.P.Betrag = p.Betrag;
            z.P.Kasse = p.Betrag;
            z.P.Bank = bankTexte[i];
            const Journalbuchung* jb = j.Finden("Einzahlg", p.Name, p.Betrag);
            belegen(z, jb);
            zeilen.push_back(z);
            korrekturenAnhaengen(jb, p.Tag, p.Name, "Einzahlung", reihe++);
        }
        for (const auto& p : k.Guthaben) {
            // No Kasse is set, so credit lines show an amount but leave the running balance as it
            // was.
            Zeile z = neu(p.Tag, Pruefposten::Art::Guthaben, 0, reihe++);
            z.P.Teilhaber = p.Name;
            z.P.Betrag = p.Betrag;
            z.P.Hinweis = p.Betrag > 0 ? "als Guthaben geführt, nicht Teil des Kassenbestands"
                                       : "aus dem Guthaben gebucht oder zurückgezahlt";
            zeilen.push_back(std::move(z));
        }
        for (const auto& p : k.Rechnungen) {
            // The invoice itself moves no money; the balance falls with the payout that the close
            // makes for it.
            Zeile z = neu(p.Tag, Pruefposten::Art::Rechnung, 2, reihe++);
            z.P.Teilhaber = p.Name;
            z.P.Betrag = p.Betrag;
            const Journalbuchung* jb = j.Finden("Rechnung", p.Name, p.Betrag);
            belegen(z, jb);
            zeilen.push_back(z);
            korrekturenAnhaengen(jb, p.Tag, p.Name, "Rechnung", reihe++);
        }
        // Cancelled bookings left the cash file; the journal still holds them.
        for (const Journalbuchung& jb : j.Buchungen) {
            if (!jb.Storniert) continue;
            for (const Journalkorrektur& kor : j.Korrekturen) {
                // Just the correction without a new amount is the cancellation. Earlier changes of
                // the same booking get no line of their own; the note gives the original amount.
                if (kor.Neu || std::find(jb.Korrekturen.begin(), jb.Korrekturen.end(), kor.Zeile) ==
                                   jb.Korrekturen.end())
                    continue;
                Zeile z = neu("", Pruefposten::Art::Storno, 3, reihe++);
                // The journal line yields no day here, so cancellations are put behind the dated
                // lines of the month.
                z.Tag = {9999, 98, 0};
                z.P.Teilhaber = jb.Name;
                // The amount at the time of the cancellation. A booking of 50 that was corrected
                // to 60 and then cancelled shows 60 here and 50 in the note.
                z.P.Betrag = kor.Alt;
                z.P.Beleg = j.Beleg(kor.Zeile);
                // A returned direct debit cancels the deposit it paid.
                if (const Bankeintrag* e = bank.Finden(stornoart, jb.Name, kor.Alt, m))
                    z.P.Bank = e->Text();
                z.P.Hinweis = std::string(jb.Satz == "Einzahlg" ? "Einzahlung" : "Rechnung") +
                              " storniert; ursprünglich " +
                              WaehrungText(static_cast<long double>(jb.Original) / GeldProEuro) +
                              " (" + j.Beleg(jb.Zeile) + "); nicht im Kassenbestand";
                zeilen.push_back(std::move(z));
            }
        }
        for (std::size_t i = 0; i < k.Auszahlungen.size(); ++i) {
            const auto& p = k.Auszahlungen[i];
            const bool austritt = austritte.count(i) > 0;
            Zeile z =
                neu(p.Tag, austritt ? Pruefposten::Art::Austritt : Pruefposten::Art::Auszahlung,
                    austritt ? 4 : 5, reihe++);
            z.P.Teilhaber = p.Name;
            z.P.Betrag = p.Betrag;
            if (!austritt) z.P.Eigenanteil = p.Eigenanteil;
            // The cash box pays the amount less the own share: 100 with a share of 20 moves -80.
            // Exit payments have a share of 0 and count in full.
            z.P.Kasse = -(p.Betrag - p.Eigenanteil);
            // The close made these payouts, so its journal line is their reference; an exit
            // payment gets none.
            if (!austritt) z.P.Beleg = j.Beleg(j.Abschlusszeile);
            zeilen.push_back(std::move(z));
        }
        // In a month closed twice the fees are derived from the balances, so they can differ from
        // 0 without a fee booking. A booked fee of 0 is listed too.
        if (z.Honorare != 0 || k.Honorare) {
            Zeile h = neu(k.HonorarTag, Pruefposten::Art::Honorare, 6, reihe++);
            h.P.Betrag = z.Honorare;
            h.P.Kasse = -z.Honorare;
            h.P.Beleg = j.Beleg(j.Abschlusszeile);
            h.P.Hinweis = "Honorare des Anwalts";
            zeilen.push_back(std::move(h));
        }
        // Must come before the running balance, which depends on the order of the lines.
        std::stable_sort(zeilen.begin(), zeilen.end(), [](const Zeile& a, const Zeile& b) {
            return std::tie(a.Tag, a.Rang, a.Reihe) < std::tie(b.Tag, b.Rang, b.Reihe);
        });
        Geld bestand = z.Anfangsbestand;
        for (Zeile& zeile : zeilen) {
            bestand += zeile.P.Kasse;
            zeile.P.Bestand = bestand;
            l.Posten.push_back(std::move(zeile.P));
        }
        Pruefposten summe;
        summe.Monat = m;
        summe.Typ = Pruefposten::Art::Monatssumme;
        // What the month moved: from 1000 to 1150 this is 150.
        summe.Kasse = bestand - z.Anfangsbestand;
        summe.Bestand = bestand;
        const auto euro = [](Geld g) {
            return WaehrungText(static_cast<long double>(g) / GeldProEuro);
        };
        summe.Hinweis = "Einzahlungen " + euro(z.Einzahlungen) + ", Rechnungen " +
                        euro(z.Rechnungen) + ", Auszahlungen " + euro(z.Auszahlungen) +
                        ", Eigenanteile " + euro(z.Eigenanteile) + ", Honorare " +
                        euro(z.Honorare) +
                        (z.Austritte ? ", Austritte " + euro(z.Austritte) : std::string());
        // The sum of the lines is compared with the balance the cash file itself names. A
        // difference goes into the month's note and also into the list of deviations; otherwise
        // the note of the figures is added, if there is one.
        if (bestand != k.Summe) {
            const std::string a = "Im Monat " + MonatsText(m) + " enden die Buchungen bei " +
                                  euro(bestand) + ", die Kassendatei nennt " + euro(k.Summe) + ".";
            summe.Hinweis += "; " + a;
            l.Abweichungen.push_back(a);
        } else if (!hinweis.empty()) {
            summe.Hinweis += "; " + hinweis;
        }
        l.Posten.push_back(std::move(summe));
    }

    l.Auszuege = auszuege.size();
    for (const TBankauszug& a : auszuege) {
        // The keys are used by the same index as the payments of the statement, so the two lists
        // have to stay in step.
        const std::vector<std::string> schluessel = Zahlungsschluessel(a);
        for (std::size_t i = 0; i < a.Zahlungen.size(); ++i) {
            const TBankzahlung& z = a.Zahlungen[i];
            const std::string monat = z.Buchungstag.size() == 10
                                          ? z.Buchungstag.substr(0, 4) + z.Buchungstag.substr(5, 2)
                                          : "";
            // The whole span counts here, open months included, while the bookings above come from
            // closed months. A day that is not in the ten-character form gives an empty month and
            // drops out.
            if (monat < von || monat > bis || bank.Schluessel.count(schluessel[i])) continue;
            Bankposten p;
            p.Datei = a.Datei;
            p.Tag = monat.empty() ? z.Buchungstag
                                  : z.Buchungstag.substr(8, 2) + "." + z.Buchungstag.substr(5, 2) +
                                        "." + z.Buchungstag.substr(0, 4);
            p.Gutschrift = z.Gutschrift;
            p.Betrag = z.Betrag;
            p.Name = z.Name;
            p.Zweck = z.Zweck;
            p.Referenz = z.Bankreferenz;
            l.NichtGebucht.push_back(std::move(p));
        }
    }
    return l;
}

// Writes the bookings and then the unbooked bank payments as one table, fields separated by
// semicolons because the amounts hold a decimal comma.
std::string PrueflisteAlsCsv(const Pruefliste& liste) {
    const auto feld = [](std::string t) {
        // Quotes are added just where the text holds a semicolon, a quote or a line break, and
        // inner quotes are doubled.
        if (t.find_first_of(";\"\n") == std::string::npos) return t;
        std::string q = "\"";
        for (char c : t) q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    const auto betrag = [](std::optional<Geld> g) -> std::string {
        // No amount gives an empty cell, which a reader can tell from 0,00.
        if (!g) return "";
        // Exact to the cent as a spreadsheet reads a German number; 1/10000 where a file
        // holds more.
        const Geld v = *g;
        // The sign is written separately because the euro part alone would lose it: minus half a
        // euro has 0 whole euros and has to read "-0,50".
        const bool negativ = v < 0;
        // Adding 1 before the sign change and again afterwards keeps the smallest possible value
        // from overflowing.
        const std::uint64_t b =
            negativ ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
        const std::uint64_t euro = b / GeldProEuro, rest = b % GeldProEuro;
        std::string t = (negativ ? "-" : "") + std::to_string(euro) + ",";
        // Adding a whole euro keeps the leading zeros: a rest of 500 becomes 10500, without its
        // first digit "0500", and the loop below trims that to "05". Two decimals always remain.
        std::string bruch = std::to_string(rest + GeldProEuro).substr(1);
        while (bruch.size() > 2 && bruch.back() == '0') bruch.pop_back();
        return t + bruch;
    };
    // Eleven columns, so every row below needs ten semicolons; a new column has to be added to
    // both kinds of rows.
    std::string csv =
        "Monat;Tag;Art;Teilhaber;Betrag;Eigenanteil;Kasse;Bestand;Beleg;Bank;Hinweis\n";
    for (const Pruefposten& p : liste.Posten) {
        csv += feld(p.Monat) + ";" + feld(p.Tag) + ";" + PruefpostenText(p.Typ) + ";" +
               feld(p.Teilhaber) + ";" + betrag(p.Betrag) + ";" + betrag(p.Eigenanteil) + ";" +
               betrag(p.Kasse) + ";" + betrag(p.Bestand) + ";" + feld(p.Beleg) + ";" +
               feld(p.Bank) + ";" + feld(p.Hinweis) + "\n";
    }
    // The statements' payments that no booking came from, after the bookings: money in
    // positive, out negative; they moved no cash box figure.
    for (const Bankposten& b : liste.NichtGebucht) {
        // "19.06.2006" is turned back into "200606", so these rows can be filtered by month like
        // the bookings.
        const std::string monat = b.Tag.size() == 10 ? b.Tag.substr(6, 4) + b.Tag.substr(3, 2) : "";
        // The row of semicolons after the amount leaves own share, Kasse, Bestand and Beleg empty
        // and puts the statement file into the Bank column.
        csv += feld(monat) + ";" + feld(b.Tag) + ";nicht gebucht;" + feld(b.Name) + ";" +
               betrag(b.Gutschrift ? b.Betrag : -b.Betrag) + ";;;;;" +
               feld(b.Datei + (b.Referenz.empty() ? "" : ", Referenz " + b.Referenz)) + ";" +
               feld("Bankzahlung ohne Buchung: " + b.Zweck) + "\n";
    }
    return csv;
}

}  // namespace gem
