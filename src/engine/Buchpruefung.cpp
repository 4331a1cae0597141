/*
 * Reads the data files of a working directory through a Dateisystem and collects German sentences
 * about contradictions in them. One Pruefung object carries a run: it first reads the main file,
 * then the cash files, then the partner files, and compares the totals inside each. What spans
 * several files is kept in FMonate and FKapital and compared only at the end, by Monatsfolge and
 * Kapitalanteile. A value that is missing or damaged becomes a finding, and comparisons that would
 * rest on it are mostly skipped, so that one fault does not draw a trail of follow-up findings.
 */
#include "engine/Buchpruefung.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/Geld.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

const std::string CommitDatei = ".gemeinhort.commit";

// Totals are continued without rounding to 1/10000, so they may differ from the sum of
// their entries by a tiny residue; anything from half a cent on is a real difference.
constexpr Geld Toleranz = 50;

// Accepts six digits whose last two are 01 to 12: "202412" passes, "202413" and "2024-1" do not.
// The year is not limited.
bool IstMonatsschluessel(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const std::string m = text.substr(4);
    // Both sides are two digits long, so comparing them as text gives the same order as comparing
    // numbers.
    return m >= "01" && m <= "12";
}

std::string Euro(Geld g) {
    return ZahlText(EuroAusGeld(g));
}

// A document only looked at: dropped without write-back, whatever happens.
template <typename T>
struct Nurlesen {
    // A unique_ptr calls its deleter only for a non-null pointer, so the nullptr that Oeffnen may
    // return needs no test here. The discard has to come before the delete, while the document
    // still exists.
    void operator()(T* d) const {
        d->Verwerfen();
        delete d;
    }
};
template <typename T>
using Lesedokument = std::unique_ptr<T, Nurlesen<T>>;

// Good for one run only: a second Ausfuehren on the same object would append to the old findings
// and add the capital shares to FKapital twice.
class Pruefung {
  public:
    explicit Pruefung(Dateisystem& fs) : FFs(fs) {}

    std::vector<std::string> Ausfuehren();

  private:
    void Befund(const std::string& text) { FBefunde.push_back(text); }
    // Takes its own copy, so moving the texts out leaves the caller's list intact; Kassendatei and
    // Teilhaberdatei still ask theirs whether it is empty afterwards.
    void Befunde(std::vector<std::string> texte) {
        for (std::string& t : texte) FBefunde.push_back(std::move(t));
    }

    // Reads and parses a data file; nothing (and a finding) when it cannot be read or does
    // not read as sections and entries.
    template <typename T>
    Lesedokument<T> Oeffnen(const std::string& datei);

    // A money value as stored; nothing (and a finding) when it is absent or damaged.
    std::optional<Geld> Wert(const Geldeintrag& e);
    // The sum and the number of the entries that hold a value; damaged ones are reported
    // and left out.
    std::pair<Geld, std::int64_t> Summe(const std::vector<Geldeintrag>& eintraege);
    void Vergleichen(const std::string& datei, const std::string& was, Geld ist, Geld soll,
                     Geld toleranz = Toleranz);

    void Hauptdatei();
    void Kassendatei(const std::string& monat);
    void Journal(const std::string& monat, const TKasse& kasse);
    void Teilhaberdatei(const std::string& datei);
    void Monatsfolge();
    void Kapitalanteile();
    void Reste();

    Dateisystem& FFs;
    std::vector<std::string> FBefunde;
    // Stays open for the whole run because Monatsfolge reads the month sections from it; null when
    // the main file could not be opened.
    Lesedokument<TGemeinhortDaten> FDaten;
    // Empty when the main file gave no month. No month key equals or sorts before an empty text,
    // so the journal check and the checks of past months then do not apply.
    std::string FBuchungsmonat;
    // Closing balance and whether the month's totals still stand for all its entries, by
    // month key.
    struct Monat {
        // Both amounts stay empty when the values of the cash file had findings; later comparisons
        // test for that and leave the month out.
        std::optional<Geld> Summe;
        std::optional<Geld> SummeVormonat;
        bool Abgeschlossen = false;
        bool NeuEroeffnet = false;
    };
    // Has an entry for each cash file that could be opened, even one with damaged values. Keys of
    // the form year and month sort by time, so the findings come out in month order.
    std::map<std::string, Monat> FMonate;
    // Capital shares of each month, summed over all partner files (those who left too),
    // with the number of shares.
    std::map<std::string, std::pair<Geld, std::int64_t>> FKapital;
    // Whether the folder holds any partner file (those who left too).
    bool FTeilhaberdateien = false;
};

