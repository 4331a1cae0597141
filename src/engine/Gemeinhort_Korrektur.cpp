// Payments beyond the contribution (back payments and credit), the credit booked at a
// month's opening, and the correction and cancellation of the open month's deposits and
// invoices.
//
// A payment is one running number of the partner's month shared by its parts (see
// TTeilhaber::Zahlung); the cash file keeps the parts in its day sections by partner name.
// The two files are tied together by amounts: the partner's payments in booking order take
// the first cash entries of the name with the same amount. A correction changes the entries
// it finds in place, so the files end as a right booking would have left them.
#include <algorithm>
#include <optional>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

using Postenart = TKasse::Postenart;
using Tagesposten = TKasse::Tagesposten;

// A document only looked at: dropped without write-back.
struct Lesen {
    Lesen(Dateisystem& fs, const std::string& datei) : T(fs, datei) {}
    // Runs however the scope is left, by an early return or an exception too, and for an unnamed
    // Lesen at the end of the expression that made it.
    ~Lesen() { T.Verwerfen(); }
    TTeilhaber T;
};

// Takes, for each amount asked in turn, the first entry not yet taken with that amount.
class Postenvorrat {
  public:
    // FFrei can take its size from FPosten although the parameter has been moved from, because
    // FPosten is already filled by then.
    explicit Postenvorrat(std::vector<Tagesposten> posten)
        : FPosten(std::move(posten)), FFrei(FPosten.size(), true) {}
    // Equal amounts are told apart by order alone: with entries 50, 30, 50, asking for 50 twice
    // gives the first and the third, and asking again gives nothing. The entry returned is a copy.
    std::optional<Tagesposten> Nehmen(Geld betrag) {
        for (std::size_t i = 0; i < FPosten.size(); ++i) {
            if (!FFrei[i] || FPosten[i].Betrag != betrag) continue;
            FFrei[i] = false;
            return FPosten[i];
        }
        return std::nullopt;
    }

  private:
    // Has to stay declared before FFrei: members are initialised in this order, and the
    // constructor reads its size.
    std::vector<Tagesposten> FPosten;
    std::vector<bool> FFrei;
};

// A payment with the cash entries of its parts. An empty entry means that part of Z is 0, so code
// may use an entry only where the matching amount is not 0.
struct Zahlungsteile {
    TTeilhaber::Zahlung Z;
    std::optional<Tagesposten> Einzahlung;
    std::optional<Tagesposten> Guthaben;
    std::string Tag;
};

// The partner's payments of the month with their cash entries; nothing when the two files
// do not agree.
std::optional<std::vector<Zahlungsteile>> ZahlungenZuordnen(const TTeilhaber& t, const TKasse& k,
                                                            const std::string& name,
                                                            const std::string& monat) {
    // Separate stocks keep a deposit from taking a credit entry of the same amount.
    Postenvorrat ein(k.Teilhaberposten(Postenart::Einzahlung, name));
    Postenvorrat gut(k.Teilhaberposten(Postenart::Guthaben, name));
    std::vector<Zahlungsteile> liste;
    for (const TTeilhaber::Zahlung& z : t.Zahlungen(monat)) {
        Zahlungsteile p{z, std::nullopt, std::nullopt, {}};
        if (z.Einzahlung != 0 && !(p.Einzahlung = ein.Nehmen(z.Einzahlung))) return std::nullopt;
        // The test is for not 0 rather than above 0, since GuthabenEinbuchen books credit that is
        // used up as a negative amount in both files, and that has to find its entry too.
        if (z.Guthaben != 0 && !(p.Guthaben = gut.Nehmen(z.Guthaben))) return std::nullopt;
        if (p.Einzahlung)
            p.Tag = p.Einzahlung->Tag;
        else if (p.Guthaben)
            p.Tag = p.Guthaben->Tag;
        else
            continue;  // a deposit of 0 booked by an old script: nothing to correct
        liste.push_back(p);
    }
    return liste;
}

