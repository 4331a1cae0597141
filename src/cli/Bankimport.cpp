// `bankimport`: a bank statement matched with the partners, shown as a table (or CSV,
// JSON) as the window's import table shows it; with --buchen the sure payments are booked
// and the rest is named on standard error, so a script sees at once what is left to do.
#include <string>

#include "bank/Bankauszug.h"
#include "cli/Kommandozeile_internal.h"
#include "engine/Kontoabgleich.h"
#include "platform/TextFormen.h"

namespace gem::cli {

// A statement file is read, matched against the partners into a Kontoabgleich, and then either
// shown or booked. Without --buchen the matching is laid out by Vorschlaege and nothing is booked.
// With it, the sure payments go to the engine in one call, and a second pass over the same
// matching lists what is left. An Abgleichzeile does not hold its payment but an index into
// Auszug.Zahlungen, so the two must stay together and the payments must keep their order.
const char* const BankimportHilfe =
    "Liest den Kontoauszug DATEI (camt.052/053/054 als XML, auch mehrere Auszüge in einer\n"
    "Datei, oder MT940) und ordnet jede Zahlung einem Teilhaber zu: zuerst nach der IBAN\n"
    "des Zahlers (Adressfeld IBAN), dann nach der Mandatsreferenz einer eingezogenen\n"
    "Lastschrift, zuletzt nach dem Namen im Zahlernamen oder Verwendungszweck (nur als\n"
    "Vorschlag). Der Betrag entscheidet die Art: Beitrag, Nachzahlung der offenen Summe,\n"
    "Vorauszahlung oder unklar. Ohne --buchen wird nur gezeigt und nichts geschrieben.\n"
    "  --buchen  bucht die sicheren Zahlungen (erkannt an IBAN oder Referenz, Betrag\n"
    "            eindeutig) in einem Zug; was bleibt, steht auf der Fehlerausgabe, und\n"
    "            der Rückgabewert ist dann 1. Eigene Überweisungen (GH…) werden als\n"
    "            ausgeführt vermerkt; Rücklastschriften storniert nur das Fenster.\n"
    "  --csv     die Vorschläge als CSV\n"
    "  --json    die Vorschläge als JSON\n"
    "Jede eingelesene Zahlung wird in A_Bankimport.gem vermerkt: derselbe oder ein\n"
    "überlappender Auszug bucht nichts zweimal und nennt, wie viele schon bekannt waren.\n"
    "Ein relativer DATEI-Pfad gilt ab dem aktuellen Verzeichnis, nicht ab --dir.\n";

namespace {

// "2006-08-05" as «05.08.2006».
std::string Tag(const std::string& iso) {
    // Any other length, an empty date included, is returned as it is; substr would throw if its
    // start lay beyond the end of a shorter text.
    if (iso.size() != 10) return iso;
    return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

// The direction is held in Gutschrift, apart from the amount: 50 received stays 50, 50 paid out
// becomes −50.
Geld Vorzeichen(const TBankzahlung& z) {
    return z.Gutschrift ? z.Betrag : -z.Betrag;
}

// Builds the view from the matching alone, without the engine, so it can run after the books are
// closed.
Ansicht Vorschlaege(const Kontoabgleich& a) {
    Ansicht v;
    Geld sicher = 0;
    int anzahlSicher = 0;
    for (const Abgleichzeile& z : a.Zeilen)
        if (z.Sicher && z.Stand == Abgleichstand::Neu && a.Auszug.Zahlungen[z.Zahlung].Gutschrift) {
            // Counted are only sure, new, incoming payments. A payment known from an earlier
            // import or an outgoing transfer adds nothing, even if it was recognised for sure.
            sicher += a.Auszug.Zahlungen[z.Zahlung].Betrag;
            ++anzahlSicher;
        }
    v.Kopf = {
        {"Datei", "datei", a.Auszug.Datei},
        {"Format", "format", a.Auszug.Format},
        {"Konto", "konto", a.Auszug.Konto},
        {"Buchungsmonat", "buchungsmonat", a.Monat},
        {"Zahlungen", "anzahl", Wert::Zahl(static_cast<std::int64_t>(a.Zeilen.size()))},
        {"neu", "neu", Wert::Zahl(a.Anzahl(Abgleichstand::Neu))},
        {"bereits eingelesen", "bereits_eingelesen", Wert::Zahl(a.Anzahl(Abgleichstand::Bekannt))},
        {"unklar", "unklar", Wert::Zahl(a.Anzahl(Abgleichstand::Unklar))},
        {"kein Teilhaber", "kein_teilhaber", Wert::Zahl(a.Anzahl(Abgleichstand::KeinTeilhaber))},
        {"sicher zu buchen", "sicher_anzahl", Wert::Zahl(anzahlSicher)},
        {"Summe sicher", "sicher_summe", Wert::Betrag(sicher)}};
    Tabelle t{"Zahlungen",
              "zahlungen",
              {{"Nr", "nr"},
               {"Datum", "datum"},
               {"Zahler/Empfänger", "name"},
               {"Betrag", "betrag"},
               {"Verwendungszweck", "zweck"},
               {"Teilhaber", "teilhaber"},
               {"Art", "art"},
               {"Stand", "stand"},
               {"sicher", "sicher"},
               {"Hinweis", "hinweis"}},
              {}};
    // One row per matched line. A line without a partner gets an empty cell, since there is no
    // name to look up.
    for (const Abgleichzeile& z : a.Zeilen) {
        const TBankzahlung& p = a.Auszug.Zahlungen[z.Zahlung];
        // The index counts from zero and the shown number from one, so payment 0 is listed as 1.
        // The list of leftovers under --buchen uses the same number, so the two outputs can be
        // compared.
        t.Zeilen.push_back({Wert::Zahl(static_cast<std::int64_t>(z.Zahlung + 1)),
                            Tag(p.Buchungstag), p.Name, Wert::Betrag(Vorzeichen(p)), p.Zweck,
                            z.Teilhaber.empty() ? Wert() : Wert(AbgleichAnzeige(a, z.Teilhaber)),
                            ZahlungsartText(z.Art), AbgleichstandText(z.Stand),
                            z.Sicher ? "ja" : "nein", a.Erklaerung(z)});
    }
    v.Tabellen.push_back(std::move(t));
    return v;
}

std::string Euro(Geld g) {
    return WaehrungText(EuroAusGeld(g));
}

}  // namespace

// Returns success when only showing. With --buchen the return value tells whether payments are
// left to clear up, not whether something was booked.
int Bankimport(Kontext& k) {
    // Read before the books are opened, so an unreadable file ends the command without touching
    // them.
    TBankauszug auszug = KontoauszugDateiLesen(k.Argumente.at(0));
    Buchhaltung b(k);
    if (!b->PaktExistiert())
        throw Abgelehnt("Im Arbeitsverzeichnis „" + k.Fs.Arbeitsverzeichnis() +
                        "“ ist kein Pakt angelegt.");
    // The statement is moved into the matching; from here on it is reached only as a.Auszug.
    const Kontoabgleich a = KontoauszugAbgleichen(*b, k.Fs, std::move(auszug));
    // The books are closed before the output starts, as the matching already holds what the view
    // needs.
    if (!k.Hat("--buchen")) {
        b.Schliessen();
        AnsichtSchreiben(Vorschlaege(a), k.Form(), k.Aus);
        return CliErfolg;
    }

    const std::vector<TGemeinhort::Bankbuchung> sicher = SichereBuchungen(a);
    // Keeps its default values when there is nothing sure to book; the summary below reads it in
    // either case.
    TGemeinhort::Bankimportergebnis e;
    std::string meldung;
    // Oeffnen is called only when there is something to book.
    if (!sicher.empty()) {
        b.Oeffnen();
        e = b->KontoauszugBuchen(a.Auszug, sicher, meldung);
    }
    b.Schliessen();
    // A message from the engine means the booking was refused. It is thrown only after Schliessen,
    // so the books are closed on this path too.
    if (!meldung.empty()) throw Abgelehnt(meldung);
    // Adds the payments the matching already knew to those the engine reported as known while
    // booking: 3 and 1 give 4.
    const int bekannt = a.Anzahl(Abgleichstand::Bekannt) + e.Bekannt;
    k.Aus << "Kontoauszug " << a.Auszug.Datei << ": " << e.Gebucht
          << (e.Gebucht == 1 ? " Einzahlung" : " Einzahlungen") << " über " << Euro(e.Summe)
          << " gebucht";
    // Mentioned only when there are any, so the usual summary stays short.
    if (e.Ausgefuehrt > 0)
        k.Aus << ", " << e.Ausgefuehrt << (e.Ausgefuehrt == 1 ? " Überweisung" : " Überweisungen")
              << " des Programms als ausgeführt vermerkt";
    k.Aus << "; " << bekannt << " bereits eingelesen.\n";

    int rest = 0;
    for (const Abgleichzeile& z : a.Zeilen) {
        // Sure payments were handed to the booking above, and known ones or those without a
        // booking need no action; everything else is listed.
        if (z.Sicher || z.Stand == Abgleichstand::Bekannt || z.Stand == Abgleichstand::OhneBuchung)
            continue;
        // The old value is tested and then raised: the heading appears once, before the first
        // entry, and rest ends as the number of entries.
        if (rest++ == 0)
            k.Fehler << "Nicht gebucht, bitte klären (im Fenster „Kontoauszug einlesen…“):\n";
        const TBankzahlung& p = a.Auszug.Zahlungen[z.Zahlung];
        k.Fehler << "  " << (z.Zahlung + 1) << ". " << Tag(p.Buchungstag) << " " << p.Name << " "
                 << GeldAnzeige(Vorzeichen(p)) << " €: " << AbgleichstandText(z.Stand);
        // A partner can be suggested without being sure, so the name is marked as a proposal
        // together with the kind of payment.
        if (!z.Teilhaber.empty())
            k.Fehler << ", Vorschlag " << AbgleichAnzeige(a, z.Teilhaber) << " ("
                     << ZahlungsartText(z.Art) << ")";
        const std::string grund = a.Erklaerung(z);
        if (!grund.empty()) k.Fehler << " – " << grund;
        k.Fehler << "\n";
    }
    // One payment left over is enough for the error value, even if others were booked in the same
    // run. A script must not take it as a sign that nothing was written.
    return rest == 0 ? CliErfolg : CliFehler;
}

}  // namespace gem::cli