// The order counts. Reste runs first so that leftovers are reported even where the main file is
// missing; Hauptdatei must precede the cash files, since Kassendatei needs FBuchungsmonat to pick
// the month whose journal is checked; the last two steps compare what the earlier ones gathered.
std::vector<std::string> Pruefung::Ausfuehren() {
    Reste();
    if (!FFs.Existiert(HauptDatei)) {
        Befund("Im Arbeitsverzeichnis ist kein Pakt angelegt: die Datei „" + HauptDatei +
               "“ fehlt.");
        return FBefunde;
    }
    Hauptdatei();
    for (const std::string& datei : FFs.Auflisten("", "A_Kassendaten??????.gem")) {
        // "A_Kassendaten" has 13 characters, so "A_Kassendaten202403.gem" yields "202403". The
        // question marks of the pattern stand for arbitrary characters, hence the test on the next
        // line.
        const std::string monat = datei.substr(13, 6);
        if (IstMonatsschluessel(monat)) Kassendatei(monat);
    }
    const std::vector<std::string> teilhaber = FFs.Auflisten("", TeilhaberMuster);
    const std::vector<std::string> ausgetreten = FFs.Auflisten("", AusgetretenMuster);
    // Judged by the listing and not by what could be opened: a partner file that fails to read
    // still counts as present.
    FTeilhaberdateien = !teilhaber.empty() || !ausgetreten.empty();
    for (const std::string& datei : teilhaber) Teilhaberdatei(datei);
    for (const std::string& datei : ausgetreten) Teilhaberdatei(datei);
    // The listing above holds plain files only, so a folder bearing a partner file's name would go
    // unnoticed without this second look.
    for (const std::string& ordner : FFs.Unterordner(""))
        if (PasstZuMuster(ordner, TeilhaberMuster) || PasstZuMuster(ordner, AusgetretenMuster))
            Befund("Die Teilhaberdatei „" + ordner +
                   "“ ist ein Ordner und kann nicht gelesen werden.");
    Monatsfolge();
    Kapitalanteile();
    return FBefunde;
}

// Works in two passes: the raw bytes are scanned line by line for lines the document class would
// drop, then the document itself is built from the same file. A bad line alone does not prevent
// opening, so the values that can be read are still checked.
template <typename T>
Lesedokument<T> Pruefung::Oeffnen(const std::string& datei) {
    try {
        std::optional<std::string> bytes = FFs.Lesen(datei);
        // No bytes gives null without a finding. The callers take their names from a listing or an
        // existence check, so this concerns a file that vanished in between.
        if (!bytes) return nullptr;
        // Lines that are neither a section heading, an entry nor a comment: the document
        // would drop them and nobody would notice.
        std::size_t nummer = 0;
        // An entry is valid only below a heading: "Summe=5" before the first "[...]" line counts
        // as damage.
        bool abschnitt = false;
        std::size_t pos = 0;
        while (pos < bytes->size()) {
            std::size_t ende = bytes->find('\n', pos);
            // The last line may lack its line break; pos then moves past the end and the loop
            // stops.
            if (ende == std::string::npos) ende = bytes->size();
            std::string_view zeile(bytes->data() + pos, ende - pos);
            pos = ende + 1;
            ++nummer;
            // The carriage return goes first, so that a blank line of a CRLF file is seen as empty
            // and a heading is seen to end in "]".
            if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
            while (!zeile.empty() && (zeile.front() == ' ' || zeile.front() == '\t'))
                zeile.remove_prefix(1);
            if (zeile.empty() || zeile.front() == ';') continue;
            bool gut = true;
            if (zeile.front() == '[') {
                gut = zeile.back() == ']';
                abschnitt = abschnitt || gut;
            } else {
                // "Name=" passes as an entry with an empty value, while "=5" fails because it has
                // no key.
                gut =
                    abschnitt && zeile.find('=') != std::string_view::npos && zeile.front() != '=';
            }
            if (!gut) {
                // The excerpt is cut to 80 bytes before the conversion to UTF-8; cutting
                // afterwards could split a character in the middle.
                Befund("Die Datei „" + datei + "“ ist beschädigt: Zeile " + std::to_string(nummer) +
                       " («" + AnsiZuUtf8(std::string(zeile.substr(0, 80))) +
                       "») ist weder Abschnitt noch Eintrag.");
                // Only the first bad line of a file is reported, so a file of rubbish does not
                // flood the list.
                break;
            }
        }
        return Lesedokument<T>(new T(FFs, datei));
    } catch (const std::exception& e) {
        // Catches failures of the read as well as of the document's constructor; both end as a
        // finding and a null result, and the run goes on with the next file.
        Befund(std::string(e.what()));
        return nullptr;
    }
}