struct Rechnungsposten {
    std::uint64_t Nr = 0;
    Tagesposten Posten;
};

// Works as ZahlungenZuordnen does, but an invoice has just one part. One invoice without an entry
// gives up the whole month instead of returning a shorter list, so that no invoice is changed on a
// doubtful match.
std::optional<std::vector<Rechnungsposten>> RechnungenZuordnen(const TTeilhaber& t, const TKasse& k,
                                                               const std::string& name,
                                                               const std::string& monat) {
    Postenvorrat posten(k.Teilhaberposten(Postenart::Rechnung, name));
    std::vector<Rechnungsposten> liste;
    for (const auto& [nr, betrag] : t.Rechnungen(monat)) {
        std::optional<Tagesposten> p = posten.Nehmen(betrag);
        if (!p) return std::nullopt;
        liste.push_back({nr, *p});
    }
    return liste;
}

std::string Euro(Geld betrag) {
    return WaehrungText(EuroAusGeld(betrag));
}

const char* Artname(TGemeinhort::Korrekturart art) {
    return art == TGemeinhort::Korrekturart::Einzahlung ? "Einzahlung" : "Rechnung";
}

// The word for the log record, not for messages: KontoauszugBuchen logs deposits with the same
// «Einzahlg».
const char* Satzname(TGemeinhort::Korrekturart art) {
    return art == TGemeinhort::Korrekturart::Einzahlung ? "Einzahlg" : "Rechnung";
}

std::string Unstimmig(const std::string& datei, const std::string& monat) {
    return "Die Buchungen in „" + datei + "“ und „" + KassenDatei(monat) +
           "“ passen nicht zusammen; sie lassen sich nicht korrigieren. Es wurde nichts "
           "verändert.";
}

// Month key of a day in the date form («05.01.2007» gives «200701»); empty for another form.
std::string MonatDesTages(const std::string& tag) {
    if (tag.size() != 10) return {};
    // With the year in front, keys compare as text in order of time («200612» < «200701»);
    // BuchungAendern relies on this to recognise an earlier month.
    return tag.substr(6, 4) + tag.substr(3, 2);
}

}  // namespace

// Works out the split without booking anything. For an unknown or unusable name the amounts paid
// and owed stay 0, so the deposit is split as for a partner without any bookings.
TGemeinhort::Aufteilung TGemeinhort::EinzahlungAufteilen(const std::string& name,
                                                         Geld betrag) const {
    const Geld beitrag = GetBeitrag();
    const std::string monat = GetBuchungsmonat();
    Geld bezahlt = 0;
    Geld offen = 0;
    if (IstSichererName(name) && TeilhaberExistiert(name)) {
        Lesen l(FFs, TeilhaberDateiSuchen(FFs, name));
        // The month's deposits include the back payments, which do not count towards the
        // contribution: of 70 paid in with 20 as back payment, 50 count.
        bezahlt = GeldMinus(l.T.GetEinzahlungMonat(monat), l.T.GetNachzahlungMonat(monat));
        offen = l.T.GetSummeOffen();
    }
    const Einzahlungsteile t = EinzahlungTeilen(betrag, beitrag, bezahlt, offen);
    return {t.Beitrag, t.Nachzahlung, t.Guthaben};
}

// Splits the largest amount there is and leaves out the credit part, so what is due follows from
// the same rule that splits a real deposit.
Geld TGemeinhort::Faellig(const std::string& name) const {
    const Aufteilung a = EinzahlungAufteilen(name, GroessterBetrag);
    return a.Beitrag + a.Nachzahlung;
}

Geld TGemeinhort::GetGuthaben(const std::string& name) const {
    // The name is checked before any file is looked for. The result 0 therefore means either no
    // credit or no such partner.
    if (!IstSichererName(name) || !TeilhaberExistiert(name)) return 0;
    Lesen l(FFs, TeilhaberDateiSuchen(FFs, name));
    return l.T.GetGuthaben();
}

