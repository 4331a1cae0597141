/*
 * Gathers what the matching of a bank statement needs and turns its result into bookings and
 * texts. KontoauszugAbgleichen collects the known payment keys and one AbgleichTeilhaber per
 * partner file, then hands them with the statement to Abgleichen, whose rows it stores.
 * SichereBuchungen takes from these rows those that can be booked without asking, while Erklaerung
 * and AbgleichAnzeige word them for display and look names up through Index.
 */
#include "engine/Kontoabgleich.h"

#include <algorithm>

#include "engine/Gemeinhort_internal.h"
#include "files/Bankimport.h"
#include "files/Teilhaber.h"
#include "foundations/GemKonst.h"

namespace gem {

int Kontoabgleich::Anzahl(Abgleichstand stand) const {
    return static_cast<int>(std::count_if(
        Zeilen.begin(), Zeilen.end(), [&](const Abgleichzeile& z) { return z.Stand == stand; }));
}

const AbgleichTeilhaber* Kontoabgleich::TeilhaberVon(const std::string& name) const {
    const auto it = Index.find(name);
    return it == Index.end() ? nullptr : &Teilhaber[it->second];
}

std::string Kontoabgleich::Erklaerung(const Abgleichzeile& zeile) const {
    std::string text = zeile.Hinweis;
    if (!zeile.Kandidaten.empty()) {
        text += ":";
        for (std::size_t i = 0; i < zeile.Kandidaten.size(); ++i)
            text += (i ? ", " : " ") + AbgleichAnzeige(*this, zeile.Kandidaten[i]);
    }
    // How the partner was recognised goes in front of the hint: "erkannt an der IBAN; " and then
    // the text built so far, or the bare phrase when that is empty. Other kinds of find add
    // nothing.
    if (zeile.Fund == Fundart::Iban || zeile.Fund == Fundart::Referenz) {
        const std::string wie = std::string("erkannt an ") +
                                (zeile.Fund == Fundart::Iban ? "der IBAN" : "der Referenz");
        text = text.empty() ? wie : wie + "; " + text;
    }
    return text;
}

std::string AbgleichAnzeige(const Kontoabgleich& abgleich, const std::string& name) {
    const AbgleichTeilhaber* t = abgleich.TeilhaberVon(name);
    return t && !t->Anzeige.empty() ? t->Anzeige : name;
}

Kontoabgleich KontoauszugAbgleichen(const TGemeinhort& g, Dateisystem& fs, TBankauszug auszug) {
    if (!g.KasseOffen())
        throw DateiFehler(
            "Es ist kein Buchungsmonat offen; ein Kontoauszug kann erst eingelesen werden, wenn "
            "ein Pakt angelegt und sein Monat eröffnet ist.");
    Kontoabgleich a;
    a.Auszug = std::move(auszug);
    a.Monat = g.GetBuchungsmonat();
    a.Rahmen.Beitrag = g.GetBeitrag();
    {
        TBankimport import(fs);
        a.Rahmen.Bekannt = import.Bekannte();
        import.Verwerfen();
    }
    for (const std::string& datei : TeilhaberDateien(fs)) {
        const std::string name = TeilhaberAusDatei(datei);
        // A file whose name fails the test is left out, so its partner can never be proposed.
        if (!IstSichererName(name)) continue;
        TTeilhaber t(fs, datei);
        AbgleichTeilhaber p;
        p.Name = name;
        p.Anzeige = t.GetAdressfeld("Name");
        if (p.Anzeige.empty()) p.Anzeige = name;
        p.Iban = t.GetAdressfeld("IBAN");
        p.Mandatsreferenz = t.GetAdressfeld("Mandatsreferenz");
        p.Kontoinhaber = t.GetAdressfeld("Kontoinhaber");
        // Arrears settled this month do not count towards this month's contribution: 50 paid in,
        // 20 of it for earlier months, gives 30.
        p.Bezahlt = GeldMinus(t.GetEinzahlungMonat(a.Monat), t.GetNachzahlungMonat(a.Monat));
        p.Offen = t.GetSummeOffen();
        // Payments drawn from credit brought no new money, so no bank payment can correspond to
        // them.
        for (const TTeilhaber::Zahlung& z : t.Zahlungen(a.Monat))
            if (!z.AusGuthaben() && z.Betrag() > 0) p.Einzahlungen.push_back(z.Betrag());
        t.Verwerfen();
        // The size before push_back is the position the partner is about to get.
        a.Index.emplace(p.Name, a.Teilhaber.size());
        a.Teilhaber.push_back(std::move(p));
    }
    a.Zeilen = Abgleichen(a.Auszug, a.Teilhaber, a.Rahmen);
    return a;
}

std::vector<TGemeinhort::Bankbuchung> SichereBuchungen(const Kontoabgleich& abgleich) {
    std::vector<TGemeinhort::Bankbuchung> liste;
    for (const Abgleichzeile& z : abgleich.Zeilen)
        if (z.Sicher && z.Stand == Abgleichstand::Neu)
            liste.push_back({z.Zahlung, z.Teilhaber, z.Art});
    return liste;
}

}  // namespace gem