// Each call on a bad entry adds a finding, so an entry should be passed through here once per run.
std::optional<Geld> Pruefung::Wert(const Geldeintrag& e) {
    if (!e.Vorhanden) {
        Befund("Die Datei „" + e.Datei + "“ ist beschädigt: der Wert „" + e.Schluessel +
               "“ im Abschnitt „" + e.Abschnitt + "“ fehlt.");
        return std::nullopt;
    }
    if (!e.Betrag) {
        Befund("Die Datei „" + e.Datei + "“ ist beschädigt: der Wert „" + e.Schluessel +
               "“ im Abschnitt „" + e.Abschnitt + "“ ist kein möglicher Betrag („" + e.Text +
               "“).");
        return std::nullopt;
    }
    return e.Betrag;
}

// Reporting is a side effect that callers rely on. With entries of 100000, a damaged one and
// 50000, the result is 150000 with a count of 2, plus one finding.
std::pair<Geld, std::int64_t> Pruefung::Summe(const std::vector<Geldeintrag>& eintraege) {
    Geld summe = 0;
    std::int64_t anzahl = 0;
    for (const Geldeintrag& e : eintraege) {
        if (!e.Vorhanden) continue;  // a line without "=", reported as such
        const std::optional<Geld> w = Wert(e);
        if (!w) continue;
        summe = GeldPlus(summe, *w);
        ++anzahl;
    }
    return {summe, anzahl};
}

void Pruefung::Vergleichen(const std::string& datei, const std::string& was, Geld ist, Geld soll,
                           Geld toleranz) {
    // The limit itself still passes: with the default, a gap of 50 units is accepted and 51 is
    // reported, in either direction. A tolerance of 0 demands equality.
    const Geld abstand = GeldMinus(ist, soll);
    if (abstand > toleranz || abstand < -toleranz)
        Befund("In „" + datei + "“ stimmt " + was + " nicht: " + Euro(ist) + " statt " +
               Euro(soll) + ".");
}

// The commit file is matched by its whole name, temporary files by their last four characters; a
// file called just ".tmp" is too short to count.
void Pruefung::Reste() {
    for (const std::string& datei : FFs.Auflisten("", "*")) {
        if (datei == CommitDatei)
            Befund("Eine Buchung ist nicht zu Ende geschrieben („" + CommitDatei +
                   "“ liegt noch da): das Programm holt sie beim nächsten Start nach.");
        else if (datei.size() > 4 && datei.compare(datei.size() - 4, 4, ".tmp") == 0)
            Befund("Übrig gebliebene temporäre Datei „" + datei +
                   "“: ein Schreibvorgang wurde nicht beendet.");
    }
}

void Pruefung::Hauptdatei() {
    FDaten = Oeffnen<TGemeinhortDaten>(HauptDatei);
    if (!FDaten) return;
    // A missing section is reported but does not end the check; the remaining values and the
    // booking month are still read.
    if (!FDaten->IstAngelegt())
        Befund("Die Datei „" + HauptDatei + "“ ist beschädigt: der Abschnitt „Startdaten“ fehlt.");
    Befunde(FDaten->BuchungswertePruefen());
    FBuchungsmonat = FDaten->GetBuchungsmonat();
}

