/*
 * Matches the payments of a bank statement to partners and proposes how to book each one; nothing
 * is booked here. Abgleichen takes the payments in statement order: those known from earlier
 * statements are recognised by their key, debits and returned transfers are sorted out, then the
 * partner is sought by IBAN, mandate and name, and ArtNachBetrag picks the kind of booking from
 * the amount. Running balances per partner carry the effect of one row into the next, so the order
 * of the payments changes the result. Doubtful rows are marked Unklar for a person to decide.
 */
#include "bank/Abgleich.h"

#include <algorithm>
#include <unordered_map>

#include "foundations/Bankdaten.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/Sha256.h"
#include "platform/TextFormen.h"

namespace gem {

// Not only for display: Abgleichen compares these words with the kind stored in the record of a
// known payment. Changing the word for Beitrag, Nachzahlung, Vorauszahlung or Storno would leave
// records holding the old one unrecognised.
const char* ZahlungsartText(Zahlungsart art) {
    switch (art) {
        case Zahlungsart::Beitrag:
            return "Beitrag";
        case Zahlungsart::Nachzahlung:
            return "Nachzahlung";
        case Zahlungsart::Vorauszahlung:
            return "Vorauszahlung";
        case Zahlungsart::Unklar:
            return "unklar";
        case Zahlungsart::Storno:
            return "Storno";
        case Zahlungsart::Auszahlung:
            return "Auszahlung";
        case Zahlungsart::Keine:
            return "keine";
    }
    return "";
}

// The kinds that stand for money coming in, with Unklar for those still to be decided. The list is
// built once and lives until the program ends, so callers may keep the reference.
const std::vector<Zahlungsart>& Einzahlungsarten() {
    static const std::vector<Zahlungsart> arten = {Zahlungsart::Beitrag, Zahlungsart::Nachzahlung,
                                                   Zahlungsart::Vorauszahlung, Zahlungsart::Unklar};
    return arten;
}

const char* AbgleichstandText(Abgleichstand stand) {
    switch (stand) {
        case Abgleichstand::Neu:
            return "neu";
        case Abgleichstand::Bekannt:
            return "bereits eingelesen";
        case Abgleichstand::Unklar:
            return "unklar";
        case Abgleichstand::KeinTeilhaber:
            return "kein Teilhaber";
        case Abgleichstand::OhneBuchung:
            return "nichts zu buchen";
    }
    return "";
}

const char* FundartText(Fundart fund) {
    switch (fund) {
        case Fundart::Keine:
            return "";
        case Fundart::Iban:
            return "IBAN";
        case Fundart::Referenz:
            return "Referenz";
        case Fundart::Name:
            return "Name";
    }
    return "";
}

namespace {

std::string Euro(Geld betrag) {
    return WaehrungText(EuroAusGeld(betrag));
}

// Empty text is not a number: without this, an id ending right after its dash or its B would count
// as complete.
bool Ziffern(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "GH" + six digits + "-" + the rest.
bool EigeneId(std::string_view id, std::string_view& rest) {
    // The length is tested first because id[8] is read after it; 10 also guarantees at least one
    // character behind the dash. `rest` is a view into the caller's text and is set only on
    // success.
    if (id.size() < 10 || id.substr(0, 2) != "GH" || id[8] != '-' || !Ziffern(id.substr(2, 6)))
        return false;
    rest = id.substr(9);
    return true;
}

}  // namespace

// GH060601-12 is a transfer of the program: the rest, 12, is all digits.
bool IstEigeneUeberweisung(std::string_view endToEndId) {
    std::string_view rest;
    return EigeneId(endToEndId, rest) && Ziffern(rest);
}

// GH060601-B12 is a direct debit. The B is no digit, so no id can pass both this test and the one
// for transfers.
bool IstEigeneLastschrift(std::string_view endToEndId) {
    std::string_view rest;
    return EigeneId(endToEndId, rest) && rest.size() > 1 && rest[0] == 'B' &&
           Ziffern(rest.substr(1));
}

// The lookup ignores case but the code is shown as the bank wrote it: ac04 becomes "ac04 (Konto
// erloschen)". An unknown code is returned as it is, so no information is lost.
std::string RueckgabegrundText(const std::string& grund) {
    static const std::unordered_map<std::string, const char*> texte = {
        {"AC01", "IBAN fehlerhaft"},
        {"AC04", "Konto erloschen"},
        {"AC06", "Konto gesperrt"},
        {"AC13", "Konto eines Verbrauchers"},
        {"AG01", "Lastschrift auf diesem Konto nicht erlaubt"},
        {"AG02", "ungültiger Vorgang"},
        {"AM04", "Konto nicht gedeckt"},
        {"AM05", "doppelt eingereicht"},
        {"BE05", "Gläubiger unbekannt"},
        {"FF01", "Formatfehler"},
        {"MD01", "kein Mandat"},
        {"MD02", "Mandatsangaben fehlen oder sind falsch"},
        {"MD06", "Rückgabe auf Verlangen des Zahlers"},
        {"MD07", "Zahler verstorben"},
        {"MS02", "Widerspruch des Zahlers ohne Angabe von Gründen"},
        {"MS03", "Grund von der Bank nicht angegeben"},
        {"RC01", "BIC fehlerhaft"},
        {"SL01", "besonderer Dienst der Bank des Zahlers"},
    };
    if (grund.empty()) return "ohne Angabe eines Grundes";
    const auto it = texte.find(AnsiGross(grund));
    return it == texte.end() ? grund : grund + " (" + it->second + ")";
}

// Splits a name into upper-case words for comparison. ANNA-MARIA K. BERG gives ANNA, MARIA and
// BERG; the order is kept and repeated words stay in. Partners and payments must both go through
// here, or their words would not compare equal.
std::vector<std::string> Namensteile(const std::string& text) {
    std::string gross = NameBereinigen(text);
    // Most names are plain ASCII: upper-cased here without the code page's tables.
    if (std::all_of(gross.begin(), gross.end(), [](char c) { return (c & 0x80) == 0; })) {
        for (char& c : gross)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else {
        gross = AnsiGross(gross);
    }
    std::vector<std::string> teile;
    std::string teil;
    // Runs one step past the end: the 0 read there acts as a separator and closes the last word.
    for (std::size_t i = 0; i <= gross.size(); ++i) {
        const unsigned char c = i < gross.size() ? static_cast<unsigned char>(gross[i]) : 0;
        // Bytes of other letters (UTF-8 sequences) belong to the word.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80) {
            teil += static_cast<char>(c);
            continue;
        }
        // Drops single characters such as initials, which would match too easily. The size is in
        // bytes, so a lone letter outside ASCII takes at least two and stays.
        if (teil.size() >= 2) teile.push_back(teil);
        teil.clear();
    }
    return teile;
}

// One key per payment, at the same index. Keys are compared with those of earlier statements, so
// the same payment must give the same key in every run; any change to the text hashed below would
// make payments already read look new.
std::vector<std::string> Zahlungsschluessel(const TBankauszug& auszug) {
    std::vector<std::string> schluessel;
    schluessel.reserve(auszug.Zahlungen.size());
    std::unordered_map<std::string, int> gesehen;
    for (const TBankzahlung& z : auszug.Zahlungen) {
        // The bank's reference is unique per account; a fingerprint stands in without one.
        std::string grund =
            !z.Bankreferenz.empty()
                ? "R|" + auszug.Konto + "|" + z.Bankreferenz + "|" + (z.Gutschrift ? "C" : "D")
                : "F|" + auszug.Konto + "|" + z.Buchungstag + "|" + (z.Gutschrift ? "C" : "D") +
                      "|" + std::to_string(z.Betrag) + "|" + z.Name + "|" + z.Iban + "|" + z.Zweck +
                      "|" + z.EndToEndId;
        // Payments that look exactly alike within one statement are numbered: the first keeps the
        // plain text, the second gets |2, the third |3. Reading the same statement again therefore
        // gives the same keys, while two equal payments stay two.
        const int n = ++gesehen[grund];
        if (n > 1) grund += "|" + std::to_string(n);
        // 32 hex digits keep 128 bits of the hash, short enough to store and still practically
        // free of collisions.
        schluessel.push_back(Sha256Hex(grund).substr(0, 32));
    }
    return schluessel;
}

// Example with a contribution of 50, nothing paid and 30 open, so 80 due: 40 is Unklar, 50 a sure
// Beitrag, 60 an unsure Nachzahlung, 80 a sure one. 130 is 50 above what is due, one whole
// contribution, and so a sure Vorauszahlung; 100 is 20 above and unsure. `eindeutig` and `hinweis`
// are reset on entry, and a sure result leaves the hint empty.
Zahlungsart ArtNachBetrag(Geld betrag, Geld beitrag, Geld bezahlt, Geld offen, bool& eindeutig,
                          std::string& hinweis) {
    eindeutig = false;
    hinweis.clear();
    // Someone who paid more than the contribution is missing nothing; the surplus must not lower
    // the debt added below. A negative open sum likewise counts as no debt.
    const Geld fehlt = std::max<Geld>(0, GeldMinus(beitrag, bezahlt));
    const Geld schuld = std::max<Geld>(0, offen);
    const Geld faellig = GeldPlus(fehlt, schuld);
    if (betrag <= 0) {
        hinweis = "kein Betrag";
        return Zahlungsart::Unklar;
    }
    // The month's contribution comes before older debts, so an amount that does not even cover it
    // cannot be assigned to either.
    if (fehlt > 0 && betrag < fehlt) {
        hinweis = "weniger als der offene Monatsbeitrag von " + Euro(fehlt);
        return Zahlungsart::Unklar;
    }
    if (fehlt > 0 && betrag == fehlt) {
        eindeutig = true;
        return Zahlungsart::Beitrag;
    }
    if (betrag <= faellig) {
        eindeutig = betrag == faellig;
        if (!eindeutig)
            hinweis = "gleicht die offene Summe von " + Euro(schuld) + " nur zum Teil aus";
        return Zahlungsart::Nachzahlung;
    }
    // More than is due. Right after the month was paid, the same money may already have
    // been typed in by hand: never sure then.
    if (faellig == 0) {
        hinweis = "der Beitrag des Monats ist schon bezahlt";
        return Zahlungsart::Vorauszahlung;
    }
    // The test for a positive contribution comes first because the remainder by zero is undefined.
    eindeutig = beitrag > 0 && (betrag - faellig) % beitrag == 0;
    if (!eindeutig)
        hinweis = Euro(betrag - faellig) + " über dem Fälligen, kein Vielfaches des Beitrags";
    return Zahlungsart::Vorauszahlung;
}

namespace {

// Finds partners by account, mandate or name without going through the whole list for each
// payment. Results are positions in the vector given to the constructor; only a reference to it is
// kept, so it must outlive the index and stay unchanged.
class Teilhaberindex {
  public:
    explicit Teilhaberindex(const std::vector<AbgleichTeilhaber>& teilhaber) : FT(teilhaber) {
        for (std::size_t i = 0; i < FT.size(); ++i) {
            const AbgleichTeilhaber& t = FT[i];
            // Several partners may share an account, hence a list per IBAN. Empty ones stay out,
            // or all partners without an IBAN would gather under one key.
            if (!t.Iban.empty()) FIban[KontoNormalisieren(t.Iban)].push_back(i);
            if (!t.Mandatsreferenz.empty()) FMandat[AnsiGross(t.Mandatsreferenz)].push_back(i);
            // Name, display name and account holder are indexed as separate names: a payment has
            // to contain all words of one of them, not a mixture.
            std::vector<std::vector<std::string>> namen = {Namensteile(t.Name)};
            for (const std::string* n : {&t.Anzeige, &t.Kontoinhaber})
                if (!n->empty()) namen.push_back(Namensteile(*n));
            for (auto& teile : namen) {
                if (teile.empty()) continue;
                // Sorting is needed because std::unique removes only neighbouring duplicates.
                std::sort(teile.begin(), teile.end());
                teile.erase(std::unique(teile.begin(), teile.end()), teile.end());
                // Indexed by its longest part, the one least likely shared with others.
                const std::string& schluessel = *std::max_element(
                    teile.begin(), teile.end(),
                    [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
                FNamen[schluessel].push_back({i, teile});
            }
        }
    }

    std::vector<std::size_t> NachIban(const std::string& iban) const {
        const auto it = FIban.find(KontoNormalisieren(iban));
        return it == FIban.end() ? std::vector<std::size_t>{} : it->second;
    }
    std::vector<std::size_t> NachMandat(const std::string& mandat) const {
        if (mandat.empty()) return {};
        const auto it = FMandat.find(AnsiGross(mandat));
        return it == FMandat.end() ? std::vector<std::size_t>{} : it->second;
    }
    // Partners all of whose name parts occur in `text`.
    std::vector<std::size_t> NachName(const std::string& text) const {
        const std::vector<std::string> teile = Namensteile(text);
        return NachTeilen(std::unordered_set<std::string>(teile.begin(), teile.end()));
    }
    // A name is filed under just one of its words, but a full match needs that word in `menge` as
    // well, so looking up every word of the set misses nobody. Additional words do no harm: ANNA,
    // BERG and BEITRAG still find the partner ANNA BERG.
    std::vector<std::size_t> NachTeilen(const std::unordered_set<std::string>& menge) const {
        std::vector<std::size_t> treffer;
        for (const std::string& teil : menge) {
            const auto it = FNamen.find(teil);
            if (it == FNamen.end()) continue;
            for (const Name& n : it->second)
                if (std::all_of(n.Teile.begin(), n.Teile.end(),
                                [&](const std::string& s) { return menge.count(s) > 0; }))
                    treffer.push_back(n.Index);
        }
        // A partner can be hit through more than one of his names and must count once, or he would
        // look like several candidates. Sorting also removes the arbitrary order of the hash set
        // from the result.
        std::sort(treffer.begin(), treffer.end());
        treffer.erase(std::unique(treffer.begin(), treffer.end()), treffer.end());
        return treffer;
    }

  private:
    struct Name {
        std::size_t Index;
        std::vector<std::string> Teile;
    };
    const std::vector<AbgleichTeilhaber>& FT;
    std::unordered_map<std::string, std::vector<std::size_t>> FIban;
    std::unordered_map<std::string, std::vector<std::size_t>> FMandat;
    std::unordered_map<std::string, std::vector<Name>> FNamen;
};

// Narrows several partners (a shared account) down by the payer's name and purpose.
std::vector<std::size_t> Eingrenzen(const Teilhaberindex& index,
                                    const std::vector<std::size_t>& alle, const TBankzahlung& z) {
    if (alle.size() <= 1) return alle;
    std::vector<std::size_t> treffer;
    for (std::size_t i : index.NachName(z.Name + " " + z.Zweck))
        if (std::find(alle.begin(), alle.end(), i) != alle.end()) treffer.push_back(i);
    // Only a single remaining partner settles it. With none or several the whole group is
    // returned, so the row lists everyone who shares the account.
    return treffer.size() == 1 ? treffer : alle;
}

}  // namespace

// Returns exactly one row per payment, in the same order, with `Zahlung` as the index into the
// statement. Rows finished early by `continue` leave the balances of what is paid and owed
// untouched.
std::vector<Abgleichzeile> Abgleichen(const TBankauszug& auszug,
                                      const std::vector<AbgleichTeilhaber>& teilhaber,
                                      const AbgleichRahmen& rahmen) {
    const Teilhaberindex index(teilhaber);
    const std::vector<std::string> schluessel = Zahlungsschluessel(auszug);
    // What each partner has paid and owes as the rows before would leave it once booked.
    std::vector<Geld> bezahlt(teilhaber.size()), offen(teilhaber.size());
    std::vector<std::vector<Geld>> einzahlungen(teilhaber.size());
    // Working copies: the loop below changes them as if each proposed row had been booked, while
    // the partners passed in stay as they are.
    for (std::size_t i = 0; i < teilhaber.size(); ++i) {
        bezahlt[i] = teilhaber[i].Bezahlt;
        offen[i] = teilhaber[i].Offen;
        einzahlungen[i] = teilhaber[i].Einzahlungen;
    }

    std::vector<Abgleichzeile> zeilen;
    zeilen.reserve(auszug.Zahlungen.size());
    for (std::size_t n = 0; n < auszug.Zahlungen.size(); ++n) {
        const TBankzahlung& z = auszug.Zahlungen[n];
        Abgleichzeile zeile;
        zeile.Zahlung = n;
        zeile.Schluessel = schluessel[n];
        // Comes before everything else, so that a payment already read is neither proposed again
        // nor counted a second time in the balances.
        if (const auto bekannt = rahmen.Bekannt.find(zeile.Schluessel);
            bekannt != rahmen.Bekannt.end()) {
            zeile.Stand = Abgleichstand::Bekannt;
            zeile.Art = Zahlungsart::Keine;
            zeile.Hinweis = "schon mit einem früheren Kontoauszug eingelesen";
            // What it was booked as: the last fields of the record (an amount may hold a
            // comma), the partner last.
            const std::string& wert = bekannt->second;
            // Read from the right: in a record ending in 50,00,Beitrag,Anna the last comma stands
            // before the partner and the one before it precedes the kind, whatever commas the
            // amount holds. A comma at position 0 is excluded because letztes - 1 would wrap
            // around and search the whole text.
            const std::size_t letztes = wert.rfind(',');
            const std::size_t vorletztes = letztes == std::string::npos || letztes == 0
                                               ? std::string::npos
                                               : wert.rfind(',', letztes - 1);
            // A payout is recognised by its text alone, and the row names no partner.
            if (wert.find(",Auszahlung ") != std::string::npos) {
                zeile.Art = Zahlungsart::Auszahlung;
            } else if (vorletztes != std::string::npos) {
                const std::string art = wert.substr(vorletztes + 1, letztes - vorletztes - 1);
                // A word other than these four leaves the kind at Keine and the partner empty.
                for (Zahlungsart a : {Zahlungsart::Beitrag, Zahlungsart::Nachzahlung,
                                      Zahlungsart::Vorauszahlung, Zahlungsart::Storno})
                    if (art == ZahlungsartText(a)) {
                        zeile.Art = a;
                        zeile.Teilhaber = wert.substr(letztes + 1);
                    }
            }
            zeilen.push_back(std::move(zeile));
            continue;
        }
        // Ordinary debits need no partner: either the reference shows a transfer made by the
        // program, or there is nothing to book.
        if (!z.Gutschrift && !z.Rueckgabe) {
            if (IstEigeneUeberweisung(z.EndToEndId)) {
                zeile.Art = Zahlungsart::Auszahlung;
                zeile.Stand = Abgleichstand::Neu;
                zeile.Sicher = true;
                zeile.Fund = Fundart::Referenz;
                zeile.Hinweis = "Überweisung " + z.EndToEndId + " des Programms ausgeführt";
            } else {
                zeile.Art = Zahlungsart::Keine;
                zeile.Stand = Abgleichstand::OhneBuchung;
                zeile.Hinweis = "Abbuchung, die nicht aus einer Datei des Programms stammt";
            }
            zeilen.push_back(std::move(zeile));
            continue;
        }
        // Must be settled before the search for a partner: further down, Rueckgabe stands for a
        // direct debit sent back, and this credit would be offered as a Storno.
        if (z.Gutschrift && z.Rueckgabe) {
            zeile.Art = Zahlungsart::Keine;
            zeile.Stand = Abgleichstand::Unklar;
            zeile.Hinweis = "Rücküberweisung (" + RueckgabegrundText(z.Rueckgabegrund) +
                            "), keine Einzahlung; bitte von Hand klären";
            zeilen.push_back(std::move(zeile));
            continue;
        }

        // A credit, or a direct debit the payer's bank sent back.
        std::vector<std::size_t> gefunden = Eingrenzen(index, index.NachIban(z.Iban), z);
        zeile.Fund = gefunden.empty() ? Fundart::Keine : Fundart::Iban;
        if (gefunden.empty()) {
            gefunden = index.NachMandat(z.Mandatsreferenz);
            if (!gefunden.empty()) zeile.Fund = Fundart::Referenz;
        }
        if (gefunden.empty() && !z.AbweichenderName.empty()) {
            // Paid on someone's behalf (a parent for a grown child): the bank names him there.
            const std::vector<std::string> name = Namensteile(z.AbweichenderName);
            gefunden = index.NachTeilen({name.begin(), name.end()});
            if (!gefunden.empty()) zeile.Fund = Fundart::Name;
        }
        if (gefunden.empty()) {
            // The payer's own name says more than the purpose, which may name others.
            const std::vector<std::string> name = Namensteile(z.Name);
            std::unordered_set<std::string> menge(name.begin(), name.end());
            gefunden = index.NachTeilen(menge);
            if (gefunden.empty()) {
                // The words of the purpose are added to those of the payer, so a name spread over
                // both fields is found as well, such as the surname in one and the first name in
                // the other.
                for (std::string& t : Namensteile(z.Zweck)) menge.insert(std::move(t));
                gefunden = index.NachTeilen(menge);
            }
            if (!gefunden.empty()) zeile.Fund = Fundart::Name;
        }

        // No partner is chosen; the candidates are listed for the user to pick from, and nobody's
        // balance changes.
        if (gefunden.size() > 1) {
            for (std::size_t i : gefunden) zeile.Kandidaten.push_back(teilhaber[i].Name);
            zeile.Stand = Abgleichstand::Unklar;
            zeile.Art = z.Rueckgabe ? Zahlungsart::Storno : Zahlungsart::Unklar;
            zeile.Hinweis = "passt zu mehreren Teilhabern";
            zeilen.push_back(std::move(zeile));
            continue;
        }
        if (gefunden.empty()) {
            zeile.Stand = Abgleichstand::KeinTeilhaber;
            zeile.Art = z.Rueckgabe ? Zahlungsart::Storno : Zahlungsart::Unklar;
            zeile.Hinweis = z.Rueckgabe ? "Rücklastschrift ohne passenden Teilhaber"
                                        : "kein Teilhaber mit diesem Konto oder Namen";
            zeilen.push_back(std::move(zeile));
            continue;
        }

        const std::size_t i = gefunden.front();
        zeile.Teilhaber = teilhaber[i].Name;
        const std::string wie = zeile.Fund == Fundart::Name ? "nur nach dem Namen zugeordnet" : "";
        if (z.Rueckgabe) {
            zeile.Art = Zahlungsart::Storno;
            zeile.Stand = Abgleichstand::Unklar;
            auto& ein = einzahlungen[i];
            // Searched from the back, so the latest deposit of exactly this amount is the one
            // offered for reversal.
            const auto e = std::find(ein.rbegin(), ein.rend(), z.Betrag);
            zeile.Hinweis = "Rücklastschrift, " + RueckgabegrundText(z.Rueckgabegrund) + "; ";
            if (e == ein.rend()) {
                zeile.Art = Zahlungsart::Keine;
                zeile.Hinweis += "keine Einzahlung über " + Euro(z.Betrag) +
                                 " im offenen Monat, die storniert werden könnte";
            } else {
                zeile.Hinweis += "Storno der Einzahlung über " + Euro(z.Betrag) + " anbieten";
                // The base of a reverse iterator points one element behind it, hence the step by
                // std::next before converting. The deposit is removed so that a second return of
                // the same amount does not find it again.
                ein.erase(std::next(e).base());
            }
            zeilen.push_back(std::move(zeile));
            continue;
        }

        bool eindeutig = false;
        std::string grund;
        zeile.Art = ArtNachBetrag(z.Betrag, rahmen.Beitrag, bezahlt[i], offen[i], eindeutig, grund);
        // A match by name alone is never sure, however well the amount fits, since two people can
        // share a name.
        zeile.Sicher = eindeutig && zeile.Fund != Fundart::Name;
        zeile.Stand = zeile.Sicher ? Abgleichstand::Neu : Abgleichstand::Unklar;
        zeile.Hinweis = grund;
        if (!wie.empty()) zeile.Hinweis = wie + (grund.empty() ? "" : "; " + grund);
        // An undecided payment leaves the balances as they are, because nobody knows yet what it
        // will be booked as. Unsure rows that do have a kind are counted.
        if (zeile.Art != Zahlungsart::Unklar) {
            // As the booking will split it: the month's contribution first, then the open sum.
            const Geld fehlt = std::max<Geld>(0, rahmen.Beitrag - bezahlt[i]);
            // Both parts are capped, so neither the month nor the debt is overfilled. With a
            // contribution of 50 and 30 open, a payment of 50 fills the month; a following one of
            // 30 then finds nothing missing and becomes a sure Nachzahlung. Without this update it
            // would be judged as less than the contribution and end as Unklar.
            const Geld beitrag = std::min(z.Betrag, fehlt);
            const Geld nach = std::min(z.Betrag - beitrag, std::max<Geld>(0, offen[i]));
            bezahlt[i] += beitrag;
            offen[i] -= nach;
            einzahlungen[i].push_back(beitrag + nach);
        }
        zeilen.push_back(std::move(zeile));
    }
    return zeilen;
}

}  // namespace gem
