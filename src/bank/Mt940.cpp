// MT940 as German banks deliver it: SWIFT fields of up to 65 characters a line, a field
// continuing on the lines that do not start a new one, and the purpose field :86: split
// into the German structured sub-fields (?00 posting text, ?20-?29 and ?60-?63 purpose with
// the SEPA tags EREF+, MREF+, SVWZ+, …, ?30/?31 bank and account, ?32/?33 name, ?34 return
// code). Files come in Windows-1252 (or ISO-8859-1, which it contains) unless they are
// valid UTF-8.
//
// A line format has no closing tag that would show a truncated file, so every statement
// is checked against its own balances: opening balance plus the turnovers must give the
// closing balance, or the file is refused.
#include <optional>
#include <vector>

#include "bank/Bankauszug.h"
#include "bank/Bankauszug_internal.h"
#include "foundations/Bankdaten.h"
#include "platform/Codec.h"

namespace gem {

namespace {

using bank::Befund;
using bank::FuerMeldung;
using bank::Getrimmt;

// Lines of a field as they stood in the file.
struct Feld {
    std::string Kennung;  // "61", "60F", "NS"
    std::vector<std::string> Zeilen;
    long Zeile = 0;
};

bool IstZiffer(char c) {
    return c >= '0' && c <= '9';
}
bool IstBuchstabe(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IstZiffern(std::string_view s) {
    for (char c : s)
        if (!IstZiffer(c)) return false;
    return true;
}
int Zahl(std::string_view s) {
    int wert = 0;
    for (char c : s) wert = wert * 10 + (c - '0');
    return wert;
}

// "261103" (JJMMTT) -> "2026-11-03".
std::string Datum6(std::string_view text) {
    if (text.size() < 6 || !IstZiffern(text.substr(0, 6)))
        throw Befund("„" + FuerMeldung(text.substr(0, 6)) + "“ ist kein gültiges Datum (JJMMTT).");
    const int jj = Zahl(text.substr(0, 2));
    return bank::DatumText(jj < 80 ? 2000 + jj : 1900 + jj, Zahl(text.substr(2, 2)),
                           Zahl(text.substr(4, 2)), text.substr(0, 6));
}

// A tag at the start of a line: ":20:", ":28C:", ":NS:"; its name, or empty.
std::string Kennung(std::string_view zeile) {
    if (zeile.size() < 4 || zeile[0] != ':') return {};
    if (zeile.substr(0, 4) == ":NS:") return "NS";
    if (!IstZiffer(zeile[1]) || !IstZiffer(zeile[2])) return {};
    if (zeile[3] == ':') return std::string(zeile.substr(1, 2));
    if (zeile.size() >= 5 && IstBuchstabe(zeile[3]) && zeile[4] == ':')
        return std::string(zeile.substr(1, 3));
    return {};
}

bool SiehtAusWieIban(std::string_view s) {
    if (s.size() < 15 || s.size() > 34 || !IstBuchstabe(s[0]) || !IstBuchstabe(s[1]) ||
        !IstZiffer(s[2]) || !IstZiffer(s[3]))
        return false;
    for (char c : s)
        if (!IstZiffer(c) && !IstBuchstabe(c)) return false;
    return true;
}

bool SiehtAusWieBic(std::string_view s) {
    if (s.size() != 8 && s.size() != 11) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!IstBuchstabe(s[i]) && (i < 6 || !IstZiffer(s[i]))) return false;
    return true;
}

// Pieces of a split text joined again. A piece that fills its field to the last place was
// cut in mid-text and continues without a blank; a shorter one ended a word (the bank
// drops trailing blanks); a piece starting with a SEPA tag always begins a new value.
bool BeginntMitTag(std::string_view s);
std::string Zusammenfuegen(const std::vector<std::string>& teile, std::size_t feldbreite) {
    std::string text;
    bool voll = false;
    for (const std::string& teil : teile) {
        if (!text.empty() && (!voll || BeginntMitTag(teil))) text += ' ';
        text += teil;
        voll = teil.size() >= feldbreite;
    }
    return std::string(Getrimmt(text));
}

constexpr std::string_view SepaTags[] = {"EREF+", "KREF+", "MREF+", "CRED+", "DEBT+", "COAM+",
                                         "OAMT+", "SVWZ+", "ABWA+", "ABWE+", "IBAN+", "BIC+"};

std::string_view TagBei(std::string_view text, std::size_t i) {
    for (std::string_view tag : SepaTags)
        if (text.substr(i, tag.size()) == tag) return tag;
    return {};
}

bool BeginntMitTag(std::string_view s) {
    return !TagBei(s, 0).empty();
}

struct Verwendungszweck {
    std::string Frei;  // text before the first tag, or all of it without tags
    std::vector<std::pair<std::string, std::string>> Werte;  // tag ("SVWZ"), value