// Goes from the general to the particular and stops where the ground for the next step is missing:
// first the month's flags, then its values, then the balance, then totals and counters against the
// entries, and last the journal.
void Pruefung::Kassendatei(const std::string& monat) {
    const std::string datei = KassenDatei(monat);
    Lesedokument<TKasse> kasse = Oeffnen<TKasse>(datei);
    if (!kasse) return;
    // Entered as soon as the file opens, before its values are judged, so that Monatsfolge does
    // not take a month with damaged values for one without a cash file.
    Monat& m = FMonate[monat];
    m.Abgeschlossen = kasse->IstAbgeschlossen();
    // A month whose following month was discarded was opened again: its totals started
    // from zero while the entries of its first run stayed.
    m.NeuEroeffnet = !FFs.Auflisten("", KassenDatei(Folgemonat(monat)) + "????????").empty();

    const std::vector<std::string> befunde = kasse->BuchungswertePruefen(monat);
    Befunde(befunde);
    // From here on the getters are used for arithmetic, which needs sound values. The flags set
    // above remain available to the later steps.
    if (!befunde.empty()) return;
    const Geld summe = kasse->GetSumme();
    const Geld vormonat = kasse->GetSummeVormonat();
    const Geld einzahlungen = kasse->GetEinzahlungen();
    const Geld auszahlungen = kasse->GetAuszahlungen();
    const Geld eigenanteile = kasse->GetEigenanteile();
    m.Summe = summe;
    m.SummeVormonat = vormonat;
    // For example 1000 carried over + 500 paid in − 300 paid out + 50 own shares must give a
    // balance of 1250.
    Vergleichen(datei,
                "der Kassenbestand „Summe“ (Vormonat + Einzahlungen − Auszahlungen + "
                "Eigenanteile)",
                summe,
                GeldPlus(GeldMinus(GeldPlus(vormonat, einzahlungen), auszahlungen), eigenanteile));
    // For such a month only the balance equation above can hold. Totals, counters and journal are
    // not compared with the entries, and Monatsfolge likewise skips its opening balance.
    if (m.NeuEroeffnet) return;

    const auto [ein, einAnzahl] = Summe(kasse->Einzahlungseintraege());
    const auto [rech, rechAnzahl] = Summe(kasse->Rechnungseintraege());
    const auto [eigen, eigenAnzahl] = Summe(kasse->Eigenanteilseintraege());
    const auto [aus, ausAnzahl] = Summe(kasse->Auszahlungseintraege());
    // Fees are a single value and not a list. Without one the sum stays 0; a damaged one is
    // reported by Wert and also counts as 0.
    Geld honorare = 0;
    if (const std::optional<Geldeintrag> h = kasse->Honorareintrag())
        honorare = Wert(*h).value_or(0);
    Vergleichen(datei, "die Summe „Einzahlungen“ mit ihren Einträgen", einzahlungen, ein);
    Vergleichen(datei, "die Summe „Rechnungen“ mit ihren Einträgen", kasse->GetRechnungen(), rech);
    Vergleichen(datei, "die Summe „Eigenanteile“ mit ihren Einträgen", eigenanteile, eigen);
    Vergleichen(datei, "die Summe „Auszahlungen“ mit ihren Einträgen und den Honoraren",
                auszahlungen, GeldPlus(aus, honorare));
    // Name followed by the month key forms the counter's name in the finding, such as
    // "Eingangsbuchungen202403".
    struct Zaehler {
        const char* Name;
        std::int32_t Stand;
        std::int64_t Anzahl;
    };
    // The outgoing counter is held against the payout entries alone: the fees belong to the payout
    // total but are not counted as a booking.
    const Zaehler zaehler[] = {
        {"Eingangsbuchungen", kasse->GetEingangsbuchungen(monat), einAnzahl},
        {"Rechnungsbuchungen", kasse->GetRechnungsbuchungen(monat), rechAnzahl},
        {"Ausgangsbuchungen", kasse->GetAusgangsbuchungen(monat), ausAnzahl}};
    for (const auto& [name, stand, anzahl] : zaehler) {
        if (stand != anzahl)
            Befund("In „" + datei + "“ stimmt der Zähler „" + name + monat + "“ nicht: " +
                   std::to_string(stand) + " statt " + std::to_string(anzahl) + " Einträge.");
    }
    // Reached only with sound values and a month that was not opened again; closed months are not
    // held against their journals.
    if (monat == FBuchungsmonat) Journal(monat, *kasse);
}

