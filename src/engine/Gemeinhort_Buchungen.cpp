// Deposits and invoices: each is booked into the partner file, the cash file and the
// journal in one transaction, all or nothing.
#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

// Builds the message for a booking that failed on a file. It tells the user that the partner file
// and the cash are unchanged, so it fits only where the transaction ended without Festschreiben;
// both booking methods call it after their try block.
std::string Buchungsfehler(const std::string& art, Geld betrag, const std::string& name,
                           const std::string& ursache) {
    return art + " über " + WaehrungText(EuroAusGeld(betrag)) + " für „" + name +
           "“ konnte nicht gebucht werden, weil eine Datei nicht geschrieben werden konnte. "
           "Teilhaberdatei und Kasse sind unverändert. (" +
           ursache + ")";
}

const std::string NichtGebucht = "Es wurde nichts gebucht.";

// Shared by deposits and invoices. The text ends by saying that nothing was booked, so it has to
// be used before a transaction begins.
std::string NameFehler(const std::string& name) {
    return "Der Teilhabername „" + name +
           "“ ist nicht zulässig: Er darf keine Pfadzeichen wie „\\“, keine Zeichen „=“, „[“, "
           "„]“, „;“ oder Steuerzeichen enthalten und nur Zeichen, die in den Dateien "
           "gespeichert werden können. Es wurde nichts gebucht.";
}

}  // namespace

// The plain deposit: the amount is not split, and the returned Aufteilung is dropped because the
// caller learns the outcome from meldung alone.
void TGemeinhort::Einzahlung(const std::string& name, const std::string& monat, Geld betrag,
                             const DatumZeit& datum, std::string& meldung) {
    EinzahlungBuchen(name, monat, betrag, datum, meldung, false);
}

// Books an incoming payment into the current booking month and lets it be split into contribution,
// arrears and credit. The caller gets the parts back, or an empty Aufteilung with the reason in
// meldung.
TGemeinhort::Aufteilung TGemeinhort::Zahlungseingang(const std::string& name, Geld betrag,
                                                     const DatumZeit& datum, std::string& meldung) {
    // Zero and negative amounts are answered here only when the cash is open and BetragFehler has
    // no objection. Otherwise the call goes on, so that EinzahlungBuchen can give its own, more
    // specific reason.
    if (betrag <= 0 && KasseOffen() && BetragFehler(betrag, "").empty()) {
        meldung = "Der Einzahlungsbetrag muss größer als 0 sein. Es wurde nichts verändert.";
        return {};
    }
    return EinzahlungBuchen(name, GetBuchungsmonat(), betrag, datum, meldung, true);
}

