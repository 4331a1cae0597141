// The views of the command line: each asks the engine's read-only overview and lays the
// answer out as header values and tables (Tabelle.h writes them in the chosen form).
#include <algorithm>
#include <string>

#include "cli/Kommandozeile_internal.h"
#include "engine/Uebersicht.h"
#include "platform/TextFormen.h"

namespace gem::cli {

namespace {

// The views share one course: build a TUebersicht on the context's file system and clock, refuse
// through PaktVerlangen when there is no pact, fill an Ansicht with header values and tables, and
// pass it to AnsichtSchreiben as the last step. Nothing reaches the output before that step, so a
// refusal thrown as Abgelehnt leaves no half-written view. Cells belong to their columns by
// position alone, so a change to a column list needs the same change in the rows pushed below it.
// Columns that depend on the data are inserted afterwards, into the headings and into each row.
void PaktVerlangen(const TUebersicht& u, const Kontext& k) {
    if (!u.PaktExistiert())
        throw Abgelehnt("Im Arbeitsverzeichnis „" + k.Fs.Arbeitsverzeichnis() +
                        "“ ist kein Pakt angelegt.");
}

// Short name for the table rows below. The qualified call reaches the static function of Wert, so
// this one does not call itself.
Wert Betrag(Geld g) {
    return Wert::Betrag(g);
}

}  // namespace

// With --offen the table holds only partners who have not paid in, while the header still counts
// the whole pact: with five partners, two of them unpaid, it says 5 and 2 above two rows.
int TeilhaberAnsicht(Kontext& k) {
    TUebersicht u(k.Fs, k.Zeit);
    PaktVerlangen(u, k);
    // Kept in one variable because it is walked again for the credits, and both walks must see the
    // same partners in the same order.
    const auto alle = u.Teilhaber();
    const bool nurOffene = k.Hat("--offen");
    Ansicht a;
    // Title, key, columns, rows. Each column pairs a German heading with a plain key; the order
    // here is the order of the cells pushed in the loop.
    Tabelle t{"Teilhaber",
              "teilhaber",
              {{"Teilhaber", "name"},
               {"Eingezahlt", "eingezahlt"},
               {"Beitrag", "beitrag"},
               {"Fehlt", "fehlt"},
               {"Offen", "offen"},
               {"Rechnungen", "rechnungen"},
               {"Auszahlungen", "auszahlungen"},
               {"Eigenanteile", "eigenanteile"},
               {"Kapitalanteil", "kapitalanteil"},
               {"vom Monat", "kapitalanteil_monat"}},
              {}};
    int offen = 0;
    for (const TeilhaberStand& s : alle) {
        // Counted before the filter, so the header figure is the same with and without --offen.
        if (s.NichtEingezahlt()) ++offen;
        if (nurOffene && !s.NichtEingezahlt()) continue;
        // An empty KapitalanteilMonat means there is no share to show: both cells stay empty, so
        // that a missing share does not read as an amount of zero.
        t.Zeilen.push_back({s.Anzeige, Betrag(s.Eingezahlt), Betrag(s.Beitrag), Betrag(s.Fehlt),
                            Betrag(s.Offen), Betrag(s.Rechnungen), Betrag(s.Auszahlungen),
                            Betrag(s.Eigenanteile),
                            s.KapitalanteilMonat.empty() ? Wert() : Betrag(s.Kapitalanteil),
                            s.KapitalanteilMonat.empty() ? Wert() : Wert(s.KapitalanteilMonat)});
    }
    // Credits appear once a partner holds one; a pact without keeps its table.
    if (std::any_of(alle.begin(), alle.end(),
                    [](const TeilhaberStand& s) { return s.Guthaben != 0; })) {
        // Five columns stand before the insertion point (Teilhaber, Eingezahlt, Beitrag, Fehlt,
        // Offen), so the credit lands between Offen and Rechnungen. Adding or removing a column
        // before it means changing this number. The test above looks at all partners, so with
        // --offen the column can appear although the only credit belongs to a partner who is
        // filtered out.
        constexpr std::size_t nachOffen = 5;
        t.Spalten.insert(t.Spalten.begin() + nachOffen, {"Guthaben", "guthaben"});
        std::size_t zeile = 0;
        // Repeats the filter of the first loop so that zeile counts only partners who have a row.
        // With A, B, C and B paid up, --offen leaves row 0 for A and row 1 for C; without the same
        // filter C's credit would be written past the last row.
        for (const TeilhaberStand& s : alle) {
            if (nurOffene && !s.NichtEingezahlt()) continue;
            auto& z = t.Zeilen[zeile++];
            // Each row has to grow with the headings, or the cells from Rechnungen onwards would
            // stand under the wrong column.
            z.insert(z.begin() + nachOffen, Betrag(s.Guthaben));
        }
    }
    // Filled only after the loop, since offen has its final value there.
    a.Kopf = {{"Buchungsmonat", "buchungsmonat", u.Buchungsmonat()},
              {"Teilhaber", "anzahl", Wert::Zahl(static_cast<std::int64_t>(alle.size()))},
              {"Noch nicht eingezahlt", "nicht_eingezahlt", Wert::Zahl(offen)}};
    a.Tabellen.push_back(std::move(t));
    AnsichtSchreiben(a, k.Form(), k.Aus);
    return CliErfolg;
}

// Header and booking table come from one MonatsStand, so the totals and the rows describe the same
// state. The command reads no argument or option here.
int MonatAnsicht(Kontext& k) {
    TUebersicht u(k.Fs, k.Zeit);
    PaktVerlangen(u, k);
    const MonatsStand m = u.Monat();
    Ansicht a;
    a.Kopf = {{"Buchungsmonat", "buchungsmonat", m.Monat},
              {"Bestand Vormonat", "bestand_vormonat", Betrag(m.Vormonat)},
              {"Kassenbestand", "kassenbestand", Betrag(m.Bestand)},
              {"Einzahlungen", "einzahlungen", Betrag(m.Einzahlungen)},
              {"Rechnungen", "rechnungen", Betrag(m.Rechnungen)},
              {"Auszahlungen", "auszahlungen", Betrag(m.Auszahlungen)},
              {"Eigenanteile", "eigenanteile", Betrag(m.Eigenanteile)}};
    // Left out when zero. The label says that the credit is not part of the balance, so it must
    // not be added to the Kassenbestand shown above it.
    if (m.Guthaben != 0)
        a.Kopf.push_back(
            {"Guthaben der Teilhaber (nicht im Bestand)", "guthaben", Betrag(m.Guthaben)});
    Tabelle t{"Buchungen",
              "buchungen",
              {{"Tag", "tag"},
               {"Art", "art"},
               {"Teilhaber", "teilhaber"},
               {"Betrag", "betrag"},
               {"Eigenanteil", "eigenanteil"}},
              {}};
    // One row per booking, in the order the engine gives. Only an Auszahlung has an own share: one
    // of zero still shows an amount, while the other kinds get an empty cell.
    for (const MonatsBuchung& b : m.Buchungen)
        t.Zeilen.push_back({DatumText(b.Tag), BuchungsartText(b.Art), b.Anzeige, Betrag(b.Betrag),
                            b.Art == Buchungsart::Auszahlung ? Betrag(b.Eigenanteil) : Wert()});
    a.Tabellen.push_back(std::move(t));
    AnsichtSchreiben(a, k.Form(), k.Aus);
    return CliErfolg;
}

// Shows one partner's account: totals, then a table of months, then the address. An unknown
// partner is refused before any field of the result is touched.
int KontoauszugAnsicht(Kontext& k) {
    TUebersicht u(k.Fs, k.Zeit);
    PaktVerlangen(u, k);
    // at() throws when the argument is missing instead of reading past the end. The result can be
    // empty and must be tested before it is dereferenced.
    const auto konto = u.Konto(k.Argumente.at(0));
    if (!konto) throw Abgelehnt("Dieser Teilhaber existiert nicht.");
    Ansicht a;
    a.Kopf = {{"Teilhaber", "teilhaber", konto->Anzeige},
              {"Datei", "datei", konto->Datei},
              {"Summe Einzahlungen", "summe_einzahlungen", Betrag(konto->SummeEinzahlungen)},
              {"Summe Eigenanteile", "summe_eigenanteile", Betrag(konto->SummeEigenanteile)},
              {"Summe Auszahlungen", "summe_auszahlungen", Betrag(konto->SummeAuszahlungen)},
              {"Offen", "offen", Betrag(konto->Offen)}};
    // Decides both the header line and the extra month column. The months are tested too because a
    // credit may have come and gone: +50 in one month and −50 in a later one leave 0 today, yet
    // both movements should stay visible.
    const bool mitGuthaben =
        konto->Guthaben != 0 || std::any_of(konto->Monate.begin(), konto->Monate.end(),
                                            [](const KontoMonat& m) { return m.Guthaben != 0; });
    if (mitGuthaben) a.Kopf.push_back({"Guthaben", "guthaben", Betrag(konto->Guthaben)});
    // The month of leaving is the sign that the partner has left; both lines hang on it, so a
    // payout of zero is still shown for someone who left.
    if (!konto->AusgetretenImMonat.empty()) {
        a.Kopf.push_back(
            {"Ausgetreten im Monat", "ausgetreten_im_monat", konto->AusgetretenImMonat});
        a.Kopf.push_back(
            {"Austrittsauszahlung", "austrittsauszahlung", Betrag(konto->AustrittsAuszahlung)});
    }
    Tabelle monate{"Monate",
                   "monate",
                   {{"Monat", "monat"},
                    {"Einzahlungen", "einzahlungen"},
                    {"Rechnungen", "rechnungen"},
                    {"Eigenanteile", "eigenanteile"},
                    {"Auszahlungen", "auszahlungen"},
                    {"Kapitalanteil", "kapitalanteil"},
                    {"Adressänderungen", "adressaenderungen"}},
                   {}};
    // No month is skipped, so row i belongs to konto->Monate[i]; the credit column below relies on
    // that.
    for (const KontoMonat& m : konto->Monate) {
        std::string aenderungen;
        // Joins the changes as "a; b" with no separator in front of the first. The parentheses
        // matter: without them + would bind to the second branch only, and the text would stay
        // empty for good.
        for (const std::string& s : m.Adressaenderungen)
            aenderungen += (aenderungen.empty() ? "" : "; ") + s;
        // The share is tested for presence, not for its value: a month without one gets an empty
        // cell, a stored zero is shown as an amount.
        monate.Zeilen.push_back({m.Monat, Betrag(m.Einzahlungen), Betrag(m.Rechnungen),
                                 Betrag(m.Eigenanteile), Betrag(m.Auszahlungen),
                                 m.Kapitalanteil ? Betrag(*m.Kapitalanteil) : Wert(), aenderungen});
    }
    if (mitGuthaben) {
        // Two columns stand before the insertion point, Monat and Einzahlungen, so the credit
        // comes right before Rechnungen.
        constexpr std::size_t nachEinzahlungen = 2;
        monate.Spalten.insert(monate.Spalten.begin() + nachEinzahlungen,
                              {"Guthaben (+ erhalten, − verbraucht)", "guthaben"});
        // Pairs rows and months by index, which holds only while the loop above adds exactly one
        // row per month.
        for (std::size_t i = 0; i < konto->Monate.size(); ++i)
            monate.Zeilen[i].insert(monate.Zeilen[i].begin() + nachEinzahlungen,
                                    Betrag(konto->Monate[i].Guthaben));
    }
    Tabelle adresse{"Anschrift", "anschrift", {{"Feld", "feld"}, {"Wert", "wert"}}, {}};
    for (const auto& [feld, wert] : konto->Adresse) adresse.Zeilen.push_back({feld, wert});
    // The tables are written in the order they are added: months first, then the address.
    a.Tabellen.push_back(std::move(monate));
    a.Tabellen.push_back(std::move(adresse));
    AnsichtSchreiben(a, k.Form(), k.Aus);
    return CliErfolg;
}

// Shows what closing the month would do, computed by the read-only overview.
int VorschauAnsicht(Kontext& k) {
    TUebersicht u(k.Fs, k.Zeit);
    PaktVerlangen(u, k);
    // The day comes from the same clock the overview was built on, so a date set for the command
    // applies to both.
    const AbschlussVorschau v = u.Vorschau(k.Zeit.Heute());
    Ansicht a;
    // Values before and after the closing stand in pairs. Amounts, counts and fractions each go
    // through their own Wert function, so the social shares are not laid out as money.
    a.Kopf = {
        {"Abschluss des Monats", "monat", v.Monat},
        {"Danach offen", "folgemonat", v.Folgemonat},
        {"Eingangsbuchungen", "eingangsbuchungen", Wert::Zahl(v.Eingangsbuchungen)},
        {"Honorare Eingangsbuchungen", "honorare_eingang", Betrag(v.HonorareEingang)},
        {"Rechnungsbuchungen", "rechnungsbuchungen", Wert::Zahl(v.Rechnungsbuchungen)},
        {"Honorare Rechnungsbuchungen", "honorare_rechnung", Betrag(v.HonorareRechnung)},
        {"Honorare gesamt", "honorare", Betrag(v.Honorare())},
        {"Kassenbestand vorher", "bestand_vorher", Betrag(v.BestandVorher)},
        {"Kassenbestand danach", "bestand_nachher", Betrag(v.BestandNachher)},
        {"Sozialanteil intern vorher", "int_sozialanteil_vorher",
         Wert::Bruch(v.IntSozialanteilVorher)},
        {"Sozialanteil intern danach", "int_sozialanteil_nachher",
         Wert::Bruch(v.IntSozialanteilNachher)},
        {"Sozialanteil extern vorher", "ext_sozialanteil_vorher",
         Wert::Bruch(v.ExtSozialanteilVorher)},
        {"Sozialanteil extern danach", "ext_sozialanteil_nachher",
         Wert::Bruch(v.ExtSozialanteilNachher)},
    };
    // Fehlt is the part of the contribution that moves into the open sum; the last column is that
    // sum after the closing.
    Tabelle offene{"Nicht voll eingezahlt",
                   "offene",
                   {{"Teilhaber", "name"},
                    {"Eingezahlt", "eingezahlt"},
                    {"In die offene Summe", "fehlt"},
                    {"Offene Summe danach", "offen_nachher"}},
                   {}};
    for (const VorschauOffen& o : v.Offene)
        offene.Zeilen.push_back(
            {o.Anzeige, Betrag(o.Eingezahlt), Betrag(o.Fehlt), Betrag(o.OffenNachher)});
    Tabelle aus{"Auszahlungen",
                "auszahlungen",
                {{"Teilhaber", "name"},
                 {"Betrag", "betrag"},
                 {"Sozialanteil", "sozialanteil"},
                 {"Eigenanteil", "eigenanteil"}},
                {}};
    for (const VorschauAuszahlung& z : v.Auszahlungen)
        aus.Zeilen.push_back(
            {z.Anzeige, Betrag(z.Betrag), Betrag(z.Sozialanteil), Betrag(z.Eigenanteil)});
    Tabelle kapital{"Kapitalanteile",
                    "kapitalanteile",
                    {{"Teilhaber", "name"}, {"Kapitalanteil", "kapitalanteil"}},
                    {}};
    for (const VorschauKapital& c : v.Kapitalanteile)
        kapital.Zeilen.push_back({c.Anzeige, Betrag(c.Kapitalanteil)});
    // All three tables are added even when they have no rows, so the view keeps the same structure
    // from month to month.
    a.Tabellen.push_back(std::move(offene));
    a.Tabellen.push_back(std::move(aus));
    a.Tabellen.push_back(std::move(kapital));
    AnsichtSchreiben(a, k.Form(), k.Aus);
    return CliErfolg;
}

}  // namespace gem::cli