// Rebuilds from each deposit and invoice entry the line the journal should hold and looks for it
// letter by letter. Only this direction is checked: journal lines left over give no finding.
void Pruefung::Journal(const std::string& monat, const TKasse& kasse) {
    const std::string datei = JournalDatei(monat);
    std::optional<std::vector<std::string>> zeilen;
    try {
        zeilen = TextdateiLesen(FFs, datei);
    } catch (const std::exception& e) {
        Befund(e.what());
        return;
    }
    // Every booking of the cash file needs its journal line; the journal may hold more
    // (failed bookings, discarded ones, opening records).
    std::multiset<std::string> journal;
    // A multiset keeps equal lines apart, so two identical bookings need two lines. Without a
    // journal file it stays empty, and each entry that is looked up becomes a finding.
    if (zeilen) journal.insert(zeilen->begin(), zeilen->end());
    // A correction or cancellation stands in the journal beside the original line; the
    // entries of that partner and kind are then matched by the partner's lines alone.
    std::vector<std::string> korrigiert;
    // Keeps what follows the leading word: "Korrektur,Einzahlg,Anna,50" is stored as
    // "Einzahlg,Anna,50", ready to be compared by kind and partner.
    for (const std::string& z : journal)
        for (const char* satz : {"Korrektur,", "Storno,"})
            if (z.compare(0, std::string(satz).size(), satz) == 0)
                korrigiert.push_back(z.substr(std::string(satz).size()));
    const auto istKorrigiert = [&](const std::string& satz, const std::string& name) {
        // The closing comma makes the name match as a whole; without it a correction for
        // "Annabell" would also excuse entries of "Anna".
        const std::string praefix = satz + name + ",";
        return std::any_of(korrigiert.begin(), korrigiert.end(), [&](const std::string& k) {
            return GleichOhneFall(k.substr(0, praefix.size()), praefix);
        });
    };
    const std::pair<std::vector<Geldeintrag>, const char*> arten[] = {
        {kasse.Einzahlungseintraege(), "Einzahlg,"}, {kasse.Rechnungseintraege(), "Rechnung,"}};
    for (const auto& [eintraege, satz] : arten) {
        for (const Geldeintrag& e : eintraege) {
            // Cut at the last underscore because the name may contain some itself: "Anna_B_3"
            // gives "Anna_B". A key without an underscore names no partner this way and is passed
            // over.
            const std::size_t strich = e.Schluessel.rfind('_');
            if (strich == std::string::npos) continue;
            const std::string name = e.Schluessel.substr(0, strich);
            // Uses the amount as the text stored in the cash file, not the parsed number, so "50"
            // and "50,00" would not match.
            const std::string zeile = satz + name + "," + e.Text;
            auto it = journal.find(zeile);
            // A contribution booked from the credit when the month opened.
            if (it == journal.end() && std::string(satz) == "Einzahlg,")
                it = journal.find("AusGuthaben," + name + "," + e.Text);
            if (it != journal.end()) {
                // A line found is used up, so it cannot vouch for a second entry of the same text.
                journal.erase(it);
                continue;
            }
            // Asked only after the exact search failed. One correction or cancellation excuses all
            // unmatched entries of that partner and kind, since the amount no longer tells which
            // one it changed.
            if (istKorrigiert(satz, name)) continue;
            Befund("Im Journal „" + datei + "“ fehlt die Buchung „" + zeile + "“ (Eintrag „" +
                   e.Schluessel + "“ im Abschnitt „" + e.Abschnitt + "“ von „" + e.Datei + "“).");
        }
    }
}