std::string TGemeinhort::AufteilungText(const Aufteilung& a) {
    std::vector<std::string> teile;
    if (a.Beitrag > 0) teile.push_back(Euro(a.Beitrag) + " Beitrag");
    // The verb is singular when the back payment is the whole deposit and the sentence starts with
    // it, and plural when it follows another part.
    if (a.Nachzahlung > 0)
        teile.push_back(Euro(a.Nachzahlung) +
                        (a.Nachzahlung == a.Summe() ? " gleicht" : " gleichen") +
                        " die offene Summe aus");
    if (a.Guthaben > 0) teile.push_back(Euro(a.Guthaben) + " werden als Guthaben geführt");
    std::string text;
    for (std::size_t i = 0; i < teile.size(); ++i) text += (i ? ", " : "") + teile[i];
    return text;
}

// Deposits come first, then invoices. Each group is left out on its own when it does not match the
// cash file, so an empty list does not prove that the month has no bookings; BuchungAendern checks
// the partner file again for that reason.
std::vector<TGemeinhort::Monatsbuchung> TGemeinhort::Monatsbuchungen(
    const std::string& name) const {
    std::vector<Monatsbuchung> liste;
    if (!FKasse || !IstSichererName(name) || !TeilhaberExistiert(name)) return liste;
    const std::string monat = GetBuchungsmonat();
    const std::string datei = TeilhaberDateiSuchen(FFs, name);
    // Cash entries are looked up by the name taken from the file, not by the name as the caller
    // wrote it.
    const std::string kassenname = TeilhaberAusDatei(datei);
    Lesen l(FFs, datei);
    if (const auto zahlungen = ZahlungenZuordnen(l.T, *FKasse, kassenname, monat)) {
        for (const Zahlungsteile& p : *zahlungen)
            liste.push_back({Korrekturart::Einzahlung, p.Z.Nr, p.Tag, p.Z.Betrag(), p.Z.Nachzahlung,
                             p.Z.Guthaben, p.Z.AusGuthaben()});
    }
    if (const auto rechnungen = RechnungenZuordnen(l.T, *FKasse, kassenname, monat)) {
        for (const Rechnungsposten& r : *rechnungen)
            liste.push_back({Korrekturart::Rechnung, r.Nr, r.Posten.Tag, r.Posten.Betrag});
    }
    return liste;
}

void TGemeinhort::Korrektur(const std::string& name, const Buchungswahl& wahl, Geld neu,
                            std::string& meldung) {
    BuchungAendern(name, wahl, neu, meldung);
}

// The missing amount is what marks a cancellation. An empty message means success:
// KontoauszugBuchen turns any other into an error, which also takes back the rest of the
// statement.
void TGemeinhort::Storno(const std::string& name, const Buchungswahl& wahl, std::string& meldung) {
    BuchungAendern(name, wahl, std::nullopt, meldung);
}