    std::string Wert(std::string_view tag) const {
        for (const auto& [t, w] : Werte)
            if (t == tag) return w;
        return {};
    }
};

Verwendungszweck TagsLesen(std::string_view text) {
    Verwendungszweck z;
    std::vector<std::pair<std::size_t, std::string_view>> fundstellen;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i - 1] != ' ') continue;
        const std::string_view tag = TagBei(text, i);
        if (!tag.empty()) fundstellen.emplace_back(i, tag);
    }
    const std::size_t erste = fundstellen.empty() ? text.size() : fundstellen.front().first;
    z.Frei = std::string(Getrimmt(text.substr(0, erste)));
    for (std::size_t k = 0; k < fundstellen.size(); ++k) {
        const auto [anfang, tag] = fundstellen[k];
        const std::size_t ende =
            k + 1 < fundstellen.size() ? fundstellen[k + 1].first : text.size();
        const std::size_t wert = anfang + tag.size();
        z.Werte.emplace_back(std::string(tag.substr(0, tag.size() - 1)),
                             std::string(Getrimmt(text.substr(wert, ende - wert))));
    }
    return z;
}

struct Saldo {
    bool Haben = true;
    std::string Waehrung;
    Geld Betrag = 0;
    Geld Vorzeichenbehaftet() const { return Haben ? Betrag : -Betrag; }
};

class Mt940Leser {
  public:
    Mt940Leser(const std::string& datei, TBankauszug& auszug) : FDatei(datei), FAuszug(auszug) {}
    void Lesen(std::string_view inhalt);

  private:
    void FeldVerarbeiten(const Feld& feld);
    void AuszugBeenden(long zeile);
    Saldo SaldoLesen(const Feld& feld);
    void UmsatzLesen(const Feld& feld);
    void MehrzweckLesen(const Feld& feld, TBankzahlung& z);
    std::string KontoLesen(std::string_view text) const;

    const std::string& FDatei;
    TBankauszug& FAuszug;

    bool FOffen = false;  // inside a statement (after :20:)
    std::string FReferenz;
    long FAnfang = 0;
    std::string FKonto;
    std::optional<Saldo> FAnfangssaldo;
    bool FSchluss = false;
    Geld FSumme = 0;
    bool FUmsatzOffen = false;  // the last field was :61:, an :86: belongs to it
    bool FIrgendeinAuszug = false;
};

void Mt940Leser::Lesen(std::string_view roh) {
    if (roh.size() > GroessterAuszug)
        throw bank::Fehler(FDatei, 0, "Die Datei ist zu groß für einen Kontoauszug.");
    if (roh.substr(0, 3) == "\xEF\xBB\xBF") roh.remove_prefix(3);
    const std::string text = IstGueltigesUtf8(roh) ? std::string(roh) : AnsiZuUtf8(roh);

    std::optional<Feld> feld;
    const auto abschliessen = [&] {
        if (feld) FeldVerarbeiten(*feld);
        feld.reset();
    };
    long nummer = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t ende = text.find_first_of("\r\n", pos);
        if (ende == std::string::npos) ende = text.size();
        std::string_view zeile = std::string_view(text).substr(pos, ende - pos);
        pos = ende;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        ++nummer;
        // A file straight from the SWIFT network wraps the fields in blocks: "{1:…}{2:…}{4:"
        // before them, "-}" after.
        if (zeile.substr(0, 1) == "{") {
            const std::size_t block = zeile.find("{4:");
            if (block == std::string_view::npos) continue;
            zeile.remove_prefix(block + 3);
            if (Getrimmt(zeile).empty()) continue;
        }
        const std::string_view getrimmt = Getrimmt(zeile);
        if (getrimmt == "-" || getrimmt.substr(0, 2) == "-}") {
            abschliessen();
            if (FOffen) AuszugBeenden(nummer);
            continue;
        }
        const std::string kennung = Kennung(zeile);
        if (!kennung.empty()) {
            abschliessen();
            feld = Feld{kennung, {std::string(zeile.substr(kennung.size() + 2))}, nummer};
        } else if (feld) {
            feld->Zeilen.emplace_back(zeile);
        }
        // Lines before the first field (a bank's header, blank lines) carry nothing.
    }
    abschliessen();
    if (FOffen) AuszugBeenden(nummer);
    if (!FIrgendeinAuszug)
        throw bank::Fehler(FDatei, 0, "Die Datei enthält keinen MT940-Auszug (Feld :20:).");
}