void Pruefung::Teilhaberdatei(const std::string& datei) {
    // The first letter is replaced by "T" so that the name can be taken in the same way from the
    // files of current partners and of those who left.
    const std::string name = TeilhaberAusDatei("T" + datei.substr(1));
    if (!IstSchluesselname(name))
        Befund("Der Teilhabername „" + name + "“ der Datei „" + datei +
               "“ enthält „=“, „[“, „]“, „;“ oder ein Steuerzeichen; seine Buchungen lassen "
               "sich in der Kassendatei nicht ablegen.");
    Lesedokument<TTeilhaber> t = Oeffnen<TTeilhaber>(datei);
    if (!t) return;
    const std::vector<std::string> befunde = t->KopfwertePruefen();
    Befunde(befunde);

    // One row per header total, so that the three sections run through the same comparison in the
    // loop below.
    struct Kopfsumme {
        const char* Abschnitt;
        const char* Kopf;
        std::vector<Geldeintrag> Eintraege;
        Geld Stand;
        bool MitZaehler;  // "AnzahlEinz" counts the deposits
    };
    const Kopfsumme summen[] = {
        {"Einzahlungen", "SummeEinz", t->Einzahlungseintraege(), t->GetSummeEinzahlungen(), true},
        {"Eigenanteile", "SummeEigen", t->Eigenanteilseintraege(), t->GetSummeEigenanteile(),
         false},
        {"Auszahlungen", "SummeAusz", t->Auszahlungseintraege(), t->GetSummeAuszahlungen(), false}};
    for (const Kopfsumme& k : summen) {
        // Summed before the header findings are consulted: damaged entries are to be reported even
        // when there is no sound header total to compare with.
        const auto [summe, anzahl] = Summe(k.Eintraege);
        if (!befunde.empty()) continue;
        Vergleichen(datei,
                    std::string("die Summe „") + k.Kopf + "“ mit den Einträgen im Abschnitt „" +
                        k.Abschnitt + "“",
                    k.Stand, summe);
        if (!k.MitZaehler) continue;
        const std::int32_t stand = t->GetAnzahlEinzahlungen();
        if (stand != anzahl)
            Befund("In „" + datei + "“ stimmt der Zähler „AnzahlEinz“ nicht: " +
                   std::to_string(stand) + " statt " + std::to_string(anzahl) + " Einzahlungen.");
    }
    if (befunde.empty()) {
        const auto [guthaben, anzahl] = Summe(t->Guthabeneintraege());
        (void)anzahl;
        // Tolerance 0, unlike the totals above: the credit must equal its entries to the last
        // 1/10000 Euro.
        Vergleichen(datei, "das Guthaben „Guthaben“ mit den Einträgen im Abschnitt „Guthaben“",
                    t->GetGuthaben(), guthaben, 0);
        if (t->GetGuthaben() < 0)
            Befund("In „" + datei + "“ ist das Guthaben negativ: " + Euro(t->GetGuthaben()) + ".");
    }
    // Runs even when the header values are damaged, because the shares stand on their own and the
    // month's sum needs them from all partner files.
    for (const Geldeintrag& e : t->Kapitalanteilseintraege()) {
        const std::optional<Geld> w = Wert(e);
        // The value is tested before the key, so a damaged amount under a key that is no month is
        // reported too, but does not enter a month's sum.
        if (!w || !IstMonatsschluessel(e.Schluessel)) continue;
        // The first share of a month creates its pair with sum and count at 0.
        auto& [summe, anzahl] = FKapital[e.Schluessel];
        summe = GeldPlus(summe, *w);
        ++anzahl;
    }
}

