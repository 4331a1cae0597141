/*
 * Builds the two payment messages as text, element by element in schema order. Each public
 * function sums its items, lets Beginn write the group header and the start of the payment group,
 * adds the group's own fields and then loops over the items. The helpers share one Xml writer,
 * passed by reference, whose stack of open elements sets the indentation and decides which tag Zu
 * closes. Konto, Bank, Partei and Zweck leave that stack as they found it; Beginn leaves four
 * elements open, of which the caller closes the innermost and Fertig the rest.
 */
#include "files/SepaNachricht.h"

#include <cstdio>
#include <tuple>

#include "foundations/Cent.h"
#include "foundations/SepaText.h"

namespace gem {

namespace {

// Field lengths of the SEPA rules.
constexpr std::size_t NameLaenge = 70;
constexpr std::size_t ZweckLaenge = 140;
constexpr std::size_t IdLaenge = 35;

// Works on single bytes and does not look at its own output again, so an ampersand it has written
// is not escaped twice: A&B<C becomes A&amp;B&lt;C. The bytes of multi-byte UTF-8 characters match
// no case and pass through unchanged.
std::string Maskiert(const std::string& text) {
    std::string aus;
    for (char c : text) {
        switch (c) {
            case '&': aus += "&amp;"; break;
            case '<': aus += "&lt;"; break;
            case '>': aus += "&gt;"; break;
            case '\'': aus += "&apos;"; break;
            case '"': aus += "&quot;"; break;
            default: aus += c;
        }
    }
    return aus;
}

// Zero padding keeps the fixed widths the XML date types demand: 5 March 2024, 9:07 gives
// 2024-03-05T09:07:00 with time and 2024-03-05 without. No zone offset is written.
std::string Iso(const DatumZeit& d, bool mitZeit) {
    char puffer[32];
    if (mitZeit)
        std::snprintf(puffer, sizeof puffer, "%04d-%02d-%02dT%02d:%02d:%02d", d.Jahr, d.Monat,
                      d.Tag, d.Stunde, d.Minute, d.Sekunde);
    else
        std::snprintf(puffer, sizeof puffer, "%04d-%02d-%02d", d.Jahr, d.Monat, d.Tag);
    return puffer;
}

// Appends indented elements; the document is small, so plain text building keeps it
// readable and byte-stable.
class Xml {
  public:
    // The attribute text goes in unescaped and must bring its own leading space. The name is
    // pushed after indenting, so the tag stands at its parent's depth.
    void Auf(const std::string& name, const std::string& attribute = "") {
        Einruecken();
        FText += "<" + name + attribute + ">\n";
        FOffen.push_back(name);
    }
    // Needs an open element, since back() on an empty stack is undefined. Popping before indenting
    // puts the closing tag in the same column as its opening one.
    void Zu() {
        const std::string name = FOffen.back();
        FOffen.pop_back();
        Einruecken();
        FText += "</" + name + ">\n";
    }
    // Writes a leaf on one line and leaves the stack alone, so no Zu may follow for it. The value
    // is escaped here; callers pass plain text.
    void Wert(const std::string& name, const std::string& wert, const std::string& attribute = "") {
        Einruecken();
        FText += "<" + name + attribute + ">" + Maskiert(wert) + "</" + name + ">\n";
    }
    // Closes every element still open and hands out the document.
    std::string Fertig() {
        while (!FOffen.empty()) Zu();
        // Moves the text out, so the writer must not be used afterwards.
        return std::move(FText);
    }