void Mt940Leser::FeldVerarbeiten(const Feld& feld) {
    try {
        const std::string& k = feld.Kennung;
        const bool umsatzOffen = FUmsatzOffen;
        FUmsatzOffen = false;
        if (k == "20") {
            if (FOffen) AuszugBeenden(feld.Zeile);
            FOffen = true;
            FIrgendeinAuszug = true;
            FReferenz = std::string(Getrimmt(feld.Zeilen.front()));
            FAnfang = feld.Zeile;
            FKonto.clear();
            FAnfangssaldo.reset();
            FSchluss = false;
            FSumme = 0;
            return;
        }
        if (!FOffen) {
            // Fields outside a statement (after its "-") belong to nothing that is booked.
            if (k == "61") throw Befund("Ein Umsatz (:61:) steht außerhalb eines Auszugs (:20:).");
            return;
        }
        if (FSchluss && (k == "61" || k == "60F" || k == "60M" || k == "25"))
            throw Befund("Nach dem Schlusssaldo (:62F:) folgt ein weiteres Feld :" + k +
                         ": ohne neuen Auszug (:20:).");
        if (k == "25") {
            FKonto = KontoLesen(feld.Zeilen.front());
            if (FKonto.empty()) throw Befund("Das Feld :25: nennt kein Konto.");
            if (FAuszug.Konto.empty())
                FAuszug.Konto = FKonto;
            else if (FAuszug.Konto != FKonto)
                throw Befund("Die Datei enthält Auszüge mehrerer Konten (" + FAuszug.Konto +
                             " und " + FKonto +
                             "). Bitte je Konto eine eigene Datei herunterladen.");
        } else if (k == "60F" || k == "60M") {
            FAnfangssaldo = SaldoLesen(feld);
        } else if (k == "61") {
            if (FKonto.empty()) throw Befund("Ein Umsatz (:61:) steht vor dem Konto (:25:).");
            if (!FAnfangssaldo)
                throw Befund("Ein Umsatz (:61:) steht vor dem Anfangssaldo (:60F:).");
            UmsatzLesen(feld);
            FUmsatzOffen = true;
        } else if (k == "86") {
            if (umsatzOffen) {
                MehrzweckLesen(feld, FAuszug.Zahlungen.back());
            }
        } else if (k == "62F" || k == "62M") {
            if (!FAnfangssaldo) throw Befund("Der Auszug hat keinen Anfangssaldo (:60F:).");
            const Saldo schluss = SaldoLesen(feld);
            const Geld erwartet = GeldPlus(FAnfangssaldo->Vorzeichenbehaftet(), FSumme);
            if (schluss.Vorzeichenbehaftet() != erwartet)
                throw Befund(
                    "Anfangssaldo und Umsätze ergeben nicht den Schlusssaldo (:62F:); "
                    "die Datei ist unvollständig oder beschädigt.");
            FSchluss = true;
        }
        // :21:, :28C:, :13D:, :64:, :65:, :NS: hold nothing a booking needs.
    } catch (const Befund& b) {
        throw bank::Fehler(FDatei, feld.Zeile, b.what());
    }
}

void Mt940Leser::AuszugBeenden(long zeile) {
    if (!FSchluss)
        throw bank::Fehler(FDatei, zeile,
                           "Der Auszug „" + FuerMeldung(FReferenz) + "“ (ab Zeile " +
                               std::to_string(FAnfang) +
                               ") endet ohne Schlusssaldo (:62F:); die Datei ist unvollständig.");
    FOffen = false;
    FUmsatzOffen = false;
}

std::string Mt940Leser::KontoLesen(std::string_view text) const {
    // "37040044/0532013000" or an IBAN, some banks with the currency appended.
    std::string konto = KontoNormalisieren(Getrimmt(text));
    if (IstIbanGueltig(konto)) return konto;
    if (konto.size() > 3 && IstBuchstabe(konto[konto.size() - 1]) &&
        IstBuchstabe(konto[konto.size() - 2]) && IstBuchstabe(konto[konto.size() - 3]))
        konto.resize(konto.size() - 3);
    return konto;
}