// Compares neighbouring months with each other and with the month sections of the main file, in
// both directions: cash files without a section, and sections without a cash file.
void Pruefung::Monatsfolge() {
    if (!FDaten) return;
    // Where no cash file at all could be opened, the missing one of the booking month is not
    // reported here.
    if (!FBuchungsmonat.empty() && !FMonate.count(FBuchungsmonat) && !FMonate.empty())
        Befund("Die Kassendatei „" + KassenDatei(FBuchungsmonat) + "“ des Buchungsmonats fehlt.");
    for (const auto& [monat, m] : FMonate) {
        const bool offen = monat == FBuchungsmonat;
        // A month opened again is exempt, as it may still carry the mark of its first close.
        if (offen && m.Abgeschlossen && !m.NeuEroeffnet)
            Befund("Die Kassendatei „" + KassenDatei(monat) +
                   "“ des offenen Buchungsmonats trägt den Abschlussvermerk „ABGESCHLOSSEN“.");
        // Comparing as text is enough for six-digit keys: "202312" sorts before "202401".
        if (monat < FBuchungsmonat && !m.Abgeschlossen)
            Befund("Die Kassendatei „" + KassenDatei(monat) +
                   "“ eines vergangenen Monats hat keinen Abschlussvermerk „ABGESCHLOSSEN“.");
        const std::string abschnitt = "Monat" + monat;
        if (monat < FBuchungsmonat && m.Abgeschlossen && !FDaten->HatMonat(monat))
            Befund("In „" + HauptDatei + "“ fehlt der Monatsabschnitt „" + abschnitt +
                   "“ des abgeschlossenen Monats " + monat + ".");
        if (FDaten->HatMonat(monat) && m.Summe) {
            if (const std::optional<Geld> h = Wert(FDaten->MonatSummeEintrag(monat)))
                Vergleichen(HauptDatei,
                            "der Kassenbestand „Summe“ im Abschnitt „" + abschnitt + "“ mit „" +
                                KassenDatei(monat) + "“",
                            *h, *m.Summe);
        }
        // Each month opens with the balance the month before closed with.
        const auto vor = FMonate.find(Vormonat(monat));
        // If January closed with 1250, February must carry over 1250. The pair is compared only
        // when the month before has a closed cash file and both amounts are known, so a gap in the
        // files ends the chain without a finding here.
        if (vor != FMonate.end() && vor->second.Abgeschlossen && vor->second.Summe &&
            m.SummeVormonat && !m.NeuEroeffnet)
            Vergleichen(KassenDatei(monat),
                        "der Übertrag „SummeVormonat“ (Schlussbestand von „" +
                            KassenDatei(vor->first) + "“)",
                        *m.SummeVormonat, *vor->second.Summe);
    }
    // History sections of months without a cash file; and the missing-value marker, which
    // a close once copied there from a damaged contract value.
    for (const std::string& monat : FDaten->GesicherteMonate()) {
        std::vector<std::string> schluessel;
        FDaten->ReadSection("Monat" + monat, schluessel);
        // Compares the raw text, so the marker is found under whatever key it stands. This runs
        // for each saved month, also one whose name is no month key.
        for (const std::string& k : schluessel)
            if (FDaten->ReadString("Monat" + monat, k, "") == "-2147483648")
                Befund("Im Monatsabschnitt „Monat" + monat + "“ in „" + HauptDatei +
                       "“ steht für „" + k +
                       "“ der Platzhalter für einen fehlenden Wert (-2147483648) statt des "
                       "Werts, mit dem der Monat abgeschlossen wurde.");
        if (IstMonatsschluessel(monat) && !FMonate.count(monat))
            Befund("Zum Monatsabschnitt „Monat" + monat + "“ in „" + HauptDatei +
                   "“ fehlt die Kassendatei „" + KassenDatei(monat) + "“.");
    }
}

// Looks from both sides: first for closed months that lack shares altogether, then at months with
// shares, whose sum must match the balance.
void Pruefung::Kapitalanteile() {
    // A close rescales the capital shares of every partner to the balance; a closed month
    // with a balance and partner files but no share at all was closed without them.
    for (const auto& [monat, m] : FMonate)
        if (FTeilhaberdateien && m.Abgeschlossen && monat < FBuchungsmonat && m.Summe && *m.Summe > 0 &&
            !FKapital.count(monat))
            Befund("Der abgeschlossene Monat " + monat +
                   " hat keine Kapitalanteile: keine Teilhaberdatei trägt einen für ihn.");
    for (const auto& [monat, summeAnzahl] : FKapital) {
        const auto it = FMonate.find(monat);
        // Shares of a month without a closing balance to rely on, whether open, damaged or lacking
        // a cash file, are left uncompared.
        if (it == FMonate.end() || !it->second.Abgeschlossen || !it->second.Summe) continue;
        // The number of shares widens the tolerance below once it exceeds 50: 20 shares keep the
        // limit at 50 units, 120 shares raise it to 120.
        const auto& [summe, anzahl] = summeAnzahl;
        // A cash box at or below zero leaves every share at 0.
        if (summe == 0) continue;
        // Each share is rounded on its own: up to half a count each.
        Vergleichen(KassenDatei(monat),
                    "die Summe der Kapitalanteile " + monat + " aller Teilhaber mit dem Bestand",
                    summe, *it->second.Summe, std::max<Geld>(Toleranz, anzahl));
    }
}

}  // namespace

// A fresh object per call keeps runs apart. The findings are returned by value, so they outlive it
// and the main document it holds.
std::vector<std::string> BuecherPruefen(Dateisystem& fs) {
    return Pruefung(fs).Ausfuehren();
}

}  // namespace gem