  private:
    void Einruecken() { FText.append(2 * FOffen.size(), ' '); }
    std::string FText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::vector<std::string> FOffen;
};

// Document, group header and the one payment group up to its service level; the payment
// type information is left open for what the message adds to it.
void Beginn(Xml& x, const char* nachricht, const char* wurzel, const SepaKopf& kopf,
            std::size_t anzahl, std::int64_t summe, const std::string& name,
            const char* methode) {
    x.Auf("Document", std::string(" xmlns=\"urn:iso:std:iso:20022:tech:xsd:") + nachricht +
                          "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
    x.Auf(wurzel);
    x.Auf("GrpHdr");
    x.Wert("MsgId", SepaText(kopf.NachrichtId, IdLaenge));
    x.Wert("CreDtTm", Iso(kopf.Erstellt, true));
    x.Wert("NbOfTxs", std::to_string(anzahl));
    x.Wert("CtrlSum", CentText(summe));
    x.Auf("InitgPty");
    x.Wert("Nm", SepaText(name, NameLaenge));
    x.Zu();
    x.Zu();
    x.Auf("PmtInf");
    x.Wert("PmtInfId", SepaText(kopf.NachrichtId + "-1", IdLaenge));
    x.Wert("PmtMtd", methode);
    x.Wert("NbOfTxs", std::to_string(anzahl));
    x.Wert("CtrlSum", CentText(summe));
    x.Auf("PmtTpInf");
    x.Auf("SvcLvl");
    x.Wert("Cd", "SEPA");
    x.Zu();
}

void Konto(Xml& x, const std::string& element, const std::string& iban) {
    x.Auf(element);
    x.Auf("Id");
    x.Wert("IBAN", iban);
    x.Zu();
    x.Zu();
}

// The agent is required for the pact's own account and the debtor of a debit; without a
// BIC the German banks take "NOTPROVIDED".
void Bank(Xml& x, const std::string& element, const std::string& bic) {
    x.Auf(element);
    x.Auf("FinInstnId");
    if (!bic.empty()) {
        x.Wert("BICFI", bic);
    } else {
        x.Auf("Othr");
        x.Wert("Id", "NOTPROVIDED");
        x.Zu();
    }
    x.Zu();
    x.Zu();
}

// An address without both town and country is dropped whole, while the name is written regardless.
// The town is tested after conversion, so one that SepaText reduces to nothing counts as absent.
void Partei(Xml& x, const std::string& element, const SepaKonto& konto) {
    x.Auf(element);
    x.Wert("Nm", SepaText(konto.Name, NameLaenge));
    const SepaAnschrift& a = konto.Anschrift;
    const std::string ort = SepaText(a.Ort, 35);
    if (!ort.empty() && !a.Land.empty()) {
        // The schema's order: street, number, postcode, town, country.
        x.Auf("PstlAdr");
        // The first entry alone fixes the tuple type for the braced ones after it. Pointers spare
        // copying the strings.
        for (const auto& [feld, wert, laenge] : {std::tuple{"StrtNm", &a.Strasse, 70},
                                                 {"BldgNb", &a.Hausnummer, 16},
                                                 {"PstCd", &a.Plz, 16}}) {
            const std::string text = SepaText(*wert, laenge);
            if (!text.empty()) x.Wert(feld, text);
        }
        x.Wert("TwnNm", ort);
        x.Wert("Ctry", a.Land);
        x.Zu();
    }
    x.Zu();
}

// A purpose that is empty after conversion leaves out the whole element instead of writing an
// empty one.
void Zweck(Xml& x, const std::string& zweck) {
    const std::string text = SepaText(zweck, ZweckLaenge);
    if (text.empty()) return;
    x.Auf("RmtInf");
    x.Wert("Ustrd", text);
    x.Zu();
}

// The reference is mandatory in both messages, so an empty one gets the standard placeholder.
std::string EndToEnd(const std::string& id) {
    const std::string text = SepaText(id, IdLaenge);
    return text.empty() ? "NOTPROVIDED" : text;
}

// A template because transfers and debits share no base type, only the member Cent. Integer
// addition keeps the sum exact: 1050 and 250 cents give 1300. An empty list gives 0.
template <class Posten>
std::int64_t Summe(const std::vector<Posten>& posten) {
    std::int64_t summe = 0;
    for (const Posten& p : posten) summe += p.Cent;
    return summe;
}

}  // namespace

std::string UeberweisungenXml(const SepaKopf& kopf, const SepaKonto& auftraggeber,
                              const std::vector<SepaUeberweisung>& posten) {
    const std::int64_t summe = Summe(posten);
    Xml x;
    Beginn(x, "pain.001.001.09", "CstmrCdtTrfInitn", kopf, posten.size(), summe,
           auftraggeber.Name, "TRF");
    // Closes the payment type information that Beginn left open; transfers add nothing to it.
    x.Zu();
    x.Auf("ReqdExctnDt");
    x.Wert("Dt", Iso(kopf.Termin, false));
    x.Zu();
    Partei(x, "Dbtr", auftraggeber);
    Konto(x, "DbtrAcct", auftraggeber.Iban);
    Bank(x, "DbtrAgt", auftraggeber.Bic);
    x.Wert("ChrgBr", "SLEV");
    for (const SepaUeberweisung& p : posten) {
        x.Auf("CdtTrfTxInf");
        x.Auf("PmtId");
        x.Wert("EndToEndId", EndToEnd(p.EndToEndId));
        x.Zu();
        x.Auf("Amt");
        x.Wert("InstdAmt", CentText(p.Cent), " Ccy=\"EUR\"");
        x.Zu();
        // The payee's bank is optional in SEPA; given only where the BIC is known.
        if (!p.Empfaenger.Bic.empty()) Bank(x, "CdtrAgt", p.Empfaenger.Bic);
        Partei(x, "Cdtr", p.Empfaenger);
        Konto(x, "CdtrAcct", p.Empfaenger.Iban);
        Zweck(x, p.Zweck);
        x.Zu();
    }
    return x.Fertig();
}

std::string LastschriftenXml(const SepaKopf& kopf, const SepaKonto& glaeubiger,
                             const std::string& glaeubigerId,
                             const std::vector<SepaLastschrift>& posten) {
    const std::int64_t summe = Summe(posten);
    Xml x;
    Beginn(x, "pain.008.001.08", "CstmrDrctDbtInitn", kopf, posten.size(), summe,
           glaeubiger.Name, "DD");
    // Still inside the payment type information from Beginn: scheme and sequence type belong
    // there, and the second Zu below closes it.
    x.Auf("LclInstrm");
    x.Wert("Cd", "CORE");
    x.Zu();
    x.Wert("SeqTp", "RCUR");
    x.Zu();
    // A plain date here, whereas the transfer message wraps its execution date in a further Dt
    // element.
    x.Wert("ReqdColltnDt", Iso(kopf.Termin, false));
    Partei(x, "Cdtr", glaeubiger);
    Konto(x, "CdtrAcct", glaeubiger.Iban);
    Bank(x, "CdtrAgt", glaeubiger.Bic);
    x.Wert("ChrgBr", "SLEV");
    x.Auf("CdtrSchmeId");
    x.Auf("Id");
    x.Auf("PrvtId");
    x.Auf("Othr");
    x.Wert("Id", glaeubigerId);
    x.Auf("SchmeNm");
    x.Wert("Prtry", "SEPA");
    x.Zu();
    x.Zu();
    x.Zu();
    x.Zu();
    // The last of five closings, from SchmeNm out to CdtrSchmeId. The payment group stays open, so
    // the transactions nest inside it.
    x.Zu();
    for (const SepaLastschrift& p : posten) {
        x.Auf("DrctDbtTxInf");
        x.Auf("PmtId");
        x.Wert("EndToEndId", EndToEnd(p.EndToEndId));
        x.Zu();
        // Stands directly in the transaction, without the Amt wrapper that the transfer message
        // has.
        x.Wert("InstdAmt", CentText(p.Cent), " Ccy=\"EUR\"");
        x.Auf("DrctDbtTx");
        x.Auf("MndtRltdInf");
        x.Wert("MndtId", p.Mandatsreferenz);
        x.Wert("DtOfSgntr", Iso(p.Mandatsdatum, false));
        x.Zu();
        x.Zu();
        // Written even when the BIC is empty, unlike the payee's bank in a transfer; Bank then
        // puts in its placeholder.
        Bank(x, "DbtrAgt", p.Zahler.Bic);
        Partei(x, "Dbtr", p.Zahler);
        Konto(x, "DbtrAcct", p.Zahler.Iban);
        Zweck(x, p.Zweck);
        x.Zu();
    }
    return x.Fertig();
}

}  // namespace gem