// Common path of both kinds of deposit. All checks on the cash, amount and name come before the
// transaction; the checks that need the partner's figures follow inside it. With aufteilen false,
// monat serves only to see whether the contribution is already paid, while the booking goes to
// GetBuchungsmonat.
TGemeinhort::Aufteilung TGemeinhort::EinzahlungBuchen(const std::string& name,
                                                      const std::string& monat, Geld betrag,
                                                      const DatumZeit& datum, std::string& meldung,
                                                      bool aufteilen) {
    const Geld beitrag = GetBeitrag();
    // Set ahead of the test so that the early return already carries its reason; the next
    // assignment overwrites it once the cash is known to be open.
    meldung = "Die Kasse ist nicht offen.";
    if (!KasseOffen()) return {};
    meldung = BetragFehler(betrag, "Der Einzahlungsbetrag");
    if (meldung.empty())
        meldung = Befundmeldung(FKasse->BuchungswertePruefen(GetBuchungsmonat()), NichtGebucht);
    if (!meldung.empty()) return {};

    std::string n = name;
    // Only an unknown name is normalised. A name that already belongs to a partner is kept as
    // given, so that it goes on matching that partner's file.
    const bool neu = !TeilhaberExistiert(n);
    if (neu) n = NameBereinigen(n);
    if (Zeichenzahl(n) < MindestNamenslaenge) {
        Protokoll("Teilhabername zu kurz, Länge mindestens: " + IntegerText(MindestNamenslaenge));
        // The old rule answered with silence; a payment from a bank statement needs a reason.
        if (aufteilen)
            meldung = "Der Teilhabername „" + n + "“ ist zu kurz: mindestens " +
                      IntegerText(MindestNamenslaenge) + " Zeichen. " + NichtGebucht;
        return {};
    }
    // The name becomes part of a file name, is stored in the files and serves as an entry key, so
    // it has to pass all three tests.
    if (!IstSichererName(n) || !IstAnsiDarstellbar(n) || !IstSchluesselname(n)) {
        meldung = NameFehler(n);
        return {};
    }

    // A name typed in another spelling ("Müller Hans") can normalise to a partner who
    // exists; writing a new header there would zero that partner's totals.
    const std::string datei = TeilhaberDateiSuchen(FFs, n);
    const bool anlegen = neu && !FFs.Existiert(datei);
    std::string ursache;
    try {
        // Declared before the partner file and therefore destroyed after it when an exception
        // leaves the block.
        Vorgang v(*this);
        TeilhaberWache t(*this, datei);
        if (anlegen && !t->Anlegen(n))
            throw DateiFehler("Die Teilhaberdatei „" + datei + "“ konnte nicht angelegt werden.");
        meldung = Befundmeldung(t->KopfwertePruefen(), NichtGebucht);
        // Example: with a contribution of 50 €, a month holding 50 € is refused and one holding 30
        // € still takes a deposit. A split payment skips this test, since its surplus can go to
        // arrears or credit.
        if (meldung.empty() && !aufteilen && t->GetEinzahlungMonat(monat) >= beitrag)
            meldung = "Für diesen Tag / Monat existiert eine Buchung. Bitte die Korrektur benutzen";
        if (!meldung.empty()) {
            t.Freigeben();
            v.Festschreiben();
            return {};
        }
        const std::string buchungsmonat = GetBuchungsmonat();
        Aufteilung a;
        // Without a split the whole amount stays in Beitrag.
        a.Beitrag = betrag;
        if (aufteilen) {
            // The month's deposits include the arrears paid in it (see teile.Einzahlung below), so
            // these are taken off first. If 50 € came in and 20 € of it was arrears, 30 € counts
            // towards this month's contribution.
            const Einzahlungsteile teile =
                EinzahlungTeilen(betrag, beitrag,
                                 GeldMinus(t->GetEinzahlungMonat(buchungsmonat),
                                           t->GetNachzahlungMonat(buchungsmonat)),
                                 t->GetSummeOffen());
            a = {teile.Beitrag, teile.Nachzahlung, teile.Guthaben};
        }
        // Credit is left out, as it gets a cash entry of its own. A payment of 100 € split into 60
        // € contribution, 30 € arrears and 10 € credit gives 90 € here and 10 € as Guthaben.
        const Geld kasse = a.Beitrag + a.Nachzahlung;
        TTeilhaber::Zahlung alt;
        alt.Nr = t->NaechsteZahlung(buchungsmonat);
        // Copied from alt so that the old and the new state carry the same payment number;
        // ZahlungSetzen receives both.
        TTeilhaber::Zahlung teile = alt;
        teile.Einzahlung = kasse;
        teile.Nachzahlung = a.Nachzahlung;
        teile.Guthaben = a.Guthaben;
        bool ok = true;
        if (aufteilen) {
            t->ZahlungSetzen(buchungsmonat, alt, teile);
            t->UpdateFile();
        } else {
            ok = t->BucheEinzahlung(buchungsmonat, betrag);
        }
        const std::string tag = DatumText(datum);
        // A payment that is credit alone gets no deposit entry. The unsplit deposit is entered
        // whatever its amount.
        if (ok && (kasse > 0 || !aufteilen))
            ok = KasseBucheEinzahlung(buchungsmonat, n, kasse, datum);
        if (ok && a.Guthaben > 0)
            ok = FKasse->PostenBuchen(buchungsmonat, TKasse::Postenart::Guthaben, n, tag,
                                      a.Guthaben);
        // Turns a false result into an exception, so that the block is left without Festschreiben
        // and the handler below supplies the reason for the message.
        if (!ok) throw DateiFehler("Die Buchung konnte nicht eingetragen werden.");
        if (kasse > 0 || !aufteilen) Protokoll("Einzahlg," + n + "," + BetragText(kasse));
        if (a.Nachzahlung > 0) Protokoll("Nachzahlg," + n + "," + BetragText(a.Nachzahlung));
        if (a.Guthaben > 0) Protokoll("Guthaben," + n + "," + BetragText(a.Guthaben));
        t.Freigeben();
        v.Festschreiben();
        // Passed on to the caller, because the message built below would claim that the partner
        // file and the cash are unchanged.
        return a;
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const DateiFehler& e) {
        ursache = e.what();
    }
    // Reached only after a DateiFehler, when the partner file and the transaction object have
    // already been destroyed.
    FehlerProtokollieren("Ein#####," + n + "," + BetragText(betrag) + "   BUCHUNGSFEHLER");
    // An empty message would look like a booking that went through.
    meldung = Buchungsfehler("Die Einzahlung", betrag, n, ursache);
    return {};
}