Saldo Mt940Leser::SaldoLesen(const Feld& feld) {
    // "C261031EUR1234,56"
    const std::string_view t = Getrimmt(feld.Zeilen.front());
    if (feld.Zeilen.size() > 1 && !Getrimmt(feld.Zeilen[1]).empty())
        throw Befund("Der Saldo :" + feld.Kennung + ": geht über mehrere Zeilen.");
    if (t.size() < 11 || (t[0] != 'C' && t[0] != 'D'))
        throw Befund("„" + FuerMeldung(t) + "“ ist kein gültiger Saldo.");
    Saldo s;
    s.Haben = t[0] == 'C';
    Datum6(t.substr(1));
    s.Waehrung = std::string(t.substr(7, 3));
    if (s.Waehrung != "EUR")
        throw Befund("Das Konto wird in „" + FuerMeldung(s.Waehrung) +
                     "“ geführt. Eingelesen werden nur Konten in Euro.");
    s.Betrag = bank::BetragLesen(t.substr(10), ',', GroessterWert);
    return s;
}

void Mt940Leser::UmsatzLesen(const Feld& feld) {
    // :61: value date JJMMTT, entry date MMTT (optional), C / D / RC / RD, funds code
    // (optional), amount, transaction type (N + three), customer reference [//bank reference]
    // and on the next line the supplementary details.
    const std::string_view t = feld.Zeilen.front();
    const auto kaputt = [&](const std::string& warum) {
        return Befund("Der Umsatz „" + FuerMeldung(t) + "“ ist nicht lesbar: " + warum + ".");
    };
    TBankzahlung z;
    z.Zeile = static_cast<int>(feld.Zeile);
    if (t.size() < 6) throw kaputt("das Valutadatum fehlt");
    z.Valuta = Datum6(t);
    std::size_t i = 6;
    z.Buchungstag = z.Valuta;
    if (t.size() >= i + 4 && IstZiffern(t.substr(i, 4))) {
        // The entry date has no year: it is the one of the value date, unless the two lie
        // on either side of a new year.
        const int jahr = Zahl(z.Valuta.substr(0, 4));
        const int wertMonat = Zahl(z.Valuta.substr(5, 2));
        const int monat = Zahl(t.substr(i, 2));
        const int j = monat - wertMonat > 6 ? jahr - 1 : wertMonat - monat > 6 ? jahr + 1 : jahr;
        z.Buchungstag = bank::DatumText(j, monat, Zahl(t.substr(i + 2, 2)), t.substr(i, 4));
        i += 4;
    }
    std::string kennzeichen;
    if (t.substr(i, 2) == "RC" || t.substr(i, 2) == "RD")
        kennzeichen = std::string(t.substr(i, 2));
    else if (t.substr(i, 1) == "C" || t.substr(i, 1) == "D")
        kennzeichen = std::string(t.substr(i, 1));
    else
        throw kaputt("das Soll/Haben-Kennzeichen (C, D, RC, RD) fehlt");
    i += kennzeichen.size();
    z.Gutschrift = kennzeichen == "C" || kennzeichen == "RD";
    z.Rueckgabe = kennzeichen.size() == 2;
    if (i + 1 < t.size() && IstBuchstabe(t[i]) && (IstZiffer(t[i + 1]) || t[i + 1] == ','))
        ++i;  // funds code, the third letter of the currency
    std::size_t ende = i;
    while (ende < t.size() && (IstZiffer(t[ende]) || t[ende] == ',')) ++ende;
    if (ende == i) throw kaputt("der Betrag fehlt");
    z.Betrag = bank::BetragLesen(t.substr(i, ende - i), ',');
    i = ende;
    if (t.size() < i + 4 || !IstBuchstabe(t[i])) throw kaputt("die Buchungsart fehlt");
    const std::string_view art = t.substr(i, 4);
    i += 4;
    const std::string_view rest = t.substr(i);
    const std::size_t trenner = rest.find("//");
    if (trenner != std::string_view::npos) {
        const std::string bankref(Getrimmt(rest.substr(trenner + 2)));
        if (bankref != "NONREF") z.Bankreferenz = bankref;
    }
    // German banks put the business transaction code in the type ("N109"): a file without
    // :86: still shows a return.
    z.Rueckgabe =
        z.Rueckgabe || (IstZiffern(art.substr(1)) && bank::IstRueckgabeGvc(art.substr(1)));
    FSumme = GeldPlus(FSumme, z.Gutschrift ? z.Betrag : -z.Betrag);
    FAuszug.Zahlungen.push_back(std::move(z));
}