// Refusals come first and only set the message. Once exactly one booking is found, a backup is
// made and both files are changed within one Vorgang. The message is empty at the end only if the
// change was made.
void TGemeinhort::BuchungAendern(const std::string& name, const Buchungswahl& wahl,
                                 std::optional<Geld> neu, std::string& meldung) {
    meldung = "Die Kasse ist nicht offen.";
    if (!KasseOffen()) return;
    if (neu) {
        meldung = BetragFehler(*neu, "Der neue Betrag");
        if (!meldung.empty()) return;
        // Further down, 0 is the amount that stands for a cancelled booking, so a correction to 0
        // must not get that far.
        if (*neu == 0) {
            meldung =
                "Der neue Betrag ist 0: bitte die Buchung stornieren. Es wurde nichts "
                "verändert.";
            return;
        }
    }
    meldung = "Dieser Teilhaber existiert nicht.";
    if (!IstSichererName(name) || !TeilhaberExistiert(name)) return;
    meldung.clear();

    const std::string monat = GetBuchungsmonat();
    const std::string datei = TeilhaberDateiSuchen(FFs, name);
    const std::string kassenname = TeilhaberAusDatei(datei);
    const std::string art = Artname(wahl.Art);

    std::vector<Monatsbuchung> treffer;
    bool vorhanden = false;
    for (const Monatsbuchung& b : Monatsbuchungen(name)) {
        if (b.Art != wahl.Art) continue;
        // Set before number and day are compared, so that a choice that merely fits no booking is
        // not taken for files that disagree.
        vorhanden = true;
        // Number 0 and an empty day leave the choice open.
        if (wahl.Nummer != 0 && b.Nummer != wahl.Nummer) continue;
        if (!wahl.Tag.empty() && b.Tag != wahl.Tag) continue;
        treffer.push_back(b);
    }
    if (treffer.empty()) {
        {
            Lesen l(FFs, datei);
            const bool hat = wahl.Art == Korrekturart::Einzahlung ? !l.T.Zahlungen(monat).empty()
                                                                  : !l.T.Rechnungen(monat).empty();
            // The partner file has bookings of this kind but the list shows none, so matching them
            // to the cash file failed.
            if (hat && !vorhanden) {
                meldung = Unstimmig(datei, monat);
                return;
            }
        }
        const std::string tagesmonat = MonatDesTages(wahl.Tag);
        // «05.12.2006» gives «200612», which lies before an open month «200701». A day of another
        // form, or one in the open month or later, gets the general message.
        if (!tagesmonat.empty() && tagesmonat < monat)
            meldung = "Der Monat " + tagesmonat +
                      " ist abgeschlossen; seine Buchungen werden nicht mehr korrigiert (seine "
                      "Auszahlungen sind bei der Bank). Offen ist der Monat " +
                      monat + ".";
        else
            meldung = kassenname + " hat im Monat " + monat + " keine " + art +
                      (wahl.Tag.empty() ? "" : " vom " + wahl.Tag) + ".";
        return;
    }
    if (treffer.size() > 1) {
        meldung = kassenname + " hat im Monat " + monat + " mehrere Buchungen der Art " + art + ":";
        for (const Monatsbuchung& b : treffer)
            meldung += " Nr. " + std::to_string(b.Nummer) + " vom " + b.Tag + " über " +
                       Euro(b.Betrag) + ";";
        meldung += wahl.Tag.empty() ? " bitte den Tag oder die Nummer angeben."
                                    : " bitte die Nummer angeben.";
        meldung += " Es wurde nichts verändert.";
        return;
    }
    const Monatsbuchung b = treffer.front();
    if (b.AusGuthaben) {
        meldung = "Die Einzahlung vom " + b.Tag +
                  " wurde bei der Eröffnung des Monats aus dem Guthaben gebucht und lässt sich "
                  "nicht korrigieren. Es wurde nichts verändert.";
        return;
    }
    if (neu && *neu == b.Betrag) {
        meldung = "Die " + art + " vom " + b.Tag + " hat bereits den Betrag " + Euro(*neu) +
                  ". Es wurde nichts verändert.";
        return;
    }

    // The partner file is read for invoices only, and the temporary is gone again before the block
    // is entered.
    if (wahl.Art == Korrekturart::Rechnung && Lesen(FFs, datei).T.GetAuszahlungMonat(monat) > 0) {
        meldung = "Die Rechnungen von " + kassenname + " im Monat " + monat +
                  " sind schon ausgezahlt. Bitte zuerst „alle Auszahlungen des Monats "
                  "verwerfen“, dann die Rechnung korrigieren; die nächste Auszahlung zahlt sie "
                  "richtig aus. Es wurde nichts verändert.";
        return;
    }

    // Placed after the last refusal, so a request that is turned down makes no backup.
    AutomatischSichern(std::string(neu ? "vor der Korrektur der " : "vor dem Storno der ") + art +
                       " von " + kassenname + " vom " + b.Tag);
    try {
        Vorgang v(*this);
        TeilhaberWache t(*this, datei);
        if (wahl.Art == Korrekturart::Rechnung) {
            // Matched again on the document about to be changed; the list above came from a copy
            // that has since been dropped.
            const auto rechnungen = RechnungenZuordnen(*t, *FKasse, kassenname, monat);
            if (!rechnungen) throw DateiFehler(Unstimmig(datei, monat));
            const auto r = std::find_if(rechnungen->begin(), rechnungen->end(),
                                        [&](const Rechnungsposten& p) { return p.Nr == b.Nummer; });
            if (r == rechnungen->end()) throw DateiFehler(Unstimmig(datei, monat));
            if (!FKasse->PostenSetzen(monat, Postenart::Rechnung, kassenname, r->Posten,
                                      neu.value_or(0)))
                throw DateiFehler("Die Kassendatei „" + FKasse->FileName() +
                                  "“ konnte nicht geschrieben werden.");
            t->RechnungSetzen(monat, b.Nummer, neu.value_or(0));
            if (neu) SozialanteilAnRechnungen();
        } else {
            // The corrected payment and every later one of the month are split anew, each
            // from what the partner had paid and owed before it.
            const Geld beitrag = FDaten->GetBeitrag();
            // A copy, so *it keeps the old amounts while ZahlungSetzen changes the document.
            const std::vector<TTeilhaber::Zahlung> zahlungen = t->Zahlungen(monat);
            const auto ab = std::find_if(zahlungen.begin(), zahlungen.end(),
                                         [&](const auto& z) { return z.Nr == b.Nummer; });
            Geld bezahlt = 0;
            Geld offen = t->GetSummeOffen();
            // Winds the sums back to just before the chosen payment. If 10 is owed now and the
            // payments from there on had settled 20 and 5, then 35 was owed; earlier payments
            // count with their contribution part only.
            for (auto it = zahlungen.begin(); it != zahlungen.end(); ++it) {
                if (it < ab)
                    bezahlt = GeldPlus(bezahlt, GeldMinus(it->Einzahlung, it->Nachzahlung));
                else
                    offen = GeldPlus(offen, it->Nachzahlung);
            }
            // With a contribution of 50 and nothing owed, let payments of 50 and 30 be booked, the
            // 30 as credit. Cancelling the first makes its parts 0, and the 30 then becomes
            // contribution.
            for (auto it = ab; it != zahlungen.end(); ++it) {
                TTeilhaber::Zahlung z = *it;
                // A payment out of credit keeps its parts, but still counts below as contribution
                // paid.
                if (!it->AusGuthaben()) {
                    const Geld betrag = it == ab ? neu.value_or(0) : it->Betrag();
                    const Einzahlungsteile teile =
                        EinzahlungTeilen(betrag, beitrag, bezahlt, offen);
                    z.Einzahlung = teile.Beitrag + teile.Nachzahlung;
                    z.Nachzahlung = teile.Nachzahlung;
                    z.Guthaben = teile.Guthaben;
                }
                // Must come before the skip: an unchanged payment also counts for those after it.
                bezahlt = GeldPlus(bezahlt, GeldMinus(z.Einzahlung, z.Nachzahlung));
                offen = GeldMinus(offen, z.Nachzahlung);
                if (z.Einzahlung == it->Einzahlung && z.Nachzahlung == it->Nachzahlung &&
                    z.Guthaben == it->Guthaben)
                    continue;

                // Matched anew for each changed payment, because the rounds before have altered
                // amounts in both files. That works only if each round leaves the two files in
                // agreement.
                const auto posten = ZahlungenZuordnen(*t, *FKasse, kassenname, monat);
                if (!posten) throw DateiFehler(Unstimmig(datei, monat));
                const auto p = std::find_if(posten->begin(), posten->end(),
                                            [&](const auto& q) { return q.Z.Nr == z.Nr; });
                if (p == posten->end()) throw DateiFehler(Unstimmig(datei, monat));
                const auto teilSetzen = [&](Postenart art, const std::optional<Tagesposten>& q,
                                            Geld alt, Geld neuerTeil) {
                    // An old part other than 0 has an entry, so *q is valid there and is changed
                    // in place. A part that was 0 has none and gets a new entry on the payment's
                    // own day, as when a raised deposit first yields credit.
                    if (alt == neuerTeil) return;
                    const bool ok =
                        alt != 0 ? FKasse->PostenSetzen(monat, art, kassenname, *q, neuerTeil)
                                 : FKasse->PostenBuchen(monat, art, kassenname, p->Tag, neuerTeil);
                    if (!ok)
                        throw DateiFehler("Die Kassendatei „" + FKasse->FileName() +
                                          "“ konnte nicht geschrieben werden.");
                };
                teilSetzen(Postenart::Einzahlung, p->Einzahlung, it->Einzahlung, z.Einzahlung);
                teilSetzen(Postenart::Guthaben, p->Guthaben, it->Guthaben, z.Guthaben);
                t->ZahlungSetzen(monat, *it, z);
            }
            // Only after the loop, which finds payments by their old numbers.
            if (!neu) t->ZahlungenNachruecken(monat, b.Nummer);
        }
        const std::string satz = Satzname(wahl.Art);
        if (neu)
            Protokoll("Korrektur," + satz + "," + kassenname + "," + BetragText(b.Betrag) + "," +
                      BetragText(*neu));
        else
            Protokoll("Storno," + satz + "," + kassenname + "," + BetragText(b.Betrag));
        // The partner document is released before the commit, so that it belongs to the same
        // operation as the cash file.
        t.Freigeben();
        v.Festschreiben();
    } catch (const NachCommitFehler&) {
        // Passed on, because the message below would claim that nothing was changed.
        throw;
    } catch (const DateiFehler& e) {
        meldung = std::string(neu ? "Die Korrektur" : "Das Storno") + " der " + art + " vom " +
                  b.Tag + " von „" + kassenname + "“ ist fehlgeschlagen: " + e.what() +
                  " Es wurde nichts verändert.";
    }
}