bool TGemeinhort::KasseBucheEinzahlung(const std::string& monat, const std::string& name,
                                       Geld betrag, const DatumZeit& datum) {
    if (!FKasse) return false;
    return FKasse->BucheEinzahlung(monat, name, betrag, datum);
}

// Books an invoice into the current booking month; the month passed in is not used. Unlike a
// deposit it never creates a partner, and the start month takes no invoices at all.
void TGemeinhort::Rechnung(const std::string& name, const std::string& /*monat*/, Geld betrag,
                           const DatumZeit& datum, std::string& meldung) {
    meldung.clear();
    if (FDaten->GetBuchungsmonat() == FDaten->GetStartmonat()) {
        meldung = "Im ersten Monat erfolgen keine Rechnungsbuchungen.";
        Protokoll(meldung);
        return;
    }
    if (!KasseOffen()) return;
    meldung = BetragFehler(betrag, "Der Rechnungsbetrag");
    if (meldung.empty())
        meldung = Befundmeldung(FKasse->BuchungswertePruefen(GetBuchungsmonat()), NichtGebucht);
    if (!meldung.empty()) return;
    if (!TeilhaberExistiert(name)) return;
    // A partner file from elsewhere may carry a name that no entry key can hold.
    if (!IstSchluesselname(name)) {
        meldung = NameFehler(name);
        return;
    }

    std::string ursache;
    try {
        Vorgang v(*this);
        TeilhaberWache t(*this, TeilhaberDateiSuchen(FFs, name));
        const std::string buchungsmonat = GetBuchungsmonat();
        // The partner file comes first; if it refuses, the cash is not touched. Either refusal
        // ends in the same exception, which skips Festschreiben.
        if (!t->BucheRechnung(buchungsmonat, betrag) ||
            !KasseBucheRechnung(buchungsmonat, name, betrag, datum))
            throw DateiFehler("Die Buchung konnte nicht eingetragen werden.");
        Protokoll("Rechnung," + name + "," + BetragText(betrag));
        t.Freigeben();
        v.Festschreiben();
        return;
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const DateiFehler& e) {
        ursache = e.what();
    }
    FehlerProtokollieren("Rec#####," + name + "," + BetragText(betrag) + "    BUCHUNGSFEHLER");
    meldung = Buchungsfehler("Die Rechnung", betrag, name, ursache);
}

// The share is adjusted after the entry, so that the sum from GetRechnungen can already include
// this invoice.
bool TGemeinhort::KasseBucheRechnung(const std::string& monat, const std::string& name, Geld betrag,
                                     const DatumZeit& datum) {
    if (!FKasse) return false;
    const bool ok = FKasse->BucheRechnung(monat, name, betrag, datum);
    SozialanteilAnRechnungen();
    return ok;
}

// Can only lower the social share, never raise it. The start month is left out, as it has no
// invoices.
void TGemeinhort::SozialanteilAnRechnungen() {
    if (FDaten->GetBuchungsmonat() != FDaten->GetStartmonat()) {
        // When the month's invoices outrun last month's balance at the current share, the
        // share drops at once to about the coverage ratio, so the cash box cannot be asked
        // for more than it holds.
        const double ext = GetExtSozialanteil();
        const double quote =
            Deckungsquote(FKasse->GetSummeVormonat(), FKasse->GetRechnungen(), ext);
        // Puts the ratio on the scale of Geld, in ten-thousandths: 0.75 becomes 7500. A current
        // share of 0.8 stands for 8000 in the next line, so the share would be lowered; at 0.7, or
        // 7000, it would stay.
        const Geld q = AnteilAlsGeld(quote);
        if (static_cast<long double>(q) < static_cast<long double>(ext) * 10000.0L) {
            const double intern = SozialanteilIntern(static_cast<double>(q) / 10000.0);
            // The grid point found may map to a share just above the current one; a rule
            // meant to lower the share must never raise it.
            if (SozialanteilExtern(PaktFormel, intern) < ext) SetIntSozialanteil(intern);
        }
    }
}

}  // namespace gem
