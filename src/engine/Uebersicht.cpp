/*
 * Answers questions about the books without changing them: the partners' standing, the month's
 * cash, one partner's account, a preview of the month's close and the month's payment list. The
 * queries that open documents do so through one view of the file system taken for the call and
 * copy what they find into plain result structs. The preview goes another way: it runs the
 * engine's real close in a trial run and reports the difference between the state before and
 * after. The payment list is built from the partner and fee files first and then matched against
 * the month's bank file and the imported statement. Money is held as Geld, in which one cent
 * counts 100.
 */
#include "engine/Uebersicht.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "engine/Lesezugriff_internal.h"
#include "files/Anwalt.h"
#include "files/Bankimport.h"
#include "files/Bankverbindung.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/Cent.h"
#include "foundations/GemKonst.h"
#include "foundations/SepaText.h"
#include "platform/Codec.h"
#include "platform/Lesesicht.h"
#include "platform/TextFormen.h"
#include "platform/Transaktion.h"

namespace gem {

namespace {

const char* const PaktDatei = "A_Gemeinhort.gem";

// Batch steps of the previewed close (show the list, back up the month) are not run.
class StillerStarter : public Starter {
  public:
    void BatchAusfuehren(const std::string&) override {}
};

// Month key and running number of an entry key "200606_3"; the month empty when the key
// has no such form.
std::string EintragsMonat(const std::string& key) {
    // Cuts at the last underscore, so a name may contain some itself: "200606_3" gives "200606"
    // and "Mueller_Hans_2" gives "Mueller_Hans". The part in front is not checked to be a month,
    // and TagesBuchungen relies on that to get partner names.
    const auto p = key.rfind('_');
    return p == std::string::npos ? std::string() : key.substr(0, p);
}

// Latest stored capital share: the largest month key of "Kapitalanteil".
void LetzterKapitalanteil(const TTeilhaber& t, Geld& wert, std::string& monat) {
    // The keys are compared as text, which is time order for the form JJJJMM: "200612" is less
    // than "200701". With no entry the month stays empty and the value 0.
    std::vector<std::string> keys;
    t.ReadSection("Kapitalanteil", keys);
    monat.clear();
    wert = 0;
    for (const std::string& k : keys)
        if (k > monat) monat = k;
    if (!monat.empty()) wert = LiesGeld(t, "Kapitalanteil", monat);
}

// The transfers of a month's bank file by their end-to-end id: purpose and whole cents. The
// file is the program's own; one it cannot read gives no transfers.
struct Ueberweisung {
    std::string Zweck;
    // Whole cents, so it must be multiplied by 100 before it is compared with a Geld. It stays 0
    // when the amount text does not have the expected form.
    std::int64_t Cent = 0;
};
std::map<std::string, Ueberweisung> UeberweisungenDerBankdatei(const std::string& xml) {
    std::map<std::string, Ueberweisung> aus;
    // The flags keep the parser from fetching anything over the network and from printing its
    // messages; a failure shows only as a null document.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return aus;
    const auto text = [](xmlNodePtr n) {
        // libxml2 hands out a copy that the caller must free, so it is taken over into a string
        // first. A node without content gives an empty string.
        xmlChar* t = xmlNodeGetContent(n);
        std::string s = t ? reinterpret_cast<const char*>(t) : "";
        xmlFree(t);
        return s;
    };
    const auto name = [](xmlNodePtr n, const char* was) {
        return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST was) == 0;
    };
    // Depth first over the tree; each CdtTrfTxInf is one transfer.
    std::vector<xmlNodePtr> offen = {xmlDocGetRootElement(doc)};
    // An explicit stack takes the place of recursion. The last child pushed is visited first, so
    // transfers come in reverse document order, and if an id occurs twice the entry nearer the
    // start of the file is the one that stays in the map.
    while (!offen.empty()) {
        xmlNodePtr n = offen.back();
        offen.pop_back();
        // A document without a root element puts a null pointer on the stack.
        if (!n) continue;
        if (!name(n, "CdtTrfTxInf")) {
            for (xmlNodePtr k = n->children; k; k = k->next)
                if (k->type == XML_ELEMENT_NODE) offen.push_back(k);
            continue;
        }
        // Id, purpose and amount start afresh for each transfer, so nothing carries over from the
        // one before. The inner search has its own stack and finds the three elements at whatever
        // depth they lie.
        std::string id;
        Ueberweisung u;
        std::vector<xmlNodePtr> innen = {n};
        while (!innen.empty()) {
            xmlNodePtr m = innen.back();
            innen.pop_back();
            if (name(m, "EndToEndId")) id = text(m);
            if (name(m, "Ustrd")) u.Zweck = text(m);
            if (name(m, "InstdAmt")) {
                // The file's amount form: "1234.56", a point and two decimals.
                const std::string t = text(m);
                const auto punkt = t.find('.');
                std::int64_t euro = 0, cent = 0;
                // For "1234.56" the point is at 4 and the length is 7, so exactly two characters
                // follow. Both parts must be consumed up to their end, giving 1234 * 100 + 56 =
                // 123456 cents. "1234.5" fails the length test and a letter in either part fails
                // the end test; the amount is then left at 0.
                if (punkt != std::string::npos && t.size() == punkt + 3 &&
                    std::from_chars(t.data(), t.data() + punkt, euro).ptr == t.data() + punkt &&
                    std::from_chars(t.data() + punkt + 1, t.data() + t.size(), cent).ptr ==
                        t.data() + t.size())
                    u.Cent = euro * 100 + cent;
            }
            for (xmlNodePtr k = m->children; k; k = k->next)
                if (k->type == XML_ELEMENT_NODE) innen.push_back(k);
        }
        // Without an id the statement cannot name the transfer, so it is of no use to the caller.
        if (!id.empty()) aus[id] = u;
    }
    // The map holds only copied strings and numbers, so it outlives the tree freed here.
    xmlFreeDoc(doc);
    return aus;
}

// Marks the payments of the list that an imported statement shows executed: the statement
// names them by the end-to-end id of the bank file, which numbers only what went into it.
void AusgefuehrteEintragen(Dateisystem& fs, Zahlungsliste& liste) {
    // The bank file links the two sides: the statement knows a transfer by its id, the list knows
    // it by purpose and amount. The month must already be set in the list, as it selects the file.
    const std::string datei = UeberweisungDatei(liste.Monat);
    // Without an imported statement or a bank file for the month, the payments simply stay
    // unmarked.
    if (!fs.Existiert(TBankimport::Dateiname) || !fs.Existiert(datei)) return;
    const auto xml = fs.Lesen(datei);
    if (!xml) return;
    Lesedokument<TBankimport> import(fs);
    for (const auto& [id, u] : UeberweisungenDerBankdatei(*xml)) {
        const std::string wert = import->Ausgefuehrt(id);
        // The value begins with year, month and day in ten characters: "2006-06-19" is put
        // together as "19.06.2006". The length is tested first because substr throws when it
        // starts beyond the end.
        const auto tag = LiesDatum(wert.size() >= 10 ? wert.substr(8, 2) + "." + wert.substr(5, 2) +
                                                           "." + wert.substr(0, 4)
                                                     : std::string());
        if (!tag) continue;
        // One transfer marks one payment at most, the first still unmarked with the same purpose
        // and amount; two equal payments thus need two executed transfers. 123456 cents match a
        // Betrag of 12345600.
        for (Zahlung& z : liste.Zahlungen)
            if (z.Ausgefuehrt.empty() && z.Zweck == u.Zweck && z.Betrag == u.Cent * 100) {
                z.Ausgefuehrt = DatumText(*tag);
                break;
            }
    }
}

TeilhaberStand StandLesen(const TTeilhaber& t, const std::string& datei, const std::string& monat,
                          Geld beitrag) {
    TeilhaberStand s;
    s.Name = TeilhaberAusDatei(datei);
    s.Anzeige = t.GetAdressfeld("Name");
    if (s.Anzeige.empty()) s.Anzeige = s.Name;
    s.Beitrag = beitrag;
    s.Eingezahlt = t.GetEinzahlungMonat(monat);
    // Paying more than the contribution is no negative shortfall: with a contribution of 500 and
    // 600 paid in, nothing is missing.
    s.Fehlt = std::max<Geld>(0, beitrag - s.Eingezahlt);
    s.Offen = t.GetSummeOffen();
    s.Guthaben = t.GetGuthaben();
    s.Rechnungen = t.GetRechnungMonat(monat);
    s.Auszahlungen = t.GetAuszahlungMonat(monat);
    s.Eigenanteile = t.GetEigenanteilMonat(monat);
    LetzterKapitalanteil(t, s.Kapitalanteil, s.KapitalanteilMonat);
    return s;
}

std::vector<TeilhaberStand> AlleTeilhaber(Dateisystem& fs, const std::string& monat, Geld beitrag) {
    std::vector<TeilhaberStand> aus;
    for (const std::string& datei : TeilhaberDateien(fs)) {
        Lesedokument<TTeilhaber> t(fs, datei);
        aus.push_back(StandLesen(t.Dok, datei, monat, beitrag));
    }
    return aus;
}

// The cash file's per-day sections of one kind: "TeilhaberEinzahlungen 19.06.2006" etc.
void TagesBuchungen(const TKasse& k, const std::string& praefix, Buchungsart art,
                    std::vector<MonatsBuchung>& aus) {
    // The prefix is passed with its closing space, so what follows it in the section name is the
    // date alone.
    for (const std::string& section : k.Sections()) {
        // The length test skips a section that has the prefix but no date behind it.
        if (section.size() <= praefix.size() ||
            !GleichOhneFall(section.substr(0, praefix.size()), praefix))
            continue;
        const auto tag = LiesDatum(section.substr(praefix.size()));
        if (!tag) continue;
        std::vector<std::string> keys;
        k.ReadSection(section, keys);
        for (const std::string& key : keys) {
            MonatsBuchung b;
            b.Tag = *tag;
            b.Art = art;
            // The keys here carry the partner in front of the running number. A key without an
            // underscore is taken whole as the partner's name.
            b.Teilhaber = EintragsMonat(key);
            if (b.Teilhaber.empty()) b.Teilhaber = key;
            b.Betrag = LiesGeld(k, section, key);
            // The partner's own share of a payout lies in a parallel section of the same day under
            // the same key, for example "TeilhaberEigenanteil 19.06.2006".
            if (art == Buchungsart::Auszahlung)
                b.Eigenanteil =
                    LiesGeld(k, "TeilhaberEigenanteil " + section.substr(praefix.size()), key);
            aus.push_back(std::move(b));
        }
    }
}

std::string TagAusTageskey(const std::string& tag) {
    // Only eight digits are rearranged, "20060619" becoming "19.06.2006". Other text is returned
    // as it is, so that the account still shows what the file holds.
    if (tag.size() != 8 ||
        !std::all_of(tag.begin(), tag.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return tag;
    return tag.substr(6, 2) + "." + tag.substr(4, 2) + "." + tag.substr(0, 4);
}

// The pact's account holder from its open bank details, else the working directory's name.
std::string PaktNameAus(const TBankverbindung& bank, const Dateisystem& fs) {
    std::string name = bank.GetPaktKonto().Name;
    if (name.empty()) {
        // The folder's name, as the treasurer chose it for the pact.
        const std::filesystem::path ordner(fs.Arbeitsverzeichnis());
        // A path ending in a separator has an empty file name: for "/buecher/Pakt/" the parent
        // path "/buecher/Pakt" supplies "Pakt".
        name = (ordner.has_filename() ? ordner : ordner.parent_path()).filename().string();
    }
    return name;
}

}  // namespace

std::string TUebersicht::PaktName() const {
    Sicht sicht(FFs);
    Lesedokument<TBankverbindung> bank(sicht.Fs());
    return PaktNameAus(bank.Dok, sicht.Fs());
}

const char* BuchungsartText(Buchungsart art) {
    switch (art) {
        case Buchungsart::Einzahlung:
            return "Einzahlung";
        case Buchungsart::Rechnung:
            return "Rechnung";
        case Buchungsart::Auszahlung:
            return "Auszahlung";
    }
    // Reached only by a value outside the cases above. Leaving out a default lets the compiler
    // warn when a new kind of booking is added.
    return "";
}

bool TUebersicht::PaktExistiert() const {
    return FFs.Existiert(PaktDatei);
}

std::string TUebersicht::Buchungsmonat() const {
    if (!PaktExistiert()) return "";
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    Lesedokument<TGemeinhortDaten> d(fs, PaktDatei);
    return d->GetBuchungsmonat();
}

std::vector<TeilhaberStand> TUebersicht::Teilhaber() const {
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    Lesedokument<TGemeinhortDaten> d(fs, PaktDatei);
    // Without a pact the month is empty, but the partner files present are still listed.
    const std::string monat = PaktExistiert() ? d->GetBuchungsmonat() : "";
    return AlleTeilhaber(fs, monat, d->GetBeitrag());
}

MonatsStand TUebersicht::Monat() const {
    MonatsStand m;
    if (!PaktExistiert()) return m;
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    {
        Lesedokument<TGemeinhortDaten> d(fs, PaktDatei);
        m.Monat = d->GetBuchungsmonat();
    }
    const std::string datei = KassenDatei(m.Monat);
    m.KasseVorhanden = fs.Existiert(datei);
    // The month is already filled in here, so a caller can tell a missing cash file from a missing
    // pact, for which the month is empty too.
    if (!m.KasseVorhanden) return m;
    Lesedokument<TKasse> k(fs, datei);
    // A closed file is opened afresh with zero totals when its month is opened again: its
    // bookings belong to a month already closed.
    if (k->IstAbgeschlossen()) {
        // Both figures take the closing sum, and the method ends before the month's totals, the
        // credits and the bookings are read.
        m.Vormonat = m.Bestand = k->GetSumme();
        return m;
    }
    m.Vormonat = k->GetSummeVormonat();
    m.Bestand = k->GetSumme();
    m.Einzahlungen = k->GetEinzahlungen();
    m.Rechnungen = k->GetRechnungen();
    m.Auszahlungen = k->GetAuszahlungen();
    m.Eigenanteile = k->GetEigenanteile();
    // Maps the partner's name as in the file name to the name in the address. The same pass adds
    // up the credits, which therefore cover only the files TeilhaberDateien lists.
    std::map<std::string, std::string> anzeige;
    for (const std::string& t : TeilhaberDateien(fs)) {
        Lesedokument<TTeilhaber> teilhaber(fs, t);
        m.Guthaben += teilhaber->GetGuthaben();
        anzeige[TeilhaberAusDatei(t)] = teilhaber->GetAdressfeld("Name");
    }
    TagesBuchungen(k.Dok, "TeilhaberEinzahlungen ", Buchungsart::Einzahlung, m.Buchungen);
    TagesBuchungen(k.Dok, "TeilhaberRechnungen ", Buchungsart::Rechnung, m.Buchungen);
    TagesBuchungen(k.Dok, "TeilhaberAuszahlungen ", Buchungsart::Auszahlung, m.Buchungen);
    // A partner who left in the month has no active file any more: his bookings keep the
    // name the cash file carries.
    for (MonatsBuchung& b : m.Buchungen) {
        // A partner whose address has no name is treated like one without a file: the name from
        // the booking is shown.
        const auto it = anzeige.find(b.Teilhaber);
        b.Anzeige = it != anzeige.end() && !it->second.empty() ? it->second : b.Teilhaber;
    }
    // Sorts by day and then by kind. The sort is stable, so bookings of one kind on one day keep
    // the order in which the cash file gave them.
    std::stable_sort(m.Buchungen.begin(), m.Buchungen.end(),
                     [](const MonatsBuchung& a, const MonatsBuchung& b) {
                         return std::tie(a.Tag.Jahr, a.Tag.Monat, a.Tag.Tag, a.Art) <
                                std::tie(b.Tag.Jahr, b.Tag.Monat, b.Tag.Tag, b.Art);
                     });
    return m;
}

std::optional<Kontoauszug> TUebersicht::Konto(const std::string& name) const {
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    // The name as typed or as it normalises ("Müller Hans" is "Mueller_Hans"), the file of
    // an active partner first, then that of one who has left (his file begins with "X").
    std::string datei;
    for (const std::string& versuch : {name, NameBereinigen(name)}) {
        // The name goes into a file name, so one that IstSichererName refuses is never tried. Once
        // a file is found, the remaining attempts in both loops are skipped, which is what puts
        // the active partner first.
        if (!datei.empty() || !IstSichererName(versuch)) continue;
        const std::string aktiv = TeilhaberDateiSuchen(fs, versuch);
        if (fs.Existiert(aktiv)) datei = aktiv;
    }
    for (const std::string& versuch : {name, NameBereinigen(name)}) {
        if (!datei.empty() || !IstSichererName(versuch)) continue;
        // Swaps the first letter of the active file name for the "X" and keeps the rest.
        const std::string gesucht = "X" + TeilhaberDatei(versuch).substr(1);
        for (const std::string& d : fs.Auflisten("", AusgetretenMuster))
            if (GleichOhneFall(d, gesucht)) datei = d;
    }
    if (datei.empty()) return std::nullopt;
    Lesedokument<TTeilhaber> t(fs, datei);
    Kontoauszug k;
    k.Datei = datei;
    k.Name = t->ReadString("Kopfdaten", "Teilhaber", "");
    if (k.Name.empty()) k.Name = TeilhaberAusDatei(datei);
    k.Anzeige = t->GetAdressfeld("Name");
    if (k.Anzeige.empty()) k.Anzeige = k.Name;
    k.AusgetretenImMonat = t->GetAusgetretenImMonat();
    k.AustrittsAuszahlung = t->GetAuszahlung();
    k.SummeEinzahlungen = LiesGeld(t.Dok, "Kopfdaten", "SummeEinz");
    k.SummeEigenanteile = LiesGeld(t.Dok, "Kopfdaten", "SummeEigen");
    k.SummeAuszahlungen = LiesGeld(t.Dok, "Kopfdaten", "SummeAusz");
    k.Offen = t->GetSummeOffen();
    k.Guthaben = t->GetGuthaben();
    for (const std::string& feld : t->GetAdresse())
        k.Adresse.emplace_back(feld, t->GetAdressfeld(feld));

    // Collects each month that has any entry, whichever section names it. The map merges them and
    // later yields the months in ascending order.
    std::map<std::string, KontoMonat> monate;
    for (const char* section :
         {"Einzahlungen", "Rechnungen", "Eigenanteile", "Auszahlungen", "Guthaben"}) {
        std::vector<std::string> keys;
        t->ReadSection(section, keys);
        for (const std::string& key : keys) {
            const std::string m = EintragsMonat(key);
            if (!m.empty()) monate[m].Monat = m;
        }
    }
    // These keys are the bare month without a running number, so they are used directly and not
    // through EintragsMonat.
    std::vector<std::string> kapital;
    t->ReadSection("Kapitalanteil", kapital);
    for (const std::string& m : kapital)
        monate[m].Kapitalanteil = LiesGeld(t.Dok, "Kapitalanteil", m);
    const std::string altPraefix = "Adresse_alt";
    for (const std::string& section : t->Sections()) {
        if (section.size() <= altPraefix.size() ||
            !GleichOhneFall(section.substr(0, altPraefix.size()), altPraefix))
            continue;
        // The day of the change is part of the section name: "Adresse_alt20060619" gives the day
        // "20060619" and the month "200606". A change of address alone is enough to make a month
        // appear in the account.
        const std::string tag = section.substr(altPraefix.size());
        const std::string m = tag.substr(0, 6);
        std::vector<std::string> felder;
        t->ReadSection(section, felder);
        for (const std::string& f : felder)
            monate[m].Adressaenderungen.push_back(f + " (vorher: " + t->ReadString(section, f, "") +
                                                  ", geändert am " + TagAusTageskey(tag) + ")");
    }
    // The sums are fetched only now, when all months are known, so that each month gets all of
    // them, even one found through a single section.
    for (auto& [m, km] : monate) {
        km.Monat = m;
        km.Einzahlungen = t->GetEinzahlungMonat(m);
        km.Rechnungen = t->GetRechnungMonat(m);
        km.Eigenanteile = t->GetEigenanteilMonat(m);
        km.Auszahlungen = t->GetAuszahlungMonat(m);
        for (const TTeilhaber::Zahlung& z : t->Zahlungen(m)) km.Guthaben += z.Guthaben;
        // The entry is moved out of the map, which is not read again afterwards.
        k.Monate.push_back(std::move(km));
    }
    return k;
}

AbschlussVorschau TUebersicht::Vorschau(const DatumZeit& datum) const {
    if (!PaktExistiert()) throw DateiFehler("Im Arbeitsverzeichnis ist kein Pakt angelegt.");
    // The view and the starter are declared before the engine, so they are destroyed after it and
    // stay valid for as long as it lives.
    Lesesicht lesen(FFs);
    StillerStarter starter;
    TGemeinhort g(lesen, FUhr, starter);
    // The trial run is set up before the engine starts. All documents below are read through this
    // file system, which is how the second reading sees what the close has written.
    Dateisystem& fs = g.Probelauf();
    g.Starten();
    if (!g.KasseOffen()) throw DateiFehler("Die Kasse ist nicht offen.");

    AbschlussVorschau v;
    v.Monat = g.GetBuchungsmonat();
    v.Folgemonat = Folgemonat(v.Monat);
    v.Eingangsbuchungen = g.GetEingangsbuchungen();
    // The engine's two share figures must be copied before the close, because the same getters are
    // asked again after it for the new values.
    v.IntSozialanteilVorher = g.GetIntSozialanteil();
    v.ExtSozialanteilVorher = g.GetExtSozialanteil();
    {
        // The block ends the life of this document before the close runs; the cash file is opened
        // anew afterwards.
        Lesedokument<TKasse> k(fs, KassenDatei(v.Monat));
        v.Rechnungsbuchungen = k->GetRechnungsbuchungen(v.Monat);
        v.BestandVorher = k->GetSumme();
    }
    // A copy of each partner's figures before the close, against which the later ones are set.
    const std::vector<TeilhaberStand> vorher = AlleTeilhaber(fs, v.Monat, g.GetBeitrag());

    // The close itself, forced as after the second question; it commits into the trial
    // run's transaction, which is dropped with `g`.
    (void)g.Monatsabschluss(v.Monat, true, datum);  // forced: never refused

    v.IntSozialanteilNachher = g.GetIntSozialanteil();
    v.ExtSozialanteilNachher = g.GetExtSozialanteil();
    g.Freigeben();
    {
        // Uses the month remembered before the close, not the engine's current one, since the
        // results stand in the closed month's file.
        Lesedokument<TKasse> k(fs, KassenDatei(v.Monat));
        v.HonorareEingang = LiesGeld(k.Dok, "Honorarbuchung", "Honorare aus Einbuchungen");
        v.HonorareRechnung = LiesGeld(k.Dok, "Honorarbuchung", "Honorare aus Rechnungen");
        v.BestandNachher = k->GetSumme();
    }
    // The pointers refer into the list taken before the close, which must not be changed while
    // this map is in use.
    std::map<std::string, const TeilhaberStand*> alt;
    for (const TeilhaberStand& s : vorher) alt[s.Name] = &s;
    for (const std::string& datei : TeilhaberDateien(fs)) {
        Lesedokument<TTeilhaber> t(fs, datei);
        const std::string name = TeilhaberAusDatei(datei);
        const auto it = alt.find(name);
        if (it == alt.end()) continue;
        const TeilhaberStand& a = *it->second;
        if (a.NichtEingezahlt())
            v.Offene.push_back({name, a.Eingezahlt, t->GetSummeOffen() - a.Offen,
                                t->GetSummeOffen(), a.Anzeige});
        // The month may already hold payouts made before the close, so only the increase counts:
        // 300 before and 800 after means the close pays out 500. The own share below is worked out
        // the same way and then taken off to give the other part.
        const Geld betrag = t->GetAuszahlungMonat(v.Monat) - a.Auszahlungen;
        if (betrag != 0) {
            const Geld eigen = t->GetEigenanteilMonat(v.Monat) - a.Eigenanteile;
            v.Auszahlungen.push_back({name, betrag, betrag - eigen, eigen, a.Anzeige});
        }
        v.Kapitalanteile.push_back(
            {name, LiesGeld(t.Dok, "Kapitalanteil", v.Monat), a.Anzeige});
    }
    return v;
}

Zahlungsliste TUebersicht::Zahlungen(const std::string& monat) const {
    Sicht sicht(FFs);
    Dateisystem& fs = sicht.Fs();
    Zahlungsliste liste;
    liste.Monat = monat;
    Lesedokument<TBankverbindung> bank(fs);
    liste.Pakt = PaktNameAus(bank.Dok, fs);
    // Takes the payment by value, so rounding and purpose do not change the object the caller goes
    // on using.
    const auto anhaengen = [&](Zahlung z) {
        // Brings the amount to whole cents, the precision of the bank file. AusgefuehrteEintragen
        // compares for equality and would find no match for an amount with fractions of a cent.
        // The purpose below has to agree with the bank file for the same reason.
        z.Betrag = CentAusGeld(z.Betrag) * 100;
        // As the bank file gives it, so the list and the bank's statement read alike.
        z.Zweck = SepaText(
            "Gemeinhort " + z.Art + " " + monat + (z.Teilhaber.empty() ? "" : " " + z.Teilhaber),
            140);
        // Adds the amount already brought to whole cents, so the total equals the sum of the lines
        // shown.
        liste.Summe += z.Betrag;
        liste.Zahlungen.push_back(std::move(z));
    };
    {
        Lesedokument<TAnwalt> anwalt(fs, "A_Anwaltshonorare.gem");
        const Geld honorare = anwalt->GetHonorare(monat);
        if (honorare > 0) {
            const SepaKonto konto = bank->GetAnwaltKonto();
            Lesedokument<TGemeinhortDaten> d(fs, PaktDatei);
            std::string name = d->GetAnwalt("Name");
            if (name.empty()) name = "Anwalt";
            anhaengen({name, "", "Honorare", konto.Name, konto.Iban, honorare, "", ""});
        }
    }
    // Active partners, then those who left in this month: their files were renamed at the
    // exit, and what was paid out to them before still has to reach them.
    std::vector<std::string> dateien = TeilhaberDateien(fs);
    for (const std::string& datei : fs.Auflisten("", AusgetretenMuster)) {
        Lesedokument<TTeilhaber> t(fs, datei);
        if (t->GetAusgetretenImMonat() == monat) dateien.push_back(datei);
    }
    // Exit payments wait here until all files are done, so they stand at the end of the list after
    // the ordinary payouts.
    std::vector<Zahlung> austritte;
    for (const std::string& datei : dateien) {
        Lesedokument<TTeilhaber> t(fs, datei);
        Zahlung z;
        // Puts back the "T" that an exit replaced with "X", so a partner who has left gets the
        // same name, and thus the same purpose text, as before. For an active file this changes
        // nothing.
        z.Teilhaber = TeilhaberAusDatei("T" + datei.substr(1));
        z.Empfaenger = t->GetAdressfeld("Name");
        if (z.Empfaenger.empty()) z.Empfaenger = z.Teilhaber;
        // The account holder falls back on the name in the address, but not on the file's name as
        // the recipient does, so it can remain empty.
        z.Inhaber = t->GetAdressfeld("Kontoinhaber");
        if (z.Inhaber.empty()) z.Inhaber = t->GetAdressfeld("Name");
        z.Iban = t->GetAdressfeld("IBAN");
        // The assignment inside the condition is intended: the amount is stored and tested in one
        // step, and a payout of zero makes no entry.
        if ((z.Betrag = t->GetAuszahlungMonat(monat)) > 0) {
            z.Art = "Auszahlung";
            // Passed as a copy because the same object is used again for the exit payment, with a
            // new amount and kind.
            anhaengen(z);
        }
        if ((z.Betrag = t->GetAuszahlung()) > 0) {
            z.Art = "Austritt";
            austritte.push_back(z);
        }
    }
    for (Zahlung& z : austritte) anhaengen(std::move(z));
    // Must come last, since it matches on the final purposes and amounts and would miss payments
    // added later.
    AusgefuehrteEintragen(fs, liste);
    return liste;
}

}  // namespace gem