// Pays each partner's contribution from credit as far as it reaches: with a contribution of 50,
// credit of 70 books 50 and leaves 20, credit of 30 books 30. It opens no Vorgang and catches
// nothing, so errors go to the caller.
void TGemeinhort::GuthabenEinbuchen(const std::string& monat) {
    const Geld beitrag = FDaten->GetBeitrag();
    const std::string tag = DatumText(FUhr.Heute());
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        const Geld guthaben = t->GetGuthaben();
        const Geld offen = GeldMinus(
            beitrag, GeldMinus(t->GetEinzahlungMonat(monat), t->GetNachzahlungMonat(monat)));
        const Geld betrag = std::min(guthaben, offen);
        // Covers missing credit as well as a contribution already paid in full.
        if (betrag <= 0) {
            t.FreigebenGelesen();
            continue;
        }
        TTeilhaber::Zahlung alt;
        alt.Nr = t->NaechsteZahlung(monat);
        TTeilhaber::Zahlung neu = alt;
        neu.Einzahlung = betrag;
        // The two parts add up to 0, since no new money comes in.
        neu.Guthaben = -betrag;
        t->ZahlungSetzen(monat, alt, neu);
        const std::string name = TeilhaberAusDatei(datei);
        // Both entries carry the same amounts and signs as the payment; otherwise
        // ZahlungenZuordnen could not match them later.
        if (!FKasse->PostenBuchen(monat, Postenart::Einzahlung, name, tag, betrag) ||
            !FKasse->PostenBuchen(monat, Postenart::Guthaben, name, tag, -betrag))
            throw DateiFehler("Der Beitrag von „" + name + "“ aus dem Guthaben konnte nicht in „" +
                              FKasse->FileName() + "“ gebucht werden.");
        Protokoll("AusGuthaben," + name + "," + BetragText(betrag));
        t.Freigeben();
    }
}

}  // namespace gem