void Mt940Leser::MehrzweckLesen(const Feld& feld, TBankzahlung& z) {
    std::string text;
    for (const std::string& zeile : feld.Zeilen) text += zeile;
    // Structured: the business transaction code, then the bank's separator (mostly "?").
    const auto trennzeichen = [](char c) {
        return c > ' ' && c < 0x7F && !IstZiffer(c) && !IstBuchstabe(c) && !(c >= 'a' && c <= 'z');
    };
    const bool strukturiert = text.size() >= 4 && IstZiffern(std::string_view(text).substr(0, 3)) &&
                              trennzeichen(text[3]);
    if (!strukturiert) {
        // Free text: lines of 65 characters, joined as the pieces of a split text.
        z.Zweck = Zusammenfuegen(feld.Zeilen, 65);
        if (z.Rueckgabe) z.Rueckgabegrund = bank::RueckgabegrundImText(z.Zweck);
        return;
    }
    const std::string gvc = text.substr(0, 3);
    const char trenner = text[3];
    std::vector<std::string> zweck, name;
    std::string buchungstext, bankfeld, kontofeld, iban38, ergaenzung;
    std::size_t i = 3;
    while (i < text.size()) {
        // A sub-field: the separator and two digits, up to the next such mark.
        std::size_t ende = i + 3;
        while (ende < text.size() && !(text[ende] == trenner && ende + 2 < text.size() &&
                                       IstZiffer(text[ende + 1]) && IstZiffer(text[ende + 2])))
            ++ende;
        if (text[i] != trenner || i + 2 >= text.size() || !IstZiffer(text[i + 1]) ||
            !IstZiffer(text[i + 2])) {
            i = ende;
            continue;
        }
        const int nr = Zahl(std::string_view(text).substr(i + 1, 2));
        std::string inhalt = ende > i + 3 ? text.substr(i + 3, ende - i - 3) : std::string();
        // Trailing blanks are the bank's filler, not part of the text.
        while (!inhalt.empty() && inhalt.back() == ' ') inhalt.pop_back();
        if (nr == 0)
            buchungstext = inhalt;
        else if ((nr >= 20 && nr <= 29) || (nr >= 60 && nr <= 63))
            zweck.push_back(inhalt);
        else if (nr == 30)
            bankfeld = inhalt;
        else if (nr == 31)
            kontofeld = inhalt;
        else if (nr == 32 || nr == 33)
            name.push_back(inhalt);
        else if (nr == 34)
            ergaenzung = std::string(Getrimmt(inhalt));
        else if (nr == 38)
            iban38 = inhalt;
        i = ende;
    }
    const std::string zweckText = Zusammenfuegen(zweck, 27);
    const Verwendungszweck v = TagsLesen(zweckText);
    z.Zweck = v.Wert("SVWZ");
    if (z.Zweck.empty()) z.Zweck = v.Frei;
    const std::string eref = v.Wert("EREF");
    z.EndToEndId = eref == "NOTPROVIDED" ? std::string() : eref;
    z.Mandatsreferenz = v.Wert("MREF");
    z.Name = Zusammenfuegen(name, 27);
    const std::string abwa = v.Wert("ABWA"), abwe = v.Wert("ABWE");
    z.AbweichenderName =
        z.Gutschrift ? (!abwa.empty() ? abwa : abwe) : (!abwe.empty() ? abwe : abwa);
    const std::string konto = KontoNormalisieren(kontofeld);
    const std::string konto38 = KontoNormalisieren(iban38);
    const std::string tagIban = KontoNormalisieren(v.Wert("IBAN"));
    z.Iban = SiehtAusWieIban(konto)     ? konto
             : SiehtAusWieIban(konto38) ? konto38
             : SiehtAusWieIban(tagIban) ? tagIban
                                        : std::string();
    const std::string bic = KontoNormalisieren(bankfeld);
    const std::string tagBic = KontoNormalisieren(v.Wert("BIC"));
    z.Bic = SiehtAusWieBic(bic) ? bic : SiehtAusWieBic(tagBic) ? tagBic : std::string();
    z.Rueckgabe = z.Rueckgabe || bank::IstRueckgabeGvc(gvc);
    if (z.Rueckgabe) {
        z.Rueckgabegrund = bank::RueckgabegrundImText(zweckText);
        if (z.Rueckgabegrund.empty()) z.Rueckgabegrund = ergaenzung;
        if (z.Rueckgabegrund.empty()) z.Rueckgabegrund = buchungstext;
    }
}

}  // namespace

TBankauszug Mt940Lesen(std::string_view inhalt, const std::string& datei) {
    TBankauszug auszug;
    auszug.Datei = datei;
    auszug.Format = "MT940";
    auszug.Waehrung = "EUR";
    Mt940Leser(datei, auszug).Lesen(inhalt);
    return auszug;
}

}  // namespace gem
